/*
 * Plays the game by queueing pointer events. An update deals with the first thing that applies: a
 * simulated ad, an open prompt, the start of the first run, a screen between runs, and last the
 * steering. Prompts are pressed on their screen when it is open and answered directly through the
 * controller when it is not. Steering and presses share pointer 0, so Release lifts the steering
 * finger before a press. Chance decisions draw from random_, so adding or moving a draw changes
 * the decisions after it.
 */
#include "battle/BattleAutopilot.h"

#include <algorithm>
#include <cmath>

#include "battle/DinoEnemy.h"
#include "battle/DinoMax1.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/MeteoFrenzyController.h"
#include "battle/MeteoItem.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "battle/PromptAnswerLog.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/LAdsSimulated.h"
#include "services/NimbObjectPoolManager.h"
#include "ui/RectTransform.h"

namespace zavrik {

void BattleAutopilot::Update() {
    GamePlayController* gc = world().Find<GamePlayController>();
    if (!gc || !gc->Ready() || finished_) return;
    // In this mode it only steers: prompts, menus and ads are left to someone else, and the finger
    // is lifted while one of them holds up play.
    if (!answerPrompts) {
        if (gc->isPlaying && !gc->CurrentPrompt() && !AdShowing())
            Steer(*gc);
        else
            Release();
        return;
    }
    if (WatchAd()) return;
    if (gc->CurrentPrompt()) {
        // An open prompt proves that a run is under way, so the start from the menu is skipped.
        started_ = true;
        Release();
        AnswerPrompts(*gc);
        return;
    }
    // With no prompt open the wait starts over, so the next prompt gets the full answerDelay, and
    // its buttons are chosen afresh.
    waited_ = 0;
    screenPrompt_ = 0;
    if (gc->isPlaying) started_ = true;
    if (!started_) {
        // The first run starts from the main menu's button when the menu shows (pressed again
        // until the run is prepared: a press during the menu's opening reaches nothing).
        NimbLayerController* lc = NimbLayerController::Instance();
        if (lc && lc->GetLayer("LMainMenu")) {
            menuWait_ += time().unscaledDeltaTime;
            // The daily reward is collected first when it is open; the start button gets its turn
            // once that layer is gone.
            const bool daily = lc->GetLayer("LDailyReward") != nullptr;
            if (menuWait_ >= 0.5f &&
                Press(daily ? "LDailyReward" : "LMainMenu", daily ? "btCollect" : "btStart"))
                menuWait_ = 0;
            return;
        }
        // No main menu is open, so the run is prepared directly.
        started_ = true;
        gc->PrepareGame(false);
        return;
    }
    if (BetweenRuns(*gc)) return;
    // Back at the main menu after a run: the next one starts from its start button, or at once when
    // the game shows no menu.
    if (!gc->isPlaying && keepPlaying) {
        menuWait_ += time().unscaledDeltaTime;
        NimbLayerController* lc = NimbLayerController::Instance();
        if (menuWait_ >= answerDelay && lc && lc->GetLayer("LMainMenu")) {
            if (Press("LMainMenu", "btStart")) menuWait_ = 0;
        } else if (menuWait_ >= answerDelay) {
            menuWait_ = 0;
            gc->PrepareGame(false);
            return;
        }
    }
    if (gc->isPlaying)
        Steer(*gc);
    else
        Release();
}

// Needs an open prompt. Time adds up over the updates until answerDelay is reached, then the
// prompt's screen is tried before the direct answer.
void BattleAutopilot::AnswerPrompts(GamePlayController& gc) {
    waited_ += time().unscaledDeltaTime;
    if (waited_ < answerDelay) return;
    const RunPrompt& p = *gc.CurrentPrompt();
    if (AnswerOnScreen(gc, p)) return;
    waited_ = 0;
    bool yes = true;
    switch (p.kind) {
        case PromptKind::Breakthrough:
            yes = random_.Value() < jumpChance;
            break;
        case PromptKind::GameOver:
            // With maxRevives 2, the prompts with reviveCount 0 and 1 are accepted and the one
            // with 2 is declined.
            yes = p.reviveCount < maxRevives;
            break;
        case PromptKind::BonusSelect:
            yes = false;
            break;
        case PromptKind::GoodJob:
            ++runsEnded_;
            // finished_ makes Update return at once from the next frame on.
            if (!keepPlaying) finished_ = true;
            yes = keepPlaying;
            break;
        default:
            break;
    }
    // Logged before the answer is given: `p` refers to the controller's prompt, which the answer
    // may replace.
    if (auto* log = world().Find<PromptAnswerLog>()) log->Answered(p.serial, yes);
    gc.AnswerPrompt(yes);
}

// Queues a down and an up at the button's centre. True means that the events were queued, not that
// the button reacted; false means that the layer, the button or its rectangle was missing or the
// button inactive, and the caller may try again.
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

// False when the prompt's layer is not open, which sends the caller to the direct answer. True
// means that the screen has it in hand, even while waiting.
bool BattleAutopilot::AnswerOnScreen(GamePlayController& gc, const RunPrompt& p) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (!lc || !lc->GetLayer(p.layer)) return false;
    constexpr float kRetrySeconds = 15;  // longer than a rewarded video
    // The buttons are chosen once per prompt and kept; choosing on every update would draw random
    // numbers each time and could change the decision.
    if (screenPrompt_ != p.serial || screenKind_ != p.kind) {
        screenPrompt_ = p.serial;
        screenKind_ = p.kind;
        presses_ = 0;
        sincePress_ = 0;
        switch (p.kind) {
            case PromptKind::Breakthrough:
                decline_ = "btClose";
                accept_ = random_.Value() < jumpChance ? "btOk" : decline_;
                break;
            case PromptKind::GameOver:
                // The decline button depends on the revives left: with reviveMax 1 it is btNoThank
                // at reviveCount 0 and btReplay at 1.
                decline_ = p.reviveCount < gc.remote().reviveMax ? "btNoThank" : "btReplay";
                accept_ = p.reviveCount < maxRevives ? "btRevive" : decline_;
                break;
            case PromptKind::GoodJob:
                accept_ = decline_ = "btClose";
                break;
            case PromptKind::LuckySpin:
                decline_ = "btNoThank";
                accept_ = random_.Value() < spinChance ? "btSpin" : decline_;
                break;
            case PromptKind::UnlockChar: {  // takes a completed character, else plays on
                const DatabaseController* db = world().Find<DatabaseController>();
                const UserSkin* s = db ? db->_user.GetUserSkinById(p.charId) : nullptr;
                accept_ = decline_ = s && s->percent >= 100 ? "btUnlock" : "btNoThank";
                break;
            }
            default:
                accept_ = decline_ = "btClose";
                break;
        }
    }
    sincePress_ += time().unscaledDeltaTime;
    // The first press goes out at once, since answerDelay has already passed. If the prompt is
    // still open 15 seconds later, the decline button is pressed instead.
    if (presses_ > 0 && sincePress_ < kRetrySeconds) return true;
    const std::string& button = presses_ == 0 ? accept_ : decline_;
    if (Press(p.layer, button)) {
        // Counted only when the press was queued, so a button that is not active yet is tried
        // again on the next update.
        ++presses_;
        sincePress_ = 0;
        waited_ = 0;
        // Later presses on the same prompt must not count the run a second time.
        if (p.kind == PromptKind::GoodJob && presses_ == 1) {
            ++runsEnded_;
            if (!keepPlaying) finished_ = true;
        }
    }
    return true;
}

