/*
 * Init writes the text and starts Run, a coroutine that scrolls the text one tween per pass.
 * Hiding or destroying the parts is coped with by resolving the references again on each pass and
 * ending the loop when the rectangle is gone.
 */
#include "framework/NimbNotifyMessage.h"

#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbNotifyMessage::OnCloned(const CloneMap& map) {
    RemapRef(txtInfo, map);
    RemapRef(rectParent, map);
    RemapRef(rectText, map);
    RemapRef(rectScreen, map);
}

void NimbNotifyMessage::Init(const std::string& str) {
    gameObject()->SetActive(true);
    if (Text* t = txtInfo.Get()) t->SetText(str);
    if (RectTransform* r = rectText.Get()) r->SetAnchoredPosition({0, 0});
    // A loop left over from an earlier text would move the same rectangle as the new one.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Run());
}

Routine NimbNotifyMessage::Run() {
    while (true) {
        RectTransform* r = rectText.Get();
        if (!r) co_return;
        world().tweens().Cancel(r->gameObject());
        co_await WaitEndOfFrame();
        r = rectText.Get();
        if (!r) co_return;
        // The text's rectangle fits the text, as a content-size fitter would.
        if (Text* t = txtInfo.Get(); t && t->gameObject() == r->gameObject())
            r->SetSizeWithCurrentAnchors(0, t->preferredWidth());
        r->gameObject()->transform().SetLocalPosition({0, 0, 0});
        // Text 400 wide on a 600 screen: 400 + 600 - 190 = 810 units, 8.1 s at speed 100.
        float d = r->Size().x + (rectScreen ? rectScreen->Size().x : 0) - kMargin;
        if (d <= 0 || speed <= 0) co_return;  // nothing to scroll
        float seconds = d / speed;
        world().tweens().MoveLocal(r->gameObject(), {-d, 0, 0}, seconds).SetIgnoreTimeScale();
        co_await WaitSecondsRealtime(seconds);
    }
}

}  // namespace zavrik
