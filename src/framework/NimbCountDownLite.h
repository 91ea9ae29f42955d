#pragma once
// A text countdown: whole seconds shown in a label ("01:02:05", "01 day, 01:01:01", "05s"), ticking
// in game time (a paused game stops it), with a colour change near the end and callbacks on every
// tick and at zero. Optionally deducts the time the app spent in the background.
//
//   cd->SetSeconds(2.3f);     // shows 03; ticks after 0.3 s, then every second
//   cd->OnCountDownComplete = [] { ... };
//   cd->StartCountDown();

#include <cstdint>
#include <functional>
#include <string>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/NimbCountDownType.h"
#include "ui/Text.h"

namespace zavrik {

class NimbCountDownLite : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbCountDownLite)

    // Authored.
    Ref<Text> txtCountDown;
    NimbCountDownType typeCountDown = NimbCountDownType::SECONDS;  // smallest format used
    std::function<void()> OnCountDownComplete;
    std::function<void()> OnShowSpecial;          // the count entered the special range
    std::function<void(int32_t)> OnChangeNumber;  // the new whole seconds, every tick
    Color colorNormal = Color::White();
    Color colorSpecial{1, 0.035f, 0.05f, 1};
    int32_t timeShowSpecial = 0;     // seconds at or below which the special colour applies; 0 never
    bool showSecondText = false;     // append "s"
    bool showHms = false;            // "01h 02m 05s" instead of "01:02:05"
    bool autoChangeType = false;     // widen the format to what the time needs
    bool reloadAffterPause = false;  // deduct the time spent in the background (once)

    // Run-time.
    bool isCountDone = true;
    bool isShowSpecial = false;
    DateTime timePause;
    int32_t seconds = 0;                           // whole seconds shown (rounded up)
    float secondReal = 0;                          // exact seconds left
    float delay = 0;                               // fraction of a second before the first tick
    std::string formatDay, formatHour, formatMin;  // chosen by showHms when the widget wakes

    // Stops any count and shows `secondTemp` (rounded up), in the normal colour.
    void SetSeconds(float secondTemp);
    // Starts ticking from the seconds set (negative ones count as 0); a hidden widget starts when it
    // is next enabled.
    void StartCountDown();
    float GetSeconds() const { return secondReal > 0 ? secondReal : 0; }
    void StopCountDown();
    void PauseCountDown() { StopCountDown(); }
    // Goes on from the exact time left.
    void ContinueCountDown();
    // Stops and shows `str` instead of a time.
    void ShowTextOnly(const std::string& str, bool isSpecial);
    void ShowTextOnly(const std::string& str, Color cText);
    // Colours the text (with `stopAll`, first stops and clears the count).
    void SetColor(Color cText, bool stopAll);
    // Writes the time of `seconds` into the label (and enters the special range when due).
    void ShowTime();

    void OnCloned(const CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

  private:
    Routine Ticking();
    void StopRoutine();
    void ChoosePatterns();
    void LeaveSpecial();
    void SetLabel(const std::string& text);
    void SetLabelColor(Color c);

    uint64_t routine_ = 0;
    double real_ = 0;  // secondReal, summed exactly
    uint32_t generation_ = 0;
    bool pauseStamped_ = false;
    float secondAtPause_ = 0;  // secondReal when the app went away
    bool startPending_ = false;
};

}  // namespace zavrik
