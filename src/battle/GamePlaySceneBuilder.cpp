#include "battle/GamePlaySceneBuilder.h"

#include "battle/CameraRig.h"
#include "battle/DinoController.h"
#include "battle/DinoEnemy.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/GroundView.h"
#include "battle/Pickups.h"
#include "battle/UIAttackPad.h"
#include "engine/Physics.h"
#include "framework/NimbCameraShake.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

NimbObjectPoolManager* MakePool(World& world, GameObject* parent, const std::string& name, GameObject* templ,
                                int amount) {
    GameObject* g = world.CreateObject(name, parent);
    templ->SetParent(g, false);
    templ->SetActive(false);
    auto* pool = g->AddComponent<NimbObjectPoolManager>();
    pool->templateObject = Ref<GameObject>(templ);
    pool->amountFirst = amount;
    pool->Init();
    return pool;
}

GameObject* Template(World& world, const std::string& name, const std::string& tag, float radius) {
    GameObject* g = world.CreateObject(name);
    g->SetActive(false);
    g->tag = tag;
    if (radius > 0) {
        auto* c = g->AddComponent<Collider>();
        c->radius = radius;
        c->passive = true;  // only the player and the hazards look at what they touch
    }
    return g;
}

const char* BonusSpriteName(BonusType t) {
    switch (t) {
        case BonusType::HEART:
            return "heart";
        case BonusType::LEVEL_MAX:
            return "level_max";
        case BonusType::EXP_X2:
            return "exp_x2";
        case BonusType::BOOM:
            return "boom";
        case BonusType::IMMORTAL:
            return "immortal";
        case BonusType::MONEY:
            return "money";
        case BonusType::NONE:
            break;
    }
    return "bubble";
}

}  // namespace

GamePlayController* BuildGamePlayScene(World& world, std::string& error) {
    try {
        return BuildGamePlayScene(world, GamePlaySceneData::LoadShipped(world.resources()), error);
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
}

GamePlayController* BuildGamePlayScene(World& world, const GamePlaySceneData& scene, std::string& error) {
    try {
        SceneLayout::Compute(scene, world.camera());
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
    GameObject* root = world.CreateObject("GamePlay");

    GameObject* camera = world.CreateObject("Camera", root);
    camera->AddComponent<CameraRig>();
    auto* shake = camera->AddComponent<NimbCameraShake>();

    GameObject* ground = world.CreateObject("Ground", root);
    ground->AddComponent<GroundView>();

    GameObject* controllerObject = world.CreateObject("GamePlayController", root);
    auto* gc = controllerObject->AddComponent<GamePlayController>();
    gc->scene = scene;
    gc->goGround = ground;
    gc->_cameraShake = shake;

    auto* dinos = world.CreateObject("DinoController", root)->AddComponent<DinoController>();
    dinos->modelScale = scene.modelScale;
    dinos->amountPerId = scene.modelsPerId;
    gc->_dinoControl = dinos;

    GameObject* enemy = Template(world, "Enemy", "Enemy", scene.enemy.radius);
    world.CreateObject("Char", enemy);
    enemy->AddComponent<DinoEnemy>();
    gc->_enemyPool = MakePool(world, root, "EnemyPool", enemy, scene.enemy.amount);

    GameObject* coin = Template(world, "Coin", "Gold", scene.gold.radius);
    auto* gold = coin->AddComponent<GoldItem>();
    gold->sprite = scene.gold.sprite;
    gold->size = scene.gold.size;
    gold->timeHide = scene.gold.timeHide;
    gc->_goldPool = MakePool(world, root, "GoldPool", coin, scene.gold.amount);

    GameObject* expObject = Template(world, "Exp", "EXP", scene.exp.radius);
    auto* exp = expObject->AddComponent<ExpItem>();
    exp->sprite = scene.exp.sprite;
    exp->size = scene.exp.size;
    gc->expPool = MakePool(world, root, "ExpPool", expObject, scene.exp.amount);

    GameObject* fxObject = Template(world, "FxDead", "", 0);
    auto* fx = fxObject->AddComponent<FxDeadItem>();
    fx->sprite = scene.fxDead.sprite;
    fx->size = scene.fxDead.size;
    fx->timeHide = scene.fxDead.timeHide;
    gc->fxDeadPool = MakePool(world, root, "FxDeadPool", fxObject, scene.fxDead.amount);

    // One pickup per bonus kind of the table, each with its own picture.
    GameObject* bonuses = world.CreateObject("BonusItems", root);
    for (const DataBonusRate& rate : world.Get<GamePlayData>().bonusRates) {
        auto* item = Template(world, "Bonus" + std::string(BonusSpriteName(rate.bonusType)), "Bonus",
                              scene.bonusRadius)
                         ->AddComponent<BonusItem>();
        item->bonusType = rate.bonusType;
        item->sprite = std::string("bonus/") + BonusSpriteName(rate.bonusType);
        item->size = scene.bonusSize;
        item->gameObject()->SetParent(bonuses, false);
        gc->bonusItems.push_back(item);
    }

    GameObject* me = world.CreateObject("DinoMe", root);
    me->tag = "Player";
    world.CreateObject("Char", me);
    me->AddComponent<Collider>()->radius = scene.playerRadius;
    gc->_dinoMe = me->AddComponent<DinoMe>();
    me->SetActive(false);

    GameObject* pad = world.CreateObject("UIAttackPad", root);
    gc->_control = pad->AddComponent<UIAttackPad>();
    pad->SetActive(false);

    auto* fly = world.CreateObject("FlyItems", root)->AddComponent<FlyItemController>();
    fly->sprite = scene.gold.sprite;
    Vec2 size = world.camera().screenSize;
    fly->transGold = {scene.goldCounter.x * size.x, (1 - scene.goldCounter.y) * size.y};
    gc->_flyItems = fly;

    size_t n = scene.spawnMarkers.size();
    for (size_t i = 0; i < 2 * n; ++i)
        gc->goSpwamPos.push_back(world.CreateObject("SpwamPos" + std::to_string(i), root));
    for (int j = 0; j < scene.bonusEntries; ++j)
        gc->goSpwamBonusPos.push_back(world.CreateObject("SpwamBonusPos" + std::to_string(j), root));
    return gc;
}

}  // namespace zavrik
