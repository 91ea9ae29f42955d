#pragma once
// A news line: the text scrolls from right to left across its container, then hides (through an
// animation or at once) or starts over. Runs in real time.

#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "ui/Animator.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace zavrik {

class NimbTextRun : public Behaviour, public IAnimationEventReceiver {
  public:
    ZAVRIK_CLONEABLE(NimbTextRun)
    NimbTextRun() = default;
    NimbTextRun(const NimbTextRun& o)
        : Behaviour(o),
          IAnimationEventReceiver(),
          rectContain(o.rectContain),
          rectText(o.rectText),
          txtRichContain(o.txtRichContain),
          txtContain(o.txtContain),
          speed(o.speed),
          isAutoHide(o.isAutoHide),
          goHide(o.goHide),
          isHaveAnim(o.isHaveAnim),
          aminShowHide(o.aminShowHide) {}

    static constexpr float kParkedX = 100000;

    Ref<RectTransform> rectContain;  // the visible strip
    Ref<RectTransform> rectText;     // what moves
    Ref<Text> txtRichContain;        // either label (or both) shows the text
    Ref<Text> txtContain;
    float speed = 100;  // canvas units per second
    bool isAutoHide = false;
    Ref<GameObject> goHide;
    bool isHaveAnim = false;
    Ref<Animator> aminShowHide;  // its "hide" clip ends with OnAnimHideDone

    float widthText = 0;
    float xStart = 0;
    float xEnd = 0;

    // Parks the line, sets the text (an empty one is ignored) and starts the run 1 s later.
    void Init(const std::string& contain);
    // Ends the run; with `reset` the text is parked far to the right.
    void StopMove(bool reset);
    // End of the "hide" animation.
    void OnAnimHideDone();
    bool IsMoving() const { return move_.IsActive(); }

    void OnAnimationEvent(const std::string& function) override;
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override { StopMove(false); }

  private:
    Routine BeginLater();
    void StartMove();
    void OnMoveEnd();
    void SetX(float x);
    float X() const;

    TweenRef move_;
    uint64_t pending_ = 0;
};

}  // namespace zavrik
