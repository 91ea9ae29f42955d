/*
 * Owns the three layer stacks and the cache of hidden layers, and moves layers between them.
 * CreateLayer takes a layer from the cache or builds it, and PushLayer puts it on the stack of its
 * position and starts its animation. HideLayer takes it off again, after which the layer returns
 * to CacheLayer at once or when its close clip ends. Order, plane distance and layerIndex follow
 * the position in the stack, so code that reorders a stack must update them together. Screen scale
 * is computed first and then passed on to scalers and layers.
 */
#include "framework/NimbLayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbDragLayerEvent.h"
#include "framework/NimbLoading.h"
#include "framework/NimbNotifyController.h"
#include "services/NimbDebug.h"
#include "ui/UiTemplate.h"

namespace zavrik {

// Looked up in the current world on every call. The result is null without a world, before Awake
// has registered the controller and after OnDestroy has withdrawn it.
NimbLayerController* NimbLayerController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbLayerController>() : nullptr;
}

NimbLayerController* NimbLayerController::Create(GameObject* parent, const std::string& resourcePath) {
    RegisterFrameworkTemplates();
    std::string error;
    auto doc = UiTemplates::Load(resourcePath, error);
    GameObject* root = doc ? UiTemplates::Build(*doc, resourcePath, parent, error) : nullptr;
    NimbLayerController* c = root ? root->GetComponent<NimbLayerController>() : nullptr;
    if (!c) {
        // A null root means loading or building failed and `error` says why; otherwise the
        // template was built but its root lacks this component.
        log::Error("Layer controller: {}",
                   root ? resourcePath + ": no NimbLayerController on the root" : error);
        if (root) GameObject::Destroy(root);
        return nullptr;
    }
    root->SetActive(true);
    return c;
}

void NimbLayerController::Awake() {
    RegisterFrameworkTemplates();
    uiCamera.SetWorld(&world());
    world().Provide<NimbLayerController>(this);
    for (auto& s : layers_) s.clear();
    layerCaches_.clear();
    if (NimbNotifyController* n = world().Find<NimbNotifyController>()) n->SetCamera(&uiCamera);
}

void NimbLayerController::OnDestroy() {
    world().Withdraw<NimbLayerController>(this);
}

// The scale has to be known before the first CreateLayer, which hands screenRatio and canvasScale
// to InitLayer.
void NimbLayerController::Start() {
    CalculatorScale();
    ReloadCanvasScaler();
    for (const std::string& name : readyLayers) {
        // Ready layers are built and bound ahead of time without being shown: ignoreShow skips the
        // ShowLayer hook, and they go to the cache without touching a stack.
        if (NimbLayer* l = CreateLayer(name, nullptr, true)) {
            l->gameObject()->SetActive(false);
            CacheLayer(l);
        }
    }
    // A failed creation yields null, which PushLayer passes through, so the hook is skipped as
    // well.
    if (!firstLayer.empty())
        if (NimbLayer* l = PushLayer(CreateLayer(firstLayer, nullptr, false))) l->FirstLoadLayer();
    StartCoroutine(CheckScreenOnce());
}

namespace {

// A size in whole pixels; a size from a template that no screen has (not a number, or beyond any
// display) counts as none.
int32_t WholePixels(float v) {
    // The range test comes before the cast because converting NaN or an oversized float to an
    // integer is undefined. 1334.7 gives 1334, while NaN, -5 and 2000000 give 0.
    return std::isfinite(v) && v > 0 && v < 1e6f ? int32_t(v) : 0;
}

}  // namespace

// Checks the size once more, ten seconds after Start, and rescales if it has changed. Comparing
// whole pixels keeps a fractional difference from causing a reload.
Routine NimbLayerController::CheckScreenOnce() {
    co_await WaitSecondsRealtime(10);
    RectTransform* r = rectMain.Get();
    if (!r) co_return;
    Vec2 s = r->Size();
    if (WholePixels(s.x) != screenWidthCache || WholePixels(s.y) != screenHeightCache) {
        CalculatorScale();
        ReloadCanvasScaler();
    }
}

// ---- creating and pushing ----

