/*
 * Copies the target's size to its own rectangle, axis by axis, once in Start and once more later.
 */
#include "framework/NimbSizeFollow.h"

#include "services/Extensions.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbSizeFollow::OnCloned(const CloneMap& map) {
    RemapRef(rectTarget, map);
}

void NimbSizeFollow::Change() {
    RectTransform* own = EnsureRect(gameObject());
    RectTransform* target = rectTarget.Get();
    if (!target) return;
    // Both sizes are read before either is written, so setting the width cannot alter the height
    // used below.
    Vec2 mine = own->Size(), theirs = target->Size();
    own->SetSizeWithCurrentAnchors(0, (followWidth ? theirs.x : mine.x) + offsetWidth);
    own->SetSizeWithCurrentAnchors(1, (followHeight ? theirs.y : mine.y) + offsetHeight);
}

void NimbSizeFollow::Start() {
    if (!autoDetect) return;
    Change();
    // A delay of zero or less takes the end-of-frame path.
    if (secondDelay > 0)
        Extensions::StartDelayAction(this, secondDelay, [this] { Change(); });
    else
        Extensions::StartActionEndOfFrame(this, [this] { Change(); });
}

}  // namespace zavrik