// True means that a screen is being handled or waited on and Update must stop there; false lets it
// go on.
bool BattleAutopilot::BetweenRuns(GamePlayController& gc) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (gc.isPlaying || !lc) return false;
    const char* layer = nullptr;
    // The login reward opens over the menu by itself: closed before the menu's start is pressed.
    for (const char* name : {"LLevelStart", "LRank", "LDailyReward", "LMainMenu"})
        if (lc->GetLayer(name)) {
            layer = name;
            break;
        }
    // Without keepPlaying the main menu is left alone, so no new run starts. Clearing the name
    // makes a layer that opens again count as new.
    if (!layer || (!keepPlaying && std::string(layer) == "LMainMenu")) {
        betweenLayer_.clear();
        return false;
    }
    // The choice is made when the layer changes and then kept, as in AnswerOnScreen.
    if (betweenLayer_ != layer) {
        betweenLayer_ = layer;
        betweenPresses_ = 0;
        betweenWait_ = 0;
        if (betweenLayer_ == "LLevelStart") {
            betweenDecline_ = "btClose";
            betweenAccept_ = random_.Value() < levelStartChance ? "btOk" : betweenDecline_;
        } else if (betweenLayer_ == "LRank") {
            const bool menu = world().resources().Resolve(lc->path + "/LMainMenu", {".json"}).has_value();
            betweenDecline_ = "btReset";
            // btHome is chosen only when a main menu layout exists to go home to. Without one no
            // random number is drawn either.
            betweenAccept_ = menu && random_.Value() < homeChance ? "btHome" : betweenDecline_;
        } else if (betweenLayer_ == "LDailyReward") {
            betweenAccept_ = betweenDecline_ = "btCollect";
        } else {
            betweenAccept_ = betweenDecline_ = "btStart";
        }
    }
    // A press that changes nothing (no video to watch) is followed by the other button.
    constexpr float kRetrySeconds = 15;
    betweenWait_ += time().unscaledDeltaTime;
    if (betweenWait_ < (betweenPresses_ == 0 ? answerDelay : kRetrySeconds)) return true;
    if (Press(layer, betweenPresses_ == 0 ? betweenAccept_ : betweenDecline_)) {
        ++betweenPresses_;
        betweenWait_ = 0;
    }
    return true;
}

