#pragma once
// Pointer events as the event system hands them to widgets, and the handler interfaces a behaviour
// implements to receive them.

#include <cstdint>

#include "engine/Math.h"

namespace zavrik {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // pointer space: screen pixels, origin top-left, y down
    Vec2 delta;          // movement since the last event of this pointer, pointer space
    Vec2 pressPosition;  // where the pointer went down
    GameObject* pointerCurrentRaycast = nullptr;  // object of the topmost graphic under the pointer
    GameObject* pointerPress = nullptr;           // object that took the press (down/up/click)
    GameObject* rawPointerPress = nullptr;        // the object hit when the pointer went down
    GameObject* pointerDrag = nullptr;            // object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // A potential-drag handler may clear this to receive drags from the first movement on.
    bool useDragThreshold = true;

    // `delta` with y up (UI world space).
    Vec2 worldDelta() const { return {delta.x, -delta.y}; }
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Sent when the pointer goes down on a draggable object, before any movement.
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace zavrik
