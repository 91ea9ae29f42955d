/*
 * Exercises the smaller interface helpers: timed presses and fades, components that copy size or
 * order from another, gradients, swipe detection, and building widgets from JSON templates.
 * Gradient and gesture logic is tested first as plain functions on vertices and points, then
 * through a drawn image and simulated pointer input. The component tests set their references
 * while the object is inactive and activate it afterwards, since several effects take place during
 * activation. Expected numbers follow from the fields set in each test and the simulated time that
 * has passed. Listeners that capture test locals are removed at the end where the world could
 * outlive them.
 */
#include <algorithm>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "framework/NimbAutoAction.h"
#include "framework/NimbAutoHide.h"
#include "framework/NimbBoxColliderSizeFollow.h"
#include "framework/NimbCountDownLite.h"
#include "framework/NimbFollowOffset.h"
#include "framework/NimbFollowOrder.h"
#include "framework/NimbGradient.h"
#include "framework/NimbHandAction.h"
#include "framework/NimbMaterialAutoTiling.h"
#include "framework/NimbSizeFollow.h"
#include "framework/NimbWidgetTemplates.h"
#include "test_support/UiDriver.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GraphicRaycaster.h"
#include "ui/Image.h"
#include "ui/UiTemplate.h"

using namespace zavrik;
using namespace zavrik::test;

