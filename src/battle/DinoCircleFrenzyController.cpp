/*
 * Runs an enemy wave out of a portal. Init lays out exit points around the field, StartGame
 * shuffles them and arms the timers, and Update then counts down a start delay, sends an enemy
 * each `timeSpwam` until `maxEnemy`, waits `timeDelay` again and hands the run back to the
 * controller. Init has to come before StartGame, since enemies are sent only when there are exit
 * points.
 */
#include "battle/DinoCircleFrenzyController.h"

#include "battle/GamePlayController.h"
#include "services/NimbCommon.h"

namespace zavrik {

void DinoCircleFrenzyController::Init(Vec2 xBorder, Vec2 yBorder) {
    float xMin = xBorder.x, xMax = xBorder.y, zMin = yBorder.x, zMax = yBorder.y;
    posEndTop.clear();
    posEndBotom.clear();
    posEndLeft.clear();
    posEndRight.clear();
    // An x range of 0..10 gives steps of 2 and points at 2, 4, 6 and 8, so the corners stay free.
    float a = (xMax - xMin) / 5;
    for (int i = 0; i < 4; ++i) {
        float x = xMin + a + a * float(i);
        posEndBotom.push_back({x, 0, zMin - 1.5f});
        posEndTop.push_back({x, 0, zMax + 1.5f});
    }
    float b = (zMax - zMin) * 0.125f;
    for (int i = 0; i < 7; ++i) {
        float z = zMin + b + b * float(i);
        posEndLeft.push_back({xMin - 1.5f, 0, z});
        posEndRight.push_back({xMax + 1.5f, 0, z});
    }
    isLive = false;
}

void DinoCircleFrenzyController::StartGame(const std::vector<Vec3>& special5Pos) {
    if (goPortal && !special5Pos.empty()) {
        goPortal->transform().SetPosition(
            special5Pos[size_t(world().random().Range(0, int32_t(special5Pos.size())))]);
        goPortal->SetActive(true);
    }
    std::vector<Vec3> all;
    for (const auto* list : {&posEndTop, &posEndBotom, &posEndLeft, &posEndRight})
        all.insert(all.end(), list->begin(), list->end());
    vtargets = NimbCommon::Shuffle(all);
    curEnemySpwam = 0;
    curTimeWait = timeDelay;
    curTimeSpwam = timeSpwam;
    isLive = true;
}

void DinoCircleFrenzyController::Update() {
    if (!isLive) return;
    float dt = time().deltaTime;
    GamePlayController* gc = GamePlayController::Instance();
    if (curTimeWait > 0) {
        curTimeWait -= dt;
        // The same countdown serves before and after the wave; the enemy count tells the two
        // apart.
        if (curTimeWait <= 0 && curEnemySpwam >= maxEnemy) {
            if (gc) {
                gc->stopSpwam = false;
                gc->isBoss = false;
                gc->ResetTimeAFK();
                gc->FrenzyStartNext();
            }
            EndGame(false);
        }
        return;
    }
    if (curTimeSpwam <= 0) return;
    curTimeSpwam -= dt;
    if (curTimeSpwam > 0) return;
    // After the 22 exits the list starts over. The count below advances even when nothing could be
    // sent, so the wave still ends.
    if (gc && goPortal && !vtargets.empty())
        gc->SpwamEnemy(goPortal->transform().position(), vtargets[size_t(curEnemySpwam) % vtargets.size()],
                       enemySpeedRate);
    curTimeSpwam = timeSpwam;
    if (++curEnemySpwam == maxEnemy) curTimeWait = timeDelay;
}

void DinoCircleFrenzyController::EndGame(bool /*remove*/) {
    isLive = false;
    if (goPortal) goPortal->SetActive(false);
}

}  // namespace zavrik
