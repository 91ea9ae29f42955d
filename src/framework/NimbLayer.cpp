#include "framework/NimbLayer.h"

#include "framework/NimbDragLayerEvent.h"
#include "framework/NimbLayerChildOrder.h"
#include "framework/NimbLayerController.h"
#include "ui/Selectable.h"

namespace zavrik {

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

void NimbLayer::StartLayer() {
    if (layerAnimType == AnimType::None) isLayerAnimOpenDone = true;
}

void NimbLayer::EnableLayer() {
    SetGraphicRaycaster(true);
}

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
    SetGraphicRaycaster(true);
    isLayerAnimOpenDone = true;
}

void NimbLayer::OnLayerCloseDone() {
    HideLayer();
    if (NimbLayerController* c = NimbLayerController::Instance()) c->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

void NimbLayer::OnLayerOpenPopupDone() {
    SetGraphicRaycaster(true);
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    ResetAfterAnim();
    isLayerAnimOpenDone = true;
}

void NimbLayer::OnLayerPopupCloseDone() {
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    HideLayer();
    if (NimbLayerController* c = NimbLayerController::Instance()) c->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

void NimbLayer::OnLayerSlideHideDone() {
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    isLayerAnimOpenDone = false;
    if (!isGameLayer) gameObject()->SetActive(false);
}

void NimbLayer::OnLayerReOpenDone() {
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

void NimbLayer::PlayAnimation(AnimKey key) {
    if ((key == AnimKey::Hide || key == AnimKey::ReOpen) && layerAnimType == AnimType::Popup) {
        isLayerAnimOpenDone = true;  // popups neither hide nor reopen
        return;
    }
    if (!CanAnimate(key)) {
        isLayerAnimOpenDone = true;
        // Nothing would ever finish a close: finish it now so the layer is cached, not left on screen.
        if (key == AnimKey::Close)
            OnLayerCloseDone();
        else if (key == AnimKey::ClosePopup)
            OnLayerPopupCloseDone();
        return;
    }
    isLayerAnimOpenDone = false;
    anim->SetEnabled(true);
    SetGraphicRaycaster(false);
    switch (layerAnimType) {
        case AnimType::None:
        case AnimType::Normal:
            if (key == AnimKey::Hide || key == AnimKey::ReOpen)
                StartCoroutine(DelaytoRunAnim(key));
            else
                SetTrigger(key);
            break;
        case AnimType::Slide:
            StartCoroutine(DelaytoRunAnim(key));
            break;
        case AnimType::Popup:
            SetTrigger(key);
            if (key == AnimKey::OpenPopup) StartCoroutine(DelayToResetAfterAnim());
            break;
    }
}

void NimbLayer::SetTrigger(AnimKey key) {
    if (Animator* a = anim.Get()) a->SetTrigger(AnimKeyName(key));
}

Routine NimbLayer::DelaytoRunAnim(AnimKey key) {
    co_await WaitSecondsRealtime(0.2f);
    SetTrigger(key);
}

Routine NimbLayer::DelayToResetAfterAnim() {
    co_await WaitSecondsRealtime(0.5f);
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
