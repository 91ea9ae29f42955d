#include "battle/DinoController.h"

#include <algorithm>
#include <string>

#include "battle/GamePlayController.h"
#include "battle/SubCharactor.h"
#include "engine/World.h"

namespace zavrik {

void DinoController::InitDinoPools(const std::vector<int32_t>& dinoIds) {
    for (int32_t id : dinoIds) InitItemPool(id, amountPerId);  // no-op for an id that has its pool
}

void DinoController::InitItemPool(int32_t dinoID, int32_t amount) {
    if (dinoID < 1000) dinoID += 1000;
    if (dinoPools_.count(dinoID)) return;
    GameObject* poolObject = world().CreateObject("Zavrik" + std::to_string(dinoID) + "_Pool", gameObject());
    // The template stays inactive: only its copies wake and load their model.
    GameObject* templ = world().CreateObject("Zavrik" + std::to_string(dinoID), poolObject);
    templ->SetActive(false);
    auto* sub = templ->AddComponent<SubCharactor>(dinoID);
    sub->modelScale = modelScale;
    auto* pool = poolObject->AddComponent<NimbObjectPoolManager>();
    pool->templateObject = Ref<GameObject>(templ);
    pool->amountFirst = amount;
    pool->Init();
    // Their models are made here, with the pool, not when a copy first enters the field.
    for (NimbObjectPoolItem* item : pool->pool)
        if (auto* s = item->gameObject()->GetComponent<SubCharactor>()) s->Prepare();
    dinoPools_[dinoID] = pool;
}

SubCharactor* DinoController::BorrowDino(int32_t dinoID) {
    if (dinoID < 1000) dinoID += 1000;
    if (!dinoPools_.count(dinoID)) InitItemPool(dinoID, 2);
    GameObject* g = dinoPools_[dinoID]->BorrowObject();
    return g ? g->GetComponent<SubCharactor>() : nullptr;
}

void DinoController::GiveBackDino(SubCharactor* model) {
    if (!model) return;
    auto it = dinoPools_.find(model->id);
    if (it == dinoPools_.end()) return;
    int32_t variant = 0;
    if (auto* gc = world().Find<GamePlayController>()) variant = gc->LevelChangeSkin();
    model->LoadSkin(variant);
    it->second->GiveBackObject(model->gameObject());
}

}  // namespace zavrik
