/*
 * Runs the game's advertisements through the world's mediation. The constructor starts the
 * mediation, and its start callback leads to OnInitialized, which gives each format with a
 * configured unit its callbacks plus either a first load or a view that starts hidden. A Show call
 * for a full-screen format stores the caller's function in an _event field; the mediation's later
 * callbacks run it and request the next load, so the unit is refilled after use. Failed
 * interstitial and rewarded loads go through RetryLoad instead. Callbacks are wrapped by Bound,
 * which ties them to the wrapper's lifetime.
 */
#include "publisher/AdsMax.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraSdk.h"

namespace zavrik::Tovra {

// The lambda holds a weak pointer to the cell owned by self_, not to the wrapper itself.
// Destroying the wrapper releases the cell, lock() then yields null and the call does nothing. A
// successful lock keeps only the cell alive, not the AdsMax.
template <typename... Args, typename F>
std::function<void(Args...)> AdsMax::Bound(F fn) {
    return [weak = std::weak_ptr<AdsMax*>(self_), fn](Args... args) {
        if (auto self = weak.lock()) fn(**self, args...);
    };
}

// config_ is a copy taken here, so later changes to the world's TovraConfig do not reach this
// wrapper. self_ has to be set before the first Bound call, which makes its weak pointer from it.
AdsMax::AdsMax(World& world)
    : world_(world), config_(world.Get<TovraConfig>()), self_(std::make_shared<AdsMax*>(this)) {
    IAdMediation* m = Mediation();
    if (!m) {
        log::Error("AdsMax: the world has no ad mediation; no advertisement will show");
        return;
    }
    m->Initialize(Bound<>([](AdsMax& a) { a.OnInitialized(); }));
}

// Drops reloads still waiting in the tween system. The mediation is not touched here, which is
// what lets it be torn down earlier.
AdsMax::~AdsMax() {
    _tweenInterstitial.Cancel();
    _tweenRewardedVideo.Cancel();
}

// RetryLoad counts the failure before asking, so the first one passes 1 and waits 2 s; the sixth
// gives 64 s, and the seventh is held at 6 and also gives 64 s.
float AdsMax::RetryDelay(int32_t attempts) {
    return std::pow(2.0f, float(std::min(6, attempts)));
}

IAdMediation* AdsMax::Mediation() const {
    return &world_.Get<IAdMediation>();
}

// Runs once the mediation reports its start. A format skipped here gets no callbacks and no first
// load, so the public methods test for an empty unit where they could otherwise reach it.
void AdsMax::OnInitialized() {
    if (!config_.maxInterstitial.empty()) InitializeInterstitialAds();
    if (!config_.maxRewarded.empty()) InitializeRewardedAds();
    if (!config_.maxBanner.empty()) InitializeBannerAds();
    if (!config_.maxAppOpen.empty()) InitializeAppOpenAds();
    if (!config_.maxMREC.empty()) InitializeMRecAds();
}

void AdsMax::InitializeInterstitialAds() {
    AdCallbacks c;
    c.loaded = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdInfo&) { a._interstitialRetryAttempt = 0; });
    // The counter goes to RetryLoad by reference and is raised there; the loaded callback above
    // sets it back to 0, so only consecutive failures lengthen the wait.
    c.loadFailed =
        Bound<const std::string&, const AdError&>([](AdsMax& a, const std::string&, const AdError&) {
            a.RetryLoad(AdFormat::Interstitial, a._interstitialRetryAttempt, a._tweenInterstitial);
        });
    // A failed display asks for a new load at once, without back-off, and leaves the stored close
    // callback uncalled.
    c.displayFailed = Bound<const std::string&, const AdError&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdError&, const AdInfo&) {
            a.Mediation()->Load(AdFormat::Interstitial, a.config_.maxInterstitial);
        });
    c.hidden = Bound<const std::string&, const AdInfo&>([](AdsMax& a, const std::string&, const AdInfo&) {
        if (a._eventInterstitialClosed) {
            // Called through a copy because the callback may itself call ShowInterstitial, which
            // would replace the stored function while it is running.
            auto fn = a._eventInterstitialClosed;
            fn();
        }
        a.Mediation()->Load(AdFormat::Interstitial, a.config_.maxInterstitial);
    });
    c.revenuePaid = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string& unit, const AdInfo& info) { a.OnAdRevenuePaidEvent(unit, info); });
    Mediation()->SetCallbacks(AdFormat::Interstitial, std::move(c));
    Mediation()->Load(AdFormat::Interstitial, config_.maxInterstitial);
}

