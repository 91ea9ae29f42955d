/*
 * Plays one toast's queue of messages. Show wakes a hidden item and starts Display, or appends to
 * the queue that Display is working through. Display shows each message for timeDelay, then slides
 * the object out and deactivates it, which makes it reusable.
 */
#include "framework/NimbNotifyItem.h"

#include "engine/World.h"
#include "framework/NimbLanguage.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbNotifyItem::Init() {
    contents.clear();
    isActive = false;
}

void NimbNotifyItem::OnCloned(const CloneMap& map) {
    RemapRef(txtNoti, map);
    RemapRef(imgBackground, map);
    RemapRef(group, map);
}

void NimbNotifyItem::Show(const NotifyItemData& item) {
    if (!gameObject()->activeSelf()) {
        // Queued before Display starts, because Display takes contents.front() without checking
        // for an empty queue.
        contents.push_back(item);
        gameObject()->SetActive(true);
        isActive = true;
        StartCoroutine(Display());
        return;
    }
    if (item.content == currentItem.content) return;
    if (!contents.empty() && contents.back().content == item.content) return;
    contents.push_back(item);
}

Routine NimbNotifyItem::Display() {
    auto pick = [](const std::vector<Color>& table, TypeNotify t, Color def) {
        size_t i = size_t(t);
        // A type beyond the table falls back to its first colour: with two entries, index 3 gives
        // table[0]. Only an empty table gives def.
        return i < table.size() ? table[i] : (table.empty() ? def : table[0]);
    };
    while (true) {
        currentItem = contents.front();
        contents.erase(contents.begin());
        if (CanvasGroup* g = group.Get()) g->alpha = 0;
        gameObject()->transform().SetLocalPosition({0, kStartY, 0});
        if (Text* t = txtNoti.Get()) {
            t->SetText(NimbLanguage::GetLanguageTranslation(currentItem.content));
            t->color = pick(cTexts, currentItem.type, Color::White());
        }
        if (Image* bg = imgBackground.Get()) bg->color = pick(cBackgrounds, currentItem.type, Color::Black());
        world().tweens().Cancel(gameObject());
        Ref<CanvasGroup> g(group.Get());
        world()
            .tweens()
            .Value(gameObject(), 0, 1, kFadeInSeconds)
            .SetIgnoreTimeScale()
            .SetOnUpdate([g](float a) {
                if (CanvasGroup* cg = g.Get()) cg->alpha = a;
            });
        // The wait starts together with the fade, so timeDelay includes the fade-in time.
        co_await WaitSecondsRealtime(timeDelay);
        if (contents.empty()) break;
    }
    // Cleared before the slide so AddNotify passes this item over; the loop has ended, and text
    // queued now would not be shown.
    isActive = false;
    Vec3 lp = gameObject()->transform().localPosition();
    world()
        .tweens()
        .MoveLocal(gameObject(), {lp.x, kSlideOutY, lp.z}, kSlideOutSeconds)
        .SetEase(Ease::InOutBack)
        .SetIgnoreTimeScale();
    co_await WaitSecondsRealtime(kSlideOutSeconds);
    gameObject()->SetActive(false);
}

}  // namespace zavrik
