#pragma once
// Applies an authored loop type to a tween: `Once` leaves it as it is, the others loop for ever.

#include "engine/Tween.h"

namespace zavrik::detail {

inline void ApplyLoop(TweenRef& tween, LoopType loop) {
    switch (loop) {
        case LoopType::Once:
            break;
        case LoopType::Restart:
            tween.SetLoopClamp(-1);
            break;
        case LoopType::PingPong:
            tween.SetLoopPingPong(-1);
            break;
    }
}

}  // namespace zavrik::detail
