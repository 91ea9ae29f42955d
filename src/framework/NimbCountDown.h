#pragma once
// A countdown drawn with flip cards: a pair of cards (tens, units) per unit shown, ticking in game
// time, with a colour change and a fade-in of its group near the end.
//
// The largest unit of `type` holds all of the time above it (a MINUS countdown of 2 hours shows
// 120:00), so no time is lost for units that have no cards.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "framework/NimbClockItem.h"
#include "framework/NimbCountDownType.h"
#include "ui/Canvas.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbCountDown : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbCountDown)

    // Card pairs, tens then units; empty for units not shown.
    std::vector<Ref<NimbClockItem>> itemSecs, itemMins, itemHours, itemDays;
    NimbCountDownType type = NimbCountDownType::HOURS;
    Color colorNormal = Color::White();
    Color colorSpecial{1, 0.035f, 0.05f, 1};
    int32_t timeShowSpecial = 0;   // seconds; 0 = never
    Ref<CanvasGroup> canvasGroup;  // hidden until the time is at or below timeShowCanvas
    int32_t timeShowCanvas = 0;    // seconds; 0 = never hidden

    bool isShowSpecial = false;
    bool isShowed = false;
    UiEvent<> OnShowSpecial;
    UiEvent<> OnCountDownComplete;

    int32_t days = 0, hours = 0, minus = 0, seconds = 0;
    float delay = 0;
    bool isCountDone = true;
    bool isCounDown = false;  // the ticking routine runs
    DateTime timePause;
    float secondReal = 0;

    // Binds both events at once; the ids unbind them again.
    std::pair<int64_t, int64_t> AddListener(std::function<void()> actionDone,
                                            std::function<void()> actionSpecial);
    void RemoveListener(std::pair<int64_t, int64_t> ids);

    // Stops and shows `secondTemp` (rounded up) on the cards, without animation.
    void SetSeconds(float secondTemp);
    // Ticks from the time set (only while active).
    void StartCountDown();
    void StopCountDown();
    // Whole seconds the cards show.
    int64_t TotalSeconds() const;

    void OnCloned(const CloneMap& map) override;

  protected:
    void OnApplicationPause(bool paused) override;

  private:
    Routine Ticking();
    void StopAll();
    void Finish();
    void ShowAll(bool animate);
    void ApplyColor();

    uint64_t routine_ = 0;
    double real_ = 0;  // secondReal, summed exactly
    TweenRef fade_;
    bool pauseStamped_ = false;
    int64_t totalAtPause_ = 0;  // TotalSeconds() when the app went away
};

}  // namespace zavrik
