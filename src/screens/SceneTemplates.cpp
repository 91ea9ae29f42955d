/*
 * Turns a named UI template into a live scene root. The component types are registered first, then
 * the document is loaded, built without a parent, translated and activated. Registration runs
 * again on each build, so it has to be repeatable. When loading or building gives nothing the
 * result is null, and `error` is the string handed to both steps.
 */
#include "screens/SceneTemplates.h"

#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "screens/SceneStart.h"
#include "screens/ScreenActions.h"
#include "screens/SplashScene.h"
#include "ui/Text.h"
#include "ui/UiTemplate.h"

namespace zavrik {

void RegisterSceneTemplates() {
    RegisterFrameworkTemplates();
    UiTemplates::RegisterComponent(
        "SplashScene", [](GameObject& g, const nlohmann::json& j, TemplateContext& ctx) -> Behaviour* {
            auto* s = g.AddComponent<SplashScene>();
            // The component's own default is the fallback, so a template without the key keeps 3
            // seconds.
            s->timeLoading = ctx.Float(j, "timeLoading", s->timeLoading);
            return s;
        });
    UiTemplates::RegisterComponent(
        "SceneStart", [](GameObject& g, const nlohmann::json& j, TemplateContext& ctx) -> Behaviour* {
            auto* s = g.AddComponent<SceneStart>();
            s->sceneName = ctx.String(j, "sceneName", s->sceneName);
            std::string bar = ctx.String(j, "imgProgress", "");
            if (bar.empty()) ctx.Fail("imgProgress", "the start scene needs its progress image");
            // Deferred because the named image may not be built yet when this component is read.
            // `ctx` is captured by reference, so the call must run while the context still exists.
            ctx.Defer([s, bar, &ctx] { s->imgProgress = ctx.ResolveComponent<Image>(bar, "imgProgress"); });
            return s;
        });
}

GameObject* BuildSceneTemplate(World& /*world*/, const std::string& name, std::string& error) {
    RegisterSceneTemplates();
    const std::string path = "UI/Layers/" + name;
    auto doc = UiTemplates::Load(path, error);
    if (!doc) return nullptr;
    GameObject* root = UiTemplates::Build(*doc, path, nullptr, error);
    if (!root) return nullptr;
    // Every text the template shows is a term of the language tables.
    for (Text* t : root->GetComponentsInChildren<Text>(true)) t->SetText(screens::Tr(t->text));
    root->SetActive(true);
    return root;
}

}  // namespace zavrik
