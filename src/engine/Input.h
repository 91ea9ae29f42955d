#pragma once
// Pointer input: mouse and touch arrive from the platform as one pointer stream.

#include <vector>

#include "engine/Math.h"

namespace zavrik {

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Move;
    int id = 0;     // 0 for the mouse or the first finger
    Vec2 position;  // screen pixels, origin top-left, y down
};

class Input {
  public:
    // Queues an event from the platform; it becomes visible at the next BeginFrame().
    void Push(const PointerEvent& e) { pending_.push_back(e); }
    // Makes the queued events this frame's events and updates the pointer state.
    void BeginFrame();

    const std::vector<PointerEvent>& FrameEvents() const { return frame_; }
    bool IsPointerDown() const { return down_; }
    Vec2 PointerPosition() const { return position_; }
    // True in the frame the pointer went down / up.
    bool PointerWentDown() const { return wentDown_; }
    bool PointerWentUp() const { return wentUp_; }

  private:
    std::vector<PointerEvent> pending_, frame_;
    bool down_ = false, wentDown_ = false, wentUp_ = false;
    Vec2 position_;
};

}  // namespace zavrik
