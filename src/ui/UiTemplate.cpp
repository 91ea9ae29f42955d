/*
 * Turns JSON descriptions into trees of game objects with their widgets. Load reads and parses a
 * file, caching the result per world, and Build creates the root and walks the nodes with
 * BuildNode, which looks up a factory by type name for each component. Factories read their fields
 * through the TemplateContext, whose readers throw a TemplateError on a bad value. References to
 * other objects are queued and run only once the whole tree exists. Build catches any failure
 * derived from std::exception, destroys the partial tree and hands back a message, so callers get
 * a complete inactive root or null.
 */
#include "ui/UiTemplate.h"

#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/EventTrigger.h"
#include "ui/GraphicRaycaster.h"
#include "ui/Image.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace zavrik {
using nlohmann::json;

namespace {

std::map<std::string, UiTemplates::Factory>& registry();

// Reads the fields shared by Button and Toggle. A colour that is left out keeps the value the new
// component already has, so the defaults live in the widget class and not here.
void ReadSelectable(Selectable& s, const json& j, TemplateContext& ctx) {
    s.SetInteractable(ctx.Bool(j, "interactable", true));
    s.normalColor = ctx.ColorField(j, "normalColor", s.normalColor);
    s.pressedColor = ctx.ColorField(j, "pressedColor", s.pressedColor);
    s.disabledColor = ctx.ColorField(j, "disabledColor", s.disabledColor);
    std::string target = ctx.String(j, "targetGraphic", "");
    if (!target.empty()) {
        Selectable* sp = &s;
        // The target may be a node that is built later, so it is looked up after the walk. The
        // lambda holds `ctx` by reference, which works because Build runs the queue while its
        // context is still alive.
        ctx.Defer([sp, target, &ctx] {
            sp->targetGraphic = Ref<Graphic>(ctx.ResolveComponent<Graphic>(target, "targetGraphic"));
        });
    }
}

// Fills the table with the built-in widget types. Enum fields are cast straight from the position
// of the name in the list, so each list must keep the order of the C++ enum it is cast to:
// "Camera" is entry 1 and becomes RenderMode(1). The last argument of such a call is the default's
// position, not its value.
void RegisterBuiltins(std::map<std::string, UiTemplates::Factory>& r) {
    r["RectTransform"] = [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return EnsureRect(&g);
    };
    r["Canvas"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<Canvas>();
        c->renderMode = Canvas::RenderMode(ctx.Enum(j, "renderMode", {"Overlay", "Camera", "World"}, 0));
        c->sortingOrder = ctx.Int(j, "sortingOrder", 0);
        c->planeDistance = ctx.Float(j, "planeDistance", 100);
        c->overrideSorting = ctx.Bool(j, "overrideSorting", false);
        c->ignoreSafeArea = ctx.Bool(j, "ignoreSafeArea", false);
        return c;
    };
    r["CanvasScaler"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* s = g.AddComponent<CanvasScaler>();
        s->uiScaleMode = CanvasScaler::ScaleMode(
            ctx.Enum(j, "scaleMode", {"ConstantPixelSize", "ScaleWithScreenSize"}, 1));
        s->referenceResolution = ctx.Vector2(j, "referenceResolution", s->referenceResolution);
        s->matchWidthOrHeight = ctx.Float(j, "matchWidthOrHeight", 0);
        s->scaleFactor = ctx.Float(j, "scaleFactor", 1);
        return s;
    };
    r["CanvasGroup"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* cg = g.AddComponent<CanvasGroup>();
        cg->alpha = ctx.Float(j, "alpha", 1);
        cg->interactable = ctx.Bool(j, "interactable", true);
        cg->blocksRaycasts = ctx.Bool(j, "blocksRaycasts", true);
        cg->ignoreParentGroups = ctx.Bool(j, "ignoreParentGroups", false);
        return cg;
    };
    r["GraphicRaycaster"] = [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<GraphicRaycaster>();
    };
    r["RectMask2D"] = [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<RectMask2D>();
    };
    r["EventTrigger"] = [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<EventTrigger>();
    };
    r["Image"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* im = g.AddComponent<Image>();
        im->SetSprite(ctx.String(j, "sprite", ""));
        im->color = ctx.ColorField(j, "color", Color::White());
        im->raycastTarget = ctx.Bool(j, "raycastTarget", true);
        im->type = Image::Type(ctx.Enum(j, "imageType", {"Simple", "Sliced", "Filled"}, 0));
        // Default 4 is the fifth name, Radial360.
        im->fillMethod = Image::FillMethod(
            ctx.Enum(j, "fillMethod", {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, 4));
        im->fillOrigin = ctx.Int(j, "fillOrigin", 0);
        im->SetFillAmount(ctx.Float(j, "fillAmount", 1));
        im->fillClockwise = ctx.Bool(j, "fillClockwise", true);
        im->preserveAspect = ctx.Bool(j, "preserveAspect", false);
        im->fillCenter = ctx.Bool(j, "fillCenter", true);
        im->pixelsPerUnitMultiplier = ctx.Float(j, "pixelsPerUnitMultiplier", 1);
        // An absent or empty material leaves the image's own material untouched; a name other than
        // Grey fails the build instead of being ignored.
        std::string mat = ctx.String(j, "material", "");
        if (mat == "Grey")
            im->material = UiMaterial::Grey();
        else if (!mat.empty())
            ctx.Fail("material", "unknown material '" + mat + "' (known: Grey)");
        // Done last, when the sprite and the other image fields are set. BuildNode has applied the
        // node's rect before it calls a factory.
        if (ctx.Bool(j, "nativeSize", false)) im->SetNativeSize();
        return im;
    };
    r["Text"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* t = g.AddComponent<Text>();
        t->text = ctx.String(j, "text", "");
        t->fontSize = ctx.Float(j, "fontSize", 28);
        t->color = ctx.ColorField(j, "color", Color::White());
        // Default 4 is MiddleCenter, the same as the default in the Text class.
        t->alignment =
            TextAlign(ctx.Enum(j, "alignment",
                               {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                               4));
        t->bold = ctx.Bool(j, "bold", false);
        t->outline = ctx.ColorField(j, "outline", Color::Clear());
        t->bestFit = ctx.Bool(j, "bestFit", false);
        t->minSize = ctx.Float(j, "minSize", 10);
        t->raycastTarget = ctx.Bool(j, "raycastTarget", true);
        return t;
    };
    r["Button"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* b = g.AddComponent<Button>();
        ReadSelectable(*b, j, ctx);
        return b;
    };
    r["ToggleGroup"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* tg = g.AddComponent<ToggleGroup>();
        tg->allowSwitchOff = ctx.Bool(j, "allowSwitchOff", false);
        return tg;
    };
    r["Toggle"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* t = g.AddComponent<Toggle>();
        ReadSelectable(*t, j, ctx);
        // The toggle has no group yet, so this sets just its own state and calls no listeners.
        t->SetIsOnWithoutNotify(ctx.Bool(j, "isOn", true));
        std::string graphic = ctx.String(j, "graphic", ""), group = ctx.String(j, "group", "");
        // The graphic is set before the group is joined, because joining can make a later toggle
        // switch this one off, and that must hide the right object. Toggles join in the order they
        // were built and one that is on switches the others off: if A, B and C all leave `isOn` at
        // true, B's joining turns A off, C's turns B off, and C stays on.
        ctx.Defer([t, graphic, group, &ctx] {
            if (!graphic.empty()) t->graphic = Ref<GameObject>(ctx.Resolve(graphic, "graphic"));
            if (!group.empty()) t->SetGroup(ctx.ResolveComponent<ToggleGroup>(group, "group"));
        });
        return t;
    };
    r["ScrollRect"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* s = g.AddComponent<ScrollRect>();
        s->horizontal = ctx.Bool(j, "horizontal", false);
        s->vertical = ctx.Bool(j, "vertical", true);
        s->movementType =
            ScrollRect::MovementType(ctx.Enum(j, "movementType", {"Unrestricted", "Elastic", "Clamped"}, 1));
        s->elasticity = ctx.Float(j, "elasticity", 0.1f);
        s->inertia = ctx.Bool(j, "inertia", true);
        s->decelerationRate = ctx.Float(j, "decelerationRate", 0.135f);
        std::string content = ctx.String(j, "content", ""), viewport = ctx.String(j, "viewport", "");
        // Checked at once, since an empty path would otherwise resolve to the template's root and
        // make that the content.
        if (content.empty()) ctx.Fail("content", "a ScrollRect needs its content path");
        ctx.Defer([s, content, viewport, &ctx] {
            // The template names plain objects, while ScrollRect stores RectTransforms, hence the
            // conversion through EnsureRect.
            s->content = Ref<RectTransform>(EnsureRect(ctx.Resolve(content, "content")));
            if (!viewport.empty())
                s->viewport = Ref<RectTransform>(EnsureRect(ctx.Resolve(viewport, "viewport")));
        });
        return s;
    };
    r["Animator"] = [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* a = g.AddComponent<Animator>();
        a->controller = ctx.String(j, "controller", "");
        a->unscaledTime = ctx.Bool(j, "unscaledTime", true);
        a->speed = ctx.Float(j, "speed", 1);
        // This factory handles `enabled` itself; BuildNode leaves Animator out of its general
        // handling of that field.
        a->SetEnabled(ctx.Bool(j, "enabled", true));
        std::string content = ctx.String(j, "content", "");
        if (!content.empty())
            ctx.Defer(
                [a, content, &ctx] { a->contentTarget = Ref<GameObject>(ctx.Resolve(content, "content")); });
        return a;
    };
}

std::map<std::string, UiTemplates::Factory>& registry() {
    // Built on first use, so the built-in types are in place before a registration or look-up
    // touches the table, even one made during static initialisation.
    static std::map<std::string, UiTemplates::Factory> r = [] {
        std::map<std::string, UiTemplates::Factory> m;
        RegisterBuiltins(m);
        return m;
    }();
    return r;
}

// A JSON number that fits a float, or nothing.
std::optional<float> FitFloat(const json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused too. A value such as 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38, and gives nothing.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return std::nullopt;
    return float(d);
}

// Parsed templates of one world, by file.
struct TemplateCache {
    // Shared pointers let a caller go on using a parsed template after the cache has been cleared.
    std::unordered_map<std::string, std::shared_ptr<const json>> files;
    static std::unique_ptr<TemplateCache> CreateDefault(World&) { return std::make_unique<TemplateCache>(); }
};

}  // namespace

// ---- TemplateContext ----

void TemplateContext::Fail(const std::string& field, const std::string& what) const {
    // Builds messages such as "shop: Panel/Row Image.color: expected a colour" from the template,
    // the node path, the component and the field. It always throws, so code after a call to it can
    // rely on the check having passed.
    std::string msg = name_ + ": " + where_;
    if (!component_.empty()) msg += " " + component_;
    if (!field.empty()) msg += "." + field;
    throw TemplateError(msg + ": " + what);
}

// Paths start at the template's root, not at the node that holds the reference. An empty path or
// "." means the root itself; a path that finds nothing fails the build.
GameObject* TemplateContext::Resolve(const std::string& path, const std::string& field) const {
    if (path.empty() || path == ".") return root_;
    GameObject* g = root_->Find(path);
    if (!g) Fail(field, "no object at '" + path + "'");
    return g;
}

// Sets the pattern for the field readers: a missing key gives the default, but a key with the
// wrong type is an error. An explicit null counts as a wrong type, not as missing.
bool TemplateContext::Bool(const json& j, const char* key, bool def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_boolean()) Fail(key, "expected true or false");
    return it->get<bool>();
}

float TemplateContext::Float(const json& j, const char* key, float def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) Fail(key, "expected a number");
    std::optional<float> v = FitFloat(*it);
    if (!v) Fail(key, it->dump() + " is out of range");
    return *v;
}

