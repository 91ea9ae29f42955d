/*
 * Sends pointer input through the world and checks which widget receives it and what that does to
 * clicks, scrolling, toggles and the fallback pad. Counting listeners are attached to the buttons
 * first; taps and drags then go in as screen positions, and the counts and widget states are
 * compared afterwards. The counts add up over a whole test, so an expected total also covers the
 * earlier gestures that should have had no effect. Positions assume a 1080 by 1920 screen with y
 * growing downwards.
 */
#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventTrigger.h"
#include "ui/GraphicRaycaster.h"
#include "ui/ScrollRect.h"
#include "ui/Toggle.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct EventSystemTest : UiFixture {
    // Attaches a counting listener to the named button and returns the index to pass to count().
    // The object and its Button must exist, as neither lookup is checked.
    int Clicks(GameObject* root, const char* name) {
        auto* b = root->FindDeep(name)->GetComponent<Button>();
        // The listener and the vector share ownership of the counter. It therefore stays put when
        // the vector grows, and the listener can outlive the fixture's list.
        auto counter = std::make_shared<int>(0);
        b->onClick.AddListener([counter] { ++*counter; });
        counters.push_back(counter);
        return int(counters.size() - 1);
    }
    std::vector<std::shared_ptr<int>> counters;
    int count(int i) { return *counters[size_t(i)]; }
};

// The label child lies over the button's image, so a tap in the middle has to find its way from
// the text to the Button on the parent.
const char* kButton =
    R"({"name": "%s", "rect": {"size": [300, 120]}, "components": [{"type": "Image"}, {"type": "Button"}],
                         "children": [{"name": "label", "components": [{"type": "Text", "text": "OK"}]}]})";

std::string ButtonJson(const std::string& name) {
    std::string s = kButton;
    // Replaces the single placeholder in the template; without one, find would return npos and
    // replace would throw.
    return s.replace(s.find("%s"), 2, name);
}
}  // namespace

TEST_F(EventSystemTest, TheTopmostTargetTakesTheClickAndCoveredOrDisabledOnesDoNot) {
    GameObject* low = Build(CanvasJson("low", 0, ButtonJson("btLow")));
    GameObject* high = Build(CanvasJson("high", 5, ButtonJson("btHigh")));
    int lowClicks = Clicks(low, "btLow"), highClicks = Clicks(high, "btHigh");

    // Both buttons sit at the screen centre; the higher canvas wins, through the label on top.
    EXPECT_FALSE(ClickButton(low, "btLow"));
    // The call above aimed at the lower button, yet the upper one gets the click because both
    // share the same screen position.
    EXPECT_EQ(count(highClicks), 1);
    EXPECT_EQ(count(lowClicks), 0);

    // A switched-off raycaster lets the pointer through to the canvas below.
    high->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(ClickButton(low, "btLow"));
    EXPECT_EQ(count(lowClicks), 1);

    // Not interactable, or forbidden by a group: no click; a group that does not block lets it through.
    high->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    high->FindDeep("btHigh")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_FALSE(ClickButton(high, "btHigh"));
    EXPECT_EQ(count(highClicks), 1);
    auto* group = high->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_TRUE(ClickButton(low, "btLow"));
    // One more than before, which also shows that the tap on the non-interactable upper button was
    // absorbed and did not fall through to this one.
    EXPECT_EQ(count(lowClicks), 2);
    group->blocksRaycasts = true;
    // The button itself is made interactable again below, so the group is all that can forbid the
    // next click.
    group->interactable = false;
    high->FindDeep("btHigh")->GetComponent<Button>()->SetInteractable(true);
    EXPECT_FALSE(ClickButton(high, "btHigh"));
    EXPECT_EQ(count(highClicks), 1);
}

TEST_F(EventSystemTest, AReleaseOutsideThePressedButtonIsNoClick) {
    GameObject* c = Build(CanvasJson("c", 0, ButtonJson("bt")));
    int clicks = Clicks(c, "bt");
    auto* b = c->FindDeep("bt")->GetComponent<Button>();
    // A press without a release, so the pressed state can be inspected between two frames.
    world.input().Push({PointerEvent::Type::Down, 0, {540, 960}});
    world.Step(kFrame);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->gameObject()->GetComponent<Graphic>()->tint(), b->pressedColor);
    // The button covers x 390 to 690 and y 900 to 1020, so (100, 100) is well outside it.
    world.input().Push({PointerEvent::Type::Up, 0, {100, 100}});
    world.Step(kFrame);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(count(clicks), 0);
}

