/*
 * Turns run events into camera moves and floating texts. The camera calls do nothing while
 * `follow` is null and the text calls nothing while `texts` is null, so either may be left unset.
 * Each text call spawns at most one text from the pool and keeps no state here.
 */
#include "battle/RunFeedback.h"

#include "battle/CameraFollow.h"
#include "battle/UITextDamage.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {

using Trigger = UITextDamage::Trigger;

void RunFeedback::RunStarted(GameObject* player) {
    if (!follow || !player) return;
    follow->transTarget = Ref<GameObject>(player);
    follow->mainTarget = Ref<GameObject>(player);
    follow->normalSize = restSize;
    follow->StopTour();  // a run started again at once tours once
    follow->ZoomInToTarget({player}, startTourStay);
}

void RunFeedback::LevelMax(bool on) {
    // `restSize` is also what RunStarted sets as the normal size, so leaving the big form lands on
    // the view the run began with.
    if (follow) follow->SetNormalSize(on ? follow->zoomOutSize : restSize, zoomSeconds);
}

void RunFeedback::ExpGained(Vec3 pos, double exp) {
    if (texts && exp > 0)
        UITextDamage::Spawn(*texts, Trigger::Normal, "+", exp, " EXP", colorExp, pos + Vec3{0, 0, 0.5f});
}

void RunFeedback::GoldTaken(Vec3 pos, int32_t gold) {
    if (texts && gold > 0) UITextDamage::Spawn(*texts, Trigger::Normal, "+", gold, "", colorGold, pos);
}

void RunFeedback::PlayerHurt(Vec3 pos, int32_t lost, bool fatal) {
    if (texts && lost > 0)
        UITextDamage::Spawn(*texts, fatal ? Trigger::Crit : Trigger::Normal, "-", lost, "", colorDamage, pos);
}

void RunFeedback::LevelReached(Vec3 pos, int32_t level) {
    if (texts)
        UITextDamage::Spawn(*texts, Trigger::Crit, "Lv.", level, "", colorLevel, pos + Vec3{0, 0, 1.2f});
}

}  // namespace zavrik
