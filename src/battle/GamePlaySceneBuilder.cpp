/*
 * Builds the battle scene's object tree in code and wires every part into the one controller that
 * runs it. The layout is computed first as a test, then everything is created under a root object,
 * apart from the haptics controller. Things needed in numbers are made as an inactive template
 * that is handed to a pool, which takes it over as its child. The player, the boss and the
 * steering pad are single objects, switched off once they are wired. Some steps read values set
 * earlier, such as the camera's resting size, so the order is part of the wiring.
 */
#include "battle/GamePlaySceneBuilder.h"

#include "battle/AttackArea.h"
#include "battle/AutoAlpha.h"
#include "battle/CameraController.h"
#include "battle/CameraFollow.h"
#include "battle/DinoCircleFrenzyController.h"
#include "battle/DinoController.h"
#include "battle/DinoEnemy.h"
#include "battle/DinoMax1.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/GroundView.h"
#include "battle/HapticController.h"
#include "battle/MeteoFrenzyController.h"
#include "battle/MeteoItem.h"
#include "battle/Pickups.h"
#include "battle/RunFeedback.h"
#include "battle/UIAttackPad.h"
#include "battle/UIHPBar.h"
#include "battle/UITextDamage.h"
#include "engine/Physics.h"
#include "framework/NimbCameraShake.h"
#include "services/NimbObjectPoolManager.h"

namespace zavrik {
namespace {

// Moves the template under the pool's own object and switches it off, so it neither shows nor acts
// in the field itself. The template and amount must be set before Init, which takes no arguments
// and can only find them on the pool.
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

// Makes the object without a parent; MakePool or the caller hangs it in the tree later. It is
// switched off before callers add their parts, so it is never live while half built. A radius of 0
// leaves out the collider, as for effects and texts that nothing should touch.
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

// The result serves both as part of the object's name and as the picture's file name: NONE gives
// "Bonusbubble" and "bonus/bubble".
std::string BonusSpriteName(BonusType t) {
    return t == BonusType::NONE ? std::string("bubble") : std::string(BonusTypeName(t));
}

// T must have `sprite` and `size` fields. The component is returned rather than its object, so
// callers that keep the object ask for gameObject().
template <typename T = MeteoSprite>
T* Sprite(World& world, const std::string& name, GameObject* parent, const std::string& sprite, float size) {
    GameObject* g = world.CreateObject(name, parent);
    auto* s = g->AddComponent<T>();
    s->sprite = sprite;
    s->size = size;
    return s;
}

// The meteor rain with its pool of meteors, the dino circle with its portal, the boss.
void BuildFrenzies(World& world, GameObject* root, GamePlayController& gc) {
    // The child names here must match those MeteoItem::FindParts looks up, or the meteor cannot
    // find its parts. The root gets no collider (radius 0) because only the AttackArea child may
    // hurt, and MeteoItem switches that on at impact.
    GameObject* meteor = Template(world, "Meteor", "", 0);
    Sprite(world, "Meteo", meteor, "fx/meteor", 1.3f);
    Sprite(world, "Warning", meteor, "fx/warning", 1.5f);
    Sprite(world, "Decal", meteor, "fx/scorch", 1.5f);
    Sprite(world, "Explosion", meteor, "fx/explosion", 2.0f);
    GameObject* area = world.CreateObject("AttackArea", meteor);
    // Unlike the colliders made by Template, this one is not marked passive, because the hazard
    // itself has to notice what it touches.
    area->AddComponent<Collider>()->radius = 0.65f;
    area->AddComponent<AttackArea>();
    meteor->AddComponent<MeteoItem>();
    auto* meteo = world.CreateObject("MeteoFrenzyController", root)->AddComponent<MeteoFrenzyController>();
    // With the default timings a meteor is out for 1.3 s of falling plus 2 s of hazard, 3.3 s in
    // all. At one every 0.7 s about five are out at once, so eight leave some room.
    meteo->meteorPool = MakePool(world, root, "MeteorPool", meteor, 8);
    gc._meteoControl = meteo;

    auto* circle =
        world.CreateObject("DinoCircleFrenzyController", root)->AddComponent<DinoCircleFrenzyController>();
    circle->goPortal = Sprite(world, "Portal", root, "fx/portal", 1.8f)->gameObject();
    circle->goPortal->SetActive(false);
    gc._dinoCircleControl = circle;

    GameObject* bossObject = world.CreateObject("DinoMax1", root);
    bossObject->tag = "Boss";
    // Children inherit this scale. The stun picture of size 0.6 is drawn 1.2 world units wide,
    // since FieldSprite::Draw multiplies by the lossy scale, and its local height of 1.3 puts it
    // 2.6 above the boss's origin.
    bossObject->transform().SetLocalScale({2, 2, 2});
    world.CreateObject("Char", bossObject);
    bossObject->AddComponent<Collider>()->radius = 0.55f;
    auto* boss = bossObject->AddComponent<DinoMax1>();
    boss->goFxStun = Sprite(world, "Stun", bossObject, "fx/stun", 0.6f)->gameObject();
    boss->goFxStun->transform().SetLocalPosition({0, 1.3f, 0});
    boss->goFxLineTarget = world.CreateObject("AimLine", bossObject);
    boss->goFxLineTarget->AddComponent<AimLine>();
    boss->posExp = world.CreateObject("PosExp", bossObject);
    boss->posExp->transform().SetLocalPosition({0, 0, -0.7f});
    boss->posExpHead = world.CreateObject("PosExpHead", bossObject);
    boss->posExpHead->transform().SetLocalPosition({0, 0, 0.4f});
    // Hung under the root and not under the boss, so it keeps its size of 1.6 and can be shown
    // while the boss object is still off.
    boss->goFxWarning = Sprite(world, "BossWarning", root, "fx/warning", 1.6f)->gameObject();
    boss->goFxWarning->SetActive(false);
    bossObject->SetActive(false);
    gc._dinoMaxFrenzyControl = boss;
}

}  // namespace

// The catch here is for LoadShipped. The other overload reports its own layout errors, so in both
// cases the caller gets null and a message.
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
        // The result is dropped on purpose: the call is made for its exception. It must stay ahead
        // of the first CreateObject, so that a failure leaves no half-built scene in the world.
        SceneLayout::Compute(scene, world.camera());
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
    GameObject* root = world.CreateObject("GamePlay");

