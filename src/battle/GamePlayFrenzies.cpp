// The run's frenzy rotation: the countdown with its warning, the start of each frenzy and the
// choice of the next; the boss's contact and coins; the idle watch's meteor rain.

#include <algorithm>

#include "battle/DinoCircleFrenzyController.h"
#include "battle/DinoMax1.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/MeteoFrenzyController.h"
#include "battle/NimbRemoteConfig.h"
#include "services/NimbAudioController.h"

namespace zavrik {

// The starting frenzy depends on the kills saved in the profile. Below the unlock it is the first
// entry of the tuning data, otherwise a random one. Whichever is chosen is taken out of
// frenzyList, so the list holds only the candidates for the draw in FrenzyStart. With no frenzies
// in the data the list stays empty and frenzyLast is left as it was.
void GamePlayController::FrenzyInit() {
    frenzyList = data_->frenzies;
    DatabaseController* db = Db();
    double lifetime = db ? db->_user.totalKill : 0;
    int32_t st = db ? db->_user.stage : 0;
    if (data_->frenzies.empty()) return;
    if (lifetime < remote().frenzyUnlock) {
        frenzyLast = data_->frenzies.front();
    } else {
        frenzyLast = data_->frenzies[size_t(world().random().Range(0, int32_t(data_->frenzies.size())))];
        // Higher stages widen the draw. At stage 3 the list gains one meteor rain and one boss;
        // from stage 5 on it gains two of each, and a kind listed twice is twice as likely to be
        // drawn as one listed once.
        if (st > 1) frenzyList.push_back(FrenzyType::METEOR_RAIN);
        if (st > 2) frenzyList.push_back(FrenzyType::DINO_BOSS);
        if (st > 3) frenzyList.push_back(FrenzyType::METEOR_RAIN);
        if (st > 4) frenzyList.push_back(FrenzyType::DINO_BOSS);
    }
    if (auto it = std::find(frenzyList.begin(), frenzyList.end(), frenzyLast); it != frenzyList.end())
        frenzyList.erase(it);
}

// A countdown that is still running is left alone, so a repeated call cannot push the next frenzy
// back. Here isBoss means that the rotation is active, not that a boss is on the field.
void GamePlayController::FrenzyStartNext() {
    if (!isBoss || timeFreenzy <= 0) {
        isBoss = true;
        timeFreenzy = data_->tFrenzy;
    }
}

void GamePlayController::FrenzyTick(float dt) {
    if (!isBoss) return;
    // The warning fires once, in the frame where the countdown crosses 5 seconds. From 5.01 with a
    // step of 0.02 the time becomes 4.99 and the code below runs; later frames take the other
    // branch. At zero or less neither branch runs, so the rotation rests until FrenzyStartNext
    // sets a new time.
    if (timeFreenzy > 5) {
        timeFreenzy -= dt;
        if (timeFreenzy > 5) return;
        // The warning: the big frenzies clear the field first, and a fitting bonus is pushed.
        bool noTimed = curBonusType == BonusType::NONE;
        switch (frenzyLast) {
            case FrenzyType::METEOR_RAIN:
            case FrenzyType::DINO_CIRCLE:
            case FrenzyType::DINO_BOSS:
                StopSpwan();
                break;
            default:
                break;
        }
        switch (frenzyLast) {
            case FrenzyType::DINO_BOSS:
                if (noTimed) fixedNextBonus = BonusType::LEVEL_MAX, bonusTimeNext = 0.25f;
                break;
            case FrenzyType::METEOR_RAIN:
                if (noTimed) fixedNextBonus = BonusType::IMMORTAL, bonusTimeNext = 0.25f;
                break;
            case FrenzyType::CRAZY_DINO: {
                // The draw is 0 to 9. With no timed bonus running, 5 and up gives LEVEL_MAX and
                // the rest BOOM. With one running, only BOOM is pushed, in 7 of 10 cases, and
                // LEVEL_MAX is not offered on top of it.
                int32_t a = world().random().Range(0, 10);
                if (noTimed) {
                    fixedNextBonus = a >= 5 ? BonusType::LEVEL_MAX : BonusType::BOOM;
                    bonusTimeNext = 1.0f;
                } else if (a <= 6) {
                    fixedNextBonus = BonusType::BOOM;
                    bonusTimeNext = 0.25f;
                }
                break;
            }
            default:
                break;
        }
        View().FreenzyShow(frenzyLast);
    } else if (timeFreenzy > 0) {
        timeFreenzy -= dt;
        if (timeFreenzy <= 0) FrenzyStart();
    }
}

void GamePlayController::FrenzyStart() {
    ++frenzyCounts[size_t(frenzyLast) % frenzyCounts.size()];
    switch (frenzyLast) {
        case FrenzyType::CRAZY_DINO:
            // Each spawn point sends one enemy straight across to its mirror point, so one from x
            // = -6.5 runs to x = 6.5 at the same depth. The frenzy is over once they are sent,
            // which is why its countdown restarts here.
            for (size_t i = 0; i < layout.spawnPoints.size(); ++i) {
                Vec3 p = layout.spawnPoints[i];
                SpwamEnemy(p, {-p.x, 0, p.z}, 1);
            }
            FrenzyStartNext();
            break;
        case FrenzyType::METEOR_RAIN:
            StopSpwan();
            if (_meteoControl) _meteoControl->StartGame();
            break;
        case FrenzyType::DINO_CIRCLE:
            StopSpwan();
            if (_dinoCircleControl) _dinoCircleControl->StartGame(layout.special5Pos);
            break;
        case FrenzyType::DINO_BOSS:
            StopSpwan();
            if (_dinoMaxFrenzyControl) _dinoMaxFrenzyControl->StartGame(layout.special5Pos, layout.xBorder);
            break;
        default:
            FrenzyStartNext();
            break;
    }
    // The next one, once the player has killed enough; until then the same frenzy comes again.
    DatabaseController* db = Db();
    double lifetime = db ? db->_user.totalKill : 0;
    int32_t unlock = remote().frenzyUnlock;
    // Saved kills and this run's kills count together. With an unlock of 100, 80 saved and 20 in
    // the run are enough for a new choice.
    if (lifetime + totalKill < unlock || frenzyList.empty()) return;
    FrenzyType a = frenzyList[size_t(world().random().Range(0, int32_t(frenzyList.size())))];
    // The forced picks look at this run's kills alone: with an unlock of 100, the boss needs more
    // than 400 and the meteor rain more than 200. The meteor test comes later, so it wins when
    // both apply.
    if (!isFrenzyBoss && totalKill > 4.0 * unlock) {
        isFrenzyBoss = true;
        a = FrenzyType::DINO_BOSS;
    }
    bool m = isFrenzyMeteo;
    if (!m && totalKill > 2.0 * unlock) {
        isFrenzyMeteo = true;
        a = FrenzyType::METEOR_RAIN;
    } else if (a == FrenzyType::DINO_BOSS) {
        isFrenzyBoss = true;
    } else if (a == FrenzyType::METEOR_RAIN && !m) {
        isFrenzyMeteo = true;
    }
    // The chosen kind leaves the list and the one just started goes back in, which makes it a
    // candidate again for the following draw.
    if (auto it = std::find(frenzyList.begin(), frenzyList.end(), a); it != frenzyList.end())
        frenzyList.erase(it);
    frenzyList.push_back(frenzyLast);
    frenzyLast = a;
}

void GamePlayController::BossTouched(GameObject& bossObject) {
    auto* boss = bossObject.GetComponent<DinoMax1>();
    if (!boss || !boss->isLive || !_dinoMe->isLive) return;
    // Touching the boss counts as activity whichever way the contact ends.
    ResetTimeAFK();
    if (_dinoMe->isLevelMax) {
        if (auto* a = NimbAudioController::Instance()) a->PlaySound("sfx_attackenemy", false);
        DropCoin(boss);
        boss->EndBoss();
        return;
    }
    // No invulnerability saves the player from the boss.
    if (auto* a = NimbAudioController::Instance()) a->PlaySound("sfx_attackme", false);
    // The cause is set before the hit, so whatever the hit sets off already finds it.
    _dinoMe->lastHitBy = "boss";
    _dinoMe->Attacked(9999);
    PlayerAttacked();
}

void GamePlayController::DropCoin(DinoMax1* boss) {
    if (!isPlaying) return;
    // The lambda takes its pointers as parameters because a coroutine keeps copies of those across
    // the wait, while captures would go with the lambda when this method returns. The boss object
    // must still exist half a second later, since its position is read for each coin drop.
    auto rain = [](GamePlayController* gc, DinoMax1* b) -> Routine {
        co_await WaitSeconds(0.5f);
        Random& rnd = gc->world().random();
        for (int i = 0; i < 10; ++i) {
            float x = rnd.Range(-1.0f, 1.0f), y = rnd.Range(-1.0f, 1.0f);
            gc->DropCoin(rnd.Range(1, 6), b->gameObject()->transform().position() + Vec3{x, y, 0});
        }
    };
    StartCoroutine(rain(this, boss));
}

// This rain runs outside the rotation: it has its own counter and leaves the countdown, the next
// frenzy and frenzyCounts alone.
void GamePlayController::StartIdleMeteorRain() {
    ++idleMeteorRains_;
    if (_meteoControl) _meteoControl->StartGame();
}

}  // namespace zavrik
