/*
 * Teaches the template builder to create the framework's widgets: RegisterAll stores one factory
 * under each type name, and Register is the entry point that runs it once. A factory adds its
 * component to the given object, copies template fields into the component's members through
 * TemplateContext, and returns the component. Small helpers read the value kinds that several
 * widgets share: count types, loop types, eases and vectors. References to other objects are given
 * as paths; lists of them are checked at once but resolved in a step handed to ctx.Defer, which
 * keeps raw pointers into the new component.
 */
#include "framework/NimbWidgetTemplates.h"

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "framework/AnimatedButton.h"
#include "framework/NimbAlwayChildOrder.h"
#include "framework/NimbAutoAction.h"
#include "framework/NimbAutoEnableOrDisableCallback.h"
#include "framework/NimbAutoHide.h"
#include "framework/NimbAutoHideObject.h"
#include "framework/NimbAutoMove.h"
#include "framework/NimbAutoRotate.h"
#include "framework/NimbAutoScale.h"
#include "framework/NimbAutoShowObject.h"
#include "framework/NimbBoxColliderSizeFollow.h"
#include "framework/NimbCameraShake.h"
#include "framework/NimbClock.h"
#include "framework/NimbClockItem.h"
#include "framework/NimbCountDown.h"
#include "framework/NimbCountDownLite.h"
#include "framework/NimbCountUpLite.h"
#include "framework/NimbFollowOffset.h"
#include "framework/NimbFollowOrder.h"
#include "framework/NimbGradient.h"
#include "framework/NimbHandAction.h"
#include "framework/NimbMaterialAutoTiling.h"
#include "framework/NimbProgressBar.h"
#include "framework/NimbSizeFollow.h"
#include "framework/NimbTextRun.h"
#include "framework/NimbWifi.h"
#include "framework/NotifyDot.h"
#include "framework/detail/TemplateLinks.h"
#include "ui/Animator.h"
#include "ui/UiTemplate.h"