void AdsMax::InitializeRewardedAds() {
    AdCallbacks c;
    c.loaded = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdInfo&) { a._rewardedRetryAttempt = 0; });
    c.loadFailed =
        Bound<const std::string&, const AdError&>([](AdsMax& a, const std::string&, const AdError&) {
            a.RetryLoad(AdFormat::Rewarded, a._rewardedRetryAttempt, a._tweenRewardedVideo);
        });
    c.displayFailed = Bound<const std::string&, const AdError&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdError& e, const AdInfo&) {
            log::Warn("Rewarded video not shown: {}", e.message);
            // The reward callback is dropped, so a failed display is reported only through the
            // display-failed callback.
            a._eventRewarded = nullptr;
            // exchange empties the field before the call: the callback fires at most once, and it
            // may store a new one by calling ShowRewarded again.
            if (auto fn = std::exchange(a._eventRewardedDisplayFailed, nullptr)) fn();
            a.Mediation()->Load(AdFormat::Rewarded, a.config_.maxRewarded);
        });
    // Only records the reward. The caller hears of it when the video is hidden, so this event has
    // to come before the hidden one to count.
    c.rewardReceived = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdInfo&) { a._isRewarded = true; });
    c.hidden = Bound<const std::string&, const AdInfo&>([](AdsMax& a, const std::string&, const AdInfo&) {
        // The video was displayed and closed, so the failure callback of this show no longer
        // applies.
        a._eventRewardedDisplayFailed = nullptr;
        if (a._eventRewarded) {
            // As with interstitials, a copy is called so that the callback may start another show.
            // It receives false when the video was closed without a reward.
            auto fn = a._eventRewarded;
            fn(a._isRewarded);
        }
        a.Mediation()->Load(AdFormat::Rewarded, a.config_.maxRewarded);
    });
    c.revenuePaid = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string& unit, const AdInfo& info) { a.OnAdRevenuePaidEvent(unit, info); });
    Mediation()->SetCallbacks(AdFormat::Rewarded, std::move(c));
    Mediation()->Load(AdFormat::Rewarded, config_.maxRewarded);
}

void AdsMax::InitializeBannerAds() {
    AdCallbacks c;
    c.revenuePaid = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string& unit, const AdInfo& info) { a.OnAdRevenuePaidEvent(unit, info); });
    Mediation()->SetCallbacks(AdFormat::Banner, std::move(c));
    Mediation()->CreateView(AdFormat::Banner, config_.maxBanner, AdViewPosition::BottomCenter);
    // The view is made transparent and hidden straight after creation, so no banner appears until
    // ShowBanner; from then on, showing and hiding only toggle this one view.
    Mediation()->SetViewBackgroundColor(config_.maxBanner, Color::Clear());
    Mediation()->HideView(config_.maxBanner);
}

// No loadFailed callback is set for this format, so a failed load is not retried on a timer. The
// next load comes from a close, a failed display or a ShowAppOpen call that finds nothing ready.
void AdsMax::InitializeAppOpenAds() {
    AdCallbacks c;
    c.hidden = Bound<const std::string&, const AdInfo&>([](AdsMax& a, const std::string&, const AdInfo&) {
        if (a._eventAppOpenClosed) {
            auto fn = a._eventAppOpenClosed;
            fn();
        }
        a.Mediation()->Load(AdFormat::AppOpen, a.config_.maxAppOpen);
    });
    c.displayFailed = Bound<const std::string&, const AdError&, const AdInfo&>(
        [](AdsMax& a, const std::string&, const AdError&, const AdInfo&) {
            a.Mediation()->Load(AdFormat::AppOpen, a.config_.maxAppOpen);
        });
    c.loaded = Bound<const std::string&, const AdInfo&>([](AdsMax&, const std::string&, const AdInfo&) {
        // Each finished load, not just the first, is passed on to the app-open manager if one
        // exists; the call's name suggests a first show, but that choice is left to the manager.
        if (TovraAppOpenManager* m = TovraAppOpenManager::INSTANCE()) m->CheckShowAppOpenFirst();
    });
    c.revenuePaid = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string& unit, const AdInfo& info) { a.OnAdRevenuePaidEvent(unit, info); });
    Mediation()->SetCallbacks(AdFormat::AppOpen, std::move(c));
    Mediation()->Load(AdFormat::AppOpen, config_.maxAppOpen);
}

