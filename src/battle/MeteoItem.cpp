/*
 * Takes one meteor through its life by switching its child parts on and off. MeteoInit starts the
 * fall, Update moves the body down, Impact swaps it for explosion, scorch and hazard, and a timer
 * returns the whole to its pool. Whether the body is active tells the two phases apart.
 */
#include "battle/MeteoItem.h"

#include "battle/GamePlayController.h"
#include "services/NimbAudioController.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {

void MeteoItem::Awake() {
    FindParts();
}

void MeteoItem::FindParts() {
    GameObject* g = gameObject();
    goMeteo = g->Find("Meteo");
    goWarning = g->Find("Warning");
    goFxDecal = g->Find("Decal");
    goFxExplosion = g->Find("Explosion");
    goAttackArea = g->Find("AttackArea");
}

void MeteoItem::MeteoInit(Vec3 pos, int32_t xStart, float time) {
    // Covers a copy that is set up before its Awake has run.
    if (!goMeteo) FindParts();
    gameObject()->transform().SetPosition(pos);
    timeEnd = 0;
    Vec3 start{float(xStart) * 10, 15, 0};
    goMeteo->transform().SetLocalPosition(start);
    direction = (Vec3{} - start).Normalized();
    // The path from (10, 15) is about 18.03 long, so a fall of 1.3 s needs about 13.9 units per
    // second. `time` must be above zero.
    speed = start.Length() / time;
    goMeteo->SetActive(true);
    goWarning->SetActive(true);
    goFxDecal->SetActive(false);
    goFxExplosion->SetActive(false);
    goAttackArea->SetActive(false);
    gameObject()->SetActive(true);
}

void MeteoItem::Update() {
    float dt = time().deltaTime;
    if (goMeteo->activeSelf()) {
        Transform& t = goMeteo->transform();
        t.SetLocalPosition(t.localPosition() + direction * (speed * dt));
        if (t.localPosition().y <= 0) Impact();
        return;
    }
    // Counts down from 2: the explosion goes off below 1.55, 0.45 s after impact, and the meteor
    // is given back at 0.
    if (timeEnd > 0) {
        timeEnd -= dt;
        // The flash is short; the scorch and the hazard stay.
        if (timeEnd < kHazardSeconds - 0.45f) goFxExplosion->SetActive(false);
        if (timeEnd <= 0 && poolManager) poolManager->GiveBackObject(gameObject());
    }
}

void MeteoItem::Impact() {
    goMeteo->SetActive(false);
    goWarning->SetActive(false);
    goFxExplosion->SetActive(true);
    goFxDecal->SetActive(true);
    goAttackArea->SetActive(true);
    if (auto* a = NimbAudioController::Instance()) a->PlaySound("sfx_explosion_boom", false);
    if (auto* gc = GamePlayController::Instance()) {
        Vec3 pos = gameObject()->transform().position();
        Random& rnd = world().random();
        float a = rnd.Range(-0.4f, 0.4f), b = rnd.Range(-0.4f, 0.4f);
        gc->CreateExpDrop(pos, pos + Vec3{a, 0, b}, -1);
    }
    timeEnd = kHazardSeconds;
}

}  // namespace zavrik