namespace zavrik {
namespace {
using json = nlohmann::json;
using detail::Link;

// The position of the name in this list is cast straight to NimbCountDownType, so the order here
// must match the enum's numeric values: "HOURS" is entry 2 and becomes NimbCountDownType(2).
// Reordering either side alone would silently change what existing templates mean.
NimbCountDownType CountType(const json& j, TemplateContext& ctx, const char* key, NimbCountDownType def) {
    return NimbCountDownType(ctx.Enum(j, key, {"SECONDS", "MINUS", "HOURS", "DAYS"}, int(def)));
}

// As with CountType, the list order has to follow the numeric values of LoopType. A template
// without "loopType" gets value 0, the place of "Once".
LoopType Loop(const json& j, TemplateContext& ctx) {
    return LoopType(ctx.Enum(j, "loopType", {"Once", "Restart", "PingPong"}, 0));
}

// An absent "easeType" is read as the text "Linear" and goes through the same parse as an authored
// name. An unknown name is reported together with its text, so the author can find the typo in the
// template.
Ease EaseField(const json& j, TemplateContext& ctx) {
    std::string name = ctx.String(j, "easeType", "Linear");
    Ease e = Ease::Linear;
    if (!ParseEase(name, e)) ctx.Fail("easeType", "unknown ease '" + name + "'");
    return e;
}

// A missing key returns `def`, which callers fill with the component's current value, so the
// member keeps its own default. A present key must be an array of exactly three numbers: [1, 2]
// and [1, "2", 3] both go to ctx.Fail.
Vec3 Vector3(const json& j, TemplateContext& ctx, const char* key, Vec3 def) {
    if (!j.contains(key)) return def;
    const json& v = j[key];
    // The size test comes before the element tests because || stops at the first true operand, so
    // v[2] is not touched on a shorter array. The return below indexes the array unchecked and
    // relies on ctx.Fail not coming back.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        ctx.Fail(key, "expected [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// A list of card pairs (paths of NimbClockItem objects, tens then units).
void LinkCards(TemplateContext& ctx, const json& j, const char* key, std::vector<Ref<NimbClockItem>>& out) {
    // An absent key leaves `out` as the component made it, whereas an empty list still reaches the
    // deferred step and clears it.
    if (!j.contains(key)) return;
    if (!j[key].is_array()) ctx.Fail(key, "expected a list of paths");
    // The paths are copied into strings of their own, so the deferred step does not depend on `j`
    // still being there when it runs.
    std::vector<std::string> paths;
    for (const json& p : j[key]) {
        if (!p.is_string()) ctx.Fail(key, "expected a list of paths");
        paths.push_back(p.get<std::string>());
    }
    // This points at a member of the component, so the component must still exist at the same
    // address when the deferred step runs. `key` is captured as a bare pointer as well; the
    // callers pass string literals, which live for the whole program. `ctx` is held by reference
    // and has to outlive the step too.
    auto* target = &out;
    // Clearing first makes the authored list replace the old content instead of extending it. The
    // order of the paths is kept, since position decides the digit: ["s10", "s1"] gives entry 0
    // for the tens and entry 1 for the units.
    ctx.Defer([target, paths, key, &ctx] {
        target->clear();
        for (const std::string& p : paths)
            target->push_back(Ref<NimbClockItem>(ctx.ResolveComponent<NimbClockItem>(p, key)));
    });
}

// Two styles of default are used in the factories below. Where the fallback is `c->member`, a
// missing field keeps the initial value from the component's header. Where it is a literal such as
// 0 or false, the literal overwrites the member, so changing that member's initial value in the
// header has no effect on templates.
void RegisterAll() {
    // The slide templates are registered along with the widgets, so one call to
    // NimbWidgetTemplates::Register covers both groups.
    detail::RegisterSlideTemplates();
    auto reg = [](const char* type, UiTemplates::Factory f) {
        UiTemplates::RegisterComponent(type, std::move(f));
    };

    reg("NimbCountDownLite", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbCountDownLite>();
        Link(ctx, j, "txtCountDown", c->txtCountDown);
        c->typeCountDown = CountType(j, ctx, "typeCountDown", c->typeCountDown);
        c->colorNormal = ctx.ColorField(j, "colorNormal", c->colorNormal);
        c->colorSpecial = ctx.ColorField(j, "colorSpecial", c->colorSpecial);
        c->timeShowSpecial = ctx.Int(j, "timeShowSpecial", 0);
        c->showSecondText = ctx.Bool(j, "showSecondText", false);
        c->showHms = ctx.Bool(j, "showHms", false);
        c->autoChangeType = ctx.Bool(j, "autoChangeType", false);
        // The key repeats the member's spelling, so templates must write it with the double f.
        c->reloadAffterPause = ctx.Bool(j, "reloadAffterPause", false);
        return c;
    });
    // Shares its key names with NimbCountDownLite, including "txtCountDown" and "typeCountDown",
    // but reads fewer of them: the colours, "timeShowSpecial", "showHms" and "reloadAffterPause"
    // have no counterpart here.
    reg("NimbCountUpLite", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbCountUpLite>();
        Link(ctx, j, "txtCountDown", c->txtCountDown);
        c->typeCountDown = CountType(j, ctx, "typeCountDown", c->typeCountDown);
        c->showSecondText = ctx.Bool(j, "showSecondText", false);
        c->autoChangeType = ctx.Bool(j, "autoChangeType", false);
        return c;
    });
    reg("NimbClockItem", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbClockItem>();
        Link(ctx, j, "txt1", c->txt1);
        Link(ctx, j, "txt2", c->txt2);
        Link(ctx, j, "txt3", c->txt3);
        Link(ctx, j, "anim", c->anim);
        // The fallback is the literal 1, whatever initial value the component has.
        c->animSpeed = ctx.Float(j, "animSpeed", 1);
        return c;
    });
    reg("NimbCountDown", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbCountDown>();
        // Each unit has its own list and its own key, so a template may leave out the units it
        // does not display; those lists then stay as the component made them.
        LinkCards(ctx, j, "itemSecs", c->itemSecs);
        LinkCards(ctx, j, "itemMins", c->itemMins);
        LinkCards(ctx, j, "itemHours", c->itemHours);
        LinkCards(ctx, j, "itemDays", c->itemDays);
        c->type = CountType(j, ctx, "type", c->type);
        c->colorNormal = ctx.ColorField(j, "colorNormal", c->colorNormal);
        c->colorSpecial = ctx.ColorField(j, "colorSpecial", c->colorSpecial);
        c->timeShowSpecial = ctx.Int(j, "timeShowSpecial", 0);
        Link(ctx, j, "canvasGroup", c->canvasGroup);
        c->timeShowCanvas = ctx.Int(j, "timeShowCanvas", 0);
        return c;
    });
    // Takes the same card lists as NimbCountDown, but for seconds and minutes alone.
    reg("NimbClock", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbClock>();
        LinkCards(ctx, j, "itemSecs", c->itemSecs);
        LinkCards(ctx, j, "itemMins", c->itemMins);
        return c;
    });
    reg("NimbProgressBar", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbProgressBar>();
        Link(ctx, j, "imgProgress", c->imgProgress);
        Link(ctx, j, "txtProgress", c->txtProgress);
        return c;
    });
    reg("NimbTextRun", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbTextRun>();
        Link(ctx, j, "rectContain", c->rectContain);
        Link(ctx, j, "rectText", c->rectText);
        Link(ctx, j, "txtRichContain", c->txtRichContain);
        Link(ctx, j, "txtContain", c->txtContain);
        c->speed = ctx.Float(j, "speed", c->speed);
        c->isAutoHide = ctx.Bool(j, "isAutoHide", false);
        Link(ctx, j, "goHide", c->goHide);
        c->isHaveAnim = ctx.Bool(j, "isHaveAnim", false);
        // Spelled like the member; the template key has to be "aminShowHide" too.
        Link(ctx, j, "aminShowHide", c->aminShowHide);
        return c;
    });
    reg("NimbWifi", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbWifi>();
        Link(ctx, j, "imgWifi", c->imgWifi);
        Link(ctx, j, "txtWifi", c->txtWifi);
        if (j.contains("sprWifis")) {
            if (!j["sprWifis"].is_array()) ctx.Fail("sprWifis", "expected a list of sprite names");
            // The order matters because NimbWifi::Show picks the icon by index: entry 0 for the
            // good state, entry 1 once the threshold is reached. With a single name, index 1 is
            // out of range, so the icon stays as it is while the colour and the warning still
            // change.
            for (const json& s : j["sprWifis"]) {
                if (!s.is_string()) ctx.Fail("sprWifis", "expected a list of sprite names");
                c->sprWifis.push_back(s.get<std::string>());
            }
        }
        c->cGood = ctx.ColorField(j, "cGood", c->cGood);
        c->cBad = ctx.ColorField(j, "cBad", c->cBad);
        Link(ctx, j, "goWifiBadNotify", c->goWifiBadNotify);
        // The three thresholds fall back separately to the component's 50, 300 and 200. A template
        // that sets just "valueBad" to 150 therefore blends from 50 to 150, and a value of 100
        // lands halfway. Their relation is not checked here; SetValue switches the colour in one
        // step when valueBad is not above valueGood.
        c->valueGood = ctx.Float(j, "valueGood", c->valueGood);
        c->valueBad = ctx.Float(j, "valueBad", c->valueBad);
        c->valueChangeImage = ctx.Float(j, "valueChangeImage", c->valueChangeImage);
        return c;
    });

    reg("NimbAutoAction", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoAction>();
        c->countdown = ctx.Float(j, "countdown", 0);
        c->autoHide = ctx.Bool(j, "autoHide", false);
        Link(ctx, j, "nimbCountDown", c->nimbCountDown);
        Link(ctx, j, "btAction", c->btAction);
        return c;
    });
    // Nothing is read from the template for this type, hence the unnamed json and context
    // parameters.
    reg("NimbAutoEnableOrDisableCallback", [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<NimbAutoEnableOrDisableCallback>();
    });
    reg("NimbAutoHide", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoHide>();
        c->time = ctx.Float(j, "time", c->time);
        Link(ctx, j, "canvasGroup", c->canvasGroup);
        c->timeShow = ctx.Float(j, "timeShow", 0);
        c->timeHide = ctx.Float(j, "timeHide", 0);
        c->isNeedActive = ctx.Bool(j, "isNeedActive", false);
        return c;
    });
    reg("NimbAutoHideObject", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoHideObject>();
        c->timeHide = ctx.Float(j, "timeHide", c->timeHide);
        return c;
    });
    reg("NimbAutoShowObject", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoShowObject>();
        if (j.contains("gos")) {
            if (!j["gos"].is_array()) ctx.Fail("gos", "expected a list of paths");
            std::vector<std::string> paths;
            for (const json& p : j["gos"]) {
                if (!p.is_string()) ctx.Fail("gos", "expected a list of paths");
                paths.push_back(p.get<std::string>());
            }
            // Entries are appended in authored order, and a path listed twice is added twice.
            // ctx.Resolve is used in place of ResolveComponent because `gos` refers to whole
            // objects, not to a component on them. The captured `c` must still be alive when this
            // step runs.
            ctx.Defer([c, paths, &ctx] {
                for (const std::string& p : paths) c->gos.push_back(ctx.Resolve(p, "gos"));
            });
        }
        return c;
    });
    reg("NimbAutoMove", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoMove>();
        c->time = ctx.Float(j, "time", c->time);
        c->loopType = Loop(j, ctx);
        c->easeType = EaseField(j, ctx);
        // Without "vTarget" the component's own target stays; a partial vector is refused, so one
        // axis cannot be authored alone.
        c->vTarget = Vector3(j, ctx, "vTarget", c->vTarget);
        return c;
    });
    reg("AnimatedButton", [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<AnimatedButton>();
    });
    reg("NotifyDot", [](GameObject& g, const json&, TemplateContext&) -> Behaviour* {
        return g.AddComponent<NotifyDot>();
    });
    reg("NimbAutoScale", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoScale>();
        c->time = ctx.Float(j, "time", c->time);
        c->delay = ctx.Float(j, "delay", 0);
        c->loopType = Loop(j, ctx);
        c->easeType = EaseField(j, ctx);
        c->vTarget = Vector3(j, ctx, "vTarget", c->vTarget);
        return c;
    });
    reg("NimbAutoRotate", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAutoRotate>();
        c->velocity = Vector3(j, ctx, "velocity", c->velocity);
        // Both flags fall back to true, so a template that gives just a velocity has them on and
        // must write false to turn either off.
        c->isRotate = ctx.Bool(j, "isRotate", true);
        c->isLocal = ctx.Bool(j, "isLocal", true);
        return c;
    });
    reg("NimbAlwayChildOrder", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbAlwayChildOrder>();
        c->order = ctx.Int(j, "order", 0);
        return c;
    });
    reg("NimbFollowOrder", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbFollowOrder>();
        Link(ctx, j, "followCanvas", c->followCanvas);
        c->orderAdd = ctx.Int(j, "orderAdd", c->orderAdd);
        return c;
    });
    reg("NimbSizeFollow", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbSizeFollow>();
        Link(ctx, j, "rectTarget", c->rectTarget);
        // These flags keep the component's defaults when absent, while the offsets below are set
        // to 0.
        c->followWidth = ctx.Bool(j, "followWidth", c->followWidth);
        c->followHeight = ctx.Bool(j, "followHeight", c->followHeight);
        c->offsetWidth = ctx.Float(j, "offsetWidth", 0);
        c->offsetHeight = ctx.Float(j, "offsetHeight", 0);
        c->autoDetect = ctx.Bool(j, "autoDetect", c->autoDetect);
        c->secondDelay = ctx.Float(j, "secondDelay", 0);
        return c;
    });
    reg("NimbBoxColliderSizeFollow", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbBoxColliderSizeFollow>();
        Link(ctx, j, "rectTarget", c->rectTarget);
        Link(ctx, j, "boxCollider", c->boxCollider);
        Link(ctx, j, "boxCollider2d", c->boxCollider2d);
        c->autoDetect = ctx.Bool(j, "autoDetect", c->autoDetect);
        c->secondDelay = ctx.Float(j, "secondDelay", 0);
        return c;
    });
    reg("NimbFollowOffset", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbFollowOffset>();
        Link(ctx, j, "rectFollow", c->rectFollow);
        Link(ctx, j, "rectTarget", c->rectTarget);
        // Read as a whole number, unlike the "secondDelay" of the two size followers, which is a
        // float.
        c->secondDetect = ctx.Int(j, "secondDetect", c->secondDetect);
        // Falls back to a literal false, whereas the size followers keep their component's own
        // default for the same key.
        c->autoDetect = ctx.Bool(j, "autoDetect", false);
        return c;
    });
    reg("NimbMaterialAutoTiling", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbMaterialAutoTiling>();
        c->xScaleMult = ctx.Float(j, "xScaleMult", 1);
        c->yScaleMult = ctx.Float(j, "yScaleMult", 1);
        return c;
    });
    reg("NimbCameraShake", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbCameraShake>();
        c->shakeDuration = ctx.Float(j, "shakeDuration", c->shakeDuration);
        c->magnitude = ctx.Float(j, "magnitude", c->magnitude);
        c->isAutoPlay = ctx.Bool(j, "isAutoPlay", false);
        c->isLoop = ctx.Bool(j, "isLoop", false);
        return c;
    });
    reg("NimbGradient", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbGradient>();
        // The keys of this widget begin with a capital, like its members, and JSON keys are
        // case-sensitive: "offset" or "startColor" would not be found. The list order must match
        // GradientType's values, with "Vertical" as 0.
        c->gradientType = GradientType(ctx.Enum(j, "GradientType", {"Vertical", "Horizontal"}, 0));
        c->Offset = ctx.Float(j, "Offset", 0);
        c->StartColor = ctx.ColorField(j, "StartColor", c->StartColor);
        c->EndColor = ctx.ColorField(j, "EndColor", c->EndColor);
        return c;
    });
    reg("NimbHandAction", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbHandAction>();
        c->maxRange = ctx.Float(j, "maxRange", c->maxRange);
        c->maxTimeClick = ctx.Float(j, "maxTimeClick", c->maxTimeClick);
        c->allowNextBack = ctx.Bool(j, "allowNextBack", c->allowNextBack);
        c->allowUpDown = ctx.Bool(j, "allowUpDown", c->allowUpDown);
        return c;
    });
}
}  // namespace

void NimbWidgetTemplates::Register() {
    // A function-local static is initialised on the first call only, so later calls skip
    // RegisterAll, and concurrent first calls wait for the one running it. The comma operator
    // discards the void result and yields true for the flag. If RegisterAll throws, the static
    // stays uninitialised and the next call runs it again from the start.
    static const bool once = (RegisterAll(), true);
    (void)once;
}

}  // namespace zavrik
