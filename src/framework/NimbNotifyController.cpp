/*
 * Finds or builds the world's toast controller and routes each message to a toast item that can
 * take it. Instance builds the template and activates it; Awake then registers the controller,
 * hands its canvas the UI camera and hooks file errors into AddNotify. Items are kept in notis and
 * reused once hidden, and each runs its own queue and animation. A separate running text is
 * switched on and off here too.
 */
#include "framework/NimbNotifyController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "services/FileHelper.h"
#include "ui/CanvasScaler.h"
#include "ui/UiTemplate.h"

namespace zavrik {

NimbNotifyController* NimbNotifyController::InstanceOrNull() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbNotifyController>() : nullptr;
}

NimbNotifyController* NimbNotifyController::Instance() {
    if (NimbNotifyController* n = InstanceOrNull()) return n;
    if (!World::CurrentOrNull()) return nullptr;
    RegisterFrameworkTemplates();
    std::string error;
    auto doc = UiTemplates::Load(kTemplate, error);
    GameObject* root = doc ? UiTemplates::Build(*doc, kTemplate, nullptr, error) : nullptr;
    NimbNotifyController* n = root ? root->GetComponent<NimbNotifyController>() : nullptr;
    if (!n) {
        log::Error("Toasts: {}",
                   root ? std::string(kTemplate) + ": no NimbNotifyController on the root" : error);
        if (root) GameObject::Destroy(root);
        return nullptr;
    }
    root->world().DontDestroyOnLoad(root);
    root->SetActive(true);
    // Looked up again instead of returning n, because Awake decides which controller is
    // registered.
    return InstanceOrNull();
}

void NimbNotifyController::Awake() {
    if (NimbNotifyController* other = InstanceOrNull(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide<NimbNotifyController>(this);
    world().DontDestroyOnLoad(gameObject());
    if (GameObject* t = gNoti.Get()) t->SetActive(false);
    if (NimbLayerController* c = NimbLayerController::Instance()) SetCamera(&c->uiCamera);
    // The hook captures no pointer: it looks the controller up at each error, so it can't hold a
    // stale one.
    FileHelper::SetErrorToast([](const std::string& text) {
        if (NimbNotifyController* n = Instance()) n->AddNotify(text, TypeNotify::Error);
    });
}

void NimbNotifyController::OnDestroy() {
    // A duplicate destroyed by Awake fails this test, so its end doesn't unregister the live
    // controller or clear the error hook.
    if (InstanceOrNull() == this) {
        world().Withdraw<NimbNotifyController>(this);
        FileHelper::SetErrorToast(nullptr);
    }
}

void NimbNotifyController::AddNotify(const std::string& text, TypeNotify type) {
    if (text.empty()) return;
    // Drops references to destroyed items, since the loops below dereference every entry
    // unchecked.
    std::erase_if(notis, [](const Ref<NimbNotifyItem>& n) { return !n; });
    NimbNotifyItem* item = nullptr;
    // A toast sliding out is still activeSelf but no longer isActive, so neither search picks it.
    // With one toast sliding and none hidden, a second is cloned.
    for (auto& n : notis)
        if (n->gameObject()->activeSelf() && n->isActive) {
            item = n.Get();
            break;
        }
    if (!item)
        for (auto& n : notis)
            if (!n->gameObject()->activeSelf()) {
                item = n.Get();
                break;
            }
    if (!item) {
        GameObject* templ = gNoti.Get();
        GameObject* parent = content.Get() ? content.Get() : gameObject();
        if (!templ) {
            log::Error("Toasts: no toast template; dropped \"{}\"", text);
            return;
        }
        GameObject* g = GameObject::Instantiate(*templ, parent);
        g->transform().SetLocalScale({1, 1, 1});
        // Show starts the display coroutine only on an inactive object; on an active clone the
        // text would be queued with nothing to play it.
        g->SetActive(false);
        item = g->GetComponent<NimbNotifyItem>();
        if (!item) {
            log::Error("Toasts: the toast template has no NimbNotifyItem; dropped \"{}\"", text);
            GameObject::Destroy(g);
            return;
        }
        item->Init();
        notis.emplace_back(item);
    }
    item->Show({type, text});
}

void NimbNotifyController::SetCamera(UiCamera* cam) {
    if (Canvas* c = canvas.Get()) c->worldCamera = cam;
}

void NimbNotifyController::ReloadCanvasScale(float, float screenScale) {
    if (auto* s = gameObject()->GetComponent<CanvasScaler>()) s->matchWidthOrHeight = screenScale;
}

Vec2 NimbNotifyController::GetRectSize() const {
    RectTransform* r = rectMain.Get();
    return r ? r->Size() : Vec2{};
}

// Needs goTextRun; if only nimbTextRun is unset, the object is still shown but receives no
// message.
void NimbNotifyController::ShowNotifyRun(const std::string& msg) {
    GameObject* g = goTextRun.Get();
    if (!g) return;
    g->SetActive(true);
    if (NimbTextRun* run = nimbTextRun.Get()) run->Init(msg);
}

void NimbNotifyController::HideNotifyRun() {
    GameObject* g = goTextRun.Get();
    if (!g) return;
    if (NimbTextRun* run = nimbTextRun.Get()) run->StopMove(false);
    g->SetActive(false);
}

}  // namespace zavrik
