/*
 * Prepares a store review request ahead of time, launches it on demand and falls back to the store
 * page when the launch fails. Init reads the stored opt-out and makes the client,
 * StartWaitReviewInfo fills _playReviewInfo when the client answers, and ShowRate uses that
 * request up. The client's answers may come late, so its callbacks reach the controller only
 * through a weak reference to self_.
 */
#include "services/NimbRateAppController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/IAnalytics.h"
#include "services/NimbCommon.h"

namespace zavrik {

NimbRateAppController* NimbRateAppController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbRateAppController>() : nullptr;
}

void NimbRateAppController::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbRateAppController>(); other && other != this) {
        // Destruction waits for the end of the frame, so Start and OnDestroy can still run on this
        // copy; the flag makes them leave the registered controller alone.
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
    self_ = std::make_shared<NimbRateAppController*>(this);
}

void NimbRateAppController::Start() {
    if (duplicate_) return;
    Init();
    StartWaitReviewInfo();
}

void NimbRateAppController::OnDestroy() {
    if (duplicate_) return;
    if (self_) *self_ = nullptr;
    world().Withdraw(this);
}

void NimbRateAppController::OnApplicationPause(bool paused) {
    if (!paused && !duplicate_) Init();
}

void NimbRateAppController::Init() {
    // A missing key reads as 0, so asking is allowed until IgnoreRate stores 1.
    allowShowRate = world().Get<PreferenceStore>().GetInt(kIgnoreKey, 0) == 0;
    // The new client is asked afresh; an answer of the old one that still arrives is taken too.
    waiting_ = false;
    client = makeClient ? makeClient() : nullptr;
}

void NimbRateAppController::StartWaitReviewInfo() {
    if (!allowShowRate || _playReviewInfo || waiting_ || !client) return;
    // Set before the call, so that an answer given during it can clear the mark; the other order
    // would leave it set and block later requests.
    waiting_ = true;
    std::weak_ptr<NimbRateAppController*> weak = self_;
    client->RequestReviewFlow([weak](std::optional<StoreReviewRequest> request) {
        auto self = weak.lock();
        if (!self || !*self) return;
        NimbRateAppController& c = **self;
        c.waiting_ = false;
        if (request)
            c._playReviewInfo = request;
        else
            log::Info("[NimbRateAppController] the store gave no review request");
    });
}

void NimbRateAppController::ShowRate() {
    if (!_playReviewInfo || !client) return;
    StoreReviewRequest request = *_playReviewInfo;
    // A request serves one launch: a second ShowRate does nothing until another has been prepared.
    _playReviewInfo.reset();
    std::weak_ptr<NimbRateAppController*> weak = self_;
    client->LaunchReviewFlow(request, [weak](bool ok) {
        auto self = weak.lock();
        if (!self || !*self) return;
        NimbRateAppController& c = **self;
        if (ok) {
            c.world().Get<IAnalytics>().Log(kOpenedEvent, {});
            c.IgnoreRate();
        } else {
            c.OpenLinkRateApp();
        }
    });
}

std::string NimbRateAppController::StoreLink(const std::string& storePage) {
    if (storePage.empty()) return {};
    // For example, "page" becomes "page?id=com.tovra.zavrik", while "page?a=1" becomes
    // "page?a=1&id=com.tovra.zavrik".
    return storePage + (storePage.find('?') == std::string::npos ? "?" : "&") + "id=" + kApplicationId;
}

void NimbRateAppController::OpenLinkRateApp() {
    std::string link = StoreLink(client ? client->StorePageUrl() : std::string());
    if (link.empty()) {
        log::Info("[NimbRateAppController] no store page is configured; nothing opened");
        return;
    }
    NimbCommon::OpenLink(link);
}

void NimbRateAppController::IgnoreRate() {
    world().Get<PreferenceStore>().SetInt(kIgnoreKey, 1);
    allowShowRate = false;
}

}  // namespace zavrik
