/*
 * Init parks the line and starts BeginLater, which a second later measures the text, sets xStart
 * and xEnd and calls StartMove. The tween's end leads to OnMoveEnd, which hides the line or sends
 * it round again. Disabling cancels the tween but leaves the text where it is, so OnEnable can
 * carry on from there.
 */
#include "framework/NimbTextRun.h"

#include "engine/World.h"
#include "ui/Selectable.h"

namespace zavrik {

void NimbTextRun::OnCloned(const CloneMap& map) {
    RemapRef(rectContain, map);
    RemapRef(rectText, map);
    RemapRef(txtRichContain, map);
    RemapRef(txtContain, map);
    RemapRef(goHide, map);
    RemapRef(aminShowHide, map);
}

float NimbTextRun::X() const {
    RectTransform* r = rectText.Get();
    return r ? r->gameObject()->transform().localPosition().x : 0;
}

void NimbTextRun::SetX(float x) {
    if (RectTransform* r = rectText.Get()) {
        Transform& t = r->gameObject()->transform();
        Vec3 p = t.localPosition();
        t.SetLocalPosition({x, p.y, p.z});
    }
}

void NimbTextRun::Init(const std::string& contain) {
    StopMove(true);
    // Otherwise the wait of an earlier Init would also run out and restart the line.
    if (pending_) StopCoroutine(pending_);
    pending_ = 0;
    if (contain.empty()) return;
    if (Text* t = txtRichContain.Get()) t->SetText(contain);
    if (Text* t = txtContain.Get()) t->SetText(contain);
    if (isActiveAndEnabled()) pending_ = StartCoroutine(BeginLater());
}

Routine NimbTextRun::BeginLater() {
    co_await WaitSecondsRealtime(1.0f);
    pending_ = 0;
    Text* label = txtRichContain.Get() ? txtRichContain.Get() : txtContain.Get();
    widthText = label ? label->preferredWidth() : 0;
    float containWidth = rectContain ? rectContain->Size().x : 0;
    // With both rectangles centred the text starts 50 units outside the strip and ends as far out
    // on the other side. Text 300 and strip 500 give 150 + 250 + 50 = 450, so it runs from 450 to
    // -450.
    xStart = widthText / 2 + containWidth / 2 + 50;
    xEnd = -xStart;
    SetX(xStart);
    StartMove();
}

void NimbTextRun::StartMove() {
    move_.Cancel();
    RectTransform* r = rectText.Get();
    if (!r || speed <= 0) return;
    Transform& t = r->gameObject()->transform();
    Vec3 p = t.localPosition();
    // Taken from the current x, so a resumed line keeps its speed: from 0 to -450 at 100 takes 4.5
    // s.
    float duration = (p.x - xEnd) / speed;
    move_ = world()
                .tweens()
                .MoveLocal(r->gameObject(), {xEnd, p.y, p.z}, duration > 0 ? duration : 0)
                .SetIgnoreTimeScale()
                .SetOnComplete([this] { OnMoveEnd(); });
}

void NimbTextRun::OnMoveEnd() {
    StopMove(false);
    if (isHaveAnim) {
        if (Animator* a = aminShowHide.Get()) a->SetTrigger("hide");
    } else if (isAutoHide) {
        if (GameObject* g = goHide.Get()) g->SetActive(false);
    } else {
        SetX(xStart);
        StartMove();
    }
}

void NimbTextRun::StopMove(bool reset) {
    move_.Cancel();
    if (reset) SetX(kParkedX);
}

void NimbTextRun::OnEnable() {
    // widthText is 0 until BeginLater has measured, so a line without a known path is not moved.
    if (widthText > 10) StartMove();
}

void NimbTextRun::OnAnimHideDone() {
    if (GameObject* g = goHide.Get()) g->SetActive(false);
}

void NimbTextRun::OnAnimationEvent(const std::string& function) {
    if (function == "OnAnimHideDone") OnAnimHideDone();
}

}  // namespace zavrik
