/*
 * Restarts the move on each enabling: the object returns to vDefault before the tween towards
 * vTarget begins.
 */
#include "framework/NimbAutoMove.h"

#include "engine/World.h"
#include "framework/detail/TweenLoop.h"

namespace zavrik {

void NimbAutoMove::OnEnable() {
    tween_.Cancel();
    gameObject()->transform().SetLocalPosition(vDefault);
    tween_ = world().tweens().MoveLocal(gameObject(), vTarget, time).SetEase(easeType);
    detail::ApplyLoop(tween_, loopType);
}

}  // namespace zavrik
