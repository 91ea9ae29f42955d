/*
 * Floats a short text such as a damage number over the field and returns it to its pool when its
 * object is disabled. Spawn borrows an object, sets the colour and calls Show, which composes the
 * text and resets the age and alpha left from its last use. Draw then derives rise, size and
 * opacity from those two values.
 */
#include "battle/UITextDamage.h"

#include <charconv>
#include <cmath>

#include "battle/AutoAlpha.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

// prefix + value rounded to a whole number + suffix, in `out`'s own memory.
void Compose(std::string& out, const char* prefix, double value, const char* suffix) {
    // A 64-bit whole number needs at most 20 characters with its sign, so the conversion always
    // fits.
    char digits[32];
    double r = std::isfinite(value) ? std::round(value) : 0;
    auto res = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(r));
    out.assign(prefix);
    out.append(digits, res.ptr);
    out.append(suffix);
}

}  // namespace

void UITextDamage::Show(Trigger trigger, const char* prefix, double value, const char* suffix, Vec3 pos) {
    TextRun& run = trigger == Trigger::Crit ? txtCrit : txtNormal;
    Compose(run.text, prefix, value, suffix);
    gameObject()->transform().SetPosition(pos);
    age_ = 0;
    alpha_ = 1;
    anim = trigger;
    // A text that is already active is not activated again, so its fade is restarted directly.
    if (!gameObject()->activeSelf())
        gameObject()->SetActive(true);
    else if (auto* fade = gameObject()->GetComponent<AutoAlpha>())
        fade->Restart();
}

UITextDamage* UITextDamage::Spawn(NimbObjectPoolManager& pool, Trigger trigger, const char* prefix,
                                  double value, const char* suffix, Color color, Vec3 pos) {
    GameObject* g = pool.BorrowObject();
    auto* t = g ? g->GetComponent<UITextDamage>() : nullptr;
    // Null when the pool gives no object or the object has no UITextDamage; callers must allow for
    // it.
    if (!t) return nullptr;
    (trigger == Trigger::Crit ? t->txtCrit : t->txtNormal).color = color;
    t->Show(trigger, prefix, value, suffix, pos);
    return t;
}

void UITextDamage::OnDisable() {
    world().RemoveDrawable(this);
    // Faded out: back to the pool (a give-back by the pool itself has already marked it).
    if (auto* item = gameObject()->GetComponent<NimbObjectPoolItem>(); item && item->isUsing)
        item->GiveBack();
}

void UITextDamage::Draw(DrawList& list, const Camera& camera) {
    if (anim == Trigger::None || alpha_ <= 0) return;
    bool crit = anim == Trigger::Crit;
    float k = riseSeconds > 0 ? Clamp01(age_ / riseSeconds) : 1;
    // Rises quickly, then slows; a crit pops in big and settles.
    float up = rise * (1 - (1 - k) * (1 - k));
    // The pop falls from 1.4 at age 0 through 1.2 at 0.075 s to 1 at 0.15 s.
    float pop = crit ? 1 + 0.4f * std::max(0.0f, 1 - age_ / 0.15f) : 1;
    float ppu = camera.PixelsPerUnit();
    Vec2 c = camera.WorldToScreenPoint(gameObject()->transform().position() + Vec3{0, 0, up});
    float size = fontSize * ppu * (crit ? 1.35f : 1) * pop;
    TextRun& run = crit ? txtCrit : txtNormal;
    run.fontSize = size;
    run.bold = true;
    run.outline = Color(0.12f, 0.08f, 0.05f, alpha_);
    run.width = size * 8;
    run.height = size * 1.4f;
    run.x = c.x - 0.5f * run.width;
    run.y = c.y - 0.5f * run.height;
    float baseAlpha = run.color.a;
    run.color.a = baseAlpha * alpha_;
    // The depth base lies above the 100000 of the hit-point bars, so texts cover them.
    list.AddText(0, 200000 + c.y, run);
    // The run keeps its colour between frames; without restoring the alpha, the fade would
    // multiply again on every draw.
    run.color.a = baseAlpha;
}

}  // namespace zavrik
