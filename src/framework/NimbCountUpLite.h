#pragma once
// A text clock counting up without end in game time ("00:42", "01:00:05"), in the colon formats.
// Time spent in the background is added when the app comes back.

#include <cstdint>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/NimbCountDownType.h"
#include "ui/Text.h"

namespace zavrik {

class NimbCountUpLite : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbCountUpLite)

    Ref<Text> txtCountDown;
    NimbCountDownType typeCountDown = NimbCountDownType::SECONDS;
    bool showSecondText = false;
    bool autoChangeType = false;

    bool isCountDone = true;
    DateTime timePause;
    int32_t seconds = 0;
    float secondReal = 0;
    float delay = 0;

    // Stops and shows the whole seconds of `secondTemp`.
    void SetSeconds(float secondTemp);
    // Counts up from the seconds set, one more every second. Needs an active widget.
    void StartCountUp();
    void StopCountUp();
    float GetSeconds() const { return secondReal > 0 ? secondReal : 0; }
    void ShowTime();

    void OnCloned(const CloneMap& map) override;

  protected:
    void OnApplicationPause(bool paused) override;

  private:
    Routine Ticking();
    void StopRoutine();

    uint64_t routine_ = 0;
    double real_ = 0;  // secondReal, summed exactly
    bool pauseStamped_ = false;
    float secondAtPause_ = 0;  // secondReal when the app went away
};

}  // namespace zavrik