int TemplateContext::Int(const json& j, const char* key, int def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    // The JSON library keeps 2.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!it->is_number_integer()) Fail(key, "expected a whole number");
    // Unsigned values are compared as unsigned, because one above the int64 range would turn
    // negative if read as signed and could slip past the upper limit. 2147483647 passes and
    // 2147483648 is refused.
    bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                         : it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                               it->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) Fail(key, it->dump() + " is out of range");
    return int(it->get<int64_t>());
}

std::string TemplateContext::String(const json& j, const char* key, const std::string& def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_string()) Fail(key, "expected a text");
    return it->get<std::string>();
}

Vec2 TemplateContext::Vector2(const json& j, const char* key, Vec2 def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        Fail(key, "expected [x, y]");
    // Both numbers must fit a float; one that does not fails the whole pair.
    std::optional<float> x = FitFloat((*it)[0]), y = FitFloat((*it)[1]);
    if (!x || !y) Fail(key, it->dump() + " is out of range");
    return {*x, *y};
}

// Accepts a hex text or a list of three or four numbers.
Color TemplateContext::ColorField(const json& j, const char* key, Color def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    Color c = def;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (!Color::FromHex(s.c_str(), c))
            Fail(key, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        return c;
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            // FitFloat also returns nothing for an entry that is not a number, so mixed lists end
            // here.
            std::optional<float> f = FitFloat((*it)[i]);
            if (!f) Fail(key, "expected numbers 0..1");
            v[i] = *f;
        }
        return {v[0], v[1], v[2], v[3]};
    }
    Fail(key, "expected a colour");
}

