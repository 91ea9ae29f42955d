/*
 * Keeps the player's hit points, level and modes, and turns contacts into their effects. Init
 * places the dinosaur, applies the level and makes it live; OnTriggerEnter then sorts contacts by
 * tag and passes their results to the GamePlayController, the database or Attacked. When Attacked
 * uses up the hit points, isLive goes false and GameOver is called, and contacts are ignored until
 * the player is live again. The immortal check sits in the callers of Attacked shown here, not in
 * Attacked itself.
 */
#include "battle/DinoMe.h"

#include <algorithm>

#include "battle/DinoEnemy.h"
#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/Pickups.h"
#include "battle/RunFeedback.h"
#include "battle/SubCharactor.h"
#include "battle/UIHPBar.h"
#include "engine/Physics.h"
#include "profile/DatabaseController.h"
#include "services/NimbAudioController.h"

namespace zavrik {
namespace {

void Sound(const char* name) {
    if (auto* a = NimbAudioController::Instance()) a->PlaySound(name, false);
}

void Vibrate(World& world) {
    HapticController::Of(world).VibrateOne();
}

}  // namespace

void DinoMe::Init(int32_t lv) {
    gameObject()->transform().SetPosition({0, 0, 0});
    hp = kHpMax;
    lastHitBy.clear();
    gameObject()->SetActive(true);
    SetLevel(lv);
    StartGame();
    goCharContent->transform().SetLocalScale({1, 1, 1});
    isLeft = false;
    if (uiHPBar) uiHPBar->SetHpMax(kHpMax);
    PlayAnimIdle();
}

void DinoMe::SetLevel(int32_t lv) {
    level = lv;
    GamePlayController* gc = controller();
    if (gc) {
        // Character ids are the table's enemy id raised by 1000, so enemy id 7 is looked up and
        // unlocked as 1007.
        int32_t id = gc->data().GetEnemyIdByLevel(level) + 1000;
        auto* db = world().Find<DatabaseController>();
        bool owned = false;
        if (db && db->_user.skins)
            for (const UserSkin& s : *db->_user.skins) owned = owned || s.id == id;
        if (db && !owned) {
            // Reaching a level unlocks its character.
            const DataCharactor* c = gc->data().GetCharactorDataById(id);
            // A character without a data row is unlocked with 100.
            db->UpdateSkin(id, c ? c->percentPer : 100);
            gc->LoadExpBonusAll();
        }
    }
    UpdateLabel();
    LoadShadow(0);
    LoadModel(1);
    // Models come from shared pools and may still carry an enemy's time scale or the random
    // variant set on return, so both are reset here.
    if (subCharactor) {
        speed = subCharactor->speed;
        subCharactor->SetTimeScale(1);
        subCharactor->LoadSkin(0);
    }
}

void DinoMe::UpdateLabel() {
    label = isLevelMax ? "Lv.MAX" : "Lv." + std::to_string(level);
    labelColor = Color(1.0f, 0.82f, 0.25f);
}

// Clears the modes and the size but leaves hp alone; Init fills that beforehand.
void DinoMe::StartGame() {
    isImmortal = false;
    isLevelMax = false;
    isLive = true;
    gameObject()->transform().SetLocalScale({1, 1, 1});
}

void DinoMe::SetPosition(Vec3 newPos) {
    Vec3 cur = gameObject()->transform().position();
    bool left = isLeft;
    if (newPos.x < cur.x) left = true;
    if (newPos.x > cur.x) left = false;
    // The content is rescaled just when the facing changes, and a move with equal x keeps the old
    // facing.
    if (left != isLeft) {
        isLeft = left;
        goCharContent->transform().SetLocalScale({left ? -1.0f : 1.0f, 1, 1});
    }
    gameObject()->transform().SetPosition(newPos);
}

void DinoMe::Attacked(int32_t dmg) {
    int32_t before = hp;
    hp -= dmg;
    if (uiHPBar) uiHPBar->UpdateHpBar(hp);
    // The reported damage is capped at what was left: a hit of 9999 at 3 hit points is shown as 3.
    // The last argument tells whether the hit was fatal.
    if (GamePlayController* gc = controller(); gc && gc->_feedback)
        gc->_feedback->PlayerHurt(gameObject()->transform().position(), std::min(dmg, before), hp <= 0);
    if (hp <= 0) {
        hp = 0;
        // Cleared before GameOver so that whatever it runs already sees a dead player.
        isLive = false;
        PlayAnimDie();
        if (GamePlayController* gc = controller()) gc->GameOver();
    }
}

void DinoMe::MeteoAttack() {
    if (isImmortal) return;
    Sound("sfx_attackme");
    // Set before Attacked, because that call can end the run and the cause has to be known by
    // then.
    lastHitBy = "meteor";
    // Far above kHpMax, so one meteor kills from full health. Level-max mode gives no protection
    // here.
    Attacked(9999);
    if (GamePlayController* gc = controller()) gc->PlayerAttacked();
    Vibrate(world());
}

// Restores health in place: position, level and the mode flags stay as they were.
void DinoMe::Revive() {
    AnimClear();
    PlayAnimIdle();
    hp = kHpMax;
    if (uiHPBar) uiHPBar->UpdateHpBar(hp);
    isLive = true;
}

void DinoMe::BuffHPMax() {
    hp = kHpMax;
    if (uiHPBar) uiHPBar->UpdateHpBar(hp);
}

void DinoMe::SetLevelMax() {
    isLevelMax = true;
    gameObject()->transform().SetLocalScale({2.5f, 2.5f, 2.5f});
    UpdateLabel();
    if (GamePlayController* gc = controller(); gc && gc->_feedback) gc->_feedback->LevelMax(true);
}

void DinoMe::EndLevelMax() {
    isLevelMax = false;
    gameObject()->transform().SetLocalScale({1, 1, 1});
    UpdateLabel();
    if (GamePlayController* gc = controller(); gc && gc->_feedback) gc->_feedback->LevelMax(false);
}

void DinoMe::EndGame() {
    // Has to run before the flags are cleared, since it depends on isLevelMax.
    if (GamePlayController* gc = controller(); isLevelMax && gc && gc->_feedback)
        gc->_feedback->LevelMax(false);
    AnimClear();
    // Tweens are cancelled before the scale is reset, or a running one could change it again.
    world().tweens().Cancel(gameObject());
    isLive = isImmortal = isLevelMax = false;
    BonusHide();
    gameObject()->transform().SetLocalScale({1, 1, 1});
    GiveBackModel();
    gameObject()->SetActive(false);
}

void DinoMe::OnTriggerEnter(Collider& other) {
    if (!isLive) return;
    GamePlayController* gc = controller();
    if (!gc) return;
    GameObject* o = other.gameObject();
    const std::string& tag = o->tag;
    if (tag == "Enemy") {
        gc->ResetTimeAFK();
        auto* enemy = o->GetComponent<DinoEnemy>();
        // An enemy that has already ended its run may still report a contact; it neither feeds nor
        // hurts the player.
        if (enemy && enemy->isLive) {
            // Equal levels count as a win for the player, and level-max mode wins against any
            // level.
            if (isLevelMax || level >= enemy->level) {
                Sound("sfx_attackenemy");
                gc->EnemyAttacked(enemy);
                Vibrate(world());
            } else if (!isImmortal) {
                Sound("sfx_attackme");
                // With heartByLevel the damage is the level gap: player level 5 touching level 7
                // loses 2. Otherwise each hit costs 1.
                int32_t dmg = gc->remote().heartByLevel ? enemy->level - level : 1;
                lastHitBy = "enemy Lv." + std::to_string(enemy->level);
                Attacked(dmg);
                gc->PlayerAttacked();
                Vibrate(world());
                if (!isLive) return;
            }
        }
    }
    if (tag == "Boss") {
        // The boss arrives with its frenzy; its contact rule lives with it.
        gc->BossTouched(*o);
        if (!isLive) return;
    }
    if (tag == "Bonus") gc->BonusTouched(*o);
    if (tag == "EXP") {
        if (auto* item = o->GetComponent<ExpItem>()) {
            Sound("sfx_attackenemy");
            Vibrate(world());
            gc->PlayerEatExp(item);
        }
    }
    // A coin that is already hidden is skipped, so it cannot pay twice.
    if (tag == "Gold" && o->activeInHierarchy()) {
        if (auto* coin = o->GetComponent<GoldItem>()) {
            Sound("sfx_coinEat");
            Vibrate(world());
            // The amount is read before GetGold, so nothing that call changes on the coin can
            // alter the sum credited below.
            int32_t gold = coin->gold;
            if (gc->_feedback) gc->_feedback->GoldTaken(o->transform().position(), gold);
            coin->GetGold();
            if (auto* db = world().Find<DatabaseController>()) db->UpdateGold(gold);
        }
    }
}

}  // namespace zavrik
