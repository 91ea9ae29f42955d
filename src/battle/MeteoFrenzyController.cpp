/*
 * Runs a meteor rain from a countdown. StartGame arms it, Update launches a meteor each time it
 * runs out, and the last launch calls EndMeteo, which lets normal spawning and the frenzy rotation
 * go on. EndGame only stops the rain and clears the field.
 */
#include "battle/MeteoFrenzyController.h"

#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/MeteoItem.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {

void MeteoFrenzyController::StartGame() {
    GamePlayController* gc = GamePlayController::Instance();
    dinoMe = gc ? gc->dinoMe() : nullptr;
    curMeteoSpwam = 0;
    curTimeSpwam = timeSpwam;
    DatabaseController* db = world().Find<DatabaseController>();
    // At stage 3 the default gives 5 + 3 = 8 meteors; without a database it stays at 5.
    curMax = maxMeteo + (db ? db->_user.stage : 0);
    xRandom = world().random().Range(0, 2) == 0 ? 1 : -1;
    isLive = true;
}

void MeteoFrenzyController::Update() {
    if (!isLive || curTimeSpwam <= 0) return;
    curTimeSpwam -= time().deltaTime;
    if (curTimeSpwam > 0) return;
    SpwamMeteo();
    curTimeSpwam = timeSpwam;
    // Counts the turn even if no meteor could be launched, so the rain still ends.
    if (++curMeteoSpwam == curMax) EndMeteo();
}

MeteoItem* MeteoFrenzyController::SpwamMeteo() {
    if (!meteorPool || !dinoMe) return nullptr;
    GameObject* g = meteorPool->BorrowObject();
    auto* m = g ? g->GetComponent<MeteoItem>() : nullptr;
    if (!m) return nullptr;
    m->poolManager = meteorPool;
    m->MeteoInit(dinoMe->gameObject()->transform().position(), xRandom, timeMeteoDrop);
    return m;
}

void MeteoFrenzyController::EndMeteo() {
    isLive = false;
    if (GamePlayController* gc = GamePlayController::Instance()) {
        gc->stopSpwam = false;
        gc->isBoss = false;
        gc->ResetTimeAFK();
        gc->FrenzyStartNext();
    }
}

void MeteoFrenzyController::EndGame() {
    isLive = false;
    if (meteorPool) meteorPool->GiveBackAll();
}

}  // namespace zavrik
