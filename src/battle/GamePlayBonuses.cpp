// The run's bonuses: the pickup schedule, taking a pickup (through a rewarded advertisement when it
// is taken at once), and the effects of every kind with the timed bonus's countdown.

#include <algorithm>
#include <cctype>

#include "battle/DinoEnemy.h"
#include "battle/DinoMe.h"
#include "battle/GameConfig.h"
#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "engine/Log.h"
#include "framework/NimbCameraShake.h"
#include "framework/NimbNotifyController.h"
#include "publisher/TovraAdsSdk.h"
#include "services/IAnalytics.h"
#include "services/NimbAudioController.h"

namespace zavrik {
namespace {

// Silent when there is no audio controller.
void Sound(const char* name) {
    if (auto* a = NimbAudioController::Instance()) a->PlaySound(name, false);
}

std::string KindName(BonusType t) {
    return std::string(BonusTypeName(t));
}

}  // namespace

// Advances two independent countdowns, one to the next pickup and one for the running timed bonus.
// Either is idle at zero or below.
void GamePlayController::BonusTick(float dt) {
    if (bonusTimeNext > 0) {
        bonusTimeNext -= dt;
        if (bonusTimeNext <= 0) CreateBonus();
    }
    // The last two seconds have their own branch, so BonusPreHide is called once, in the frame
    // that crosses 2. A bonus of 2 s or less goes straight to the second branch and gets no such
    // call.
    if (bonusTimeCur > 2) {
        bonusTimeCur -= dt;
        if (bonusTimeCur <= 2) _dinoMe->BonusPreHide();
        View().BonusUpdate(bonusTimeCur / bonusTime);
    } else if (bonusTimeCur > 0) {
        bonusTimeCur -= dt;
        if (bonusTimeCur <= 0) {
            EndBonus();
            _dinoMe->BonusHide();
        } else {
            View().BonusUpdate(bonusTimeCur / bonusTime);
        }
    }
}

void GamePlayController::CreateBonus() {
    Random& rnd = world().random();
    // The normal delay is set first; the paths below that cannot place a pickup replace it with 2
    // so that another try comes soon. Without a positive value BonusTick would stop creating
    // pickups.
    bonusTimeNext = rnd.Range(GameConfig::TIME_BONUS_MIN, GameConfig::TIME_BONUS_MAX);
    NimbRemoteConfig& rc = remote();
    bool drop = false;
    const DataBonusRate* bonus = nullptr;
    // A fixed bonus is used up by one attempt, even if the table has no row for it; the random
    // choice then takes over.
    if (fixedNextBonus != BonusType::NONE) {
        bonus = data_->GetBonusType(fixedNextBonus);
        fixedNextBonus = BonusType::NONE;
        drop = rc.bonusDrop;
    }
    if (!bonus) {
        if (rc.bonusDrop && rnd.Range(0.0f, 100.0f) < 10) drop = true;
        // The choice takes into account whether health is full and which bonus is running.
        bonus = data_->GetBonusType(_dinoMe->IsHpMax(), curBonusType, rnd);
        if (!bonus) {
            bonusTimeNext = 2;
            return;
        }
    }
    // Pickups are reused, so one of the right kind must be inactive. If all of them are out,
    // nothing is placed this time.
    auto it = std::find_if(bonusItems.begin(), bonusItems.end(), [&](BonusItem* b) {
        return b->bonusType == bonus->bonusType && !b->gameObject()->activeSelf();
    });
    if (it == bonusItems.end()) {
        bonusTimeNext = 2;
        return;
    }
    BonusItem* item = *it;
    // A drop without any drop positions falls through to the drifting kind.
    if (drop && !layout.dropPos.empty()) {
        Vec3 start = layout.dropPos[size_t(rnd.Range(0, int32_t(layout.dropPos.size())))];
        item->Init(bonus, start, {start.x, 0, layout.dropEndPos}, true);
        return;
    }
    if (goSpwamBonusPos.empty()) {
        bonusTimeNext = 2;
        return;
    }
    float r = rnd.Range(0.0f, 100.0f);
    Vec3 p = goSpwamBonusPos[size_t(rnd.Range(0, int32_t(goSpwamBonusPos.size())))]->transform().position();
    // The sign picks the side and the pickup crosses to the mirrored point: a spawn x of 4 runs
    // from 4 to -4 on a roll below 50, otherwise from -4 to 4.
    float s = r < 50 ? 1.0f : -1.0f;
    item->Init(bonus, {s * p.x, 0, p.z}, {-s * p.x, 0, p.z}, false);
}

// Puts the bonus among the view's offers instead of placing a pickup on the field.
void GamePlayController::CreateBonus(BonusType kind) {
    if (const DataBonusRate* b = data_->GetBonusType(kind)) View().AddBonusAd(*b);
}

void GamePlayController::EatBonus(BonusItem& item) {
    // The data is used before Clear, which ends the pickup's current use.
    if (item.dataBonus) EatBonus(*item.dataBonus);
    item.Clear();
}

void GamePlayController::RemoveBonus(BonusItem& item) {
    item.Clear();
}

void GamePlayController::EatBonus(const DataBonusRate& bonus) {
    try {
        EatBonus(bonus.bonusType, bonus.time);
        DatabaseController* db = Db();
        // After a timed bonus of which the player has none in stock, the stored offers and the
        // other timed pickups on the field are removed. Without a database the stock counts as
        // empty.
        if (bonus.time > 0 && (!db || db->GetItemCount(bonus.bonusType) <= 0)) {
            View().ClearBonusAd(false);
            for (BonusItem* b : bonusItems)
                if (b->gameObject()->activeSelf() && b->dataBonus && b->dataBonus->time > 0) b->Clear();
        }
    } catch (const std::exception& e) {
        // A failure is logged and the run goes on; whatever part of the bonus was applied by then
        // stays.
        log::Error("taking a bonus failed: {}", e.what());
    }
}

void GamePlayController::EatBonus(BonusType bonusType, float seconds) {
    if (seconds > 0) {
        // The running bonus must be undone while curBonusType still names it. If LEVEL_MAX
        // replaced EXP_X2 without this, expBonus would stay at 2 after both had ended. Instant
        // bonuses, with zero seconds, leave the running one untouched.
        if (bonusTimeCur > 0 && curBonusType != BonusType::NONE) {
            EndBonus();
            _dinoMe->BonusHide();
        }
        curBonusType = bonusType;
        bonusTime = bonusTimeCur = seconds;
        View().BonusShow(bonusType);
        View().BonusUpdate(1);
        _dinoMe->BonusShow(bonusType);
    }
    switch (bonusType) {
        case BonusType::HEART:
            Sound("sfx_reward");
            _dinoMe->BuffHPMax();
            break;
        case BonusType::LEVEL_MAX:
            Sound("sfx_dino");
            _dinoMe->SetLevelMax();
            break;
        case BonusType::EXP_X2:
            Sound("sfx_reward");
            expBonus = 2;
            break;
        case BonusType::IMMORTAL:
            Sound("sfx_reward");
            // The duration is handed over here; EndBonus has no step of its own for this kind.
            PlayerImmortal(seconds);
            break;
        case BonusType::BOOM: {
            double points = 0;
            int32_t count = 0;
            // EndGame hands each enemy back to this controller, which may change the enemies list,
            // so the loop walks a copy.
            std::vector<DinoEnemy*> living = enemies;
            for (auto it = living.rbegin(); it != living.rend(); ++it) {
                DinoEnemy* e = *it;
                if (!e->isLive) continue;
                // Points, kill count, effect and coin all need the enemy's level or position, so
                // they come before EndGame returns it to the pool.
                points += data_->GetEnemyPoint(e->level, 0);
                UpdateKill(e->level, 1);
                FxDie(e->gameObject()->transform().position());
                DropCoin(e);
                e->EndGame(true);
                ++count;
            }
            AddStreakCount(count);
            Sound("sfx_explosion_boom");
            for (int i = 0; i < 4; ++i) Sound("sfx_attackenemy");
            if (_cameraShake) _cameraShake->ShakeCamera();
            HapticController::Of(world()).VibrateOneHard();
            // The points of all enemies are added in one call after the field is cleared, so
            // gaining experience cannot interfere with the loop.
            ExpAdd(points);
            break;
        }
        default:
            break;
    }
}

// Undoes the running bonus by its kind, so curBonusType is reset last. The countdown is left
// alone: BonusTick has run it out, or EatBonus sets it anew right after.
void GamePlayController::EndBonus() {
    View().BonusClear();
    if (curBonusType == BonusType::EXP_X2) expBonus = 1;
    if (curBonusType == BonusType::LEVEL_MAX) _dinoMe->EndLevelMax();
    curBonusType = BonusType::NONE;
}

void GamePlayController::CheckClickBonus(Vec2 screen) {
    if (!isPlaying) return;
    const Camera& cam = world().camera();
    // The tap radius is 0.6 of the pickup's size in pixels: size 1 at 100 pixels per unit reaches
    // 60.
    float reach = scene.bonusSize * 0.6f * cam.PixelsPerUnit();
    for (BonusItem* b : bonusItems) {
        if (!b->gameObject()->activeInHierarchy() || !b->dataBonus) continue;
        Vec3 pos = b->gameObject()->transform().position();
        // Height is added to z before projecting, so a falling pickup at height 3 is tested 3
        // units further along z.
        Vec2 p = cam.WorldToScreenPoint(pos + Vec3{0, 0, pos.y});
        if ((p - screen).Length() <= reach) {
            // One tap takes at most one pickup, the first in the list within reach.
            EatBonusFast(*b, true);
            return;
        }
    }
}

void GamePlayController::BonusTouched(GameObject& pickup) {
    auto* item = pickup.GetComponent<BonusItem>();
    if (!item || !item->dataBonus) return;
    if (remote().bonusEatFast) {
        EatBonusFast(*item, false);
        return;
    }
    RunPrompt p;
    p.kind = PromptKind::BonusSelect;
    p.layer = "LBonusSelect";
    p.bonus = item->dataBonus;
    // The bonus is captured when the prompt opens, so the answer applies to what was offered even
    // if the pickup's data changes meanwhile.
    p.answer = [this, item, bonus = item->dataBonus](bool take) {
        UnPauseGame();
        if (take) {
            EatBonus(*bonus);
        } else {
            // A refused bonus is not lost: it becomes an offer in the view.
            StoreBonus(*bonus);
        }
        item->Clear();
    };
    // The choice pauses the run until it is answered.
    p.pausesRun = true;
    OpenPrompt(std::move(p));
}

void GamePlayController::EatBonusFast(BonusItem& pickup, bool isClick) {
    const DataBonusRate* bonus = pickup.dataBonus;
    if (!bonus) return;
    if (BonusItem* tutorial = View().bonusItemTutorial()) {
        if (tutorial != &pickup) return;  // only the tutorial's pickup while it shows
        View().HideTutorial();
        // The tutorial's pickup is granted directly, without an advertisement.
        EatBonus(*bonus);
        pickup.Clear();
        return;
    }
    bool drop = pickup.isDrop;
    // The name records both how the pickup came and how it was taken: a tapped drop gives
    // InGamePlay_FastDropClick_BonusItem, a touched drifting one InGamePlay_Fast_BonusItem.
    std::string placement = std::string(drop ? "InGamePlay_FastDrop" : "InGamePlay_Fast") +
                            (isClick ? "Click_BonusItem" : "_BonusItem");
    std::string kind = KindName(bonus->bonusType);
    BonusItem* item = &pickup;
    Tovra::TovraAdsSdk::ShowRewarded(
        [this, item, bonus, drop, isClick, kind](bool rewarded) {
            if (rewarded) {
                EatBonus(*bonus);
                std::string event = std::string(drop ? "ad_bonusdrop_fast" : "ad_bonus_fast") +
                                    (isClick ? "click_" : "_") + kind;
                world().Get<IAnalytics>().Log(event, {});
            } else {
                // Without a reward the bonus is kept as an offer in the view, so the pickup can be
                // cleared below in either case.
                View().AddBonusAd(*bonus);
                if (auto* n = NimbNotifyController::Instance())
                    n->AddNotify("Ads are loading, Please try again!", TypeNotify::Error);
            }
            // The pickup may have been cleared or reused before the result arrives; it is cleared
            // just if it still carries this bonus.
            if (item->dataBonus == bonus) item->Clear();
        },
        placement, {std::string("bonus_type"), kind});
}

void GamePlayController::OfferStoredBonus() {
    NimbRemoteConfig& rc = remote();
    // adInGameTime is the wait between two offers, and nothing is offered until it has run out.
    if (!rc.enableShowInGame || adInGameTime > 0) return;
    const DataBonusRate* slot = View().GetBonusAdsUI();
    // With no stored offer a LEVEL_MAX one is added, then the view is asked again, since it
    // decides which offer is shown.
    if (!slot) {
        if (const DataBonusRate* lm = data_->GetBonusType(BonusType::LEVEL_MAX)) View().AddBonusAd(*lm);
        slot = View().GetBonusAdsUI();
    }
    if (!slot) return;
    RunPrompt p;
    p.kind = PromptKind::BonusSelect;
    p.layer = "LBonusSelect";
    p.bonus = slot;
    p.answer = [this, slot](bool take) {
        UnPauseGame();
        // The wait restarts on either answer, so refusing does not bring the prompt straight back.
        adInGameTime = remote().timeShowInGame;
        if (!take) return;
        EatBonus(*slot);
        View().RemoveBonusAd(*slot);
    };
    p.pausesRun = true;
    OpenPrompt(std::move(p));
}

void GamePlayController::StoreBonus(const DataBonusRate& bonus) {
    View().AddBonusAd(bonus);
}

}  // namespace zavrik
