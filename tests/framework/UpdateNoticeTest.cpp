// The update notice as the player meets it: "UPDATE" opens the link in the browser, "LATE" closes
// the box, and a forced notice cannot be closed.
#include "FrameworkFixture.h"
#include "framework/LPopup.h"
#include "framework/NimbUpdateNotice.h"
#include "services/NimbGameConfig.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
// Replaces the platform's openUrl by a recorder, so links end up in opened instead of a browser.
// Install ties the notice to the config, so that config.CheckLock opens the popup, and 1.9 is the
// running version the documents are compared with.
struct UpdateNoticeTest : FrameworkFixture {
    std::vector<std::string> opened;
    NimbGameConfig& config = world.Get<NimbGameConfig>();
    UpdateNoticeTest() {
        world.platform().openUrl = [this](const std::string& url) { opened.push_back(url); };
        NimbUpdateNotice::Install(config);
        config.SetVersionGame("1.9");
    }
    static bool Shown(Button* b) { return b->gameObject()->activeInHierarchy(); }
};
}  // namespace

TEST_F(UpdateNoticeTest, UpdateOpensTheLinkAndClosesAndLateOnlyCloses) {
    // Versions are compared part by part as numbers: 10 is more than 9, so 1.10 is newer than 1.9,
    // though plain text order would put it first.
    config.checkData = R"({"version":"1.10","link_android":"market://details?id=zavrik"})";
    for (const char* press : {"btOk", "btActionCancel"}) {
        SCOPED_TRACE(press);
        // Each round starts with no links and no open popup; the first press must have closed its
        // box for the second round to get a fresh one.
        opened.clear();
        ASSERT_TRUE(config.CheckLock());
        auto* p = controller->GetLayer<LPopup>();
        ASSERT_NE(p, nullptr);
        StepFor(world, 0.5f);
        EXPECT_EQ(p->txtTitle->text, "NOTICE");
        EXPECT_EQ(p->txtInfo->text, "New version avaiable. Please update!");
        EXPECT_EQ(p->txtBtOk->text, "UPDATE");
        EXPECT_EQ(p->txtBtCancel->text, "LATE");
        EXPECT_FALSE(Shown(p->btCancel)) << "no close button";
        // Even a notice that may be put off is answered only by its two labelled buttons, not by a
        // tap on the backdrop.
        EXPECT_FALSE(p->btCancel2->interactable());
        EXPECT_TRUE(ClickButton(p, press));
        StepFor(world, 0.5f);
        EXPECT_FALSE(controller->IsLayerExisted("LPopup"));
        EXPECT_EQ(opened, std::string(press) == "btOk"
                              ? std::vector<std::string>{"market://details?id=zavrik"}
                              : std::vector<std::string>{});
    }
}

TEST_F(UpdateNoticeTest, AForcedNoticeStaysOpenAndOffersOnlyUpdate) {
    // The document's own title and message replace the default texts, and is_lock takes away every
    // way to close the box.
    config.checkData = R"({"title":"Required","message":"Please update","version":"2.0","is_lock":true,
                          "link_android":"http://insecure.example/apk","link_other":"https://store.example/z"})";
    LPopup* p = NimbUpdateNotice::CheckLock(config);
    ASSERT_NE(p, nullptr);
    StepFor(world, 0.5f);
    EXPECT_EQ(p->txtTitle->text, "Required");
    EXPECT_FALSE(Shown(p->btCancel));
    EXPECT_FALSE(Shown(p->btActionCancel)) << "no \"LATE\"";
    EXPECT_TRUE(ClickButton(p, "btOk"));
    // Pressed twice to show that the box still works after the first press; each press opens the
    // link again.
    EXPECT_TRUE(ClickButton(p, "btOk"));
    StepFor(world, 0.5f);
    EXPECT_TRUE(controller->IsLayerExisted("LPopup"));
    // The Android link is plain http and is passed over, so the https link_other is used instead.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/z", "https://store.example/z"}))
        << "the http link is never opened";
}

TEST_F(UpdateNoticeTest, NothingShowsWhenTheDocumentIsNotDueOrBroken) {
    // In turn: no document, the running version itself, an older one (1 is below 1.9) and text
    // that is not JSON.
    for (const char* doc : {"", R"({"version":"1.9"})", R"({"version":"1"})", "{broken"}) {
        SCOPED_TRACE(doc);
        config.checkData = doc;
        EXPECT_FALSE(config.CheckLock());
        EXPECT_EQ(NimbUpdateNotice::CheckLock(config), nullptr);
    }
    EXPECT_FALSE(controller->IsLayerExisted("LPopup"));
}

TEST_F(UpdateNoticeTest, TheNoticeTextsAreTranslated) {
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    // With no title or message in the document the default texts are used, and those are the ones
    // translated. A missing link does not stop the notice.
    config.checkData = R"({"version":"1.10"})";
    ASSERT_TRUE(config.CheckLock());
    auto* p = controller->GetLayer<LPopup>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->txtTitle->text, "AVIS");
    EXPECT_EQ(p->txtBtOk->text, "METTRE À JOUR");
    EXPECT_EQ(p->txtBtCancel->text, "PLUS TARD");
}
