/*
 * Gives one object a list of callbacks for the seven pointer events. The event system calls an
 * override, which hands its event data to Fire with the matching type, and Fire runs the callbacks
 * stored for that type in the order they were added. The data is passed by reference, so a change
 * made by one callback is seen by the next.
 */
#pragma once
// Routes pointer events of its object to callbacks by event type (a draggable window, a pad).
// Entries added in code are not copied with the object.

#include <functional>
#include <vector>

#include "ui/PointerEvents.h"

#include "engine/GameObject.h"

namespace zavrik {

enum class EventTriggerType {
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag
};

// Since it implements the handler interfaces itself, an enabled trigger ends the upward search for
// down, click and drag handlers even when it has no entry for that event.
class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    ZAVRIK_CLONEABLE(EventTrigger)
    EventTrigger() = default;
    // entries_ is left out of the initialisers, so the copy starts with no callbacks.
    EventTrigger(const EventTrigger& o)
        : Behaviour(o),
          IPointerDownHandler(),
          IPointerUpHandler(),
          IPointerClickHandler(),
          IInitializePotentialDragHandler(),
          IBeginDragHandler(),
          IDragHandler(),
          IEndDragHandler() {}

    using Callback = std::function<void(PointerEventData&)>;
    void AddListener(EventTriggerType type, Callback fn) { entries_.push_back({type, std::move(fn)}); }
    void RemoveAllListeners() { entries_.clear(); }
    size_t EntryCount() const { return entries_.size(); }

    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Fire(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

  private:
    void Fire(EventTriggerType type, PointerEventData& e) {
        // Looping over a copy lets a callback add or remove listeners without invalidating the
        // loop; such changes count from the next Fire, so a listener removed now still runs this
        // time. Empty functions are skipped because calling one throws.
        auto copy = entries_;
        for (auto& en : copy)
            if (en.type == type && en.fn) en.fn(e);
    }
    struct Entry {
        EventTriggerType type;
        Callback fn;
    };
    std::vector<Entry> entries_;
};

}  // namespace zavrik
