/*
 * Checks the toasts of NimbNotifyController, the scrolling strip and the news line. AddNotify
 * gives a text to a toast in notis; the toast shows one text, keeps later ones in contents, moves
 * to the next after timeDelay and slides out when none is left, after which it can serve again.
 * The tests step frames and read the toast's public fields. One test reaches the controller from
 * the side, through a failed file write.
 */
#include "FrameworkFixture.h"
#include "framework/NimbNotifyController.h"
#include "framework/NimbNotifyMessage.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct NotifyTest : FrameworkFixture {
    NimbNotifyController* notify = nullptr;
    NotifyTest() {
        notify = NimbNotifyController::Instance();
        EXPECT_NE(notify, nullptr);
    }
    // Toast gives null for an index that has no toast yet, while Shown uses the result directly,
    // so Shown needs a toast that exists.
    NimbNotifyItem* Toast(size_t i) { return i < notify->notis.size() ? notify->notis[i].Get() : nullptr; }
    std::string Shown(size_t i = 0) { return Toast(i)->txtNoti->text; }
};
}  // namespace

TEST_F(NotifyTest, RepeatsOfTheShownTextAreDroppedAndOthersQueue) {
    for (int i = 0; i < 3; ++i) notify->AddNotify("Ads are loading, Please try again!", TypeNotify::Error);
    world.Step(kFrame);
    ASSERT_EQ(notify->notis.size(), 1u);
    NimbNotifyItem* t = Toast(0);
    EXPECT_TRUE(t->contents.empty()) << "the copies equal the text on display";
    EXPECT_EQ(Shown(), "Ads are loading, Please try again!");
    // An Error toast takes entry 1 of both colour lists, for the text and for the background.
    EXPECT_EQ(t->txtNoti->color, t->cTexts[1]);
    EXPECT_EQ(t->imgBackground->color, t->cBackgrounds[1]);

    // A new message waits, then replaces the first in place after timeDelay; only then the toast leaves.
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
    EXPECT_EQ(t->contents.size(), 1u);
    // The two steps bracket the change: 0.1 s before timeDelay the old text still stands, 0.1 s
    // after it the new one does.
    StepFor(world, t->timeDelay - 0.1f);
    EXPECT_EQ(Shown(), "Ads are loading, Please try again!");
    StepFor(world, 0.2f);
    EXPECT_EQ(Shown(), "Not enought Gold");
    EXPECT_TRUE(t->isActive);
    // The second text gets a full timeDelay of its own, counted from the change.
    StepFor(world, t->timeDelay);
    // An inactive toast on an active object is one on its way out; it takes no more texts, and it
    // is idle only once the object is switched off too.
    EXPECT_FALSE(t->isActive) << "sliding out";
    EXPECT_TRUE(t->gameObject()->activeSelf());
    StepFor(world, NimbNotifyItem::kSlideOutSeconds + 0.05f);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_NEAR(t->gameObject()->transform().localPosition().y, NimbNotifyItem::kSlideOutY, 0.01f);
}