// Returns the position of the text in `names`; with Simple, Sliced, Filled, "Sliced" gives 1. The
// match is exact, including case.
int TemplateContext::Enum(const json& j, const char* key, const std::vector<const char*>& names,
                          int def) const {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) return int(i);
    }
    // Reached by an unknown name and by a value that is not a text, so a raw number is refused
    // even if it would be a valid position.
    std::string allowed;
    for (auto* n : names) allowed += std::string(allowed.empty() ? "" : ", ") + n;
    Fail(key, "expected one of " + allowed);
}

// ---- UiTemplates ----

void UiTemplates::RegisterComponent(const std::string& type, Factory factory) {
    // Registering an existing name replaces its factory, built-in ones included, for every later
    // build. The table is shared by all worlds.
    registry()[type] = std::move(factory);
}

bool UiTemplates::IsRegistered(const std::string& type) {
    return registry().count(type) != 0;
}

// Applies one node to an object that already exists, then creates and builds its children
// recursively. Components come before children, so a factory cannot find the nodes below it yet
// and must defer such look-ups. The context's path and component name follow the walk so that
// errors point at the right place.
void UiTemplates::BuildNode(const json& node, GameObject* g, TemplateContext& ctx) {
    if (!node.is_object()) ctx.Fail("", "a node must be an object");
    ctx.component_.clear();
    // Only false has an effect here. On the root the field changes nothing in the result, since
    // Build returns the root inactive either way.
    if (!ctx.Bool(node, "active", true)) g->SetActive(false);

    RectTransform* rt = EnsureRect(g);
    if (auto r = node.find("rect"); r != node.end()) {
        if (!r->is_object()) ctx.Fail("rect", "expected an object");
        // Applied first so that explicit keys can refine it: `stretch` with a size of [-20, 0]
        // keeps the anchors at 0,0 and 1,1 but replaces the zero sizeDelta.
        if (ctx.Bool(*r, "stretch", false)) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->sizeDelta = {0, 0};
        }
        rt->anchorMin = ctx.Vector2(*r, "anchorMin", rt->anchorMin);
        rt->anchorMax = ctx.Vector2(*r, "anchorMax", rt->anchorMax);
        rt->pivot = ctx.Vector2(*r, "pivot", rt->pivot);
        rt->sizeDelta = ctx.Vector2(*r, "size", rt->sizeDelta);
        // Unlike the keys above, a missing `pos` does not keep the present value but means 0,0,
        // just as a missing `rect` does.
        rt->SetAnchoredPosition(ctx.Vector2(*r, "pos", {0, 0}));
    } else {
        rt->SetAnchoredPosition({0, 0});
    }
    if (auto s = node.find("scale"); s != node.end()) {
        // A single number scales x and y alike, a pair scales them separately, and z stays 1 in
        // both forms.
        if (s->is_number()) {
            float k = ctx.Float(node, "scale", 1);
            g->transform().SetLocalScale({k, k, 1});
        } else {
            Vec2 v = ctx.Vector2(node, "scale", {1, 1});
            g->transform().SetLocalScale({v.x, v.y, 1});
        }
    }
    if (node.contains("rotation")) g->transform().SetLocalEulerAngles({0, 0, ctx.Float(node, "rotation", 0)});

    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) ctx.Fail("components", "expected a list");
        for (auto& c : *comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.Fail("components", "every component needs a \"type\"");
            std::string type = c["type"].get<std::string>();
            auto it = registry().find(type);
            if (it == registry().end()) ctx.Fail("", "unknown widget type '" + type + "'");
            // Set only once the type is known, so that field errors raised inside the factory name
            // the component.
            ctx.component_ = type;
            Behaviour* b = it->second(*g, c, ctx);
            // A factory may return null, and a component without the field stays as its factory
            // left it.
            if (b && c.contains("enabled") && type != "Animator") b->SetEnabled(ctx.Bool(c, "enabled", true));
            ctx.component_.clear();
        }
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) ctx.Fail("children", "expected a list");
        // The recursive call extends the path for its own children, so it is put back after each
        // one. From "Panel" the walk goes to "Panel/Row" and perhaps "Panel/Row/Icon", then
        // returns to "Panel" before the next sibling.
        std::string here = ctx.where_;
        for (auto& k : *kids) {
            // A child that is not an object gets an empty name here and is reported by the same
            // check.
            std::string name = k.is_object() ? ctx.String(k, "name", "") : "";
            if (name.empty()) ctx.Fail("children", "every node needs a \"name\"");
            // Attached to its parent before it is built, so destroying the root after an error
            // takes the unfinished child with it.
            GameObject* child = g->world().CreateObject(name, g);
            ctx.where_ = here + "/" + name;
            BuildNode(k, child, ctx);
            ctx.where_ = here;
        }
    }
}