TEST_F(WidgetFixture, AutoActionPressesItsButtonAfterTheCountdown) {
    GameObject* g = Inactive("autoClose");
    auto* action = g->AddComponent<NimbAutoAction>();
    auto* bt = world.CreateObject("btClose", g)->AddComponent<Button>();
    int clicks = 0, callbacks = 0;
    bt->onClick.AddListener([&] { ++clicks; });
    action->actionCallback.AddListener([&] { ++callbacks; });
    GameObject* cdGo = world.CreateObject("cd", g);
    auto* cd = cdGo->AddComponent<NimbCountDownLite>();
    cd->txtCountDown = Label("txt", cdGo);
    action->btAction = bt;
    action->nimbCountDown = cd;
    action->countdown = 2;
    action->autoHide = true;
    g->SetActive(true);
    // The label is filled during activation, before a step has run, and is padded to two digits.
    EXPECT_EQ(cd->txtCountDown->text, "02");
    // Twenty steps make up the 2 second countdown. After nineteen nothing has fired; the twentieth
    // presses the button, calls the callback and hides the object together.
    Step(19);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(cd->txtCountDown->text, "01");
    Step(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(g->activeSelf());

    // Disabled before its time: nothing happens; enabling starts a fresh wait.
    action->autoHide = false;
    g->SetActive(true);
    // Ten steps of the first wait are dropped by the switch. If they still counted, the button
    // would be pressed within the next fifteen; it takes all twenty, and with autoHide off the
    // object stays visible.
    Step(10);
    g->SetActive(false);
    g->SetActive(true);
    Step(15);
    EXPECT_EQ(clicks, 1);
    Step(5);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(g->activeSelf());
    bt->onClick.RemoveAllListeners();
    action->actionCallback.RemoveAllListeners();
}

TEST_F(WidgetFixture, AutoHideFadesInWaitsFadesOutAndHides) {
    dt = 0.125f;
    GameObject* g = Inactive("toast");
    auto* hide = g->AddComponent<NimbAutoHide>();
    auto* group = g->AddComponent<CanvasGroup>();
    hide->canvasGroup = group;
    hide->timeShow = 0.25f;
    hide->time = 1;
    hide->timeHide = 0.5f;
    g->SetActive(true);
    EXPECT_EQ(group->alpha, 0.0f);
    // With steps of 0.125 s the fade-in takes 2 steps, the time on screen 8 and the fade-out 4.
    // The checks therefore fall at the end of the fade-in, at the end of the wait, and half-way
    // through the fade-out. The last five steps leave some margin for hiding.
    Step(2);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Step(8);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "on screen for its time after the fade-in";
    Step(2);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_TRUE(g->activeSelf());
    Step(5);
    EXPECT_FALSE(g->activeSelf());

    // Waiting for a start: nothing until StartHide.
    hide->isNeedActive = true;
    // A missing canvas group is allowed and means there is nothing to fade. Once started, the
    // object waits its 1 s, or 8 steps, and is then switched off.
    hide->canvasGroup = nullptr;
    g->SetActive(true);
    Step(40);
    EXPECT_TRUE(g->activeSelf());
    // Forty steps without a change show that activation alone does not start the timer in this
    // mode; the wait counts from this call.
    hide->StartHide();
    Step(8);
    EXPECT_TRUE(g->activeSelf());
    Step(2);
    EXPECT_FALSE(g->activeSelf()) << "without a group it disappears at once";
}

TEST_F(WidgetFixture, FollowersCopyOrderSizesAndOffsets) {
    auto* base = world.CreateObject("LMain")->AddComponent<Canvas>();
    base->sortingOrder = 7;
    GameObject* over = Inactive("fx");
    auto* own = over->AddComponent<Canvas>();
    auto* follow = over->AddComponent<NimbFollowOrder>();
    follow->followCanvas = base;
    follow->orderAdd = 2;
    over->SetActive(true);
    // The follower's order is the followed canvas's order plus orderAdd, 7 + 2 = 9, and is already
    // set when activation returns.
    EXPECT_EQ(own->sortingOrder, 9);

    RectTransform* target = EnsureRect(world.CreateObject("target"));
    target->sizeDelta = {300, 80};
    GameObject* g = Inactive("bg");
    RectTransform* mine = EnsureRect(g);
    mine->sizeDelta = {10, 10};
    auto* size = g->AddComponent<NimbSizeFollow>();
    size->rectTarget = target;
    size->followWidth = true;
    size->followHeight = false;
    size->offsetWidth = 20;
    size->offsetHeight = 5;
    size->secondDelay = 0.5f;
    g->SetActive(true);
    Step();
    // The followed width is 300 + 20 = 320. The height is not followed, so its offset is added to
    // the object's own height, 10 + 5 = 15.
    EXPECT_EQ(mine->Size(), (Vec2{320, 15}));
    target->sizeDelta = {400, 80};  // the target settles a little later
    Step(5);
    // The second pass reads the new target width, 400 + 20 = 420. For the height it starts from
    // the current 15, not the original 10, and so arrives at 20.
    EXPECT_EQ(mine->Size(), (Vec2{420, 20})) << "followed once more after the delay";

    GameObject* body = world.CreateObject("body");
    auto* box = body->AddComponent<Collider>();
    GameObject* h = Inactive("sizer");
    auto* boxFollow = h->AddComponent<NimbBoxColliderSizeFollow>();
    boxFollow->rectTarget = target;
    boxFollow->boxCollider = box;
    h->SetActive(true);
    Step();
    // The collider lies on a different object from the component that sizes it. It is turned into
    // a box and takes the target's size without an offset.
    EXPECT_EQ(box->shape, Collider::Shape::Box);
    EXPECT_EQ(box->size, (Vec2{400, 80}));

    // Offsets: the follower keeps its authored size plus whatever the target's edges move by.
    RectTransform* frame = EnsureRect(world.CreateObject("frame"));
    frame->sizeDelta = {500, 900};
    RectTransform* safe = EnsureRect(world.CreateObject("safe", world.CreateObject("screen")));
    safe->SetStretch();
    // The capture has to exist before activation, because the default sizes are logged at that
    // moment.
    log::Capture cap;
    GameObject* k = Inactive("offsets");
    auto* offsets = k->AddComponent<NimbFollowOffset>();
    offsets->rectFollow = frame;
    offsets->rectTarget = safe;
    offsets->autoDetect = true;
    offsets->secondDetect = 1;
    k->SetActive(true);
    EXPECT_FLOAT_EQ(offsets->defaultSizeX, 500);
    EXPECT_TRUE(cap.Contains("defaultSizeY: 900"));
    // Pulling the upper right corner in by 30 and 60 makes the target that much smaller, and the
    // frame shrinks by the same amounts: 500 - 30 = 470 and 900 - 60 = 840. The change is picked
    // up by a later detection, so steps are needed before the check.
    safe->SetOffsetMax({-30, -60});
    Step(10);
    EXPECT_EQ(frame->Size(), (Vec2{470, 840}));
    EXPECT_TRUE(cap.Contains("newSizeX: 470"));
}

namespace {
// Stands in for a renderer by storing the scale it is given. The tiling component reaches it
// through the ITextureTiling interface, so no real material is needed.
struct Tiled : Behaviour, ITextureTiling {
    Vec2 scale{1, 1};
    Vec2 GetTextureScale() const override { return scale; }
    void SetTextureScale(Vec2 s) override { scale = s; }
};
}  // namespace

TEST_F(WidgetFixture, TilingFollowsTheLargerGroundScale) {
    GameObject* floor = world.CreateObject("floor");
    auto* renderer = floor->AddComponent<Tiled>();
    auto* tiling = floor->AddComponent<NimbMaterialAutoTiling>();
    tiling->xScaleMult = 0.5f;
    tiling->yScaleMult = 2;
    // The horizontal tiling uses the larger of the x and z scales, 10 * 0.5 = 5, and the vertical
    // tiling uses the y scale, 3 * 2 = 6.
    floor->transform().SetLocalScale({4, 3, 10});
    Step();
    EXPECT_EQ(renderer->scale, (Vec2{5, 6}));
}

TEST(GradientTest, VerticalAndHorizontalBlendsWithOffset) {
    // A quad in screen space (y down): top edge at y 0, bottom edge at y 100.
    auto quad = [] {
        std::vector<Vertex> v(4);
        v[0].pos = {0, 0};
        v[1].pos = {200, 0};
        v[2].pos = {0, 100};
        v[3].pos = {200, 100};
        for (auto& x : v) x.color = Color::White();
        return v;
    };
    const Color start{1, 0, 0, 1}, end{0, 0, 1, 1};
    auto v = quad();
    detail::ApplyGradient(v.data(), v.size(), GradientType::Vertical, 0, start, end, true);
    EXPECT_EQ(v[0].color, start) << "top";
    EXPECT_EQ(v[2].color, end) << "bottom";
    v = quad();
    // The horizontal blend runs from the end colour on the left towards the start colour on the
    // right. The offset of 0.5 holds the right edge back to the middle of the blend, where red is
    // 0.5, while the left edge stays at the end colour.
    detail::ApplyGradient(v.data(), v.size(), GradientType::Horizontal, 0.5f, start, end, true);
    EXPECT_EQ(v[0].color, end) << "left";
    EXPECT_NEAR(v[1].color.r, 0.5f, 1e-6f) << "right, shifted by the offset";
    v = quad();
    v.resize(2);
    // Both vertices now share y = 0, so there is no height to divide by. The result must still be
    // a proper colour, and it is the end colour.
    v[1].pos = {0, 0};  // no extent
    detail::ApplyGradient(v.data(), v.size(), GradientType::Vertical, 0, start, end, true);
    EXPECT_EQ(v[0].color, end);

    World world;
    auto* g = world.CreateObject("label")->AddComponent<NimbGradient>();
    g->StartColor = start;
    g->EndColor = end;
    v = quad();
    for (auto& x : v) x.color.a = 0.5f;  // a half-faded graphic stays half faded
    // The gradient's alpha is multiplied by the vertex's own, 1 * 0.5 = 0.5, so fading a graphic
    // still works with the effect on it.
    g->ModifyMesh(v.data(), v.size());
    EXPECT_EQ(v[0].color, (Color{1, 0, 0, 0.5f}));
    g->SetEnabled(false);
    v = quad();
    g->ModifyMesh(v.data(), v.size());
    EXPECT_EQ(v[0].color, Color::White()) << "an inactive effect leaves the mesh alone";
}

TEST(HandGestureTest, RangeIsExclusiveAndOneGesturePerPress) {
    // The detector takes its positions and times as arguments, so limits can be tested exactly
    // without a world. The order is Down, any number of Drag calls, then Up. Down starts a new
    // press and forgets the previous gesture.
    detail::HandGesture h;
    h.maxRange = 50;
    h.maxTimeClick = 0.3f;
    h.allowUpDown = true;
    h.Down({0, 0}, 10);
    EXPECT_EQ(h.Drag({50, 0}), std::nullopt) << "exactly the range is not a swipe";
    EXPECT_EQ(h.Drag({0, -50}), std::nullopt);
    // Half a unit beyond the range is enough, and a negative x means Back. The earlier drags that
    // returned nothing did not use up the press.
    EXPECT_EQ(h.Drag({-50.5f, 0}), HandAction::Back);
    EXPECT_EQ(h.Drag({200, 0}), std::nullopt) << "one gesture per press";
    EXPECT_EQ(h.Up(10.1), std::nullopt) << "a short press after a swipe is no click";

    // Positive y counts as Up here. A direction that is not allowed gives no result. In the last
    // case both axes pass the range and the vertical distance is larger, yet Next is reported,
    // because the horizontal axis is tested first.
    struct Case {
        Vec2 to;
        bool nextBack, upDown;
        std::optional<HandAction> expected;
    } cases[] = {{{60, 0}, true, true, HandAction::Next},  {{0, 60}, true, true, HandAction::Up},
                 {{0, -60}, true, true, HandAction::Down}, {{60, 0}, false, true, std::nullopt},
                 {{0, 60}, true, false, std::nullopt},     {{60, 70}, true, true, HandAction::Next}};
    for (const Case& c : cases) {
        h.allowNextBack = c.nextBack;
        h.allowUpDown = c.upDown;
        h.Down({0, 0}, 0);
        EXPECT_EQ(h.Drag(c.to), c.expected) << c.to.x << "," << c.to.y;
    }
    h.Down({0, 0}, 5);
    // The press lasted 0.29 s, just under the 0.3 s limit; the next one lasts 0.31 s and falls
    // outside it.
    EXPECT_EQ(h.Up(5.29), HandAction::Click);
    h.Down({0, 0}, 5);
    EXPECT_EQ(h.Up(5.31), std::nullopt) << "a press longer than maxTimeClick is no click";
}

TEST_F(WidgetFixture, HandActionReadsRealPointerGestures) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Without a raycaster on the canvas the simulated pointer would not reach the banner image.
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* pad = world.CreateObject("banner", canvas);
    pad->AddComponent<Image>();
    EnsureRect(pad)->sizeDelta = {800, 600};
    auto* hand = pad->AddComponent<NimbHandAction>();
    hand->maxRange = 40;  // below the event system's drag threshold: drags still count
    std::vector<HandAction> seen;
    hand->OnHandActionCallback.AddListener([&](HandAction a) { seen.push_back(a); });
    // One frame runs before the first pointer event, so the new components are started and laid
    // out by then.
    world.Step(kFrame);

    Vec2 c{540, 960};
    Drag(world, c, c + Vec2{120, 0});
    Drag(world, c, c + Vec2{-120, 0});
    Tap(world, c);
    Drag(world, c,
         c + Vec2{0, -120});  // up the screen: no swipe without allowUpDown, so a short press is a click
    hand->allowUpDown = true;
    hand->allowNextBack = false;
    // Pointer coordinates grow downwards while the gesture code counts y upwards, so a drag of
    // -120 is reported as Up.
    Drag(world, c, c + Vec2{0, -120});
    // A long press is no click.
    world.input().Push({PointerEvent::Type::Down, 0, c});
    StepFor(world, 0.5f);
    world.input().Push({PointerEvent::Type::Up, 0, c});
    world.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<HandAction>{HandAction::Next, HandAction::Back, HandAction::Click,
                                             HandAction::Click, HandAction::Up}));
    EXPECT_EQ(hand->handAction, HandAction::Up);
    hand->OnHandActionCallback.RemoveAllListeners();
}