GameObject* NimbLayerController::InstantiateTemplate(const std::string& nameLayer,
                                                     const nlohmann::json* templ, std::string& error) {
    // Sources are tried in order: the JSON passed in, a loaded template object with this name,
    // then files under `path`.
    if (templ) return UiTemplates::Build(*templ, nameLayer, gameObject(), error);
    for (auto& t : layerTemplates)
        if (GameObject* g = t.Get(); g && g->name == nameLayer) {
            GameObject* copy = GameObject::Instantiate(*g, gameObject());
            // The copy stays off until CreateLayer has found its layer component.
            copy->SetActive(false);
            return copy;
        }
    std::vector<std::string> candidates;
    // With rotation allowed on a portrait screen, the layer "Shop" is looked for at
    // path/Portrait/Shop and then at path/Shop.
    if (allowScreenRotation)
        candidates.push_back(path + "/" + (landscapse ? "Landscape/" : "Portrait/") + nameLayer);
    candidates.push_back(path + "/" + nameLayer);
    for (const std::string& p : candidates) {
        std::string why;
        auto doc = UiTemplates::Load(p, why);
        if (!doc) {
            // A missing orientation variant falls through to the plain template; a broken file stops.
            if (why.ends_with("not found")) {
                error = why;
                continue;
            }
            error = why;
            return nullptr;
        }
        return UiTemplates::Build(*doc, nameLayer, gameObject(), error);
    }
    // No candidate was found; `error` holds the message for the last one tried.
    return nullptr;
}

// Returns a layer that is ready but not yet on a stack, or null after logging. A cached layer
// skips InitLayer and StartLayer, because its widgets are already bound; order, name and plane
// distance are set again for both kinds.
NimbLayer* NimbLayerController::CreateLayer(const std::string& nameLayer, const nlohmann::json* templ,
                                            bool ignoreShow) {
    NimbLayer* layer = nullptr;
    bool isNew = false;
    if (auto* cache = CacheList(nameLayer, false)) {
        // Dead references go first, so the front entry can be used without a check.
        std::erase_if(*cache, [](const Ref<NimbLayer>& l) { return !l; });
        if (!cache->empty()) {
            layer = cache->front().Get();
            cache->erase(cache->begin());
            layer->gameObject()->SetActive(true);
        }
    }
    if (!layer) {
        std::string error;
        GameObject* g = InstantiateTemplate(nameLayer, templ, error);
        layer = g ? g->GetComponent<NimbLayer>() : nullptr;
        if (!layer) {
            if (g) {
                error = nameLayer + ": the template's root has no layer component";
                GameObject::Destroy(g);
            }
            if (!error.empty()) log::Error("{}", error);
            NimbDebug::LogError(nameLayer + " Layer not found from local");
            return nullptr;
        }
        g->SetActive(true);
        layer->InitLayer(nameLayer, screenRatio, canvasScale);
        if (Canvas* c = layer->canvas.Get()) {
            c->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
            c->worldCamera = &uiCamera;
        }
        isNew = true;
    }

    // The stack is cleared of destroyed layers before its size and top are read.
    auto& stack = layers_[size_t(layer->position)];
    std::erase_if(stack, [](const Ref<NimbLayer>& l) { return !l; });
    size_t n = stack.size();
    int32_t order;
    float plane;
    if (n > 0) {
        Canvas* top = stack[n - 1]->canvas.Get();
        // Each layer goes deepOrder above the current top and deepPlaneDistance lower in plane
        // distance. With a top at order 40 and distance 90, and steps of 10 and 5, the new layer
        // gets 50 and 85. An empty stack uses the start values of its position.
        order = (top ? top->sortingOrder : 0) + deepOrder;
        plane = (top ? top->planeDistance : 0) - float(deepPlaneDistance);
    } else {
        order = deepOrderStarts[size_t(layer->position)];
        plane = float(planeDistanceStarts[size_t(layer->position)]);
    }
    layer->gameObject()->SetAsLastSibling();
    // The object name carries the stack place, so a third layer ends in "_3". Look-ups and the
    // cache rely on layerKey, which does not change.
    layer->gameObject()->name = nameLayer + "_" + std::to_string(n + 1);
    layer->SetSortOrder(order);
    if (Canvas* c = layer->canvas.Get()) c->planeDistance = plane;
    if (OnShowNewLayer && layer->position == Position::Bootom) {
        auto fn = OnShowNewLayer;
        fn();
    }
    // Runs after the sort order is set and before the layer is pushed. If a widget is missing, the
    // half-bound object can therefore be destroyed without undoing anything on the stack.
    if (isNew) {
        try {
            layer->StartLayer();
        } catch (const LayerBindError& e) {
            log::Error("{}", e.what());
            NimbDebug::LogError(e.what());
            layer->gameObject()->SetActive(false);
            GameObject::Destroy(layer->gameObject());
            return nullptr;
        }
    }
    if (!ignoreShow) layer->ShowLayer();
    return layer;
}

