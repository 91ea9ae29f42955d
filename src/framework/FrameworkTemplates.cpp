/*
 * Turns the JSON of widget templates into framework components. A builder adds its component and
 * reads plain values at once, but keeps paths to other objects as strings and hands them to
 * ctx.Defer, whose closure resolves them into Refs. Layer classes take the same route through
 * RegisterLayerClass, which calls ReadLayerFields before the class's own reader. The types have to
 * be registered before a template that names them is built.
 */
#include "framework/FrameworkTemplates.h"

#include "framework/LPopup.h"
#include "framework/NimbDragLayerEvent.h"
#include "framework/NimbLayerChildOrder.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbLoading.h"
#include "framework/NimbNotifyController.h"
#include "framework/NimbNotifyItem.h"
#include "framework/NimbNotifyMessage.h"
#include "framework/NimbWidgetTemplates.h"

namespace zavrik {
using nlohmann::json;

namespace {

// A missing key gives an empty list, so the field is optional. Anything but a list of strings goes
// to ctx.Fail, and the lines after each check take the checked type for granted.
std::vector<std::string> Paths(const json& j, const char* key, TemplateContext& ctx) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) ctx.Fail(key, "expected a list of paths");
    for (auto& p : *it) {
        if (!p.is_string()) ctx.Fail(key, "expected a list of paths");
        out.push_back(p.get<std::string>());
    }
    return out;
}

std::vector<Color> Colors(const json& j, const char* key, TemplateContext& ctx) {
    std::vector<Color> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) ctx.Fail(key, "expected a list of colours");
    for (size_t i = 0; i < it->size(); ++i) {
        // ColorField reads a colour by key out of an object, so each bare list element is wrapped
        // as {"c": element} to go through the same parsing as a single colour field.
        json one = {{"c", (*it)[i]}};
        out.push_back(ctx.ColorField(one, "c", Color::White()));
    }
    return out;
}

// `def` is a copy that doubles as the result: a missing key returns it unchanged, and a valid list
// overwrites all three places. A shorter or longer list is refused rather than merged with the
// defaults.
std::array<int32_t, 3> Triple(const json& j, const char* key, std::array<int32_t, 3> def,
                              TemplateContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() != 3) ctx.Fail(key, "expected [Bootom, Middle, Top]");
    for (size_t i = 0; i < 3; ++i) {
        // A number written as 1.0 is refused too, because JSON parsing stores it as a float.
        if (!(*it)[i].is_number_integer()) ctx.Fail(key, "expected whole numbers");
        def[i] = (*it)[i].get<int32_t>();
    }
    return def;
}

}  // namespace

void ReadLayerFields(NimbLayer& l, const json& j, TemplateContext& ctx) {
    // The result is cast straight to the enum, so the names here must stay in the order of the
    // enum's values; the same holds for AnimType below. A layer that gives no position gets the
    // first, "Bootom".
    l.position = Position(ctx.Enum(j, "position", {"Bootom", "Middle", "Top"}, 0));
    l.layerAnimType = AnimType(ctx.Enum(j, "layerAnimType", {"None", "Slide", "Popup", "Normal"}, 0));
    l.allowDestroy = ctx.Bool(j, "allowDestroy", false);
    l.isGameLayer = ctx.Bool(j, "isGameLayer", false);
    l.lockCanvasScale = ctx.Bool(j, "lockCanvasScale", false);
    // The closure works on the layer through this pointer and holds ctx by reference, so both must
    // still be alive when it runs. The path strings and lists are captured by value because the
    // locals are gone once this function returns.
    NimbLayer* lp = &l;
    std::string content = ctx.String(j, "gContentAll", ""), drag = ctx.String(j, "dragMini", ""),
                scaler = ctx.String(j, "canvasScaler", "");
    auto orders = Paths(j, "childOrders", ctx), raycasters = Paths(j, "childGraphicRaycasters", ctx);
    ctx.Defer([lp, content, drag, scaler, orders, raycasters, &ctx] {
        // An empty path means the template left the reference out, and the Ref then keeps what the
        // class gave it. The same rule guards the optional references in the builders below.
        if (!content.empty()) lp->gContentAll = Ref<GameObject>(ctx.Resolve(content, "gContentAll"));
        if (!drag.empty())
            lp->dragMini =
                Ref<NimbDragLayerEvent>(ctx.ResolveComponent<NimbDragLayerEvent>(drag, "dragMini"));
        if (!scaler.empty())
            lp->canvasScaler = Ref<CanvasScaler>(ctx.ResolveComponent<CanvasScaler>(scaler, "canvasScaler"));
        // Entries are appended in template order, after whatever the list already holds.
        for (auto& p : orders)
            lp->childOrders.emplace_back(ctx.ResolveComponent<NimbLayerChildOrder>(p, "childOrders"));
        for (auto& p : raycasters)
            lp->childGraphicRaycasters.emplace_back(
                ctx.ResolveComponent<GraphicRaycaster>(p, "childGraphicRaycasters"));
    });
}