void AdsMax::InitializeMRecAds() {
    Mediation()->CreateView(AdFormat::MRec, config_.maxMREC, AdViewPosition::TopCenter);
    AdCallbacks c;
    c.revenuePaid = Bound<const std::string&, const AdInfo&>(
        [](AdsMax& a, const std::string& unit, const AdInfo& info) { a.OnAdRevenuePaidEvent(unit, info); });
    Mediation()->SetCallbacks(AdFormat::MRec, std::move(c));
    Mediation()->HideView(config_.maxMREC);
}

// Serves interstitials and rewarded videos only: any format other than Interstitial picks the
// rewarded unit. Each format brings its own counter and tween, so their waits do not affect each
// other.
void AdsMax::RetryLoad(AdFormat format, int32_t& attempts, TweenRef& pending) {
    attempts += 1;
    const float delay = RetryDelay(attempts);
    // Cancelling first leaves at most one reload waiting per format, even if failures arrive close
    // together.
    pending.Cancel();
    const std::string unit = format == AdFormat::Interstitial ? config_.maxInterstitial : config_.maxRewarded;
    // The tween outlives this call, so it captures format and unit by value. Ignoring the time
    // scale lets the wait run on while the game is paused or slowed.
    pending = world_.tweens()
                  .DelayedCall(nullptr, delay,
                               Bound<>([format, unit](AdsMax& a) { a.Mediation()->Load(format, unit); }))
                  .SetIgnoreTimeScale();
}

// The unit name is unused; the report is built from info alone.
void AdsMax::OnAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    TovraSdk::LogAdRevenue(info);
}

void AdsMax::ShowInterstitial(std::function<void()> onClosed, const std::string& placement) {
    // Stored before Show so that a close event finds it. It stays set after the close until the
    // next call replaces it.
    _eventInterstitialClosed = std::move(onClosed);
    Mediation()->Show(AdFormat::Interstitial, config_.maxInterstitial, placement);
}

bool AdsMax::IsInterstitialReady() {
    return !config_.maxInterstitial.empty() &&
           Mediation()->IsReady(AdFormat::Interstitial, config_.maxInterstitial);
}

void AdsMax::ShowRewarded(std::function<void(bool)> onRewarded, const std::string& placement,
                          std::function<void()> onDisplayFailed) {
    // All three fields are set before Show. Clearing _isRewarded matters most: otherwise a reward
    // earned in an earlier video would be reported for this one.
    _eventRewarded = std::move(onRewarded);
    _eventRewardedDisplayFailed = std::move(onDisplayFailed);
    _isRewarded = false;
    Mediation()->Show(AdFormat::Rewarded, config_.maxRewarded, placement);
}

bool AdsMax::IsRewardedReady() {
    return !config_.maxRewarded.empty() && Mediation()->IsReady(AdFormat::Rewarded, config_.maxRewarded);
}

void AdsMax::ShowAppOpen(std::function<void()> onClosed) {
    // With the format switched off the caller is answered at once, so a flow that waits for the
    // close can go on.
    if (config_.maxAppOpen.empty()) {
        if (onClosed) onClosed();
        return;
    }
    // When nothing is loaded this call only asks for a load, and the close callback of an earlier
    // show stays in place.
    if (!Mediation()->IsReady(AdFormat::AppOpen, config_.maxAppOpen)) {
        Mediation()->Load(AdFormat::AppOpen, config_.maxAppOpen);
        return;
    }
    _eventAppOpenClosed = std::move(onClosed);
    Mediation()->Show(AdFormat::AppOpen, config_.maxAppOpen, "AppOpen");
}

void AdsMax::ShowBanner() {
    if (!config_.maxBanner.empty()) Mediation()->ShowView(config_.maxBanner);
}

void AdsMax::HideBanner() {
    if (!config_.maxBanner.empty()) Mediation()->HideView(config_.maxBanner);
}

}  // namespace zavrik::Tovra