NimbLayer* NimbLayerController::ShowLayer(const std::string& key) {
    return PushLayer(CreateLayer(key, nullptr, false));
}

// Expects a layer from CreateLayer that is on no stack yet. The old top is read before the new
// layer goes in, so that it can be disabled and, under a Slide layer, sent away.
NimbLayer* NimbLayerController::PushLayer(NimbLayer* layer) {
    if (!layer) return nullptr;
    auto& stack = layers_[size_t(layer->position)];
    NimbLayer* previous = stack.empty() ? nullptr : stack.back().Get();
    if (previous) previous->DisableLayer();
    if (layer->position == Position::Middle)
        if (GameObject* m = layerMiniMask.Get()) m->SetActive(true);
    // The size before the insertion is the layer's own place: the first layer gets 0.
    layer->SetLayerIndex(int32_t(stack.size()));
    stack.emplace_back(layer);
    // EnableLayer comes before the animation because PlayAnimation switches input off for the
    // length of the clip. In the reverse order the layer would take input while still moving.
    layer->EnableLayer();
    switch (layer->layerAnimType) {
        case AnimType::Slide:
            layer->PlayAnimation(AnimKey::Open);
            if (previous) previous->PlayAnimation(AnimKey::Hide);
            break;
        case AnimType::Normal:
            layer->PlayAnimation(AnimKey::Open);
            break;
        case AnimType::Popup:
            layer->PlayAnimation(AnimKey::OpenPopup);
            break;
        case AnimType::None:
            break;
    }
    return layer;
}

// ---- hiding and caching ----

void NimbLayerController::HideLayer(const std::string& key) {
    if (NimbLayer* l = GetLayer(key)) HideLayer(l);
}

// Works for a layer anywhere in its stack. With A, B, C at indices 0, 1, 2, hiding B leaves a
// count of 2: A is activated and reloaded, and C is renumbered to 1. Hiding C instead leaves i
// equal to count, so B is the new top and is enabled too.
void NimbLayerController::HideLayer(NimbLayer* layer) {
    if (!layer) return;
    auto& stack = layers_[size_t(layer->position)];
    auto it =
        std::find_if(stack.begin(), stack.end(), [layer](const Ref<NimbLayer>& l) { return l == layer; });
    if (it == stack.end()) return;
    stack.erase(it);
    // Hooks may destroy the layer. This reference tells after each of them whether the raw pointer
    // can still be used.
    Ref<NimbLayer> hidden(layer);

    int32_t i = layer->layerIndex;
    NimbLayer* below = nullptr;
    int32_t count = int32_t(stack.size());
    // Both bounds are needed before reading stack[i - 1]: index 0 has nothing below it, and an
    // index beyond the remaining count has no matching entry.
    if (i >= 1 && count >= i) {
        below = stack[size_t(i - 1)].Get();
        if (!below || !below->gameObject()) {
            NimbDebug::LogWarning("DONOT HAVE LAYER " + std::to_string(i - 1) +
                                  " - the layer object is gone");
            below = nullptr;
        } else {
            below->gameObject()->SetActive(true);
            below->ReloadLayer();
        }
    }
    if (i == count) {
        if (below) below->EnableLayer();
    } else if (i < count) {
        for (int32_t j = i; j < count; ++j)
            if (NimbLayer* l = stack[size_t(j)].Get()) l->SetLayerIndex(j);
    }
    if (!hidden) return;
    layer->BeforeHideLayer();
    if (!hidden) return;
    if (layer->position == Position::Middle && stack.empty()) {
        if (GameObject* m = layerMiniMask.Get()) m->SetActive(false);
        StartCoroutine(WaitToRemoveLayerGame(hidden));
    }
    // Without animation the layer is put away here. The animated types leave that to the
    // completion operation, which PlayAnimation may run within this very call.
    switch (layer->layerAnimType) {
        case AnimType::None:
            layer->HideLayer();
            if (!hidden) return;
            if (layer->allowDestroy) {
                DestroyLayerObject(layer);
                StartUnloadAssets();
            } else {
                CacheLayer(layer);
            }
            break;
        case AnimType::Slide:
            layer->PlayAnimation(AnimKey::Close);
            // Undoes the Hide that PushLayer gave the layer below when this one slid in.
            if (below) below->PlayAnimation(AnimKey::ReOpen);
            break;
        case AnimType::Popup:
            layer->PlayAnimation(AnimKey::ClosePopup);
            break;
        case AnimType::Normal:
            layer->PlayAnimation(AnimKey::Close);
            break;
    }
}