void RegisterFrameworkTemplates() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made during registration returns at once. The flag is
    // static, so the types are registered once per process and not once per world.
    done = true;
    NimbWidgetTemplates::Register();  // counters, bars, news line and support behaviours
    // The base class is registered under its own name as well, so a layer that needs no code of
    // its own can be authored as a plain "NimbLayer".
    RegisterLayerClass<NimbLayer>("NimbLayer");
    RegisterLayerClass<LPopup>("LPopup");

    UiTemplates::RegisterComponent("NimbLayerChildOrder",
                                   [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
                                       auto* c = g.AddComponent<NimbLayerChildOrder>();
                                       c->addOrder = ctx.Int(j, "addOrder", 1);
                                       return c;
                                   });
    UiTemplates::RegisterComponent("NimbLoading",
                                   [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
                                       return g.AddComponent<NimbLoading>();
                                   });
    UiTemplates::RegisterComponent(
        "NimbDragLayerEvent", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* d = g.AddComponent<NimbDragLayerEvent>();
            d->paddingTB = ctx.Vector2(j, "paddingTB", {});
            d->paddingLR = ctx.Vector2(j, "paddingLR", {});
            d->allowLocalSort = ctx.Bool(j, "allowLocalSort", false);
            // On unless the template says otherwise, unlike the other switches here: a bare
            // "NimbDragLayerEvent" has global sorting on and local sorting off.
            d->allowGlobalSort = ctx.Bool(j, "allowGlobalSort", true);
            d->isStop = ctx.Bool(j, "isStop", false);
            std::string trigger = ctx.String(j, "trigger", ""), screen = ctx.String(j, "rectScreen", ""),
                        group = ctx.String(j, "canvasGroup", "");
            ctx.Defer([d, trigger, screen, group, &ctx] {
                if (!trigger.empty())
                    d->trigger = Ref<EventTrigger>(ctx.ResolveComponent<EventTrigger>(trigger, "trigger"));
                // The path names an object, so a RectTransform is fetched through EnsureRect
                // instead of ResolveComponent. The other rect references in these builders do the
                // same.
                if (!screen.empty())
                    d->rectScreen = Ref<RectTransform>(EnsureRect(ctx.Resolve(screen, "rectScreen")));
                if (!group.empty())
                    d->canvasGroup =
                        Ref<CanvasGroup>(ctx.ResolveComponent<CanvasGroup>(group, "canvasGroup"));
            });
            return d;
        });
    UiTemplates::RegisterComponent(
        "NimbLayerController", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* c = g.AddComponent<NimbLayerController>();
            c->firstLayer = ctx.String(j, "firstLayer", "");
            c->path = ctx.String(j, "path", "UI/Layers");
            c->deepOrder = ctx.Int(j, "deepOrder", 5);
            c->deepPlaneDistance = ctx.Int(j, "deepPlaneDistance", 100);
            // The component's own array goes in as the default, so a template without the key
            // keeps the numbers the class starts with. The plane distances work the same way.
            c->deepOrderStarts = Triple(j, "deepOrderStarts", c->deepOrderStarts, ctx);
            c->planeDistanceStarts = Triple(j, "planeDistanceStarts", c->planeDistanceStarts, ctx);
            c->allowScreenRotation = ctx.Bool(j, "allowScreenRotation", false);
            c->resolutionLandscape = ctx.Vector2(j, "resolutionLandscape", {});
            c->resolutionPortrait = ctx.Vector2(j, "resolutionPortrait", {});
            // These stay plain strings on the controller, while the paths in "uiCanvasScalers" are
            // resolved to components in the deferred step.
            c->readyLayers = Paths(j, "readyLayers", ctx);
            std::string mask = ctx.String(j, "layerMiniMask", ""),
                        loading = ctx.String(j, "layerLoading", ""), rectMain = ctx.String(j, "rectMain", "");
            auto scalers = Paths(j, "uiCanvasScalers", ctx);
            ctx.Defer([c, mask, loading, rectMain, scalers, &ctx] {
                if (!mask.empty()) c->layerMiniMask = Ref<GameObject>(ctx.Resolve(mask, "layerMiniMask"));
                if (!loading.empty())
                    c->layerLoading =
                        Ref<NimbLoading>(ctx.ResolveComponent<NimbLoading>(loading, "layerLoading"));
                if (!rectMain.empty())
                    c->rectMain = Ref<RectTransform>(EnsureRect(ctx.Resolve(rectMain, "rectMain")));
                for (auto& p : scalers)
                    c->uiCanvasScalers.emplace_back(ctx.ResolveComponent<CanvasScaler>(p, "uiCanvasScalers"));
            });
            return c;
        });
    UiTemplates::RegisterComponent(
        "NimbNotifyController", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* n = g.AddComponent<NimbNotifyController>();
            std::string noti = ctx.String(j, "gNoti", ""), content = ctx.String(j, "content", ""),
                        rectMain = ctx.String(j, "rectMain", ""), textRun = ctx.String(j, "goTextRun", "");
            // The only path in these builders that must be given: the deferred step resolves it
            // with no check for empty.
            if (noti.empty()) ctx.Fail("gNoti", "the toast template path is required");
            ctx.Defer([n, noti, content, rectMain, textRun, &ctx] {
                // The canvas has no key of its own; it is taken from the root object of the
                // template.
                n->canvas = Ref<Canvas>(ctx.root()->GetComponent<Canvas>());
                n->gNoti = Ref<GameObject>(ctx.Resolve(noti, "gNoti"));
                if (!content.empty()) n->content = Ref<GameObject>(ctx.Resolve(content, "content"));
                if (!rectMain.empty())
                    n->rectMain = Ref<RectTransform>(EnsureRect(ctx.Resolve(rectMain, "rectMain")));
                if (!textRun.empty()) {
                    // This `g` is the resolved object and hides the builder's parameter of the
                    // same name. The text runner is searched for beneath it, so a template gives
                    // the path of the holder and not of the NimbTextRun itself.
                    GameObject* g = ctx.Resolve(textRun, "goTextRun");
                    n->goTextRun = Ref<GameObject>(g);
                    n->nimbTextRun = Ref<NimbTextRun>(g->GetComponentInChildren<NimbTextRun>(true));
                }
            });
            return n;
        });
    UiTemplates::RegisterComponent(
        "NimbNotifyItem", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* n = g.AddComponent<NimbNotifyItem>();
            n->timeDelay = ctx.Float(j, "timeDelay", 2);
            // Colours keep the order of the template, and a missing list leaves the field empty
            // instead of filling in a colour.
            n->cBackgrounds = Colors(j, "cBackgrounds", ctx);
            n->cTexts = Colors(j, "cTexts", ctx);
            std::string text = ctx.String(j, "txtNoti", ""), bg = ctx.String(j, "imgBackground", ""),
                        group = ctx.String(j, "group", "");
            ctx.Defer([n, text, bg, group, &ctx] {
                if (!text.empty()) n->txtNoti = Ref<Text>(ctx.ResolveComponent<Text>(text, "txtNoti"));
                if (!bg.empty())
                    n->imgBackground = Ref<Image>(ctx.ResolveComponent<Image>(bg, "imgBackground"));
                if (!group.empty())
                    n->group = Ref<CanvasGroup>(ctx.ResolveComponent<CanvasGroup>(group, "group"));
            });
            return n;
        });
    UiTemplates::RegisterComponent(
        "NimbNotifyMessage", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* m = g.AddComponent<NimbNotifyMessage>();
            m->speed = ctx.Float(j, "speed", 100);
            // "txtInfo" leads to a Text and "rectText" to a RectTransform, and neither is derived
            // from the other, so a template that wants both from one object gives its path twice.
            std::string text = ctx.String(j, "txtInfo", ""), parent = ctx.String(j, "rectParent", ""),
                        rect = ctx.String(j, "rectText", ""), screen = ctx.String(j, "rectScreen", "");
            ctx.Defer([m, text, parent, rect, screen, &ctx] {
                if (!text.empty()) m->txtInfo = Ref<Text>(ctx.ResolveComponent<Text>(text, "txtInfo"));
                if (!parent.empty())
                    m->rectParent = Ref<RectTransform>(EnsureRect(ctx.Resolve(parent, "rectParent")));
                if (!rect.empty())
                    m->rectText = Ref<RectTransform>(EnsureRect(ctx.Resolve(rect, "rectText")));
                if (!screen.empty())
                    m->rectScreen = Ref<RectTransform>(EnsureRect(ctx.Resolve(screen, "rectScreen")));
            });
            return m;
        });
}

}  // namespace zavrik
