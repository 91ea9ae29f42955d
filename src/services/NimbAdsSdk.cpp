/*
 * Keeps one banner state per world and routes the static calls to the manager stored there.
 * InitAds creates that manager; before it runs, HideBanner does nothing and ShowBanner answers
 * false unless the developer state is set.
 */
#include "services/NimbAdsSdk.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"

namespace zavrik {
namespace {

struct NimbAdsState {
    // Starts locked, so the loaded callback hides the banner until this is cleared through the
    // reference that _lockBanner() returns.
    bool _lockBanner = true;
    std::unique_ptr<NimbIAdsManager> s_adsManager;
    int32_t s_openAdCount = 0;
    bool develop = false;
    static std::unique_ptr<NimbAdsState> CreateDefault(World&) { return std::make_unique<NimbAdsState>(); }
};

NimbAdsState& State() {
    return World::Current().Get<NimbAdsState>();
}

}  // namespace

void NimbAdsDebug::ShowBanner() {
    log::Info("Ads: Show banner called");
}

void NimbAdsDebug::HideBanner() {
    log::Info("Ads: Hide banner called");
}

void NimbAdsSdk::InitAds() {
    NimbAdsState& s = State();
    s.s_openAdCount = World::Current().Get<PreferenceStore>().GetInt(kPrefOpenAdsCount, 0);
    s.s_adsManager = std::make_unique<NimbAdsDebug>();
    s.s_adsManager->ConstructBannerLoadedCallback([] {
        // Looked up when the callback runs, so later changes to the flags count.
        NimbAdsState& st = State();
        if (st.develop || st._lockBanner) {
            HideBanner();
            return;
        }
        ShowBanner(NimbAdsBannerPosition::Bottom);
    });
}

void NimbAdsSdk::SetDevelop() {
    State().develop = true;
}

bool NimbAdsSdk::ShowBanner(NimbAdsBannerPosition position) {
    NimbAdsState& s = State();
    if (s.develop) return true;
    // This also answers false when there is no manager, which makes the dereferences below valid.
    if (!IsBannerOKToShow()) return false;
    s.s_adsManager->SetBannerPosition(position);
    s.s_adsManager->ShowBanner();
    return true;
}

void NimbAdsSdk::HideBanner() {
    if (NimbIAdsManager* m = State().s_adsManager.get()) m->HideBanner();
}

bool NimbAdsSdk::IsBannerOKToShow() {
    NimbIAdsManager* m = State().s_adsManager.get();
    return m && m->IsBannerLoaded();
}

bool& NimbAdsSdk::_lockBanner() {
    return State()._lockBanner;
}
NimbIAdsManager* NimbAdsSdk::s_adsManager() {
    return State().s_adsManager.get();
}
int32_t& NimbAdsSdk::s_openAdCount() {
    return State().s_openAdCount;
}
bool NimbAdsSdk::IsDevelop() {
    return State().develop;
}

}  // namespace zavrik