// Takes the reference by value because the coroutine outlives the call that started it.
// RemoveLayerGame looks only in the cache, so it must wait until the closing layer has arrived
// there or is gone.
Routine NimbLayerController::WaitToRemoveLayerGame(Ref<NimbLayer> hidden) {
    // Polled frame by frame: the layer is done once destroyed or put away (after its close clip).
    while (true) {
        co_await NextFrame();
        NimbLayer* l = hidden.Get();
        if (!l || l->gameObject()->IsDestroyQueued() || !l->gameObject()->activeInHierarchy()) break;
    }
    RemoveLayerGame();
}

// With `create` false an unknown key gives null. A known key can still give an empty list, since
// CreateLayer takes layers out but leaves the entry, so callers check for both.
std::vector<Ref<NimbLayer>>* NimbLayerController::CacheList(const std::string& key, bool create) {
    for (auto& [k, list] : layerCaches_)
        if (k == key) return &list;
    if (!create) return nullptr;
    layerCaches_.emplace_back(key, std::vector<Ref<NimbLayer>>{});
    return &layerCaches_.back().second;
}

void NimbLayerController::DestroyLayerObject(NimbLayer* layer) {
    layer->DestroyLayer();
    // Switched off right away so that the layer disappears even while its destruction is still
    // queued.
    layer->gameObject()->SetActive(false);
    GameObject::Destroy(layer->gameObject());
}

void NimbLayerController::CacheLayer(NimbLayer* layer) {
    if (!layer) return;
    if (layer->allowDestroy) {
        DestroyLayerObject(layer);
        StartUnloadAssets();
        return;
    }
    // HideAllLayer can put away a layer whose last step is a finished Open. Without the reset, the
    // next Open would find it already shown and skip its clip, and a delayed trigger could still
    // fire on the cached layer.
    layer->ResetAnimation();
    layer->gameObject()->SetActive(false);
    auto* list = CacheList(layer->layerKey, true);
    // A layer is cached once, however many paths finish its close.
    if (std::find_if(list->begin(), list->end(), [layer](const Ref<NimbLayer>& l) { return l == layer; }) ==
        list->end())
        list->emplace_back(layer);
}

void NimbLayerController::RemoveLayerGame() {
    for (auto& [key, list] : layerCaches_) {
        // Counts down so that erasing entry k does not shift the entries still to be visited.
        for (size_t k = list.size(); k-- > 0;) {
            NimbLayer* l = list[k].Get();
            if (!l) {
                list.erase(list.begin() + long(k));
                continue;
            }
            if (!l->isGameLayer) continue;
            // Leaves the list before the hooks run, so they cannot find a layer that is about to
            // be destroyed.
            list.erase(list.begin() + long(k));
            l->DisableLayer();
            l->BeforeHideLayer();
            l->HideLayer();
            DestroyLayerObject(l);
        }
    }
    StartUnloadAssets();
}

// Assets are owned by the objects that use them and freed with them; nothing is left to sweep.
void NimbLayerController::StartUnloadAssets() {}

// Clears the stacks without close clips, calling the same hooks that a normal close would. Entries
// stay on the stacks until the loops are over, so look-ups made by the hooks still see them.
void NimbLayerController::HideAllLayer() {
    HideLoading();
    if (GameObject* m = layerMiniMask.Get()) m->SetActive(false);
    for (Position p : {Position::Middle, Position::Top, Position::Bootom}) {
        auto stack = layers_[size_t(p)];  // copy: hooks may look at the stacks
        for (auto& ref : stack) {
            NimbLayer* l = ref.Get();
            if (!l) continue;
            l->DisableLayer();
            l->BeforeHideLayer();
            l->HideLayer();
            // A hook may have destroyed the layer, in which case there is nothing left to put
            // away.
            if (!ref) continue;
            if (l->allowDestroy) {
                DestroyLayerObject(l);
            } else {
                // No close clip moves the content out, so a Slide layer is parked off to the side
                // here, ready for its next opening.
                l->ResetPosition();
                CacheLayer(l);
            }
        }
    }
    for (auto& s : layers_) s.clear();
    // Runs last because the game layers have only just reached the cache, where it looks for them.
    RemoveLayerGame();
    StartUnloadAssets();
}