// Returns the finished root, inactive, for the caller to activate; on failure it returns null and
// fills `error`, which is left untouched on success.
GameObject* UiTemplates::Build(const json& node, const std::string& templateName, GameObject* parent,
                               std::string& error) {
    // A parent decides the world; the current world is used only for a tree without one.
    World* w = parent ? &parent->world() : World::CurrentOrNull();
    if (!w) {
        error = templateName + ": no world";
        return nullptr;
    }
    // A name that is not a text is reported in the try below.
    auto named = node.is_object() ? node.find("name") : node.end();
    std::string rootName =
        named != node.end() && named->is_string() ? named->get<std::string>() : templateName;
    GameObject* root = w->CreateObject(rootName, parent);
    // Switched off before the first component is added, so the tree is not active while half
    // built.
    root->SetActive(false);
    TemplateContext ctx(templateName, root);
    ctx.where_ = rootName;
    try {
        if (node.is_object()) ctx.String(node, "name", "");
        BuildNode(node, root, ctx);
        // BuildNode itself never activates an object; this covers a factory that switched the root
        // on.
        root->SetActive(false);
        // Every node exists by now, so references may point forwards or backwards. They run inside
        // the try, so one that cannot be resolved discards the whole tree.
        for (auto& fn : ctx.deferred_) fn();
    } catch (const TemplateError& e) {
        // This message already starts with the template's name; other exceptions get it added
        // below.
        error = e.what();
        GameObject::Destroy(root);
        return nullptr;
    } catch (const std::exception& e) {
        error = templateName + ": " + e.what();
        GameObject::Destroy(root);
        return nullptr;
    }
    return root;
}

