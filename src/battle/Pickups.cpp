/*
 * Draws, moves and times the pickups and effects of the field. Coins and death effects run a timer
 * and hand themselves back to their pool, while experience and bonuses travel on tweens tied to
 * their object, which are cancelled when the item is switched off or cleared. Coins flying to the
 * counter are not objects at all but records of FlyItemController, moved in screen pixels.
 */
#include "battle/Pickups.h"

#include <algorithm>

#include "battle/GameConfig.h"
#include "battle/GamePlayController.h"
#include "engine/Render.h"
#include "services/NimbAudioController.h"
#include "services/NimbObjectPoolManager.h"
#include "ui/UiSprites.h"

namespace zavrik {

void FieldSprite::Draw(DrawList& list, const Camera& camera) {
    Transform& t = gameObject()->transform();
    Vec3 pos = t.position();
    float s = size * std::fabs(t.lossyScale().x) * camera.PixelsPerUnit();
    // The height above the ground lifts the picture up the screen.
    Vec2 screen = camera.WorldToScreenPoint(pos + Vec3{0, 0, pos.y});
    // Without a picture the item is still drawn, as a plain yellow square.
    const Sprite* spr = sprite.empty() ? nullptr : world().Get<UiSprites>().Find(sprite);
    list.AddQuad(0, screen.y - 1, spr, screen.x - s / 2, screen.y - s / 2, s, s,
                 spr ? Color::White() : Color(1.0f, 0.82f, 0.25f));
}

// ---- coins ----

void GoldItem::OnEnable() {
    // A pooled coin is switched on again for each use, so its time on the field starts afresh
    // here.
    FieldSprite::OnEnable();
    shown_.Start(time());
}

void GoldItem::OnDisable() {
    FieldSprite::OnDisable();
    shown_.Stop();
}

void GoldItem::Update() {
    if (shown_.RunOut(time(), timeHide) && poolManager) poolManager->GiveBackObject(gameObject());
}

// Stops the timer first so that Update cannot give the coin back as well. The position is read
// before the coin returns to its pool, since the effect and the flying coin both start there.
void GoldItem::GetGold() {
    shown_.Stop();
    Vec3 pos = gameObject()->transform().position();
    if (auto* gc = world().Find<GamePlayController>()) {
        gc->FxGold(pos);
        if (FlyItemController* fly = gc->flyItems())
            fly->FlyGold(world().camera().WorldToScreenPoint(pos), 1, nullptr);
    }
    if (poolManager) poolManager->GiveBackObject(gameObject());
}

// ---- experience ----

Vec3 ExpItem::Parabola(Vec3 s, Vec3 e, float h, float v) {
    // `h` is the height of the arc over the straight line: with both ends at 0 and h = 2, v = 0.5
    // gives 4 * 2 * 0.25 = 2. The arc uses v unclamped, so an easing that overshoots 1 dips below
    // the end point while x and z stay on it.
    float c = Clamp01(v);
    Vec3 p = Vec3::Lerp(s, e, c);
    p.y = Lerp(s.y, e.y, c) + 4 * h * v * (1 - v);
    return p;
}

void ExpItem::MoveParabolGlobal(Vec3 vFrom, Vec3 vTo, Vec3 eulerTarget, float duration,
                                std::function<void()> callback, Ease moveType, float h) {
    GameObject* g = gameObject();
    // A new flight replaces a running one, otherwise two tweens would move the same object.
    if (isMoving) world().tweens().Cancel(g);
    isMoving = true;
    g->transform().SetPosition(vFrom);
    g->SetActive(true);
    // Half the height difference plus 0.8 and `h`: a drop from 2 to 0 with h = 0 gives 1.8.
    flight_.height = std::fabs(g->transform().position().y - vTo.y) * 0.5f + 0.8f + h;
    flight_.start = g->transform().localPosition();
    flight_.startScale = g->transform().localScale();
    flight_.startEuler = g->transform().localEulerAngles();
    flight_.endEuler = eulerTarget;
    // The tween writes local positions, so the world target is brought into the parent's space.
    flight_.end = g->parent() ? g->parent()->transform().InverseTransformPoint(vTo) : vTo;
    onArrive_ = std::move(callback);
    world()
        .tweens()
        .Value(g, 0, 1, duration)
        .SetEase(moveType)
        .SetOnUpdate([this](float v) {
            float c = Clamp01(v);
            Transform& t = gameObject()->transform();
            t.SetLocalPosition(Parabola(flight_.start, flight_.end, flight_.height, v));
            t.SetLocalScale(Vec3::Lerp(flight_.startScale, Vec3::One(), c));
            t.SetLocalEulerAngles(Vec3::Lerp(flight_.startEuler, flight_.endEuler, c));
        })
        .SetOnComplete([this] {
            isMoving = false;
            if (onArrive_) {
                // Moved out before the call, because the callback may start a new flight that
                // stores its own.
                auto arrive = std::move(onArrive_);
                onArrive_ = nullptr;
                arrive();
            }
        });
}

void ExpItem::OnDisable() {
    FieldSprite::OnDisable();
    // Keeps an old flight from moving the item after it went back to the pool and was lent again.
    world().tweens().Cancel(gameObject());
    isMoving = false;
}

// ---- effects ----

void FxDeadItem::OnEnable() {
    FieldSprite::OnEnable();
    age_ = 0;
    shown_.Start(time());
}

void FxDeadItem::OnDisable() {
    FieldSprite::OnDisable();
    shown_.Stop();
}

void FxDeadItem::Update() {
    age_ += time().deltaTime;
    if (shown_.RunOut(time(), timeHide) && manager) manager->GiveBackObject(gameObject());
}

void FxDeadItem::Draw(DrawList& list, const Camera& camera) {
    // Grows a little as it fades.
    float k = timeHide > 0 ? Clamp01(age_ / timeHide) : 1;
    // The size runs from 0.8 to 1.2 times the authored one over the effect's life. It is changed
    // only for the base class's drawing and then restored, or the growth would pile up from frame
    // to frame.
    float base = size;
    size = base * (0.8f + 0.4f * k);
    FieldSprite::Draw(list, camera);
    size = base;
}

// ---- bonus pickups ----

void BonusItem::Init(const DataBonusRate* data, Vec3 posStart, Vec3 posEnd, bool drop) {
    // Only the pointer is kept, so the table row must outlive the flight.
    dataBonus = data;
    isDrop = drop;
    GameObject* g = gameObject();
    g->transform().SetPosition(posStart);
    g->SetActive(true);
    // The time follows from the distance, so each bonus moves at the same speed however far it
    // goes.
    float seconds = Vec3::Distance(posStart, posEnd) / GameConfig::BONUS_MOVE_SPEED;
    world().tweens().Move(g, posEnd, seconds).SetOnComplete([this, g] {
        // Not taken: it waits as a button of the run screen.
        if (auto* gc = world().Find<GamePlayController>(); gc && dataBonus) gc->StoreBonus(*dataBonus);
        g->SetActive(false);
    });
}

void BonusItem::Clear() {
    GameObject* g = gameObject();
    if (!g->activeSelf()) return;
    // Cancelled before the object is switched off, so that a bonus already taken is not stored as
    // well when its path ends.
    world().tweens().Cancel(g);
    g->SetActive(false);
    dataBonus = nullptr;
}

// ---- flying coins ----

FlyItemController::FlyItem& FlyItemController::GetFlyItem() {
    for (auto& i : items_)
        if (!i->active) return *i;
    // Each record is allocated on its own, because running tweens hold its address and the vector
    // may move its elements as it grows.
    items_.push_back(std::make_unique<FlyItem>());
    return *items_.back();
}

size_t FlyItemController::FlyingCount() const {
    return size_t(std::count_if(items_.begin(), items_.end(), [](auto& i) { return i->active; }));
}

void FlyItemController::Fly(Vec2 start, Vec2 target, float delay, bool ignoreRandom,
                            std::function<void()> callback) {
    FlyItem* item = &GetFlyItem();
    item->active = true;
    item->pos = start;
    item->start = item->burst = start;
    item->target = target;
    item->callback = std::move(callback);
    if (!ignoreRandom) {
        // Scatters the coin by up to 55 pixels each way before it heads for the target, so that a
        // batch does not fly as one.
        item->burst = {start.x + world().random().Range(-55.0f, 55.0f),
                       start.y + world().random().Range(-55.0f, 55.0f)};
        world()
            .tweens()
            .Value(gameObject(), 0, 1, 0.35f)
            .SetDelay(delay)
            .SetIgnoreTimeScale()
            .SetOnUpdate([item](float v) { item->pos = item->start + (item->burst - item->start) * v; });
    }
    // Waits out the 0.35 s of the burst even when there is none, so a single coin rests that long
    // at its start and lands after 1.15 s. Real time is used, so coins keep flying while the
    // game's time is stopped.
    world()
        .tweens()
        .Value(gameObject(), 0, 1, 0.8f)
        .SetDelay(delay + 0.35f)
        .SetEase(Ease::InOutQuad)
        .SetIgnoreTimeScale()
        .SetOnUpdate([item](float v) { item->pos = item->burst + (item->target - item->burst) * v; })
        .SetOnComplete([item] {
            // The record is freed and its callback moved out before the callback runs, since that
            // may launch a coin which reuses this record.
            item->active = false;
            if (std::function<void()> done = std::move(item->callback)) done();
            if (auto* a = NimbAudioController::Instance()) a->PlaySound("sfx_coinCollect", false);
        });
}

void FlyItemController::FlyGold(Vec2 posStart, int number, std::function<void()> callback) {
    if (IGoldCounter* counter = world().Find<IGoldCounter>()) {
        transGold = counter->GoldIconScreenPoint();
        // Sized after the counter's icon, so the coins look the same at every window size.
        if (float size = counter->GoldIconScreenSize(); size > 0) iconSize = size * kIconShareOfCounter;
    }
    // Any number below 2, zero included, sends one coin without scatter.
    if (number < 2) {
        Fly(posStart, transGold, 0, true, callback);
        return;
    }
    // Larger batches leave faster: the last of 10 coins starts after 0.72 s, the last of 11 after
    // 0.4 s. Each coin carries the callback, so it runs once per coin.
    float step = number <= 10 ? 0.08f : 0.04f;
    for (int i = 0; i < number; ++i) Fly(posStart, transGold, step * float(i), false, callback);
}

void FlyItemController::Draw(DrawList& list, const Camera& /*camera*/) {
    const Sprite* spr = world().Get<UiSprites>().Find(sprite);
    for (auto& i : items_)
        if (i->active)
            list.AddQuad(0, 200000, spr, i->pos.x - iconSize / 2, i->pos.y - iconSize / 2, iconSize, iconSize,
                         spr ? Color::White() : Color(1.0f, 0.82f, 0.25f));
}

}  // namespace zavrik