void NimbLayerController::GotoLogin() {
    HideAllLayer();
    if (!firstLayer.empty()) ShowLayer(firstLayer);
}

void NimbLayerController::CloseAllPopupBottom() {
    // Iterates over a copy, since Close leads to HideLayer, which erases from the live stack.
    auto stack = layers_[size_t(Position::Bootom)];
    for (auto& ref : stack)
        if (NimbLayer* l = ref.Get(); l && l->layerKey == "LPopup") l->Close();
}

// ---- loading overlay ----

void NimbLayerController::ShowLoading(bool autoHide, std::function<void()> actionCallback) {
    if (NimbLoading* l = layerLoading.Get()) l->ShowLoading(autoHide, std::move(actionCallback));
}

void NimbLayerController::HideLoading() {
    if (NimbLoading* l = layerLoading.Get()) l->HideLoading();
}

bool NimbLayerController::IsLayerLoadingActive() const {
    NimbLoading* l = layerLoading.Get();
    return l && l->gameObject()->activeInHierarchy();
}

// ---- mini windows ----

void NimbLayerController::FocusMiniGame(NimbDragLayerEvent* drag) {
    // Only Middle layers with a drag handle take part; without one there is nothing to focus, and
    // the mask stays as it is.
    std::vector<NimbLayer*> candidates;
    for (auto& ref : layers_[size_t(Position::Middle)])
        if (NimbLayer* l = ref.Get(); l && l->dragMini) candidates.push_back(l);
    if (candidates.empty()) return;
    auto setAlpha = [](NimbLayer* l, float a) {
        if (CanvasGroup* g = l->dragMini->canvasGroup.Get()) g->alpha = a;
    };
    // No handle means no window has the focus: the mask goes off and all the windows are dimmed to
    // 0.4.
    if (!drag) {
        if (GameObject* m = layerMiniMask.Get()) m->SetActive(false);
        for (NimbLayer* l : candidates) setAlpha(l, 0.4f);
        return;
    }
    if (GameObject* m = layerMiniMask.Get()) m->SetActive(true);
    for (NimbLayer* l : candidates) setAlpha(l, 1);
    auto orderOf = [](NimbLayer* l) { return l->canvas ? l->canvas->sortingOrder : 0; };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](NimbLayer* a, NimbLayer* b) { return orderOf(a) < orderOf(b); });
    // The candidates are sorted by ascending sort order, so the last one is drawn in front.
    NimbLayer* front = candidates.back();
    NimbLayer* target = nullptr;
    for (NimbLayer* l : candidates)
        if (l->dragMini == drag) {
            target = l;
            break;
        }
    // The target trades places with the front window, and windows in between keep theirs. A target
    // at index 0, order 20 and a front at index 2, order 40 end up at index 2, order 40 and index
    // 0, order 20, with plane distances swapped likewise.
    if (target && target != front) {
        int32_t ti = target->layerIndex, fi = front->layerIndex;
        int32_t to = orderOf(target), fo = orderOf(front);
        float tp = target->canvas ? target->canvas->planeDistance : 0;
        float fp = front->canvas ? front->canvas->planeDistance : 0;
        target->SetLayerIndex(fi);
        front->SetLayerIndex(ti);
        target->SetSortOrder(fo);
        front->SetSortOrder(to);
        if (target->canvas) target->canvas->planeDistance = fp;
        if (front->canvas) front->canvas->planeDistance = tp;
    }
    // Brings the stack back in line with the swapped orders, so that its last entry is the front
    // window again. PushLayer and HideLayer depend on that order.
    auto& middle = layers_[size_t(Position::Middle)];
    std::stable_sort(middle.begin(), middle.end(), [&](const Ref<NimbLayer>& a, const Ref<NimbLayer>& b) {
        return (a ? orderOf(a.Get()) : 0) < (b ? orderOf(b.Get()) : 0);
    });
}

// ---- look-ups ----

NimbLayer* NimbLayerController::GetLayer(const std::string& key) const {
    // Searches the stacks in the order of Position. Within one stack a later match overwrites an
    // earlier one, so the topmost layer with the key is returned.
    for (auto& stack : layers_) {
        NimbLayer* found = nullptr;
        for (auto& l : stack)
            if (l && l->layerKey == key) found = l.Get();
        if (found) return found;
    }
    return nullptr;
}

// Only looks; the layer stays in the cache. With several copies it returns the one cached last,
// whereas CreateLayer reuses the one cached first.
NimbLayer* NimbLayerController::GetLayerCache(const std::string& key) const {
    for (auto& [k, list] : layerCaches_) {
        NimbLayer* found = nullptr;
        for (auto& l : list)
            if (l && l->layerKey == key) found = l.Get();
        if (found) return found;
    }
    return nullptr;
}

