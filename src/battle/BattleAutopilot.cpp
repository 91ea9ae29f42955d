#include "battle/BattleAutopilot.h"

#include <cmath>

#include "battle/DinoEnemy.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "framework/NimbLayerController.h"
#include "services/NimbObjectPoolManager.h"
#include "ui/RectTransform.h"

namespace zavrik {

void BattleAutopilot::Update() {
    GamePlayController* gc = world().Find<GamePlayController>();
    if (!gc || !gc->Ready() || finished_) return;
    // An advertisement on screen is watched to its end, then closed.
    if (NimbLayerController* lc = NimbLayerController::Instance(); lc && lc->GetLayer("LAdsSimulated")) {
        Release();
        adWait_ += time().unscaledDeltaTime;
        if (adWait_ >= answerDelay && Press("LAdsSimulated", "btClose")) adWait_ = 0;
        return;
    }
    adWait_ = 0;
    if (gc->CurrentPrompt()) {
        Release();
        AnswerPrompts(*gc);
        return;
    }
    waited_ = 0;
    screenPrompt_ = nullptr;
    if (!started_) {
        started_ = true;
        gc->PrepareGame(false);
        return;
    }
    // Back on the title after a run: the next one starts from its button.
    if (!gc->isPlaying && keepPlaying) {
        titleWait_ += time().unscaledDeltaTime;
        if (titleWait_ >= answerDelay && Press("LTitleStart", "btPlay")) titleWait_ = 0;
    }
    if (gc->isPlaying)
        Steer(*gc);
    else
        Release();
}

void BattleAutopilot::AnswerPrompts(GamePlayController& gc) {
    waited_ += time().unscaledDeltaTime;
    if (waited_ < answerDelay) return;
    const RunPrompt& p = *gc.CurrentPrompt();
    if (AnswerOnScreen(gc, p)) return;
    waited_ = 0;
    switch (p.kind) {
        case PromptKind::Breakthrough:
            gc.AnswerPrompt(random_.Value() < jumpChance);
            break;
        case PromptKind::GameOver:
            gc.AnswerPrompt(p.reviveCount < maxRevives);
            break;
        case PromptKind::BonusSelect:
            gc.AnswerPrompt(false);
            break;
        case PromptKind::GoodJob:
            ++runsEnded_;
            if (!keepPlaying) finished_ = true;
            gc.AnswerPrompt(keepPlaying);
            break;
        default:
            gc.AnswerPrompt(true);
            break;
    }
}

bool BattleAutopilot::Press(const std::string& layer, const std::string& button) {
    NimbLayerController* lc = NimbLayerController::Instance();
    NimbLayer* screen = lc ? lc->GetLayer(layer) : nullptr;
    GameObject* target = screen ? screen->gameObject()->FindDeep(button) : nullptr;
    if (!target || !target->activeInHierarchy()) return false;
    auto* rt = target->GetComponent<RectTransform>();
    if (!rt) return false;
    Vec2 at = rt->ScreenCenter();
    world().input().Push({PointerEvent::Type::Down, 0, at});
    world().input().Push({PointerEvent::Type::Up, 0, at});
    return true;
}

bool BattleAutopilot::AnswerOnScreen(GamePlayController& gc, const RunPrompt& p) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (!lc || !lc->GetLayer(p.layer)) return false;
    constexpr float kRetrySeconds = 15;  // longer than a rewarded video
    if (screenPrompt_ != &p || screenKind_ != p.kind) {
        screenPrompt_ = &p;
        screenKind_ = p.kind;
        presses_ = 0;
        sincePress_ = 0;
        switch (p.kind) {
            case PromptKind::Breakthrough:
                decline_ = "btClose";
                accept_ = random_.Value() < jumpChance ? "btOk" : decline_;
                break;
            case PromptKind::GameOver:
                decline_ = p.reviveCount < gc.remote().reviveMax ? "btNoThank" : "btReplay";
                accept_ = p.reviveCount < maxRevives ? "btRevive" : decline_;
                break;
            case PromptKind::GoodJob:
                accept_ = decline_ = "btClose";
                break;
            default:
                accept_ = decline_ = "btClose";
                break;
        }
    }
    sincePress_ += time().unscaledDeltaTime;
    if (presses_ > 0 && sincePress_ < kRetrySeconds) return true;
    const std::string& button = presses_ == 0 ? accept_ : decline_;
    if (Press(p.layer, button)) {
        ++presses_;
        sincePress_ = 0;
        waited_ = 0;
        if (p.kind == PromptKind::GoodJob && presses_ == 1) {
            ++runsEnded_;
            if (!keepPlaying) finished_ = true;
        }
    }
    return true;
}

void BattleAutopilot::Release() {
    if (!down_) return;
    down_ = false;
    world().input().Push({PointerEvent::Type::Up, 0, world().input().PointerPosition()});
}

void BattleAutopilot::Steer(GamePlayController& gc) {
    DinoMe* me = gc.dinoMe();
    if (!me || !me->isLive) return;
    const Camera& cam = world().camera();
    Vec3 p = me->gameObject()->transform().position();
    if (!down_) {
        down_ = true;
        world().input().Push({PointerEvent::Type::Down, 0, cam.WorldToScreenPoint(p)});
        return;
    }
    glance_ -= time().deltaTime;
    if (glance_ <= 0) {
        glance_ = 0.5f;
        careless_ = random_.Value() < carelessChance;
    }
    Vec3 force{};
    float bestFood = 1e9f;
    Vec3 food{};
    for (DinoEnemy* e : gc.enemies) {
        if (!e->isLive) continue;
        Vec3 d = e->gameObject()->transform().position() - p;
        d.y = 0;
        float dist = d.Length();
        if (e->level <= me->level || me->isLevelMax) {
            if (dist < bestFood) bestFood = dist, food = d;
        } else if (!careless_ && dist < dangerRadius) {
            float push = (dangerRadius - dist) / dangerRadius;
            force -= d.Normalized() * (4 * push);
        }
    }
    // Coins are worth a detour when no meal is close.
    for (NimbObjectPoolItem* item : gc._goldPool->pool) {
        if (!item->isUsing || !item->gameObject()->activeInHierarchy()) continue;
        Vec3 d = item->gameObject()->transform().position() - p;
        d.y = 0;
        float dist = d.Length() * 1.5f;
        if (dist < bestFood) bestFood = dist, food = d;
    }
    if (bestFood < 1e9f) force += food.Normalized() * 1.5f;
    // Drift back toward the middle, and a little seeded wander so no two runs are alike.
    force += Vec3{-p.x, 0, -p.z} * 0.05f;
    force += Vec3{random_.Range(-0.3f, 0.3f), 0, random_.Range(-0.3f, 0.3f)};
    float len = force.Length();
    if (len < 1e-4f) return;
    float step = fingerSpeed * time().deltaTime;
    if (bestFood < step) step = bestFood;
    Vec3 target = p + force * (step / len);
    world().input().Push({PointerEvent::Type::Move, 0, cam.WorldToScreenPoint(target)});
}

}  // namespace zavrik
