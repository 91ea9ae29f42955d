/*
 * Provides the two template-made behaviours that adapt advertisement buttons to the build and to
 * rewarded-video readiness. Registration creates a component from JSON and defers its object links
 * until the paths can be resolved; cloning later redirects those links into the copy. At run time
 * AdsLoading polls readiness in a coroutine that lives from OnEnable to OnDisable, while
 * AdsDevelop makes a single swap. Both ask the world's NimbGameConfig whether this is a developer
 * build.
 */
#include "publisher/AdsViews.h"

#include "engine/World.h"
#include "publisher/TovraAdsSdk.h"
#include "services/NimbGameConfig.h"
#include "ui/UiTemplate.h"

namespace zavrik::Tovra {
namespace {

bool Developer(World& world) {
    return world.Get<NimbGameConfig>().isDeveloper;
}

void LinkObject(TemplateContext& ctx, const nlohmann::json& j, const char* key, Ref<GameObject>& out) {
    const std::string path = ctx.String(j, key, "");
    if (path.empty()) return;
    // The deferred step writes through references to out and ctx, so the component and the context
    // must still exist when it runs. The path is copied, but key stays a bare pointer; the callers
    // pass string literals.
    ctx.Defer([&ctx, &out, path, key] { out = Ref<GameObject>(ctx.Resolve(path, key)); });
}

void LinkObjects(TemplateContext& ctx, const nlohmann::json& j, const char* key,
                 std::vector<Ref<GameObject>>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) ctx.Fail(key, "expected a list of object paths");
    // Paths are gathered now and resolved later, in the order written. A repeated path gives a
    // repeated entry, and a missing key leaves the list empty.
    std::vector<std::string> paths;
    for (const auto& p : *it) {
        if (!p.is_string()) ctx.Fail(key, "expected a list of object paths");
        paths.push_back(p.get<std::string>());
    }
    ctx.Defer([&ctx, &out, paths, key] {
        for (const std::string& p : paths) out.emplace_back(ctx.Resolve(p, key));
    });
}

// A copied layer's references point into the copy.
void Remap(const CloneMap& map, Ref<GameObject>& ref) {
    // A reference to an object outside the copied layer has no entry in the map and keeps its
    // target. An empty reference stays empty.
    if (auto it = map.find(ref.Get()); ref && it != map.end())
        ref = Ref<GameObject>(static_cast<GameObject*>(it->second));
}

}  // namespace

void AdsLoading::OnCloned(const CloneMap& map) {
    Remap(map, goAdsLoading);
    Remap(map, goAdsDeveloper);
}

void AdsDevelop::OnCloned(const CloneMap& map) {
    for (auto& g : goAdHides) Remap(map, g);
    for (auto& g : goAdShows) Remap(map, g);
}

void AdsLoading::OnEnable() {
    if (Developer(world())) {
        if (GameObject* g = goAdsDeveloper.Get()) g->SetActive(true);
        // Developer builds never start the polling, so goAdsLoading keeps the state it was
        // authored with.
        return;
    }
    if (goAdsLoading) routine_ = StartCoroutine(CheckLoading());
}

void AdsLoading::OnDisable() {
    if (routine_) StopCoroutine(routine_);
    // Zero marks that no coroutine is running, so a disable without a started one stops nothing.
    routine_ = 0;
}

Routine AdsLoading::CheckLoading() {
    // The loop has no exit of its own; OnDisable ends it. The first check runs before the first
    // wait, and the object is fetched again on each pass because the reference may have become
    // empty.
    for (;;) {
        if (GameObject* g = goAdsLoading.Get()) g->SetActive(!TovraAdsSdk::IsRewardedReady());
        co_await WaitSecondsRealtime(kCheckSeconds);
    }
}

void AdsDevelop::OnStart() {
    if (!Developer(world())) return;
    for (auto& g : goAdHides)
        if (GameObject* o = g.Get()) o->SetActive(false);
    for (auto& g : goAdShows)
        if (GameObject* o = g.Get()) o->SetActive(true);
}

void RegisterAdsViewTemplates() {
    // The static's initialiser runs on the first call only, so repeated calls do not register the
    // two names twice.
    static const bool once = [] {
        UiTemplates::RegisterComponent(
            "AdsLoading", [](GameObject& g, const nlohmann::json& j, TemplateContext& ctx) -> Behaviour* {
                auto* a = g.AddComponent<AdsLoading>();
                LinkObject(ctx, j, "goAdsLoading", a->goAdsLoading);
                LinkObject(ctx, j, "goAdsDeveloper", a->goAdsDeveloper);
                return a;
            });
        UiTemplates::RegisterComponent(
            "AdsDevelop", [](GameObject& g, const nlohmann::json& j, TemplateContext& ctx) -> Behaviour* {
                auto* a = g.AddComponent<AdsDevelop>();
                LinkObjects(ctx, j, "goAdHides", a->goAdHides);
                LinkObjects(ctx, j, "goAdShows", a->goAdShows);
                return a;
            });
        return true;
    }();
    (void)once;
}

}  // namespace zavrik::Tovra