TEST_F(WidgetFixture, WidgetsComeFromTemplates) {
    NimbWidgetTemplates::Register();
    NimbWidgetTemplates::Register();  // twice is harmless
    std::string error;
    // The text field is named by a string and has to be resolved to the Text component of the
    // sibling called txtTime. The sibling is found by its name within the same template.
    auto node = nlohmann::json::parse(R"({"name": "panel", "children": [
        {"name": "txtTime", "components": [{"type": "Text"}]},
        {"name": "timer", "components": [{"type": "NimbCountDownLite", "txtCountDown": "txtTime",
            "typeCountDown": "MINUS", "showSecondText": true}]}]})");
    GameObject* g = UiTemplates::Build(node, "test", nullptr, error);
    ASSERT_NE(g, nullptr) << error;
    g->SetActive(true);
    auto* cd = g->FindDeep("timer")->GetComponent<NimbCountDownLite>();
    // 75 seconds split into 1 minute and 15 seconds, and showSecondText adds the trailing "s".
    cd->SetSeconds(75);
    EXPECT_EQ(g->FindDeep("txtTime")->GetComponent<Text>()->text, "01:15s");

    // An unknown enum word makes the whole build fail with a null result. The message has to carry
    // the template name and the field name, so that a template author can find the mistake.
    auto bad = nlohmann::json::parse(R"({"name": "panel", "components": [
        {"type": "NimbCountDownLite", "txtCountDown": "missing", "typeCountDown": "WEEKS"}]})");
    EXPECT_EQ(UiTemplates::Build(bad, "LBroken", nullptr, error), nullptr);
    EXPECT_NE(error.find("LBroken"), std::string::npos) << error;
    EXPECT_NE(error.find("typeCountDown"), std::string::npos) << error;
}

