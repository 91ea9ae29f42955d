/*
 * Runs a layer's life between the controller's calls and the animator's clips. PlayAnimation takes
 * a request and either finishes it at once or fires a trigger, sometimes after a delay; the clip's
 * end comes back through OnAnimationEvent to a completion operation, which sets input, visibility
 * and caching. `playing_` and `waiting_` are the shared state: the last step that began, and a
 * request whose trigger has not fired yet. Completion operations ask Completes first, so that a
 * stale clip end changes nothing.
 */
#include "framework/NimbLayer.h"

#include <utility>

#include "framework/NimbDragLayerEvent.h"
#include "framework/NimbLayerChildOrder.h"
#include "framework/NimbLayerController.h"
#include "ui/Selectable.h"

namespace zavrik {

// The same names serve as trigger names in SetTrigger and as state names in CanAnimate, so the
// animator must use them for both.
const char* AnimKeyName(AnimKey key) {
    switch (key) {
        case AnimKey::OpenPopup:
            return "OpenPopup";
        case AnimKey::Open:
            return "Open";
        case AnimKey::ReOpen:
            return "ReOpen";
        case AnimKey::Close:
            return "Close";
        case AnimKey::ClosePopup:
            return "ClosePopup";
        case AnimKey::Hide:
            return "Hide";
    }
    return "";
}

// Copies the authored fields and the scaler only. The key, index, close action, remaining
// component references and animation state start at their defaults, and InitLayer fills in what
// the copy needs.
NimbLayer::NimbLayer(const NimbLayer& o)
    : Behaviour(o),
      IAnimationEventReceiver(),
      dragMini(o.dragMini),
      gContentAll(o.gContentAll),
      layerAnimType(o.layerAnimType),
      allowDestroy(o.allowDestroy),
      isGameLayer(o.isGameLayer),
      lockCanvasScale(o.lockCanvasScale),
      position(o.position),
      childGraphicRaycasters(o.childGraphicRaycasters),
      childOrders(o.childOrders),
      canvasScaler(o.canvasScaler) {}

void NimbLayer::OnCloned(const CloneMap& map) {
    RemapRef(dragMini, map);
    RemapRef(gContentAll, map);
    RemapRef(canvasScaler, map);
    for (auto& r : childGraphicRaycasters) RemapRef(r, map);
    for (auto& c : childOrders) RemapRef(c, map);
}

GameObject* NimbLayer::BindObject(const std::string& name) const {
    GameObject* g = gameObject()->FindDeep(name);
    if (!g) throw LayerBindError(TemplateName() + ": widget '" + name + "' not found in the template");
    return g;
}

void NimbLayer::InitLayer(const std::string& key, float screenRatio, float screenScale) {
    isLayerAnimOpenDone = false;
    layerKey = key;
    canvas = Ref<Canvas>(gameObject()->GetComponent<Canvas>());
    anim = Ref<Animator>(gameObject()->GetComponent<Animator>());
    graphicRaycaster = Ref<GraphicRaycaster>(gameObject()->GetComponent<GraphicRaycaster>());
    // An authored scaler, possibly on another object, takes precedence over the one on the root.
    if (!canvasScaler) canvasScaler = Ref<CanvasScaler>(gameObject()->GetComponent<CanvasScaler>());
    if (Animator* a = anim.Get(); a && !a->contentTarget) a->contentTarget = gContentAll;
    ReloadCanvasScale(screenRatio, screenScale);
}

void NimbLayer::ReloadCanvasScale(float, float screenScale) {
    CanvasScaler* s = canvasScaler.Get();
    if (!s || lockCanvasScale) return;
    if (NimbLayerController* c = NimbLayerController::Instance()) c->ReferenceResolution(s);
    s->matchWidthOrHeight = screenScale;
}

// A layer without animation has no clip end that could set this flag later.
void NimbLayer::StartLayer() {
    if (layerAnimType == AnimType::None) isLayerAnimOpenDone = true;
}

void NimbLayer::EnableLayer() {
    SetGraphicRaycaster(true);
}

// Layers on the Middle stack keep their input when another is pushed above them.
void NimbLayer::DisableLayer() {
    if (position != Position::Middle) SetGraphicRaycaster(false);
}

void NimbLayer::SetSortOrder(int32_t order) {
    if (Canvas* c = canvas.Get()) c->sortingOrder = order;
    for (auto& co : childOrders)
        if (NimbLayerChildOrder* o = co.Get()) o->ResetOrder(order);
}

void NimbLayer::Close() {
    if (onActionClose) {
        // Runs a copy, because the action may replace or clear onActionClose, which would destroy
        // the function while it executes.
        auto fn = onActionClose;
        fn();
    }
    SetGraphicRaycaster(false);
    if (NimbLayerController* c = NimbLayerController::Instance()) c->HideLayer(this);
}

void NimbLayer::SetGraphicRaycaster(bool isEnable) {
    if (GraphicRaycaster* r = graphicRaycaster.Get()) r->SetEnabled(isEnable);
    for (auto& r : childGraphicRaycasters)
        if (GraphicRaycaster* g = r.Get()) g->SetEnabled(isEnable);
}

void NimbLayer::OnLayerOpenDone() {
    if (!Completes(AnimKey::Open)) return;
    SetGraphicRaycaster(true);
    isLayerAnimOpenDone = true;
}

void NimbLayer::OnLayerCloseDone() {
    if (!Completes(AnimKey::Close)) return;
    // The hook runs before CacheLayer, which switches the object off or queues its destruction.
    HideLayer();
    if (NimbLayerController* c = NimbLayerController::Instance()) c->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

void NimbLayer::OnLayerOpenPopupDone() {
    if (!Completes(AnimKey::OpenPopup)) return;
    SetGraphicRaycaster(true);
    // The animator goes off first so that it does not write over the pose ResetAfterAnim sets
    // next.
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    ResetAfterAnim();
    isLayerAnimOpenDone = true;
}

void NimbLayer::OnLayerPopupCloseDone() {
    if (!Completes(AnimKey::ClosePopup)) return;
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    HideLayer();
    if (NimbLayerController* c = NimbLayerController::Instance()) c->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

void NimbLayer::OnLayerSlideHideDone() {
    if (!Completes(AnimKey::Hide)) return;
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    isLayerAnimOpenDone = false;
    // A game layer stays active after sliding away; others are switched off until HideLayer in the
    // controller activates the layer it uncovers.
    if (!isGameLayer) gameObject()->SetActive(false);
}

void NimbLayer::OnLayerReOpenDone() {
    if (!Completes(AnimKey::ReOpen)) return;
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    SetGraphicRaycaster(true);
    isLayerAnimOpenDone = true;
}

void NimbLayer::OnAnimationEvent(const std::string& fn) {
    if (fn == "OnLayerOpenDone")
        OnLayerOpenDone();
    else if (fn == "OnLayerCloseDone")
        OnLayerCloseDone();
    else if (fn == "OnLayerOpenPopupDone")
        OnLayerOpenPopupDone();
    else if (fn == "OnLayerPopupCloseDone")
        OnLayerPopupCloseDone();
    else if (fn == "OnLayerSlideHideDone")
        OnLayerSlideHideDone();
    else if (fn == "OnLayerReOpenDone")
        OnLayerReOpenDone();
}

void NimbLayer::ResetAfterAnim() {
    GameObject* content = gContentAll.Get();
    // The content of a Slide layer is placed by its rectangle offsets, so the centred pose below
    // does not apply to it.
    if (!content || layerAnimType == AnimType::Slide) return;
    content->transform().SetLocalScale({1, 1, 1});
    content->transform().SetLocalPosition({0, 0, 0});
    if (auto* g = content->GetComponent<CanvasGroup>()) g->alpha = 1;
}

void NimbLayer::ResetPosition() {
    GameObject* content = gContentAll.Get();
    if (!content) return;
    if (layerAnimType == AnimType::Slide) {
        RectTransform* rt = EnsureRect(content);
        // Both offsets get the same x, so the content moves 1334 units to the side without
        // changing its width.
        rt->SetOffsetMin({1334, 0});
        rt->SetOffsetMax({1334, 0});
    } else {
        content->transform().SetLocalPosition({0, 0, 0});
    }
}

bool NimbLayer::CanAnimate(AnimKey key) {
    Animator* a = anim.Get();
    return a && a->HasState(AnimKeyName(key));
}

bool NimbLayer::EndsShown(const AnimStep& step) const {
    // Before any animation an animated layer waits off screen (parked, or transparent).
    if (!step.key) return layerAnimType == AnimType::None;
    return *step.key == AnimKey::Open || *step.key == AnimKey::ReOpen || *step.key == AnimKey::OpenPopup;
}

void NimbLayer::StopAnimationRoutines() {
    // The id is zeroed as it is handed over, so a second call does not stop the same routine
    // again.
    if (waitRoutine_) StopCoroutine(std::exchange(waitRoutine_, 0));
    if (resetRoutine_) StopCoroutine(std::exchange(resetRoutine_, 0));
}

void NimbLayer::ResetAnimation() {
    StopAnimationRoutines();
    waiting_.reset();
    playing_ = {};
}

// Marks the running step as done even when its effect is held back. Say a Slide layer is still
// opening when Hide is requested: the Open clip's end sets `done` but returns false because Hide
// is waiting. If ReOpen arrives before the delay ends, TakeUp sees `done` and completes the Open
// then.
bool NimbLayer::Completes(AnimKey key) {
    if (playing_.key && *playing_.key != key) return false;  // the end of a clip asked for earlier
    playing_.done = true;
    // A newer request still waits for its trigger: it decides where the layer goes.
    return !waiting_;
}

void NimbLayer::Complete(AnimKey key) {
    switch (key) {
        case AnimKey::Open:
            OnLayerOpenDone();
            break;
        case AnimKey::Close:
            OnLayerCloseDone();
            break;
        case AnimKey::OpenPopup:
            OnLayerOpenPopupDone();
            break;
        case AnimKey::ClosePopup:
            OnLayerPopupCloseDone();
            break;
        case AnimKey::Hide:
            OnLayerSlideHideDone();
            break;
        case AnimKey::ReOpen:
            OnLayerReOpenDone();
            break;
    }
}

void NimbLayer::TakeUp() {
    if (!playing_.key) {  // the authored pose, on screen
        if (Animator* a = anim.Get()) a->SetEnabled(false);
        SetGraphicRaycaster(true);
        isLayerAnimOpenDone = true;
    } else if (playing_.done) {
        Complete(*playing_.key);
    } else {
        // Still on its way; its own clip finishes it.
        isLayerAnimOpenDone = false;
        SetGraphicRaycaster(false);
    }
}

// Works through the cases from cheapest to dearest: popups ignore Hide and ReOpen, a missing clip
// settles at once, a request for where the layer already is takes up the current step, and a Hide
// or close that has nothing to show finishes immediately. Only what remains reaches the animator.
void NimbLayer::PlayAnimation(AnimKey key) {
    if ((key == AnimKey::Hide || key == AnimKey::ReOpen) && layerAnimType == AnimType::Popup) {
        isLayerAnimOpenDone = true;  // popups neither hide nor reopen
        return;
    }
    // The newest request wins. One still waiting for its trigger never began: the layer is where
    // the animation before it (`playing_`) left it, or on its way there.
    StopAnimationRoutines();
    waiting_.reset();
    const bool closing = key == AnimKey::Close || key == AnimKey::ClosePopup;
    const bool showing = !closing && key != AnimKey::Hide;
    if (!CanAnimate(key)) {
        // An Open needs no more than the flag here, since PushLayer has already switched input on
        // through EnableLayer.
        playing_ = {key, true};
        isLayerAnimOpenDone = true;
        // Nothing would ever finish a close: finish it now so the layer is cached, not left on screen.
        if (closing) Complete(key);
        return;
    }
    if (showing && EndsShown(playing_)) {
        TakeUp();  // back where it is, or where it is going
        return;
    }
    if (key == AnimKey::Hide && !EndsShown(playing_)) {
        // A repeated Hide either re-applies its finished end or lets the running clip go on; it
        // does not restart it.
        if (playing_.key == AnimKey::Hide) {
            TakeUp();
        } else {
            playing_ = {key, false};
            Complete(key);  // already away
        }
        return;
    }
    if (closing && !(EndsShown(playing_) && playing_.done)) {
        // `playing_` must name this key before Complete runs, otherwise Completes would take it
        // for a stale clip and refuse it. With `playing_` at {Open, not done}, a Close becomes
        // {Close, not done} and is completed in the same call.
        playing_ = {key, false};
        Complete(key);  // not fully open: the close clip would start from the open pose
        return;
    }
    isLayerAnimOpenDone = false;
    // CanAnimate has already proved that the animator exists.
    anim->SetEnabled(true);
    SetGraphicRaycaster(false);
    // Slide layers delay every clip, popups none, and other types only Hide and ReOpen.
    const bool delayed =
        layerAnimType == AnimType::Slide ||
        (layerAnimType != AnimType::Popup && (key == AnimKey::Hide || key == AnimKey::ReOpen));
    if (delayed) {
        waiting_ = key;
        waitRoutine_ = StartCoroutine(DelaytoRunAnim(key));
        return;
    }
    playing_ = {key, false};
    SetTrigger(key);
    if (layerAnimType == AnimType::Popup && key == AnimKey::OpenPopup)
        resetRoutine_ = StartCoroutine(DelayToResetAfterAnim());
}

void NimbLayer::SetTrigger(AnimKey key) {
    if (Animator* a = anim.Get()) a->SetTrigger(AnimKeyName(key));
}

Routine NimbLayer::DelaytoRunAnim(AnimKey key) {
    co_await WaitSecondsRealtime(0.2f);
    // The routine is about to end, so its id is dropped before anything tries to stop it.
    waitRoutine_ = 0;
    // Has to be empty before the clip runs, or Completes would hold back the clip's own end.
    waiting_.reset();
    playing_ = {key, false};
    SetTrigger(key);
}

// Half a second after the popup's trigger, content whose alpha is still below 1, say 0.7, is
// snapped to the full pose. Input and `playing_` are left to the clip's end.
Routine NimbLayer::DelayToResetAfterAnim() {
    co_await WaitSecondsRealtime(0.5f);
    resetRoutine_ = 0;
    GameObject* content = gContentAll.Get();
    if (!content || layerAnimType == AnimType::Slide) co_return;
    auto* g = content->GetComponent<CanvasGroup>();
    if (g && g->alpha < 1) {
        content->transform().SetLocalScale({1, 1, 1});
        content->transform().SetLocalPosition({0, 0, 0});
        g->alpha = 1;
    }
}

}  // namespace zavrik
