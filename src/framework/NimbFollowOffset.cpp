/*
 * Awake takes the target's offsets out of the follower's authored size, and Change adds the
 * current offsets back to what remains. With autoDetect on, a coroutine compares the offsets with
 * the cached ones and calls Change when they differ.
 */
#include "framework/NimbFollowOffset.h"

#include "engine/Log.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbFollowOffset::OnCloned(const CloneMap& map) {
    RemapRef(rectFollow, map);
    RemapRef(rectTarget, map);
}

void NimbFollowOffset::Awake() {
    RectTransform* f = rectFollow.Get();
    RectTransform* t = rectTarget.Get();
    if (!f || !t) return;
    Vec2 size = f->Size(), mx = t->offsetMax(), mn = t->offsetMin();
    // A follower 300 wide with target offsets min 20 and max -10 gives 290. Change then yields 300
    // again, and 320 once min becomes 40.
    defaultSizeX = size.x - mx.x - mn.x;
    defaultSizeY = size.y - mx.y - mn.y;
    Change();
}

void NimbFollowOffset::Change() {
    RectTransform* f = rectFollow.Get();
    RectTransform* t = rectTarget.Get();
    if (!f || !t) return;
    offsetMax = t->offsetMax();
    offsetMin = t->offsetMin();
    float x = offsetMin.x + defaultSizeX + offsetMax.x;
    float y = offsetMin.y + defaultSizeY + offsetMax.y;
    f->SetSizeWithCurrentAnchors(0, x);
    f->SetSizeWithCurrentAnchors(1, y);
    log::Info("Change");
    log::Info("defaultSizeX: {}", defaultSizeX);
    log::Info("defaultSizeY: {}", defaultSizeY);
    log::Info("newSizeX: {}", x);
    log::Info("newSizeY: {}", y);
}

void NimbFollowOffset::OnEnable() {
    if (autoDetect) StartCoroutine(Watching());
}

Routine NimbFollowOffset::Watching() {
    for (;;) {
        co_await WaitSeconds(float(secondDetect));
        RectTransform* t = rectTarget.Get();
        // Without this comparison every check would resize and log.
        if (t && (t->offsetMax() != offsetMax || t->offsetMin() != offsetMin)) Change();
    }
}

}  // namespace zavrik