// Needs a current world, whose resources and cache it uses. Failures are not cached, so a later
// call tries the file again.
std::shared_ptr<const json> UiTemplates::Load(const std::string& resourcePath, std::string& error) {
    World* w = World::CurrentOrNull();
    if (!w) {
        error = "no world";
        return nullptr;
    }
    auto file = w->resources().Resolve(resourcePath, {".json"});
    if (!file) {
        error = resourcePath + ": not found";
        return nullptr;
    }
    auto& cache = w->Get<TemplateCache>().files;
    // The key is the resolved file, so different resource paths that lead to one file share a
    // single parsed copy.
    if (auto it = cache.find(*file); it != cache.end()) return it->second;
    auto text = w->resources().LoadText(resourcePath);
    if (!text) {
        error = resourcePath + ": cannot be read";
        return nullptr;
    }
    std::optional<json> j = Parse(*text, resourcePath, error);
    if (!j) return nullptr;
    auto p = std::make_shared<const json>(std::move(*j));
    cache[*file] = p;
    return p;
}

std::optional<json> UiTemplates::Parse(std::string_view text, const std::string& templateName,
                                       std::string& error) {
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value. A
    // template must be an object at the top level, so a bare list is refused as well.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = templateName + ": not valid JSON";
        return std::nullopt;
    }
    return j;
}

void UiTemplates::ClearCache() {
    // Affects the current world only; the next Load there reads its file again.
    if (World* w = World::CurrentOrNull()) w->Get<TemplateCache>().files.clear();
}

}  // namespace zavrik
