/*
 * Drives the helpers of Extensions, the object pool and the Singleton template through a real
 * World, moving time on by hand in fixed steps. Delayed actions belong to a host component, so its
 * active state and the world's time scale decide whether and when they run. The pool tests lend
 * out copies, give them back and destroy them in between, checking who owns them after each step.
 * Destroyed objects leave the world only when it is stepped, so several checks depend on whether
 * they stand before or after a Step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/World.h"
#include "services/Extensions.h"
#include "services/NimbObjectPoolManager.h"
#include "services/Singleton.h"

using namespace zavrik;

namespace {
// An empty component is enough here: it owns the delayed actions and serves as the row type for
// GetUIItem.
struct Host : Behaviour {
    ZAVRIK_CLONEABLE(Host)
};
struct ExtensionsTest : ::testing::Test {
    World world;
    // Members are initialised in the order they are declared, so `world` must stay above `host`.
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    void Step(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};
}  // namespace

TEST_F(ExtensionsTest, DelayedActionsInGameAndRealTime) {
    int game = 0, real = 0, eof = 0, until = 0;
    bool ready = false;
    Extensions::StartDelayAction(host, 0.5f, [&] { ++game; });
    Extensions::StartDelayIgnoreUnscaleAction(host, 0.5f, [&] { ++real; });
    Extensions::StartActionEndOfFrame(host, [&] { ++eof; });
    Extensions::StartActionWaitUntil(
        host, [&] { return ready; }, [&] { ++until; });
    // Six steps of 0.1 s pass 0.6 s of real time but no game time, so only the action on real time
    // and the one at the end of the frame may run. Six more steps at scale 1 then carry the game
    // clock past 0.5 s.
    world.time().timeScale = 0;
    Step(6);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(eof, 1);
    EXPECT_EQ(until, 0);
    ready = true;
    world.time().timeScale = 1;
    Step(6);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(until, 1);
}

// The three short actions raise the count from 0 to 3, which makes the predicate true, and its
// action adds 100. A total of 103 therefore shows that each ran exactly once.
TEST_F(ExtensionsTest, CallbacksAndPredicatesThatOwnTheirCapturesAreReleasedOnce) {
    auto state = std::make_shared<int>(0);
    Extensions::StartActionWaitUntil(
        host, [state] { return *state >= 3; }, [state] { *state += 100; });
    Extensions::StartDelayAction(host, 0.2f, [state] { ++*state; });
    Extensions::StartDelayIgnoreUnscaleAction(host, 0.2f, [state] { ++*state; });
    Extensions::StartActionEndOfFrame(host, [state] { ++*state; });
    Step(4);
    EXPECT_EQ(*state, 103);
    // The test's own pointer is the one left; a routine that kept its callback or predicate after
    // finishing would raise the count.
    EXPECT_EQ(state.use_count(), 1) << "every routine let go of its copies";
}

TEST_F(ExtensionsTest, InactiveOwnerDropsTheCallback) {
    int calls = 0;
    host->gameObject()->SetActive(false);
    zavrik::log::Capture cap;
    // Starting on an inactive host returns 0 and logs a message instead of running the callback
    // later.
    EXPECT_EQ(Extensions::StartDelayAction(host, 0.1f, [&] { ++calls; }), 0u);
    EXPECT_TRUE(cap.Contains("[StartDelayAction] host inactive"));
    host->gameObject()->SetActive(true);
    Extensions::StartDelayAction(host, 0.3f, [&] { ++calls; });
    Step(1);
    // One step has used 0.1 s of the 0.3 s delay. Turning the host off cancels the action for
    // good, so the full second that follows after it is turned on again brings no call.
    host->gameObject()->SetActive(false);  // deactivation kills the pending callback
    host->gameObject()->SetActive(true);
    Step(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(ExtensionsTest, GetUIItemNeverReusesAnActiveItem) {
    GameObject* content = world.CreateObject("content");
    GameObject* templGo = world.CreateObject("row", content);
    Host* templ = templGo->AddComponent<Host>();
    templGo->SetActive(false);
    std::vector<Host*> items;
    // Both calls find no hidden item in the list, so each makes an active copy of the hidden
    // template and adds it to the list.
    Host* a = Extensions::GetUIItem(items, *templ, content);
    Host* b = Extensions::GetUIItem(items, *templ, content);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Extensions::HideUIItems(items);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // A reused item comes back inactive while a new one comes back active, so a caller that wants
    // it seen has to activate it.
    EXPECT_EQ(Extensions::GetUIItem(items, *templ, content), a)
        << "the first hidden item comes back, still hidden";
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(items.size(), 2u);
}

TEST_F(ExtensionsTest, PoolLendsCopiesAndTakesThemBack) {
    GameObject* templ = world.CreateObject("Coin");
    templ->SetActive(false);
    templ->AddComponent<NimbObjectPoolItem>();
    auto* pool = world.CreateObject("CoinPool")->AddComponent<NimbObjectPoolManager>();
    pool->templateObject = templ;
    pool->amountFirst = 2;
    Step(1);  // Start runs Init
    ASSERT_EQ(pool->pool.size(), 2u);
    GameObject* a = pool->BorrowObject();
    GameObject* b = pool->BorrowObject();
    // Both prepared copies are out, so the pool grows to three instead of returning null.
    GameObject* c = pool->BorrowObject();  // exhausted: a new copy
    EXPECT_EQ(c->name, "Coin2");
    EXPECT_EQ(pool->pool.size(), 3u);
    EXPECT_FALSE(c->activeSelf()) << "borrowing leaves the active state to the caller";
    int returned = 0;
    a->GetComponent<NimbObjectPoolItem>()->AddGiveBackListener([&] { ++returned; });
    GameObject* field = world.CreateObject("field");
    Host* h = pool->BorrowObject<Host>(field);
    EXPECT_EQ(h, nullptr) << "the copy has no Host component";
    // The copy is made active and moved to another parent, so that giving it back has to undo
    // both.
    a->SetActive(true);
    a->SetParent(field);
    pool->GiveBackObject(a);
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), pool->gameObject());
    EXPECT_EQ(pool->BorrowObject(), a);
    pool->GiveBackAll();
    EXPECT_EQ(pool->InUseCount(), 0u);
    (void)b;
}

TEST_F(ExtensionsTest, PoolPlacesCopiesAndSurvivesCopiesDestroyedElsewhere) {
    GameObject* templ = world.CreateObject("Enemy");
    templ->SetActive(false);
    templ->transform().SetLocalEulerAngles({0, 30, 0});
    auto* pool = world.CreateObject("EnemyPool")->AddComponent<NimbObjectPoolManager>();
    pool->templateObject = templ;
    pool->hidePosition = {0, -50, 0};
    pool->amountFirst = 2;
    // Init is called directly, so this test has its copies without waiting for Start to run in a
    // step.
    pool->Init();
    GameObject* field = world.CreateObject("field");
    field->transform().SetLocalPosition({100, 0, 0});

    GameObject* a = pool->BorrowObject();
    EXPECT_EQ(a->transform().position(), (Vec3{0, -50, 0}));
    EXPECT_EQ(a->transform().localEulerAngles(), (Vec3{0, 30, 0}));
    // The local position (1, 2, 3) under a field at (100, 0, 0) is (101, 2, 3) in the world.
    // Giving the copy back changes its parent but keeps that world position, and does not move it
    // to hidePosition.
    a->SetParent(field, false);
    a->transform().SetLocalPosition({1, 2, 3});
    pool->GiveBackObject(a);
    EXPECT_EQ(a->parent(), pool->gameObject());
    EXPECT_EQ(a->transform().position(), (Vec3{101, 2, 3})) << "given back where it stood";

    // Copies that go down with the field they were lent to leave the pool instead of dangling.
    for (int i = 0; i < 2; ++i) NimbCommon::SetParent(pool->BorrowObject(), field);
    GameObject::Destroy(field);
    // Destroy takes effect in this step, and the lent copies leave the pool's list along with the
    // field.
    world.Step(0.1f);
    EXPECT_EQ(pool->pool.size(), 0u);
    GameObject* fresh = pool->BorrowObject();
    ASSERT_NE(fresh, nullptr);
    // The number in the name goes on counting although the pool is empty again, so names of
    // destroyed copies are not reused.
    EXPECT_EQ(fresh->name, "Enemy2");
    EXPECT_EQ(pool->pool.size(), 1u);

    // A returned copy whose object is about to be destroyed is not lent out again.
    fresh->GetComponent<NimbObjectPoolItem>()->GiveBack();
    GameObject::Destroy(fresh);
    GameObject* next = pool->BorrowObject();
    EXPECT_NE(next, fresh);
    // Until this step the destroyed copy still exists although it is already free in the pool;
    // borrowing in that gap must pass over it. Afterwards only `next` (Enemy3) is left and it is
    // in use, so the next copy is Enemy4.
    world.Step(0.1f);
    EXPECT_EQ(pool->pool.size(), 1u);
    EXPECT_EQ(pool->BorrowObject()->name, "Enemy4");

    // A template that is gone makes no copy.
    GameObject::Destroy(templ);
    world.Step(0.1f);
    zavrik::log::Capture cap;
    EXPECT_EQ(pool->BorrowObject(), nullptr);
    EXPECT_TRUE(cap.Contains("no template"));
}

namespace {
struct FlyItemController : Singleton<FlyItemController> {};
}  // namespace

TEST_F(ExtensionsTest, SingletonFindsOrMakesItsInstance) {
    // The instance is remembered outside the fixture, so it is cleared here and again at the end,
    // before this test's world goes away.
    FlyItemController::Reset();
    EXPECT_FALSE(FlyItemController::Exists());
    FlyItemController* a = FlyItemController::Instance();
    EXPECT_EQ(a->gameObject()->name, "FlyItemController");
    EXPECT_EQ(FlyItemController::Instance(), a);
    // Reset forgets the instance without destroying it, so the next call has to find the same
    // object in the scene.
    FlyItemController::Reset();
    EXPECT_EQ(FlyItemController::Instance(), a) << "found again in the scene";
    {
        World other;  // current while it lives
        FlyItemController* b = FlyItemController::Instance();
        EXPECT_NE(b, a) << "an instance of another world is not handed out";
        EXPECT_EQ(&b->world(), &other);
    }
    // With the inner world gone the first one is current again, and its own instance is returned.
    EXPECT_EQ(FlyItemController::Instance(), a);
    FlyItemController::Reset();
}