void BattleAutopilot::Release() {
    // Without a steering finger down there is nothing to lift, and no stray up event is sent.
    if (!down_) return;
    down_ = false;
    world().input().Push({PointerEvent::Type::Up, 0, world().input().PointerPosition()});
}

// Adds up pushes and pulls on the field's plane and moves the finger a step in the resulting
// direction.
void BattleAutopilot::Steer(GamePlayController& gc) {
    DinoMe* me = gc.dinoMe();
    if (!me || !me->isLive) return;
    const Camera& cam = world().camera();
    Vec3 p = me->gameObject()->transform().position();
    if (!down_) {
        down_ = true;
        world().input().Push({PointerEvent::Type::Down, 0, cam.WorldToScreenPoint(p)});
        // The first update only puts the finger on the dinosaur; moves begin with the next one.
        return;
    }
    if (TapBonus(gc)) return;
    glance_ -= time().deltaTime;
    if (glance_ <= 0) {
        glance_ = 0.5f;
        // Drawn every half second of game time rather than every frame, so a lapse of attention
        // lasts long enough to matter.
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
        // Enemies up to the player's own level are food, and at the top level so is every live
        // one. Only the nearest pulls, while every stronger one in range pushes.
        if (e->level <= me->level || me->isLevelMax) {
            if (dist < bestFood) bestFood = dist, food = d;
        } else if (!careless_ && dist < dangerRadius) {
            // Grows from 0 at the radius to 1 at contact: with dangerRadius 4, an enemy 1 away
            // gives 0.75 and so a force of 3.
            float push = (dangerRadius - dist) / dangerRadius;
            force -= d.Normalized() * (4 * push);
        }
    }
    // Coins are worth a detour when no meal is close.
    for (NimbObjectPoolItem* item : gc._goldPool->pool) {
        if (!item->isUsing || !item->gameObject()->activeInHierarchy()) continue;
        Vec3 d = item->gameObject()->transform().position() - p;
        d.y = 0;
        // A coin counts as half as far again: at distance 2 it ranks as 3 and loses to an enemy at
        // 2.9.
        float dist = d.Length() * 1.5f;
        if (dist < bestFood) bestFood = dist, food = d;
    }
    DinoMax1* boss = gc._dinoMaxFrenzyControl;
    if (boss && boss->isLive && me->isLevelMax) {
        Vec3 d = boss->gameObject()->transform().position() - p;
        d.y = 0;
        // At the top level a live boss becomes the target even when other food is nearer.
        bestFood = std::min(bestFood, d.Length()), food = d;
    }
    // The starting value of 1e9 means that nothing was found. Otherwise the pull is the same at
    // any distance.
    if (bestFood < 1e9f) force += food.Normalized() * 1.5f;
    // Meteors and the boss are never overlooked.
    force += Hazards(gc, p);
    // Drift back toward the middle, and a little seeded wander so no two runs are alike.
    force += Vec3{-p.x, 0, -p.z} * 0.05f;
    force += Vec3{random_.Range(-0.3f, 0.3f), 0, random_.Range(-0.3f, 0.3f)};
    float len = force.Length();
    // The forces cancel out, so there is no direction to take and the division below would blow
    // up.
    if (len < 1e-4f) return;
    float step = fingerSpeed * time().deltaTime;
    // Shortens the step for close food: at speed 10 and a 0.02 s frame the step is 0.2, but an
    // enemy 0.1 away makes it 0.1.
    if (bestFood < step) step = bestFood;
    // The force gives only the direction; its strength does not make the finger faster.
    Vec3 target = p + force * (step / len);
    world().input().Push({PointerEvent::Type::Move, 0, cam.WorldToScreenPoint(target)});
}