TEST_F(EventSystemTest, DraggingAScrollViewScrollsItAndCancelsTheButtonPress) {
    // Ten rows of 200 fill the 2000-high content, each placed 200 below the one before. With a
    // 600-high viewport that leaves 1400 to scroll.
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows +=
            std::string(i ? "," : "") + R"({"name": "row)" + std::to_string(i) +
            R"(", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "pos": [0, )" +
            std::to_string(-i * 200) +
            R"(], "size": [400, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
    GameObject* c = Build(CanvasJson("c", 0, R"({"name": "scroll", "rect": {"size": [400, 600]},
        "components": [{"type": "Image"}, {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "scroll/content", "movementType": "Clamped", "inertia": false}],
        "children": [{"name": "content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 2000]},
                      "children": [)" + rows + "]}]}"));
    auto* scroll = c->Find("scroll")->GetComponent<ScrollRect>();
    auto* content = c->Find("scroll/content")->GetComponent<RectTransform>();
    int row1 = Clicks(c, "row1");
    int row5 = Clicks(c, "row5");

    // row5 lies below the viewport: clipped, so it cannot be clicked there.
    Vec2 row5Pos = c->FindDeep("row5")->GetComponent<RectTransform>()->ScreenCenter();
    Tap(world, row5Pos);
    EXPECT_EQ(count(row5), 0);

    Vec2 row1Pos = c->FindDeep("row1")->GetComponent<RectTransform>()->ScreenCenter();
    // Upwards on screen, from y 960 to 660, which moves the content by the same 300.
    Drag(world, row1Pos, row1Pos - Vec2{0, 300});
    EXPECT_EQ(count(row1), 0) << "a drag is no click";
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
    // The normalized position is 1 at the top and falls to 0 at the end of the range: 1 - 300 /
    // 1400 is about 0.786.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 300.0f / 1400, 1e-3);

    // Clamped at the end of the content.
    Drag(world, {700, 1200}, {700, 0}, 10);
    EXPECT_NEAR(content->anchoredPosition().y, 1400, 0.5f);
    // Back to the top, so that row1 is again at the position measured before the first drag.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

    // A disabled scroll view no longer scrolls, and its rows take clicks again.
    scroll->SetEnabled(false);
    Drag(world, row1Pos, row1Pos - Vec2{0, 300});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
    EXPECT_TRUE(ClickButton(c, "row1"));
    // The total of 1 comes from the tap alone: the drag before it ended at y 660, outside the
    // row's 860 to 1060, and counted as no click.
    EXPECT_EQ(count(row1), 1);
}

TEST_F(EventSystemTest, TheFallbackPadGetsWhatNoWidgetTakes) {
    GameObject* c = Build(CanvasJson("c", 0, ButtonJson("bt")));
    GameObject* pad = world.CreateObject("pad");
    auto* trigger = pad->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    // Each listener owns a copy of its label but refers to the local list, so the pad must not
    // receive events after this test ends.
    for (auto [type, name] : {std::pair{EventTriggerType::PointerDown, "down"},
                              {EventTriggerType::InitializePotentialDrag, "potential"},
                              {EventTriggerType::BeginDrag, "begin"},
                              {EventTriggerType::Drag, "drag"},
                              {EventTriggerType::PointerUp, "up"},
                              {EventTriggerType::EndDrag, "end"}})
        trigger->AddListener(type, [&seen, n = std::string(name)](PointerEventData&) { seen.push_back(n); });
    EventSystem::Get(world)->SetFallbackReceiver(pad);
    int clicks = Clicks(c, "bt");

    // Starts at a spot the centred button does not cover. The two drag steps explain the two
    // "drag" entries, and the release is reported before the end of the drag.
    Drag(world, {100, 1500}, {100, 1400}, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "potential", "begin", "drag", "drag", "up", "end"}));

    seen.clear();
    EXPECT_TRUE(ClickButton(c, "bt"));
    EXPECT_TRUE(seen.empty()) << "a press on a widget never reaches the pad";
    EXPECT_EQ(count(clicks), 1);
}

TEST_F(EventSystemTest, TogglesFlipAndAGroupKeepsOneOn) {
    GameObject* c = Build(CanvasJson("c", 0, R"(
        {"name": "group", "components": [{"type": "ToggleGroup"}], "children": [
          {"name": "a", "rect": {"pos": [-200, 0]}, "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true, "graphic": "group/a/check", "group": "group"}],
           "children": [{"name": "check", "components": [{"type": "Image", "raycastTarget": false}]}]},
          {"name": "b", "rect": {"pos": [200, 0]}, "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false, "graphic": "group/b/check", "group": "group"}],
           "children": [{"name": "check", "components": [{"type": "Image", "raycastTarget": false}]}]}]},
        {"name": "solo", "rect": {"pos": [0, 400]}, "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true}]}
    )"));
    auto* a = c->FindDeep("a")->GetComponent<Toggle>();
    auto* b = c->FindDeep("b")->GetComponent<Toggle>();
    auto* solo = c->FindDeep("solo")->GetComponent<Toggle>();
    std::vector<bool> values;
    solo->onValueChanged.AddListener([&](bool v) { values.push_back(v); });

    EXPECT_TRUE(ClickButton(c, "solo"));
    EXPECT_TRUE(ClickButton(c, "solo"));
    // The toggle starts on, so the first click gives false and the second true; the starting value
    // itself is not recorded, as the listener was added after the build.
    EXPECT_EQ(values, (std::vector<bool>{false, true}));

    // The check mark is an object that is switched on and off with its toggle, so activity is what
    // to test.
    EXPECT_FALSE(c->Find("group/b/check")->activeSelf());
    EXPECT_TRUE(ClickButton(c, "b"));
    EXPECT_TRUE(b->isOn());
    // Turning b on must turn a off through the group, although a was never clicked.
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(c->Find("group/a/check")->activeSelf());
    EXPECT_TRUE(ClickButton(c, "b"));
    EXPECT_TRUE(b->isOn()) << "the last toggle of the group stays on";
}
