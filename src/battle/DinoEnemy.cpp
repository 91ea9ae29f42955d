/*
 * Runs one enemy through a crossing of the field. Init places it, gives it a label, model, speed
 * and heading and turns it live; Update then moves it along that fixed heading until it is within
 * 0.2 of posEnd, where EndGame hands back the model and then the enemy itself. Update and
 * ChangeScale do nothing while isLive is false.
 */
#include "battle/DinoEnemy.h"

#include <algorithm>

#include "battle/GamePlayController.h"
#include "battle/SubCharactor.h"
#include "profile/DatabaseController.h"

namespace zavrik {

void DinoEnemy::Init(int32_t lv, int32_t sk, Vec3 posStart, Vec3 end, int32_t levelMe, float rate) {
    level = lv;
    skin = sk;
    posEnd = end;
    speedRate = rate;
    gameObject()->transform().SetPosition(posStart);
    // Built in place: a pooled enemy keeps its label's memory from one life to the next.
    label.reserve(48);
    label.assign("Lv.").append(std::to_string(level));
    // The chance of a borrowed name is level / 2 + 50 percent: level 20 passes on rolls 0 to 59,
    // and level 100 or more passes on every roll.
    if (levelMe > 10 && speedRate != 1 && world().random().Range(0, 100) < level / 2 + 50)
        if (auto* db = world().Find<DatabaseController>())
            if (RankItem* fake = db->GetFakePlayerRandom(false, levelMe < level, world().random()))
                label.assign(fake->name).append(" [Lv.").append(std::to_string(level)).append("]");
    labelColor = colors[levelMe < level ? 1 : 0];
    showLabel = true;
    gameObject()->SetActive(true);
    // Must come before the speed is set, which is read from the loaded model, or 1.5 without one.
    LoadModel(skin);
    speed = (subCharactor ? subCharactor->speed : 1.5f) * speedRate;
    if (subCharactor) subCharactor->SetTimeScale(speedRate);
    isLive = true;
    gameObject()->transform().SetLocalScale({1, 1, 1});
    Vec3 d = posEnd - posStart;
    // With start and end at the same point the heading is zero, and the first Update ends the run.
    direction = d.Length() <= 1e-5f ? Vec3{} : d.Normalized();
    goCharContent->transform().SetLocalScale({posStart.x > 0 ? -1.0f : 1.0f, 1, 1});
    PlayAnimRun();
}

void DinoEnemy::Update() {
    if (!isLive) return;
    Transform& t = gameObject()->transform();
    t.SetPosition(t.position() + direction * (speed * time().deltaTime));
    if (Vec3::Distance(t.position(), posEnd) <= 0.2f) EndGame(true);
}

void DinoEnemy::ChangeScale(int32_t playerLV, float timeScale) {
    if (!isLive) return;
    // A tween still running would overwrite the size set below.
    ltScale.Cancel();
    labelColor = colors[playerLV < level ? 1 : 0];
    // Each level of difference is worth 0.15: level 7 against player level 5 gives 1.3. The clamp
    // holds the size between 0.4 and 1.75.
    float s = 1 + std::clamp(float(level - playerLV) * 0.15f, -0.6f, 0.75f);
    if (timeScale <= 0) {
        gameObject()->transform().SetLocalScale({s, s, s});
        return;
    }
    ltScale = world().tweens().Scale(gameObject(), {s, s, s}, timeScale);
}

void DinoEnemy::EndGame(bool remove) {
    AnimClear();
    isLive = false;
    ltScale.Cancel();
    GiveBackModel();
    if (GamePlayController* gc = controller()) gc->GiveBackEnemy(this, remove);
}

}  // namespace zavrik