TEST_F(NotifyTest, AMessageDuringTheSlideOutGetsASecondToastAndIdleOnesAreReused) {
    notify->AddNotify("first", TypeNotify::Normal);
    // Stops just after the slide-out has begun, when the first toast can neither take the text nor
    // be reused.
    StepFor(world, Toast(0)->timeDelay + 0.1f);
    ASSERT_FALSE(Toast(0)->isActive);
    notify->AddNotify("second", TypeNotify::Success);
    ASSERT_EQ(notify->notis.size(), 2u);
    EXPECT_EQ(Shown(1), "second");
    StepFor(world, 5);
    EXPECT_FALSE(Toast(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Toast(1)->gameObject()->activeSelf());
    // Both toasts are idle by now and the first one in the list is taken, so "third" appears at
    // index 0.
    notify->AddNotify("third", TypeNotify::Other);
    EXPECT_EQ(notify->notis.size(), 2u) << "idle toasts are reused, never destroyed";
    EXPECT_EQ(Shown(0), "third");
}

// No frame is stepped between the calls, so "A" stays on display and nothing leaves the queue. The
// check is no general filter for duplicates: "B" ends up queued twice because "C" came between.
TEST_F(NotifyTest, ANewMessageIsComparedOnlyWithTheShownAndTheLastQueuedText) {
    notify->AddNotify("A", TypeNotify::Normal);
    notify->AddNotify("B", TypeNotify::Normal);
    notify->AddNotify("C", TypeNotify::Normal);
    notify->AddNotify("B", TypeNotify::Normal);  // equals neither "A" (shown) nor "C" (last queued)
    notify->AddNotify("B", TypeNotify::Normal);  // equals the last queued
    notify->AddNotify("", TypeNotify::Normal);   // ignored
    std::vector<std::string> queued;
    for (auto& item : Toast(0)->contents) queued.push_back(item.content);
    EXPECT_EQ(queued, (std::vector<std::string>{"B", "C", "B"}));
}

TEST_F(NotifyTest, ToastsRunInRealTimeWhileThePauseHoldsAndShowTranslations) {
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    // With a time scale of 0 scaled time stands still, so a toast that counted in it would never
    // fade in or leave.
    world.time().timeScale = 0;
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
    world.Step(kFrame);
    EXPECT_EQ(Shown(), "Pas assez d'or");
    StepFor(world, NimbNotifyItem::kFadeInSeconds);
    EXPECT_NEAR(Toast(0)->group->alpha, 1, 1e-4);
    StepFor(world, Toast(0)->timeDelay + NimbNotifyItem::kSlideOutSeconds + 0.1f);
    EXPECT_FALSE(Toast(0)->gameObject()->activeSelf());
}

TEST_F(NotifyTest, AFullDiskShowsItsToastAndTheControllerSurvivesSceneLoads) {
    TempDir dir;
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    // The data folder is a plain file, so no file can be created under it. That is a write error,
    // but not one of a full disk.
    FileHelper::SetDataFolder(dir.File("plain"));
    EXPECT_FALSE(FileHelper::WriteTextToFile("x.txt", "data"));
    EXPECT_TRUE(notify->notis.empty()) << "other write errors show nothing";

    // A real full disk: a 64 KiB tmpfs (needs root).
    std::string mnt = dir.File("small");
    std::filesystem::create_directories(mnt);
    // Without the right to mount, the command fails and this part is skipped; the checks after it
    // still run.
    if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt + " 2>/dev/null").c_str()) == 0) {
        FileHelper::SetDataFolder(mnt);
        // 256 KiB cannot fit into 64 KiB, so the write runs out of space partway.
        EXPECT_FALSE(FileHelper::WriteTextToFile("user.dino", std::string(256 * 1024, 'x')));
        // The data folder moves off the mount before umount, and the mount must be gone before the
        // temporary folder is cleaned up.
        FileHelper::SetDataFolder(dir.path);
        EXPECT_EQ(std::system(("umount " + mnt).c_str()), 0);
        ASSERT_EQ(notify->notis.size(), 1u);
        EXPECT_EQ(Shown(), "Disk full. Please check!");
        EXPECT_EQ(Toast(0)->currentItem.type, TypeNotify::Error);
    }
    // Needed when the mount was skipped: the data folder would otherwise still be the plain file.
    FileHelper::SetDataFolder(dir.path);

    world.UnloadScene();
    world.Step(kFrame);
    EXPECT_EQ(NimbNotifyController::InstanceOrNull(), notify);
    EXPECT_EQ(NimbLayerController::Instance(), nullptr);
}

TEST_F(NotifyTest, TheMessageStripScrollsItsTextAgainAndAgain) {
    std::string error;
    GameObject* strip = UiTemplates::Build(nlohmann::json::parse(R"({"name": "strip",
        "components": [{"type": "Canvas"}, {"type": "RectMask2D"},
                       {"type": "NimbNotifyMessage", "speed": 200, "txtInfo": "text", "rectText": "text", "rectScreen": "."}],
        "children": [{"name": "text", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [10, 50]},
                      "components": [{"type": "Text", "fontSize": 20}]}]})"),
                                           "strip", nullptr, error);
    ASSERT_NE(strip, nullptr) << error;
    strip->SetActive(true);
    auto* msg = strip->GetComponent<NimbNotifyMessage>();
    msg->Init("News: the boss is back!");  // 23 characters, 253 units wide headless
    world.Step(kFrame);
    GameObject* text = strip->Find("text");
    float width = text->GetComponent<RectTransform>()->Size().x;
    // Without a real font a character counts as 0.55 of the font size: 23 * 20 * 0.55 = 253.
    EXPECT_NEAR(width, 23 * 20 * 0.55f, 1e-3);
    // The length of one pass: the text's width plus the 1080 units of the screen, less the margin.
    float d = width + 1080 - NimbNotifyMessage::kMargin;
    // At speed 200 half a pass takes d / 400 seconds and leaves the text at -d / 2; the tolerance
    // of 5 allows for whole frames.
    StepFor(world, d / 200 / 2);
    EXPECT_NEAR(text->transform().localPosition().x, -d / 2, 5);
    StepFor(world, d / 200 / 2 + 2 * kFrame);
    // Without a restart the text would now stand near -d, well to the left of the halfway point.
    EXPECT_GT(text->transform().localPosition().x, -d / 2) << "starts again";
}

TEST_F(NotifyTest, TheNewsLineShowsAMessageAndHides) {
    ASSERT_TRUE(notify->goTextRun);
    ASSERT_TRUE(notify->nimbTextRun);
    EXPECT_FALSE(notify->goTextRun->activeSelf());
    notify->ShowNotifyRun("Double gold this weekend!");
    EXPECT_TRUE(notify->goTextRun->activeSelf());
    EXPECT_EQ(notify->nimbTextRun->txtContain->text, "Double gold this weekend!");
    StepFor(world, 2);
    EXPECT_TRUE(notify->nimbTextRun->IsMoving());
    // Hiding has to stop the scrolling as well as switch the object off; both are checked.
    notify->HideNotifyRun();
    EXPECT_FALSE(notify->goTextRun->activeSelf());
    EXPECT_FALSE(notify->nimbTextRun->IsMoving());
}
