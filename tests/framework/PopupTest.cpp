/*
 * Checks the message box LPopup: its texts, which buttons it shows, what each press reports and
 * when it closes. OpenPopup returns the box already open for the same text or stacks another on
 * the layer controller; a press then plays a sound, calls the callback and usually closes the box.
 * The tests collect the reported values in results and step half a second to let the opening and
 * closing animations finish.
 */
#include "FrameworkFixture.h"
#include "framework/LPopup.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct PopupTest : FrameworkFixture {
    std::vector<bool> results;
    std::function<void(bool)> Record() {
        return [this](bool ok) { results.push_back(ok); };
    }
    // Looks at the whole hierarchy, so a button also counts as hidden when only its group or its
    // popup is switched off.
    static bool Shown(Button* b) { return b->gameObject()->activeInHierarchy(); }
};
}  // namespace

TEST_F(PopupTest, TheSameTextReturnsTheOpenPopupAndAnotherTextStacksASecondOne) {
    LPopup* a = LPopup::OpenPopup("NOTIFICATION", "Disk full. Please check!", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LPopup::OpenPopup("NOTIFICATION", "Disk full. Please check!", true), a);
    LPopup* b = LPopup::OpenPopup("NOTIFICATION", "Something else", false);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Stacked popups get numbered names, so the second one is not called plain "LPopup".
    EXPECT_EQ(b->gameObject()->name, "LPopup_2");
    EXPECT_EQ(controller->Layers(Position::Bootom).size(), 2u);
    // Without buttons texts the button group is hidden; the close button follows isClose.
    EXPECT_FALSE(b->gButtonGroup->activeSelf());
    EXPECT_FALSE(Shown(b->btCancel));
    // The backdrop button is not hidden like the close button; it only stops reacting.
    EXPECT_FALSE(b->btCancel2->interactable());
    EXPECT_TRUE(Shown(a->btCancel));
    EXPECT_TRUE(a->btCancel2->interactable());
}

TEST_F(PopupTest, TextsAreTranslated) {
    ASSERT_TRUE(NimbLanguage::SetLanguage("fr"));
    LPopup* p = LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION", "OK", "Cancel",
                                  nullptr, true, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->txtInfo->text, "Votre connexion est instable. Vérifiez votre réseau.");
    EXPECT_EQ(p->txtBtCancel->text, "Annuler");
    EXPECT_EQ(p->content, "50_PopupContents/SYS_UNSTABLE_CONNECTION")
        << "the term is kept for the duplicate check";
}

TEST_F(PopupTest, OkWithLockCloseReportsTrueButStaysOpen) {
    LPopup* p = LPopup::OpenPopup("Rate", "Thanks!", "OK", "", Record(), true, true);
    StepFor(world, 0.5f);
    // The last argument of OpenPopup was lockClose, so OK calls the callback and leaves the box
    // open for another press.
    EXPECT_TRUE(ClickButton(p, "btOk"));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(audio.Played(), std::vector<std::string>{"done"});
    StepFor(world, 0.5f);
    EXPECT_TRUE(controller->IsLayerExisted("LPopup"));
    EXPECT_TRUE(p->gameObject()->activeSelf());

    // Without the lock it closes, then reports.
    p->lockClose = false;
    EXPECT_TRUE(ClickButton(p, "btOk"));
    // The list still holds the first press, so the second one adds exactly one more true.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    StepFor(world, 0.5f);
    EXPECT_FALSE(controller->IsLayerExisted("LPopup"));
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(p->btOk)) << "hiding resets the buttons";
}

// The close button and the backdrop stand for "cancel" only if the box has no labelled cancel.
// With "No" on display, closing by the cross reports nothing, and false comes from the "No" button
// alone.
TEST_F(PopupTest, CancelReportsFalseOnlyWhenNoLabelledCancelIsShown) {
    struct Case {
        const char* cancelText;
        const char* press;
        std::vector<bool> expect;
        bool closesAtOnce = false;  // no close clip: the buttons are reset before the listener goes on
    };
    const Case cases[] = {
        {"", "btCancel", {false}},  {"No", "btCancel", {}},       {"No", "btActionCancel", {false}},
        {"", "btCancel2", {false}}, {"No", "btCancel", {}, true}, {"", "btCancel", {false}, true},
    };
    for (const Case& c : cases) {
        // Results and sounds are emptied for each case, so the comparisons below see one press
        // only.
        results.clear();
        audio.ClearEvents();
        LPopup* p = LPopup::OpenPopup("Quit", std::string("Quit? ") + c.press + c.cancelText, "Yes",
                                      c.cancelText, Record(), true, false);
        ASSERT_NE(p, nullptr);
        StepFor(world, 0.5f);
        // Set after the box has opened, so only the closing differs. With no animation the
        // labelled cancel is already reset when the listener continues; a listener that looked at
        // it only then would report false for "No" with btCancel, where nothing is expected.
        p->layerAnimType = c.closesAtOnce ? AnimType::None : AnimType::Popup;
        if (std::string(c.press) == "btCancel2") {
            // The backdrop: tapped outside the panel.
            Tap(world, {40, 40});
            // Makes sure the tap at (40, 40) landed on the backdrop and not on some other button.
            EXPECT_EQ(EventSystem::Find(world)->lastClicked(), p->btCancel2->gameObject());
        } else {
            EXPECT_TRUE(ClickButton(p, c.press)) << c.press;
        }
        EXPECT_EQ(results, c.expect) << c.press << " with cancel '" << c.cancelText << "'"
                                     << (c.closesAtOnce ? " closing at once" : "");
        EXPECT_EQ(audio.Played(), std::vector<std::string>{"buttonclick_1"});
        StepFor(world, 0.5f);
        // The last two cases use texts of earlier ones, so each popup must be gone before the next
        // round, or OpenPopup would return the old one.
        EXPECT_FALSE(controller->IsLayerExisted("LPopup"));
    }
}

TEST_F(PopupTest, NoControllerNoPopup) {
    GameObject::Destroy(controller->gameObject());
    // The destroyed controller is looked up only after a frame has run.
    world.Step(kFrame);
    EXPECT_EQ(NimbLayerController::Instance(), nullptr);
    EXPECT_EQ(LPopup::OpenPopup("A", "B", true), nullptr);
}

TEST_F(PopupTest, CloseAllPopupBottomClosesEveryPopupOfTheBottomStack) {
    Show("LMenu");
    LPopup::OpenPopup("A", "one", true);
    LPopup::OpenPopup("A", "two", true);
    StepFor(world, 0.5f);
    controller->CloseAllPopupBottom();
    StepFor(world, 0.5f);
    EXPECT_FALSE(controller->IsLayerExisted("LPopup"));
    // The menu is not a popup and must survive, coming back as the current layer.
    EXPECT_TRUE(controller->IsCurrentLayer("LMenu"));
}
