/*
 * Resets the scale to vDefault on each enabling, so that size shows through the delay, then tweens
 * to vTarget even while game time is stopped.
 */
#include "framework/NimbAutoScale.h"

#include "engine/World.h"
#include "framework/detail/TweenLoop.h"

namespace zavrik {

void NimbAutoScale::OnEnable() {
    tween_.Cancel();
    gameObject()->transform().SetLocalScale(vDefault);
    tween_ = world()
                 .tweens()
                 .Scale(gameObject(), vTarget, time)
                 .SetEase(easeType)
                 .SetDelay(delay)
                 .SetIgnoreTimeScale();
    detail::ApplyLoop(tween_, loopType);
}

}  // namespace zavrik
