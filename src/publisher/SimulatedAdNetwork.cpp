/*
 * Plays the part of an ad mediation inside the program, with tweens in place of a network and the
 * game's own UI in place of ad content. Ad state is kept per unit name in units_, and one showing_
 * flag covers the whole network, so a full-screen advertisement blocks another and hides the view
 * frames. A normal full-screen run goes Load, a delayed answer, Show, then Finish, and reports its
 * steps through the callbacks registered per format. Banner and medium rectangle units skip the
 * load delay: CreateView marks them loaded, and UpdateViews brings the shared frames in line with
 * the units' flags.
 */
#include "publisher/SimulatedAdNetwork.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbLayerController.h"
#include "publisher/LAdsSimulated.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiSpace.h"
#include "ui/UiTemplate.h"

namespace zavrik::Tovra {
namespace {

// Title text handed to the advertisement layer. The default covers Interstitial and would also
// answer for the two view formats.
const char* KindText(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::AppOpen:
            return "App open";
        default:
            return "Interstitial";
    }
}

// Keeps the screens above the banner while it shows: the world's UiSafeArea strip is the banner
// frame's height in screen pixels, followed every frame (the window may change size).
class BannerSafeArea : public Behaviour {
  protected:
    void Update() override { Claim(); }
    void OnDisable() override { Release(); }
    void OnDestroy() override { Release(); }

  private:
    void Claim() {
        // Stays 0 when the banner frame is missing or inactive, so the strip collapses in the same
        // pass. A frame 50 units high on a canvas scaled by 2 claims 100 pixels.
        float pixels = 0;
        if (GameObject* banner = gameObject()->FindDeep("banner"); banner && banner->activeInHierarchy())
            if (auto* rt = banner->GetComponent<RectTransform>())
                if (auto* canvas = gameObject()->GetComponent<Canvas>())
                    pixels = rt->Size().y * canvas->scaleFactor();
        world().Get<UiSafeArea>().bottom = pixels;
    }
    void Release() {
        // Looks the area up with Find and tests it, because this also runs while the object is
        // being destroyed and the area may not be there.
        if (UiSafeArea* area = world().Find<UiSafeArea>()) area->bottom = 0;
    }
};

}  // namespace

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::AppOpen:
            return "APPOPEN";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::MRec:
            return "MREC";
    }
    // Reached only by a value outside the listed formats; the switch has no default, so a compiler
    // can warn when a new format is left out.
    return "UNKNOWN";
}

std::unique_ptr<IAdMediation> IAdMediation::CreateDefault(World& world) {
    return std::make_unique<SimulatedAdNetwork>(world);
}

SimulatedAdNetwork::SimulatedAdNetwork(World& world, Settings s)
    : settings(s), world_(world), random_(s.seed) {
    // Templates and the layer class are registered here so that Show can open the layer by its
    // name and Views can build its template later.
    RegisterFrameworkTemplates();
    RegisterLayerClass<LAdsSimulated>(LAdsSimulated::kLayerName);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The delayed calls capture this network, so a pending one has to be cancelled or it would run
    // on a destroyed object.
    for (auto& [name, u] : units_)
        if (u.pendingLoad) world_.tweens().Cancel(u.pendingLoad);
    if (unseenTimer_) world_.tweens().Cancel(unseenTimer_);
    // A layer still on screen must not call back into a network that is gone.
    if (LAdsSimulated* l = layer_.Get()) l->Abandon();
}

SimulatedAdNetwork& SimulatedAdNetwork::Install(World& world, Settings s) {
    // The cast holds because the object handed to Add is the SimulatedAdNetwork made on the next
    // line.
    return static_cast<SimulatedAdNetwork&>(
        world.Add<IAdMediation>(std::make_unique<SimulatedAdNetwork>(world, s)));
}

TovraConfig SimulatedAdNetwork::Units() {
    TovraConfig c;
    c.maxInterstitial = "simulated-interstitial";
    c.maxRewarded = "simulated-rewarded";
    c.maxBanner = "simulated-banner";
    c.maxMREC = "simulated-mrec";
    c.maxAppOpen = "simulated-appopen";
    return c;
}

void SimulatedAdNetwork::Initialize(std::function<void()> onInitialized) {
    // Answers before returning, so a caller must be ready for its callback to run inside
    // Initialize.
    if (onInitialized) onInitialized();
}

void SimulatedAdNetwork::SetCallbacks(AdFormat format, AdCallbacks callbacks) {
    callbacks_[format] = std::move(callbacks);
}

