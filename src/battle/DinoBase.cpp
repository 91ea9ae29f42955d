/*
 * Dresses an actor in a model borrowed from the DinoController and draws its level label.
 * LoadModel gives the old model back before borrowing the next and hangs it under the "Char"
 * holder that Awake finds or makes, so Awake has to run first. PlayAnim and LabelHeight both cope
 * with an actor that wears no model.
 */
#include "battle/DinoBase.h"

#include <cmath>

#include "battle/DinoController.h"
#include "battle/GamePlayController.h"
#include "battle/SubCharactor.h"
#include "engine/Render.h"

namespace zavrik {

void DinoBase::Awake() {
    goCharContent = gameObject()->Find("Char");
    if (!goCharContent) goCharContent = world().CreateObject("Char", gameObject());
}

GamePlayController* DinoBase::controller() const {
    return world().Find<GamePlayController>();
}

DinoController* DinoBase::dinoControl() const {
    GamePlayController* gc = controller();
    return gc ? gc->dinoControl() : nullptr;
}

void DinoBase::GiveBackModel() {
    if (!subCharactor) return;
    if (DinoController* dc = dinoControl()) dc->GiveBackDino(subCharactor);
    subCharactor = nullptr;
}

void DinoBase::LoadModel(int32_t skin) {
    GiveBackModel();
    GamePlayController* gc = controller();
    DinoController* dc = dinoControl();
    if (!gc || !dc) return;
    // If the level maps to id 7, skin 2 asks for 2007 and skin 0 for 7.
    int32_t id = gc->data().GetEnemyIdByLevel(level) + skin * 1000;
    subCharactor = dc->BorrowDino(id);  // ids below 1000 are raised by the pools
    if (!subCharactor) return;
    GameObject* g = subCharactor->gameObject();
    g->SetParent(goCharContent, false);
    g->transform().SetLocalPosition({});
    g->transform().SetLocalScale({1, 1, 1});
    g->SetActive(true);
    // PlayAnim has started nothing on the new model yet; a kept name would make it skip that same
    // animation.
    curAnim.clear();
}

void DinoBase::PlayAnim(const std::string& anim) {
    if (!subCharactor || anim == curAnim) return;
    curAnim = anim;
    subCharactor->Play(anim, anim != animDie);
}

float DinoBase::LabelHeight() const {
    return (subCharactor ? subCharactor->Height() : 1.2f) + 0.25f;
}

void DinoBase::Draw(DrawList& list, const Camera& camera) {
    if (!showLabel || label.empty()) return;
    Vec3 pos = gameObject()->transform().position();
    // The absolute value keeps the label above the actor under a mirrored scale; the offset runs
    // along z because the camera looks straight down.
    float s = std::fabs(gameObject()->transform().lossyScale().z);
    Vec2 screen = camera.WorldToScreenPoint(pos + Vec3{0, 0, LabelHeight() * s});
    float ppu = camera.PixelsPerUnit();
    TextRun run;
    run.text = label;
    run.fontSize = 0.45f * ppu;
    run.bold = true;
    run.color = labelColor;
    run.outline = Color(0.16f, 0.12f, 0.09f);
    // Half the size is taken off each way, so the 4 by 0.6 unit box is centred on the label point.
    run.x = screen.x - 2 * ppu;
    run.y = screen.y - 0.3f * ppu;
    run.width = 4 * ppu;
    run.height = 0.6f * ppu;
    list.AddText(0, 100000 + screen.y, run);  // over every model
}

}  // namespace zavrik