Vec3 BattleAutopilot::Hazards(GamePlayController& gc, Vec3 p) const {
    Vec3 force{};
    auto away = [&](Vec3 from, float radius, float strength) {
        Vec3 d = p - from;
        d.y = 0;
        float dist = d.Length();
        if (dist >= radius) return;
        // Right on top of it: step aside toward the middle of the field.
        Vec3 dir = dist > 1e-3f ? d * (1 / dist) : Vec3{p.x > 0 ? -1.0f : 1.0f, 0, 0};
        // Falls off evenly towards the edge: strength 9 and radius 2 give 4.5 at distance 1.
        force += dir * (strength * (radius - dist) / radius);
    };
    if (MeteoFrenzyController* mc = gc._meteoControl; mc && mc->meteorPool)
        for (NimbObjectPoolItem* item : mc->meteorPool->pool) {
            if (!item->isUsing || !item->gameObject()->activeInHierarchy()) continue;
            auto* m = item->gameObject()->GetComponent<MeteoItem>();
            // A meteor still counts while it falls; once landed, it counts until its timeEnd has
            // run out.
            if (!m || (m->Landed() && m->timeEnd <= 0)) continue;
            away(item->gameObject()->transform().position(), meteorRadius, 9);
        }
    DinoMax1* boss = gc._dinoMaxFrenzyControl;
    DinoMe* me = gc.dinoMe();
    // At the top level the boss is prey in Steer, so it must not push here.
    if (boss && boss->isLive && me && !me->isLevelMax) {
        Vec3 b = boss->gameObject()->transform().position();
        away(b, bossRadius, 9);
        // Out of the line of its charge: sideways from the way it aims or runs.
        if (boss->curState == DinoMaxState::PREATK || boss->curState == DinoMaxState::ATK) {
            Vec3 dir = boss->direction;
            Vec3 rel = p - b;
            rel.y = 0;
            // The distance ahead of the boss along its charge, with direction taken as a unit
            // vector. Zero or less means that the player is not in front of it.
            float along = rel.x * dir.x + rel.z * dir.z;
            if (along > 0) {
                // What remains is the sideways offset. With direction (0, 0, 1) and rel (0.6, 0,
                // 5), along is 5 and off is 0.6, so the push is 6 * 1.2 / 1.8 = 4 along x.
                Vec3 side = rel - dir * along;
                float off = side.Length();
                if (off < 1.8f) {
                    // Exactly on the line there is no side to prefer, so a perpendicular of the
                    // direction is used.
                    Vec3 n = off > 1e-3f ? side * (1 / off) : Vec3{-dir.z, 0, dir.x};
                    force += n * (6 * (1.8f - off) / 1.8f);
                }
            }
        }
    }
    return force;
}

bool BattleAutopilot::AdShowing() const {
    NimbLayerController* lc = NimbLayerController::Instance();
    auto* ad = lc ? lc->GetLayer<Tovra::LAdsSimulated>() : nullptr;
    return ad && ad->gameObject()->activeInHierarchy();
}

// True for as long as the ad shows, which keeps Update from doing anything else, even before the
// ad can be closed.
bool BattleAutopilot::WatchAd() {
    if (!AdShowing()) return false;
    auto* ad = NimbLayerController::Instance()->GetLayer<Tovra::LAdsSimulated>();
    Release();
    Button* close = ad->btClose;
    if (!ad->Watched() || !close || !close->gameObject()->activeInHierarchy()) return true;
    // Shares waited_ with the prompts, and resets it before pressing, so a prompt after the ad
    // waits its full delay.
    waited_ += time().unscaledDeltaTime;
    if (waited_ < answerDelay) return true;
    waited_ = 0;
    if (auto* rt = close->gameObject()->GetComponent<RectTransform>()) {
        Vec2 p = rt->ScreenCenter();
        world().input().Push({PointerEvent::Type::Down, 0, p});
        world().input().Push({PointerEvent::Type::Up, 0, p});
    }
    return true;
}

bool BattleAutopilot::TapBonus(GamePlayController& gc) {
    for (BonusItem* b : gc.bonusItems) {
        if (!b->gameObject()->activeInHierarchy() || !b->dataBonus) continue;
        // The chance is drawn once per bonus. One that was already decided on leaves the update to
        // the steering.
        if (bonusSeen_ == b) return false;
        bonusSeen_ = b;
        if (random_.Value() >= tapChance) return false;
        // A tap is a press of its own: lift the steering finger, tap, press on the dino again later.
        Release();
        Vec3 pos = b->gameObject()->transform().position();
        Vec2 screen = world().camera().WorldToScreenPoint(pos + Vec3{0, 0, pos.y});
        world().input().Push({PointerEvent::Type::Down, 0, screen});
        world().input().Push({PointerEvent::Type::Up, 0, screen});
        // Steer stops for this update, and its next one presses on the dinosaur again.
        return true;
    }
    // No usable bonus is showing, so the same object gets a new draw when it appears again.
    bonusSeen_ = nullptr;
    return false;
}

}  // namespace zavrik
