/*
 * Drives the notification manager against a fake desktop service and a hand-set clock. A
 * CreateNotification call waits in the manager until it is due, goes to the fake's Show and lands
 * on screen at the next Poll; a click travels back through onActivated to GetLastRespondedData.
 * The fixture can replace the manager while world, clock and service live on, which stands for a
 * new run of the game on the same desktop. The last test leaves the service out altogether.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbSystemNotifyManager.h"
#include "services/INotificationService.h"

using namespace zavrik;

namespace {

// A notification service that keeps what is on screen, answering Show in its next Poll.
class FakeNotificationService : public INotificationService {
  public:
    std::string identity = ":1.42";
    std::map<uint32_t, DesktopNotification> onScreen;
    std::vector<uint32_t> closed;

    void Show(const DesktopNotification& n, std::function<void(std::optional<uint32_t>)> shown) override {
        queued_.push_back({n, std::move(shown)});
    }
    void Close(uint32_t id) override {
        closed.push_back(id);
        onScreen.erase(id);
    }
    std::string Identity() const override { return identity; }
    void Poll() override {
        // The queue is moved out first, so a callback that calls Show again adds to an empty queue
        // for the next Poll instead of growing the vector being walked.
        auto queued = std::move(queued_);
        for (auto& q : queued) {
            onScreen[nextId_] = q.n;
            if (q.shown) q.shown(nextId_);
            ++nextId_;
        }
    }
    void Click(uint32_t id) {
        if (onActivated) onActivated(id);
    }

  private:
    struct Queued {
        DesktopNotification n;
        std::function<void(std::optional<uint32_t>)> shown;
    };
    std::vector<Queued> queued_;
    // Ids count up from 1 and are not reused after Close, so the first notification shown in a
    // test has id 1 and the second id 2.
    uint32_t nextId_ = 1;
};

struct SystemNotifyTest : ::testing::Test {
    World world;
    ManualClock clock;
    FakeNotificationService service;
    NimbSystemNotifyManager* manager = nullptr;

    SystemNotifyTest() {
        world.Provide<IWallClock>(&clock);
        world.Provide<INotificationService>(&service);
        StartProcess();
    }
    // The clock and the service are declared after the world and so die before it; withdrawing
    // them here keeps the world from holding pointers to dead objects.
    ~SystemNotifyTest() override {
        world.Withdraw<INotificationService>(&service);
        world.Withdraw<IWallClock>(&clock);
    }
    // A new run of the game on the same preferences and the same desktop.
    void StartProcess() {
        if (manager) {
            GameObject::Destroy(manager->gameObject());
            world.Step(0.016f);
        }
        manager = world.CreateObject("Notify")->AddComponent<NimbSystemNotifyManager>();
        world.Step(0.016f);
    }
    void StepFor(double seconds) {
        // Ten additions of 0.1 stay just below 1 in double, so StepFor(1) runs eleven frames.
        // Tests should keep a margin around due times. The manual clock does not move here.
        for (double t = 0; t < seconds; t += 0.1) world.Step(0.1f);
    }
};

}  // namespace

TEST_F(SystemNotifyTest, ANotificationAppearsWhenDueTranslatedAndAClickGivesItsData) {
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    manager->CreateNotification(3, "Free gold", "unused", "SUBMIT", "open:tree", 2);
    manager->CreateNotification(4, "CLAIM", "", "CLAIM", "", 5);
    // Switching back before anything is due shows that the texts are translated when the
    // notification is created: the French titles are still expected later.
    NimbLanguage::SetLanguage("en");
    StepFor(1.5);
    EXPECT_TRUE(service.onScreen.empty());
    StepFor(1);
    ASSERT_EQ(service.onScreen.size(), 1u);
    const DesktopNotification& n = service.onScreen.begin()->second;
    EXPECT_EQ(n.title, "Or gratuit");
    EXPECT_EQ(n.body, "ENVOYER");
    EXPECT_TRUE(n.clickable);
    EXPECT_EQ(n.icon, NimbSystemNotifyManager::kLargeIcon);
    EXPECT_FALSE(manager->GetLastRespondedData());
    // About 5.6 seconds have passed after this, beyond the second notification's delay of 5.
    StepFor(3);
    ASSERT_EQ(service.onScreen.size(), 2u);
    EXPECT_FALSE(service.onScreen[2].clickable) << "nothing to hand back";
    service.Click(2);
    EXPECT_FALSE(manager->GetLastRespondedData());
    service.Click(1);
    EXPECT_EQ(manager->GetLastRespondedData(), "open:tree");
}

TEST_F(SystemNotifyTest, EveryStartClearsTheScheduledAndTheShownOnesOfEarlierRuns) {
    manager->CreateNotification(0, "A", "", "a", "", 0);
    manager->CreateNotification(1, "B", "", "b", "", 0);
    manager->CreateNotification(2, "C", "", "c", "", 600);
    StepFor(0.3);
    ASSERT_EQ(service.onScreen.size(), 2u);
    StartProcess();
    EXPECT_TRUE(service.onScreen.empty()) << "the shown ones of the last run are closed";
    EXPECT_EQ(manager->ScheduledCount(), 0u);
    // 700 seconds go past the 600 that "C" was given, so a schedule carried over from the old
    // manager would show up here.
    StepFor(700);
    EXPECT_TRUE(service.onScreen.empty()) << "the scheduled one of the last run never appears";

    // A notification daemon that restarted gives ids anew: the old ones are not its to close.
    manager->CreateNotification(0, "D", "", "d", "", 0);
    StepFor(0.3);
    ASSERT_EQ(service.onScreen.size(), 1u);
    service.identity = ":1.99";
    // The earlier restart already put ids in this list; emptied, it holds only what the next start
    // closes.
    service.closed.clear();
    StartProcess();
    EXPECT_TRUE(service.closed.empty());
    EXPECT_EQ(world.Get<PreferenceStore>().GetString(NimbSystemNotifyManager::kShownKey, ""), "");
}

TEST_F(SystemNotifyTest, GetSecondFromOpenAppCountsFromTheStart) {
    clock.Advance(90.5);
    EXPECT_DOUBLE_EQ(manager->GetSecondFromOpenApp(), 90.5);
}

// A plain TEST, because the fixture would provide a service.
TEST(NimbSystemNotifyManager, WithoutAServiceItSaysSoOnceAndTheGameGoesOn) {
    World world;
    log::Capture capture;
    auto* m = world.CreateObject("Notify")->AddComponent<NimbSystemNotifyManager>();
    world.Step(0.016f);
    for (int i = 0; i < 3; ++i) m->CreateNotification(i, "A", "", "a", "x", 0);
    // Three notifications due at once over five frames give the message many chances to repeat.
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    m->RemoveAllNotification();
    const std::string& text = capture.Text();
    const std::string needle = "no desktop notification service";
    const size_t first = text.find(needle);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(needle, first + 1), std::string::npos) << "said once";
    EXPECT_EQ(m->ScheduledCount(), 0u);
    EXPECT_FALSE(m->GetLastRespondedData());
}