AdInfo SimulatedAdNetwork::Info(AdFormat format, const std::string& adUnit,
                                const std::string& placement) const {
    return AdInfo{adUnit, AdFormatLabel(format), kNetworkName, placement, settings.revenue};
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnit) {
    // Counted before the early return below, so a request for a unit that is already loaded or
    // loading still raises the number.
    ++loadRequests_[format];
    Unit& u = units_[adUnit];
    u.format = format;
    // A repeated request starts no second timer and gets no callback of its own; the answer to the
    // first one serves both.
    if (u.loaded || u.loading) return;
    u.loading = true;
    u.pendingLoad =
        world_.tweens()
            .DelayedCall(nullptr, settings.loadDelay,
                         [this, format, adUnit] {
                             // Looked up again by name when the answer is due, and settings are
                             // read then too: switching failLoads on while a load is pending makes
                             // that load fail.
                             Unit& unit = units_[adUnit];
                             // Both load marks are cleared before any callback runs, so a
                             // loadFailed handler may call Load again at once and have it
                             // accepted.
                             unit.loading = false;
                             unit.pendingLoad = 0;
                             // A number is drawn only when failLoads is off and the share is above
                             // 0, which keeps the seeded sequence unchanged otherwise. With a
                             // share of 0.3, a draw of 0.25 fails and a draw of 0.3 loads.
                             if (settings.failLoads || (settings.failLoadShare > 0 &&
                                                        random_.NextDouble() < settings.failLoadShare)) {
                                 ++loadFailures_[format];
                                 Emit(format, &AdCallbacks::loadFailed, adUnit, AdError{204, "No fill"});
                                 return;
                             }
                             // Set before the callback, so a handler that asks IsReady or calls
                             // Show straight away finds the unit ready.
                             unit.loaded = true;
                             Emit(format, &AdCallbacks::loaded, adUnit, Info(format, adUnit, ""));
                         })
            .SetIgnoreTimeScale()
            .Id();
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnit) const {
    // A forced outcome overrides the unit's real state for rewarded videos: Granted and Declined
    // count as ready without any load, NotLoaded as not ready.
    if (format == AdFormat::Rewarded && forced_ != RewardedOutcome::Play)
        return forced_ != RewardedOutcome::NotLoaded;
    auto it = units_.find(adUnit);
    return it != units_.end() && it->second.loaded;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnit, const std::string& placement) {
    const AdInfo info = Info(format, adUnit, placement);
    const bool rewarded = format == AdFormat::Rewarded;
    // Forced outcomes run to their end before Show returns. They leave showing_, the views and the
    // unit's loaded flag untouched, and Declined differs from Granted only in the missing
    // rewardReceived.
    if (rewarded && forced_ != RewardedOutcome::Play) {
        if (forced_ == RewardedOutcome::NotLoaded) {
            Emit(format, &AdCallbacks::displayFailed, adUnit, AdError{-24, "No advertisement loaded"}, info);
            return;
        }
        Emit(format, &AdCallbacks::displayed, adUnit, info);
        Emit(format, &AdCallbacks::revenuePaid, adUnit, info);
        if (forced_ == RewardedOutcome::Granted) Emit(format, &AdCallbacks::rewardReceived, adUnit, info);
        Emit(format, &AdCallbacks::hidden, adUnit, info);
        return;
    }
    Unit& u = units_[adUnit];
    u.format = format;
    // A refusal because another advertisement is on screen keeps this unit loaded, so it can be
    // shown later without a new Load.
    if (!u.loaded || showing_) {
        Emit(format, &AdCallbacks::displayFailed, adUnit,
             AdError{-24, showing_ ? "Another advertisement is on screen" : "No advertisement loaded"}, info);
        return;
    }
    // The load is used up here, ahead of the forced failure, so a failed display also needs a new
    // Load before the next Show.
    u.loaded = false;
    if (settings.failShows) {
        Emit(format, &AdCallbacks::displayFailed, adUnit, AdError{-23, "Display failed"}, info);
        return;
    }
    // Raised before the views are updated and the callbacks run: UpdateViews reads it to hide the
    // frames, and a Show made from a displayed handler is refused.
    showing_ = true;
    UpdateViews();
    Emit(format, &AdCallbacks::displayed, adUnit, info);
    Emit(format, &AdCallbacks::revenuePaid, adUnit, info);

    const float seconds = rewarded ? settings.rewardedSeconds : settings.fullScreenSeconds;
    // Shared by the layer and the unseen timer so that both grant the reward the same way. It
    // captures copies, since the caller's strings may be gone by the time it runs.
    auto watched = [this, format, adUnit, info, rewarded] {
        if (rewarded) Emit(format, &AdCallbacks::rewardReceived, adUnit, info);
    };
    if (NimbLayerController* c = NimbLayerController::Instance())
        if (auto* layer = c->ShowLayer<LAdsSimulated>(LAdsSimulated::kLayerName)) {
            layer_ = Ref<LAdsSimulated>(layer);
            // The layer receives two callbacks: watched, which grants the reward, and a closing
            // one that runs Finish whatever its flag says.
            layer->Init(KindText(format), placement, seconds, rewarded, watched,
                        [this, format, adUnit, info](bool) { Finish(format, adUnit, info); });
            return;
        }
    // No screen: the advertisement plays unseen to its end.
    unseenTimer_ = world_.tweens()
                       .DelayedCall(nullptr, seconds,
                                    [this, watched, format, adUnit, info] {
                                        // Forgotten first, so the destructor does not cancel a
                                        // tween that has already fired.
                                        unseenTimer_ = 0;
                                        watched();
                                        Finish(format, adUnit, info);
                                    })
                       .SetIgnoreTimeScale()
                       .Id();
}