TEST_F(WidgetFixture, GradientRecoloursAnImageWhenItIsDrawn) {
    // Registered again here because the test must also pass when it runs alone; the template
    // cannot name NimbGradient before that.
    NimbWidgetTemplates::Register();
    std::string error;
    GameObject* root = UiTemplates::Build(nlohmann::json::parse(R"({"name": "c",
        "components": [{"type": "Canvas", "renderMode": "Camera"}],
        "children": [{"name": "bar", "size": [200, 100], "components": [
            {"type": "Image", "color": "#FFFFFF"},
            {"type": "NimbGradient", "StartColor": "#FF0000", "EndColor": "#0000FF"}]}]})"),
                                          "test", nullptr, error);
    ASSERT_NE(root, nullptr) << error;
    root->SetActive(true);
    // Builds a new draw list on each call, so changes to the material or the effect show up in the
    // next result. Vertices are reached through the indices of each triangle command, which means
    // one shared by two triangles appears twice; the checks do not depend on the count.
    auto drawnColours = [&] {
        DrawList l;
        world.BuildDrawList(l);
        std::vector<std::pair<float, Color>> out;  // (screen y, colour), y grows downwards
        for (auto& c : l.commands)
            if (c.kind == DrawCommand::Kind::Triangles)
                for (uint32_t i = 0; i < c.indexCount; ++i) {
                    const Vertex& v = l.vertices[l.indices[c.firstIndex + i]];
                    out.emplace_back(v.pos.y, v.color);
                }
        return out;
    };
    auto colours = drawnColours();
    ASSERT_FALSE(colours.empty());
    float top = colours[0].first, bottom = top;
    for (auto& [y, c] : colours) top = std::min(top, y), bottom = std::max(bottom, y);
    // The bar is the only thing drawn and is a plain rectangle, so its vertices have just two
    // different y values. Anything not at the top must be at the bottom and carry the end colour.
    for (auto& [y, c] : colours)
        EXPECT_EQ(c, y == top ? Color(1, 0, 0) : Color(0, 0, 1)) << "start colour on top, end colour below";

    root->FindDeep("bar")->GetComponent<Image>()->material = UiMaterial::Grey();
    // Pure red and pure blue have unequal red and blue channels, so equal ones show that the grey
    // material is applied after the gradient.
    for (auto& [y, c] : drawnColours()) EXPECT_EQ(c.r, c.b) << "the grey look holds over the gradient";

    // The grey material is taken off first, so that the plain white result depends on the disabled
    // gradient alone.
    root->FindDeep("bar")->GetComponent<Image>()->material = nullptr;
    root->FindDeep("bar")->GetComponent<NimbGradient>()->SetEnabled(false);
    for (auto& [y, c] : drawnColours()) EXPECT_EQ(c, Color::White()) << "a disabled effect draws plain";
}
