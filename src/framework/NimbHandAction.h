#pragma once
// A gesture detector on a UI element: one swipe (left, right, up or down beyond `maxRange`) or one
// short click per press. Distances are in the element's local units; press times in real time.

#include "engine/GameObject.h"
#include "framework/detail/HandGesture.h"
#include "ui/PointerEvents.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbHandAction : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IInitializePotentialDragHandler,
                       public IDragHandler {
  public:
    ZAVRIK_CLONEABLE(NimbHandAction)
    NimbHandAction() = default;
    NimbHandAction(const NimbHandAction& o)
        : Behaviour(o),
          IPointerDownHandler(),
          IPointerUpHandler(),
          IInitializePotentialDragHandler(),
          IDragHandler(),
          maxRange(o.maxRange),
          maxTimeClick(o.maxTimeClick),
          allowNextBack(o.allowNextBack),
          allowUpDown(o.allowUpDown) {}

    float maxRange = 50;
    float maxTimeClick = 0.3f;
    bool allowNextBack = true;
    bool allowUpDown = false;
    HandAction handAction = HandAction::Click;  // the last gesture reported
    UiEvent<HandAction> OnHandActionCallback;

    Vec2 posDown() const { return gesture_.posDown; }
    double timeDown() const { return gesture_.timeDown; }
    bool isCallback() const { return gesture_.isCallback; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // Drags count from the first movement, however small the range.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;

  private:
    void Sync();
    Vec2 ToLocal(Vec2 screenTopLeft) const;
    void Report(HandAction a);

    detail::HandGesture gesture_;
};

}  // namespace zavrik