void SimulatedAdNetwork::Finish(AdFormat format, const std::string& adUnit, const AdInfo& info) {
    // The network is free again before hidden is reported, so a handler may show the next loaded
    // advertisement from inside that callback.
    showing_ = false;
    layer_.Reset();
    UpdateViews();
    Emit(format, &AdCallbacks::hidden, adUnit, info);
}

// ---- views ----

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& adUnit, AdViewPosition position) {
    Unit& u = units_[adUnit];
    u.format = format;
    u.position = position;
    // Views count as loaded at once, with no delay and no loaded callback. The frame stays hidden
    // until ShowView, and creating the same unit again hides it once more.
    u.loaded = true;
    u.viewShown = false;
    UpdateViews();
}

void SimulatedAdNetwork::SetViewBackgroundColor(const std::string&, Color) {
    // The frames draw their own background.
}

void SimulatedAdNetwork::ShowView(const std::string& adUnit) {
    // A unit that was neither created nor loaded is ignored rather than added to the map.
    auto it = units_.find(adUnit);
    if (it == units_.end()) return;
    it->second.viewShown = true;
    // Frames are built on the first show. If the template cannot be built, viewShown stays set and
    // the next ShowView tries again.
    if (!views_) Views();
    UpdateViews();
}

void SimulatedAdNetwork::HideView(const std::string& adUnit) {
    auto it = units_.find(adUnit);
    if (it == units_.end()) return;
    it->second.viewShown = false;
    UpdateViews();
}

int32_t SimulatedAdNetwork::LoadRequests(AdFormat format) const {
    // Uses find because operator[] would insert an entry, which a const method cannot do; a format
    // without requests reads as 0.
    auto it = loadRequests_.find(format);
    return it == loadRequests_.end() ? 0 : it->second;
}

int32_t SimulatedAdNetwork::LoadFailures(AdFormat format) const {
    auto it = loadFailures_.find(format);
    return it == loadFailures_.end() ? 0 : it->second;
}

LAdsSimulated* SimulatedAdNetwork::ShowingLayer() const {
    // Null as well while an advertisement plays unseen, so IsShowing is the test for whether one
    // is running.
    return showing_ ? layer_.Get() : nullptr;
}

bool SimulatedAdNetwork::IsViewShown(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it != units_.end() && it->second.viewShown;
}

GameObject* SimulatedAdNetwork::Views() {
    // Builds once and then returns the same root; if that object has been destroyed, the reference
    // reads null and a new one is built.
    if (GameObject* v = views_.Get()) return v;
    std::string error;
    auto doc = UiTemplates::Load(kViewsTemplate, error);
    GameObject* root = doc ? UiTemplates::Build(*doc, kViewsTemplate, nullptr, error) : nullptr;
    if (!root) {
        log::Error("Simulated ads: {}", error);
        return nullptr;
    }
    // The root outlives scene changes, as the units' flags do.
    world_.DontDestroyOnLoad(root);
    root->AddComponent<BannerSafeArea>();
    root->SetActive(true);
    for (const char* name : {"banner", "mrec"})
        if (GameObject* frame = root->FindDeep(name)) {
            // Frames start hidden and are switched on by UpdateViews alone.
            frame->SetActive(false);
            if (GameObject* label = frame->FindDeep("txtLabel"))
                if (auto* t = label->GetComponent<Text>())
                    t->SetText(NimbLanguage::GetLanguageTranslation(t->text));
        }
    views_ = Ref<GameObject>(root);
    return root;
}

GameObject* SimulatedAdNetwork::ViewObject(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    GameObject* root = views_.Get();
    if (it == units_.end() || !root) return nullptr;
    // Two frames serve the whole network: MRec units map to "mrec", and units of any other format
    // to "banner".
    return root->FindDeep(it->second.format == AdFormat::MRec ? "mrec" : "banner");
}

void SimulatedAdNetwork::UpdateViews() {
    GameObject* root = views_.Get();
    if (!root) return;
    if (auto* s = root->GetComponent<CanvasScaler>())
        s->matchWidthOrHeight = LAdsSimulated::FitInside(UiScreenSize(world_), s->referenceResolution);
    for (auto& [name, u] : units_) {
        // units_ holds full-screen units too. Without this test ViewObject would hand them the
        // banner frame, and their viewShown of false would switch it off.
        if (u.format != AdFormat::Banner && u.format != AdFormat::MRec) continue;
        GameObject* frame = ViewObject(name);
        if (!frame) continue;
        if (auto* rt = frame->GetComponent<RectTransform>()) {
            // Pivot and both anchors share one point, so a zero offset puts the frame flush with
            // its edge: y of 1 is the top, 0 the bottom.
            const float y = u.position == AdViewPosition::TopCenter ? 1.0f : 0.0f;
            rt->pivot = {0.5f, y};
            rt->SetAnchors({0.5f, y}, {0.5f, y});
            rt->SetAnchoredPosition({0, 0});
        }
        // A full-screen advertisement covers the views.
        frame->SetActive(u.viewShown && !showing_);
    }
}

}  // namespace zavrik::Tovra
