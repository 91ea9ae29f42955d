// Template readers of the slides and their two-look button.
//
//   { "type": "NimbButtonSlide", "goSelected": "highlight", "buttons": ["tabs/0", "tabs/1"],
//     "transButtons": ["tabs/0", "tabs/1"], "txtButtons": ["tabs/0/label", "tabs/1/label"],
//     "cTextNormal": "#FFFFFF", "cTextSelected": "#2A1E17", "timeChange": 0.2 }

#include "framework/INimbSlideItem.h"
#include "framework/NimbBannerSlide.h"
#include "framework/NimbButton.h"
#include "framework/NimbButtonSlide.h"
#include "framework/detail/TemplateLinks.h"

namespace zavrik::detail {
namespace {
using json = nlohmann::json;

// Reads a list of colours. A missing key gives an empty list, while a key that is present but not
// a list, null included, is reported through ctx.Fail.
std::vector<Color> Colors(TemplateContext& ctx, const json& j, const char* key) {
    std::vector<Color> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) ctx.Fail(key, "expected a list of colours");
    // ColorField reads a field by its key, so each entry is wrapped in an object of its own:
    // "#FFFFFF" in "colorTextAll" is passed as {"colorTextAll": "#FFFFFF"}. List entries thus go
    // through the same reader as single colours.
    for (const json& c : j[key]) out.push_back(ctx.ColorField(json{{key, c}}, key, Color::White()));
    return out;
}

// Reads a list of texts by the same rules as Colors: a missing key gives an empty list, and a
// value of the wrong kind is reported under the key.
std::vector<std::string> Strings(TemplateContext& ctx, const json& j, const char* key) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) ctx.Fail(key, "expected a list of texts");
    for (const json& s : j[key]) {
        // Checked entry by entry, because get<std::string> throws a JSON type error on a number or
        // an object.
        if (!s.is_string()) ctx.Fail(key, "expected a list of texts");
        out.push_back(s.get<std::string>());
    }
    return out;
}

}  // namespace

// Registers one factory for each template type name. A factory adds its component to the given
// object, fills it from the JSON and returns it.
void RegisterSlideTemplates() {
    auto reg = [](const char* type, UiTemplates::Factory f) {
        UiTemplates::RegisterComponent(type, std::move(f));
    };
    reg("NimbButton", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbButton>();
        // Link and LinkList are handed the component's field itself, whereas Colors and Strings
        // return a new list that replaces the field, so a key left out empties it.
        LinkList(ctx, j, "imageAll", c->imageAll);
        LinkList(ctx, j, "textAll", c->textAll);
        LinkList(ctx, j, "outlineTextAll", c->outlineTextAll);
        c->colorImageAll = Colors(ctx, j, "colorImageAll");
        c->spriteImageAll = Strings(ctx, j, "spriteImageAll");
        c->colorTextAll = Colors(ctx, j, "colorTextAll");
        c->valueTextAll = Strings(ctx, j, "valueTextAll");
        c->colorOutlineTextAll = Colors(ctx, j, "colorOutlineTextAll");
        LinkList(ctx, j, "goActives", c->goActives);
        LinkList(ctx, j, "goInActives", c->goInActives);
        return c;
    });
    reg("NimbBannerSlide", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbBannerSlide>();
        Link(ctx, j, "nimbHandAction", c->nimbHandAction);
        Link(ctx, j, "imgBannerFakeTop", c->imgBannerFakeTop);
        Link(ctx, j, "imgBannerFakeBottom", c->imgBannerFakeBottom);
        LinkList(ctx, j, "imgBanners", c->imgBanners);
        LinkList(ctx, j, "btDots", c->btDots);
        LinkList(ctx, j, "goLoadings", c->goLoadings);
        Link(ctx, j, "goImgBanner", c->goImgBanner);
        // The component's current value goes in as the fallback, so the defaults stay in the
        // component's class and are not repeated here.
        c->width = ctx.Float(j, "width", c->width);
        c->timeMove = ctx.Float(j, "timeMove", c->timeMove);
        c->countDownDefault = ctx.Float(j, "countDownDefault", c->countDownDefault);
        c->delayFirst = ctx.Float(j, "delayFirst", c->delayFirst);
        return c;
    });
    reg("NimbButtonSlide", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
        auto* c = g.AddComponent<NimbButtonSlide>();
        Link(ctx, j, "goSelected", c->goSelected);
        LinkList(ctx, j, "buttons", c->buttons);
        LinkList(ctx, j, "transButtons", c->transButtons);
        LinkList(ctx, j, "txtButtons", c->txtButtons);
        c->cTextNormal = ctx.ColorField(j, "cTextNormal", c->cTextNormal);
        c->cTextSelected = ctx.ColorField(j, "cTextSelected", c->cTextSelected);
        c->timeChange = ctx.Float(j, "timeChange", c->timeChange);
        // The sample at the top names no scale keys, so for it these three readers get the
        // component's own values as fallback.
        c->scaleSelected = ctx.Bool(j, "scaleSelected", c->scaleSelected);
        c->scaleTarget = ctx.Float(j, "scaleTarget", c->scaleTarget);
        c->scaleTime = ctx.Float(j, "scaleTime", c->scaleTime);
        return c;
    });
}

}  // namespace zavrik::detail