// Null for an empty stack, and also when the top entry's layer has been destroyed.
NimbLayer* NimbLayerController::GetCurrentLayer(Position p) const {
    auto& s = layers_[size_t(p)];
    return s.empty() ? nullptr : s.back().Get();
}

// Each stack has its own top, so up to three keys can be current at the same time.
bool NimbLayerController::IsCurrentLayer(const std::string& key) const {
    for (auto& s : layers_)
        if (!s.empty() && s.back() && s.back()->layerKey == key) return true;
    return false;
}

// Counts covered layers too, but not cached ones.
bool NimbLayerController::IsLayerExisted(const std::string& key) const {
    for (auto& s : layers_)
        for (auto& l : s)
            if (l && l->layerKey == key) return true;
    return false;
}

// ---- screen adaptation ----

void NimbLayerController::CalculatorScale() {
    // The size of rectMain, when set, replaces the screen size.
    Vec2 size = UiScreenSize(world());
    if (RectTransform* r = rectMain.Get()) size = r->Size();
    float w = size.x, h = size.y;
    // A square screen counts as landscape.
    landscapse = w >= h;
    if (landscapse) {
        screenRatio = h > 0 ? w / h : 1;
        // The ratio is long side over short side, and the match value flips with the orientation.
        // 1920 x 1080 gives 1.777 and a scale of 0; 2340 x 1080 gives 2.167 and 1. Upright, the
        // same two screens give 1 and 0.
        canvasScale = screenRatio > 1.78f ? 1.0f : 0.0f;
    } else {
        screenRatio = w > 0 ? h / w : 1;
        canvasScale = screenRatio > 1.78f ? 0.0f : 1.0f;
    }
    // Kept for the comparison in CheckScreenOnce.
    screenWidthCache = WholePixels(w);
    screenHeightCache = WholePixels(h);
}

// Changes a resolution only when its orientation disagrees with the screen, so repeated calls have
// no further effect. On a landscape screen 750 x 1334 becomes resolutionLandscape, or 1334 x 750
// when that is unset.
void NimbLayerController::ReferenceResolution(CanvasScaler* s) {
    if (!s || !allowScreenRotation) return;
    Vec2 r = s->referenceResolution;
    if (landscapse) {
        if (r.x < r.y)
            s->referenceResolution = (resolutionLandscape == Vec2{}) ? Vec2{r.y, r.x} : resolutionLandscape;
    } else {
        if (r.x > r.y)
            s->referenceResolution = (resolutionPortrait == Vec2{}) ? Vec2{r.y, r.x} : resolutionPortrait;
    }
}

// Passes on the values CalculatorScale stored, so that has to run first. Layers on the stacks
// apply them through their own ReloadCanvasScale, which respects lockCanvasScale.
void NimbLayerController::ReloadCanvasScaler() {
    for (auto& ref : uiCanvasScalers)
        if (CanvasScaler* s = ref.Get()) {
            ReferenceResolution(s);
            s->matchWidthOrHeight = canvasScale;
        }
    for (auto& stack : layers_)
        for (auto& l : stack)
            if (l) l->ReloadCanvasScale(screenRatio, canvasScale);
    if (NimbNotifyController* n = world().Find<NimbNotifyController>())
        n->ReloadCanvasScale(screenRatio, canvasScale);
}

// ---- points ----

Vec3 NimbLayerController::GetMousePoint() {
    return uiCamera.PointerToWorldPoint(world().input().PointerPosition());
}

Vec3 NimbLayerController::GetMousePoint(Vec3 pos) {
    Vec2 s = world().camera().WorldToScreenPoint(pos);
    // Flips y against the screen height: on a screen 1080 high, a y of 200 becomes 880.
    return {s.x, UiScreenSize(world()).y - s.y, 0};
}

Vec3 NimbLayerController::WorldToScreenPoint(Vec3 worldPoint) const {
    return uiCamera.WorldToScreenPoint(worldPoint);
}

// Goes from the game world to the screen through the world's camera, with y flipped by
// GetMousePoint, and from there into the UI camera's space.
Vec3 NimbLayerController::CameraGameToUIPosition(Vec3 worldPoint) {
    return uiCamera.ScreenToWorldPoint(GetMousePoint(worldPoint));
}

}  // namespace zavrik
