#pragma once
// Makes a mini window layer movable by dragging, kept inside `rectScreen` with margins; a press
// brings it to the front (among its siblings and/or among the mini windows).

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/EventTrigger.h"
#include "ui/RectTransform.h"

namespace zavrik {

class NimbDragLayerEvent : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbDragLayerEvent)
    NimbDragLayerEvent() = default;
    NimbDragLayerEvent(const NimbDragLayerEvent& o)
        : Behaviour(o),
          trigger(o.trigger),
          paddingTB(o.paddingTB),
          paddingLR(o.paddingLR),
          rectScreen(o.rectScreen),
          allowLocalSort(o.allowLocalSort),
          allowGlobalSort(o.allowGlobalSort),
          canvasGroup(o.canvasGroup),
          isStop(o.isStop) {}

    Ref<EventTrigger> trigger;
    Vec2 paddingTB{};  // x: bottom margin, y: top margin
    Vec2 paddingLR{};  // x: left margin, y: right margin
    Ref<RectTransform> rectScreen;
    bool allowLocalSort = false;
    bool allowGlobalSort = true;
    Ref<CanvasGroup> canvasGroup;
    Vec2 maxPos{}, minPos{};
    Vec3 offset{};
    bool isStop = false;

    void OnInitializePotentialDrag(PointerEventData& e);
    void OnDrag(PointerEventData& e);
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    bool registered_ = false;
};

}  // namespace zavrik
