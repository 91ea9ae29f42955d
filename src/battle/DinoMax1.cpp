/*
 * Drives the boss through the states of Update: it walks to a formation point, then aims, charges
 * and stands stunned in a loop until stunCount reaches curNumberStunMax. Init has to set the
 * borders before a fight, because leaving them is what ends a charge. Aiming and stun share the
 * timeWait countdown, while timeExp runs beside the states and sheds experience. EndBoss is the
 * death that pays out and starts the next frenzy; EndGame just clears the boss off the field.
 * AimLine draws its dots along the heading that Update gives its object.
 */
#include "battle/DinoMax1.h"

#include <cmath>
#include "battle/HapticController.h"

#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/SubCharactor.h"
#include "engine/Render.h"
#include "framework/NimbCameraShake.h"
#include "profile/DatabaseController.h"
#include "ui/UiSprites.h"

namespace zavrik {

void DinoMax1::Init(Vec2 xb, Vec2 yb) {
    // The roaming range is the field less 0.2 at both x ends and, below, less 1 at the upper z
    // end, so a charge ends that far short of those limits.
    xBorder = {xb.x + 0.2f, xb.y - 0.2f};
    yBorder = {yb.x, yb.y - 1};
}

void DinoMax1::StartGame(const std::vector<Vec3>& specialPos5, Vec2 xb) {
    Random& rnd = world().random();
    GamePlayController* gc = controller();
    int32_t ids = gc ? int32_t(gc->data().enemyIDs.size()) : 1;
    // The upper bound of Range is exclusive, so the level runs from 1 to the number of enemy ids.
    level = rnd.Range(1, ids + 1);
    gameObject()->SetActive(true);
    LoadModel(1);

    // A negative timer keeps experience from dropping during the walk in; reaching the formation
    // point starts it.
    timeExp = -1;
    stunCount = 0;
    auto* db = world().Find<DatabaseController>();
    // Each stage adds one stun to the fight: stage 2 with the default of 3 gives 5.
    curNumberStunMax = numberStunMax + (db ? db->_user.stage : 0);
    if (goFxStun) goFxStun->SetActive(false);
    if (goFxLineTarget) goFxLineTarget->SetActive(false);

    label = "LV. MAX";
    showLabel = true;
    labelColor = Color(1.0f, 0.36f, 0.33f);
    // Rolls 21 to 99 pass, so once the kill total is high enough a ranked player's name replaces
    // the label in 79 of 100 fights, provided one is found.
    if (db && db->_user.totalKill >= world().Get<NimbRemoteConfig>().playerBattleUnlock &&
        rnd.Range(0, 100) >= 21)
        if (RankItem* fake = db->GetFakePlayerRandom(true, false, rnd)) {
            label = fake->name + " (" + std::to_string(fake->rankPos) + ")";
            LoadShadow(rnd.Range(1, 10));
        }

    dinoMe = gc ? gc->dinoMe() : nullptr;
    posTarget = specialPos5.empty() ? Vec3{} : specialPos5[size_t(rnd.Range(0, int32_t(specialPos5.size())))];
    Vec3 start;
    Vec3 marker;
    // The boss enters from the side its target lies on, starting 1.5 outside the edge with the
    // marker 0.4 inside it. For a field from -5 to 5 and a target at x -2, it starts at -6.5 and
    // the marker stands at -4.6.
    if (posTarget.x <= 0) {
        marker = {xb.x + 0.4f, posTarget.y, posTarget.z};
        start = {xb.x - 1.5f, posTarget.y, posTarget.z};
    } else {
        marker = {xb.y - 0.4f, posTarget.y, posTarget.z};
        start = {xb.y + 1.5f, posTarget.y, posTarget.z};
    }
    if (goFxWarning) {
        goFxWarning->transform().SetPosition(marker);
        goFxWarning->SetActive(true);
    }
    direction = (posTarget - start).Normalized();
    gameObject()->transform().SetPosition(start);
    Face(posTarget.x > 0);

    curState = DinoMaxState::APPEAR;
    isLive = true;
    SetSpeed(speedMoveAppear);
    PlayAnimRun();
}

// Mirrors the content object alone, which leaves the scale of the boss's own object untouched.
void DinoMax1::Face(bool left) {
    goCharContent->transform().SetLocalScale({left ? -1.0f : 1.0f, 1, 1});
}

void DinoMax1::SetSpeed(float /*speedAnim*/, float speedMove) {
    // The model plays at double time whatever the movement speed is.
    if (subCharactor) subCharactor->SetTimeScale(2);
    speed = speedMove;
}

void DinoMax1::Update() {
    if (!isLive) return;
    float dt = time().deltaTime;
    Transform& t = gameObject()->transform();
    // A speed of zero or less means standing still; the states below set -1 for that.
    if (speed > 0) t.SetPosition(t.position() + direction * (speed * dt));
    Vec3 pos = t.position();
    switch (curState) {
        case DinoMaxState::APPEAR:
            if (Vec3::Distance(pos, posTarget) <= 0.1f) {
                speed = -1;
                curState = DinoMaxState::PREATK;
                PlayAnim(animPreAtk);
                timeWait = timePreAtk;
                timeExp = timePerExp;
            }
            break;
        case DinoMaxState::PREATK: {
            if (timeWait <= 0) break;
            if (goFxLineTarget && !goFxLineTarget->activeSelf()) goFxLineTarget->SetActive(true);
            // The value before this frame's step is kept so that the frame in which the wait
            // crosses timePre2Atk still aims once more and can lock the direction. With 1.6 and
            // 0.45 the boss follows the player for about 1.15 s, then holds its line for the last
            // 0.45 s.
            float before = timeWait;
            timeWait -= dt;
            if (before > timePre2Atk && dinoMe) {
                Vec3 me = dinoMe->gameObject()->transform().position();
                Face(me.x < pos.x);
                if (goFxLineTarget) {
                    // Taking x before z makes 0 degrees point along +z and 90 along +x, the same
                    // convention AimLine::Draw uses.
                    float yaw = std::atan2(me.x - pos.x, me.z - pos.z) * 180.0f / 3.14159265f;
                    goFxLineTarget->transform().SetLocalEulerAngles({0, yaw, 0});
                }
                if (timeWait <= timePre2Atk) {
                    Vec3 d = me - pos;
                    d.y = 0;
                    // If the player stands exactly on the boss there is no heading to take, so the
                    // earlier direction stays.
                    if (d.Length() > 1e-5f) direction = d.Normalized();
                }
            }
            if (timeWait <= 0) {
                SetSpeed(speedMoveAttack);
                curState = DinoMaxState::ATK;
                AnimClear();
                PlayAnimRun();
            }
            break;
        }
        case DinoMaxState::ATK: {
            // Inside is strict, so a position exactly on a border already ends the charge.
            if (Inside(pos)) break;
            if (goFxLineTarget) goFxLineTarget->SetActive(false);
            if (goFxStun) goFxStun->SetActive(true);
            curState = DinoMaxState::STUN;
            timeWait = timeStun;
            SetSpeed(speedMoveAppear);
            PlayAnim(animStun);
            HapticController::Of(world()).VibrateOne();
            if (GamePlayController* gc = controller(); gc && gc->_cameraShake)
                gc->_cameraShake->ShakeCamera();
            // SetSpeed has just stored a walking speed; this stops the boss for the stun and must
            // come after it.
            speed = -1;
            // The boss is put back 0.05 within the border it crossed. Left outside, its next
            // charge could count as over on the first frame.
            if (pos.x <= xBorder.x)
                pos.x = xBorder.x + 0.05f;
            else if (pos.x >= xBorder.y)
                pos.x = xBorder.y - 0.05f;
            if (pos.z <= yBorder.x)
                pos.z = yBorder.x + 0.05f;
            else if (pos.z >= yBorder.y)
                pos.z = yBorder.y - 0.05f;
            t.SetPosition(pos);
            // The last allowed stun is not waited out: with a limit of 3, the third charge that
            // leaves the field ends the fight at once. The return also skips the experience timer,
            // since the boss is gone by then.
            if (++stunCount == curNumberStunMax) {
                EndBoss();
                return;
            }
            break;
        }
        case DinoMaxState::STUN:
            if (timeWait <= 0) break;
            timeWait -= dt;
            if (timeWait <= 0) {
                if (goFxStun) goFxStun->SetActive(false);
                curState = DinoMaxState::PREATK;
                SetSpeed(speedMoveAppear);
                PlayAnim(animPreAtk);
                timeWait = timePreAtk;
                speed = -1;
            }
            break;
    }
    if (timeExp > 0) {
        timeExp -= dt;
        if (timeExp <= 0) {
            CreateExp(1);
            timeExp = timePerExp;
        }
    }
}

void DinoMax1::CreateExp(int32_t number) {
    GamePlayController* gc = controller();
    if (!gc) return;
    Vec3 pos = gameObject()->transform().position();
    Vec3 base = posExp ? posExp->transform().position() : pos;
    // If the usual landing point lies outside the roaming range, the head point is taken instead,
    // so that experience dropped near an edge can still land within reach.
    if (!Inside(base) && posExpHead) base = posExpHead->transform().position();
    base.y = 0;
    Random& rnd = world().random();
    if (number < 2) {
        // During a charge a single drop lands right where the boss is, without scatter.
        if (curState == DinoMaxState::ATK) {
            gc->CreateExpDrop(pos, pos, -1);
            return;
        }
        float a = rnd.Range(-0.4f, 0.4f), b = rnd.Range(-0.4f, 0.4f);
        gc->CreateExpDrop(pos, base + Vec3{a, 0, b}, -1);
        return;
    }
    for (int32_t i = 0; i < number; ++i) {
        float a = rnd.Range(-0.8f, 0.8f), b = rnd.Range(-0.8f, 0.8f);
        gc->CreateExpDrop(pos, base + Vec3{a, 0, b}, -1);
    }
}

void DinoMax1::EndBoss() {
    GamePlayController* gc = controller();
    if (gc) gc->FxDie(gameObject()->transform().position(), 2);
    // Effect and experience both read the boss's position and state, so they come before EndGame
    // puts it away.
    CreateExp(numberExpEnd);
    EndGame(false);
    if (!gc) return;
    // The spawn stop and the boss flag are cleared before the next frenzy is started, so that it
    // does not begin under the old ones.
    gc->stopSpwam = false;
    gc->isBoss = false;
    gc->ResetTimeAFK();
    gc->FrenzyStartNext();
}

void DinoMax1::EndGame(bool /*remove*/) {
    AnimClear();
    isLive = false;
    if (goFxStun) goFxStun->SetActive(false);
    if (goFxWarning) goFxWarning->SetActive(false);
    if (goFxLineTarget) goFxLineTarget->SetActive(false);
    GiveBackModel();
    gameObject()->SetActive(false);
}

void AimLine::Draw(DrawList& list, const Camera& camera) {
    Transform& t = gameObject()->transform();
    Vec3 origin = t.position();
    float yaw = t.localEulerAngles().y * 3.14159265f / 180.0f;
    Vec3 dir{std::sin(yaw), 0, std::cos(yaw)};
    const Sprite* spr = world().Get<UiSprites>().Find(sprite);
    float s = dotSize * camera.PixelsPerUnit();
    // The first dot sits two spacings out, clear of the origin. With spacing 0.45 and length 5 the
    // dots run from 0.9 to 4.95, ten in all.
    for (float d = spacing * 2; d <= length; d += spacing) {
        Vec2 p = camera.WorldToScreenPoint(origin + dir * d);
        list.AddQuad(0, p.y - 2, spr, p.x - s / 2, p.y - s / 2, s, s,
                     spr ? Color::White() : Color(1.0f, 0.36f, 0.33f, 0.8f));
    }
}

}  // namespace zavrik
