/*
 * Replays the pointer events queued since the last call, in arrival order, so the last one decides
 * the position and held state.
 */
#include "engine/Input.h"

namespace zavrik {

void Input::BeginFrame() {
    frame_.swap(pending_);
    pending_.clear();
    // A Down and Up in one batch leave both edges true and down_ false.
    wentDown_ = wentUp_ = false;
    for (const auto& e : frame_) {
        position_ = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down:
                down_ = true;
                wentDown_ = true;
                break;
            case PointerEvent::Type::Up:
            case PointerEvent::Type::Cancel:
                down_ = false;
                wentUp_ = true;
                break;
            case PointerEvent::Type::Move:
                break;
        }
    }
}

}  // namespace zavrik