    // The camera rig follows the player; the shake moves a child of it.
    GameObject* camera = world.CreateObject("Camera", root);
    camera->transform().SetPosition(world.camera().position);
    GameObject* shakeObject = world.CreateObject("Shake", camera);
    auto* shake = shakeObject->AddComponent<NimbCameraShake>();
    auto* follow = camera->AddComponent<CameraFollow>();
    follow->shakeChild = shakeObject;
    follow->shake = shake;
    follow->distance = {0, world.camera().position.y, 0};
    follow->normalSize = world.camera().orthographicSize;
    // The view never leaves the view the field was laid out under.
    Vec3 rest = world.camera().position;
    Vec2 half = world.camera().HalfExtents();
    // The second range is along z, because the screen's vertical axis runs along z on the field. A
    // camera resting at x 0 with a half width of 5 gives x from -5 to 5.
    follow->SetBounds({rest.x - half.x, rest.x + half.x}, {rest.z - half.y, rest.z + half.y});
    auto* cameraController = camera->AddComponent<CameraController>();
    // Called only so that the controller exists from the start; it is not part of this scene's
    // tree and outlives it.
    HapticController::Of(world);

    GameObject* ground = world.CreateObject("Ground", root);
    ground->AddComponent<GroundView>();

    GameObject* controllerObject = world.CreateObject("GamePlayController", root);
    auto* gc = controllerObject->AddComponent<GamePlayController>();
    // GroundView reads the ground picture's name from this field whenever it draws.
    gc->scene = scene;
    gc->goGround = ground;
    gc->_cameraShake = shake;
    gc->_camera = cameraController;
    gc->_cameraFollow = follow;

