/*
 * Passes a hit on to whatever enters the area, chosen by the object's tag: the player's dinosaur
 * handles the meteor itself, while an enemy is destroyed through the game controller with a sound
 * and a vibration.
 */
#include "battle/AttackArea.h"

#include "battle/DinoEnemy.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "services/NimbAudioController.h"

namespace zavrik {

void AttackArea::OnTriggerEnter(Collider& other) {
    GameObject* o = other.gameObject();
    if (o->tag == "Player") {
        if (auto* me = o->GetComponent<DinoMe>(); me && me->isLive) me->MeteoAttack();
    } else if (o->tag == "Enemy") {
        auto* enemy = o->GetComponent<DinoEnemy>();
        auto* gc = world().Find<GamePlayController>();
        // An enemy that is no longer live is skipped, so it is not destroyed twice.
        if (enemy && enemy->isLive && gc) {
            if (auto* a = NimbAudioController::Instance()) a->PlaySound("sfx_attackenemy", false);
            gc->EnemyDestroyed(enemy);
            HapticController::Of(world()).VibrateOne();
        }
    }
}

}  // namespace zavrik