    auto* dinos = world.CreateObject("DinoController", root)->AddComponent<DinoController>();
    dinos->modelScale = scene.modelScale;
    dinos->amountPerId = scene.modelsPerId;
    gc->_dinoControl = dinos;

    // Every component goes on the template before MakePool, because the pool is initialised inside
    // that call.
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
    // Bonuses are not pooled: each table row gets one object that is switched on and off.
    // bonusItems is filled in table order, so an index means the same bonus in both lists.
    for (const DataBonusRate& rate : world.Get<GamePlayData>().bonusRates) {
        auto* item = Template(world, "Bonus" + BonusSpriteName(rate.bonusType), "Bonus", scene.bonusRadius)
                         ->AddComponent<BonusItem>();
        item->bonusType = rate.bonusType;
        item->sprite = "bonus/" + BonusSpriteName(rate.bonusType);
        item->size = scene.bonusSize;
        item->gameObject()->SetParent(bonuses, false);
        gc->bonusItems.push_back(item);
    }

    BuildFrenzies(world, root, *gc);

    GameObject* me = world.CreateObject("DinoMe", root);
    me->tag = "Player";
    world.CreateObject("Char", me);
    // Not passive, since the player is the one that reacts to coins, pickups and enemies it
    // touches.
    me->AddComponent<Collider>()->radius = scene.playerRadius;
    gc->_dinoMe = me->AddComponent<DinoMe>();
    auto* bar = world.CreateObject("UIHPBar", me)->AddComponent<UIHPBar>();
    bar->colorHPs = {Color(0.9f, 0.22f, 0.18f), Color(0.98f, 0.66f, 0.16f), Color(0.36f, 0.85f, 0.3f)};
    gc->_dinoMe->uiHPBar = bar;
    follow->transTarget = Ref<GameObject>(me);

    // Floating texts, and the run's feedback that shows them and drives the camera's tours.
    GameObject* textObject = Template(world, "TextDamage", "", 0);
    textObject->AddComponent<UITextDamage>();
    textObject->AddComponent<AutoAlpha>()->timeHide = 0.9f;
    auto* feedback = world.CreateObject("RunFeedback", root)->AddComponent<RunFeedback>();
    feedback->follow = follow;
    // Copies the size taken from the camera above, so it must come after normalSize is set.
    feedback->restSize = follow->normalSize;
    feedback->texts = MakePool(world, root, "TextDamagePool", textObject, 12);
    gc->_feedback = feedback;
    // Switched off only now, after the bar, the camera's target and the controller all point at
    // it.
    me->SetActive(false);

    GameObject* pad = world.CreateObject("UIAttackPad", root);
    gc->_control = pad->AddComponent<UIAttackPad>();
    pad->SetActive(false);

    auto* fly = world.CreateObject("FlyItems", root)->AddComponent<FlyItemController>();
    fly->sprite = scene.gold.sprite;
    Vec2 size = world.camera().screenSize;
    // Turns the viewport point, whose y counts from the bottom, into pixels counted from the top:
    // y 0.95 on a screen 1000 pixels high becomes 50. FlyGold replaces this target whenever a gold
    // counter is present.
    fly->transGold = {scene.goldCounter.x * size.x, (1 - scene.goldCounter.y) * size.y};
    gc->_flyItems = fly;

    // Makes two objects per marker, matching the 2n points of SceneLayout::spawnPoints: three
    // markers give SpwamPos0 to SpwamPos5. They get no position here.
    size_t n = scene.spawnMarkers.size();
    for (size_t i = 0; i < 2 * n; ++i)
        gc->goSpwamPos.push_back(world.CreateObject("SpwamPos" + std::to_string(i), root));
    for (int j = 0; j < scene.bonusEntries; ++j)
        gc->goSpwamBonusPos.push_back(world.CreateObject("SpwamBonusPos" + std::to_string(j), root));
    return gc;
}

}  // namespace zavrik
