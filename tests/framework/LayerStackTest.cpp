/*
 * Drives the layer controller through its Bootom, Middle and Top stacks and checks what each call
 * does to the layers involved. A layer is shown by key, joins the end of its stack, and on hiding
 * goes to a cache or is destroyed. Hooks write to one shared log that TakeLog returns and empties,
 * so a test drops earlier entries before the call it wants to judge. Stack changes happen inside
 * the call itself, while animations, timers and destruction need the world to be stepped
 * afterwards.
 */
#include "FrameworkFixture.h"
#include "framework/NimbDragLayerEvent.h"
#include "framework/NimbLoading.h"
#include "services/NimbDebug.h"

using namespace zavrik;
using namespace zavrik::test;
using Log = std::vector<std::string>;

namespace {
struct LayerStackTest : FrameworkFixture {};
}  // namespace

TEST_F(LayerStackTest, HooksRunInOrderForNewAndReusedLayers) {
    int newBottom = 0;
    // The callback writes to the same log as the layers, so its place before their hooks is
    // checked along with theirs.
    controller->OnShowNewLayer = [&] {
        ++newBottom;
        HookLog().push_back("OnShowNewLayer");
    };
    RecordingLayer* menu = Show("LMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"OnShowNewLayer", "LMenu:StartLayer", "LMenu:ShowLayer", "LMenu:EnableLayer"}));
    EXPECT_TRUE(menu->isLayerAnimOpenDone) << "a layer without animation is open at once";

    RecordingLayer* shop = Show("LShop");
    // The new layer is shown before the old one loses its input, and is enabled last, so the two
    // are not enabled together at the end of the call.
    EXPECT_EQ(TakeLog(), (Log{"OnShowNewLayer", "LShop:StartLayer", "LShop:ShowLayer", "LMenu:DisableLayer",
                              "LShop:EnableLayer"}));
    EXPECT_FALSE(InputOn(menu));
    EXPECT_TRUE(InputOn(shop));

    // The layer below is reloaded and enabled before the closing one gets its own hooks. LShop has
    // no close animation to wait for, so HideLayer is logged within the same call.
    controller->HideLayer(shop);
    EXPECT_EQ(TakeLog(),
              (Log{"LMenu:ReloadLayer", "LMenu:EnableLayer", "LShop:BeforeHideLayer", "LShop:HideLayer"}));
    EXPECT_TRUE(InputOn(menu));
    EXPECT_FALSE(shop->gameObject()->activeSelf()) << "cached";

    // Reused from the cache: no StartLayer, the same object, a fresh sort order from the current top.
    RecordingLayer* again = Show("LShop");
    EXPECT_EQ(again, shop);
    EXPECT_EQ(TakeLog(),
              (Log{"OnShowNewLayer", "LShop:ShowLayer", "LMenu:DisableLayer", "LShop:EnableLayer"}));
    EXPECT_EQ(again->shown, 2) << "a cached layer keeps its state";
    EXPECT_EQ(again->canvas->sortingOrder, menu->canvas->sortingOrder + controller->deepOrder);
    // The callback counts showings, not creations: LMenu once and LShop twice, the second time
    // from the cache.
    EXPECT_EQ(newBottom, 3);
}

TEST_F(LayerStackTest, TwoInstancesOfOneKeyAreNumberedAndTheUpperOneIsFoundFirst) {
    RecordingLayer* r1 = Show("LReward");
    RecordingLayer* r2 = Show("LReward");
    ASSERT_TRUE(r1 && r2);
    EXPECT_NE(r1, r2);
    EXPECT_EQ(r1->gameObject()->name, "LReward_1");
    EXPECT_EQ(r2->gameObject()->name, "LReward_2");
    // Lookups by key and by type both search from the top of the stack down, so the newer instance
    // wins.
    EXPECT_EQ(controller->GetLayer("LReward"), r2);
    EXPECT_EQ(controller->GetLayer<RecordingLayer>(), r2);
    EXPECT_TRUE(controller->IsCurrentLayer("LReward"));
    // Sort orders and plane distances step up from the stack's start.
    EXPECT_EQ(r1->canvas->sortingOrder, controller->deepOrderStarts[0]);
    // Each place in the stack adds 5 to the sort order and takes 100 off the plane distance. The
    // second instance therefore draws over the first and sits nearer to the camera.
    EXPECT_EQ(r2->canvas->sortingOrder, controller->deepOrderStarts[0] + 5);
    EXPECT_FLOAT_EQ(r2->canvas->planeDistance, float(controller->planeDistanceStarts[0] - 100));
    // Lets the open animations end and drops their log entries, so the next check sees just what
    // hiding causes.
    StepFor(world, 0.5f);
    TakeLog();

    controller->HideLayer("LReward");
    // LReward:HideLayer is missing here because the close animation has just begun. The layer has
    // already left the stack, though, which is why the lookup below finds r1.
    EXPECT_EQ(TakeLog(), (Log{"LReward:ReloadLayer", "LReward:EnableLayer", "LReward:BeforeHideLayer"}));
    EXPECT_EQ(controller->GetLayer("LReward"), r1);
    StepFor(world, 0.5f);  // the close animation ends in the cache
    EXPECT_EQ(TakeLog(), Log{"LReward:HideLayer"});
    controller->HideLayer(r1);
    StepFor(world, 0.5f);
    ASSERT_EQ(controller->LayerCaches().size(), 1u);
    // The cache keeps one entry per key with a list of instances, so two hidden LReward layers
    // make one entry of two.
    ASSERT_EQ(controller->LayerCaches()[0].second.size(), 2u);
    // The instance cached first is reused first.
    EXPECT_EQ(Show("LReward"), r2);
    // The number in the name follows the place in the stack and is given again on reuse. The stack
    // is empty at this point, so the object that was LReward_2 becomes LReward_1.
    EXPECT_EQ(r2->gameObject()->name, "LReward_1");
    EXPECT_EQ(Show("LReward"), r1);
}

TEST_F(LayerStackTest, HidingACoveredLayerRenumbersTheOnesAboveAndReloadsTheOneBelow) {
    RecordingLayer* a = Show("LMenu");
    RecordingLayer* b = Show("LShop");
    RecordingLayer* c = Show("LReward");
    RecordingLayer* d = Show("LNoAnim");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(d->layerIndex, 3);
    TakeLog();
    // The stack is LMenu 0, LShop 1, LReward 2, LNoAnim 3. Taking out index 1 moves the two above
    // down to 1 and 2, and the top layer stays the current one.
    controller->HideLayer(b);
    EXPECT_EQ(TakeLog(), (Log{"LMenu:ReloadLayer", "LShop:BeforeHideLayer", "LShop:HideLayer"}))
        << "the layer below is reloaded but not enabled: it is still covered";
    EXPECT_FALSE(InputOn(a));
    EXPECT_EQ(c->layerIndex, 1);
    EXPECT_EQ(d->layerIndex, 2);
    EXPECT_EQ(controller->GetCurrentLayer(Position::Bootom), d);
    // Hiding something that is not stacked does nothing.
    controller->HideLayer(b);
    controller->HideLayer("LNothing");
    // The cast selects the overload that takes a layer instead of a key.
    controller->HideLayer(static_cast<NimbLayer*>(nullptr));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(LayerStackTest, PopupsOpenAnimatedInRealTimeAndNeitherHideNorReopen) {
    // With the time scale at zero, an animation driven by game time would stand still and the
    // dialog would stay closed to input.
    world.time().timeScale = 0;  // a paused game still animates its screens
    RecordingLayer* dialog = Show("LDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isLayerAnimOpenDone);
    EXPECT_FALSE(InputOn(dialog)) << "no input while the open animation runs";
    StepFor(world, 0.35f);
    EXPECT_TRUE(dialog->isLayerAnimOpenDone);
    EXPECT_TRUE(InputOn(dialog));
    EXPECT_FALSE(dialog->anim->enabled()) << "a finished popup animation switches the state machine off";

    // A slide layer over the popup: the popup only marks itself open and stays visible.
    RecordingLayer* slide = Show("LSlideA");
    StepFor(world, 1);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->isLayerAnimOpenDone);
    EXPECT_TRUE(slide->isLayerAnimOpenDone);

    TakeLog();
    EXPECT_TRUE(ClickButton(slide, "btClose"));
    StepFor(world, 1);
    // The popup gets its reload and enable at once, while the slide layer above it is still
    // leaving. LSlideA:HideLayer comes last because it waits for the end of the close clip.
    EXPECT_EQ(TakeLog(), (Log{"LDialog:ReloadLayer", "LDialog:EnableLayer", "LSlideA:BeforeHideLayer",
                              "LSlideA:HideLayer"}));
    EXPECT_TRUE(InputOn(dialog));
    EXPECT_FALSE(slide->gameObject()->activeSelf());
}

TEST_F(LayerStackTest, SlideLayersPushTheCoveredOneAwayAndBringItBack) {
    RecordingLayer* a = Show("LSlideA");
    StepFor(world, 1);
    GameObject* contentA = a->gContentAll.Get();
    EXPECT_NEAR(contentA->GetComponent<RectTransform>()->anchoredPosition().x, 0, 0.01f);

    RecordingLayer* b = Show("LSlideB");
    StepFor(world, 0.1f);
    // The reference width is 1334, so an offset above 1000 means most of the content is still
    // outside the screen. Without this parking the new layer would flash in place before sliding
    // in.
    EXPECT_GT(b->gContentAll->GetComponent<RectTransform>()->anchoredPosition().x, 1000)
        << "parked off screen until its open clip starts";
    StepFor(world, 1);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "a covered slide layer is put away";
    EXPECT_TRUE(b->isLayerAnimOpenDone);

    controller->HideLayer(b);
    // Checked without a step in between: the covered layer is active again before the call
    // returns, so it can slide back while the other one leaves.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    StepFor(world, 1);
    EXPECT_TRUE(a->isLayerAnimOpenDone);
    EXPECT_TRUE(InputOn(a));
    EXPECT_NEAR(contentA->GetComponent<RectTransform>()->anchoredPosition().x, 0, 0.01f);
    EXPECT_FALSE(b->gameObject()->activeSelf());

    // A game layer stays active while covered.
    RecordingLayer* g = Show("LSlideGame");
    StepFor(world, 1);
    Show("LSlideB");
    StepFor(world, 1);
    EXPECT_TRUE(g->gameObject()->activeSelf());
    // Staying active is not the same as being open. The covered game layer loses its open mark,
    // unlike a covered popup, which keeps it.
    EXPECT_FALSE(g->isLayerAnimOpenDone);
}

TEST_F(LayerStackTest, ALayerWithoutAStateMachineOpensAndClosesAtOnce) {
    RecordingLayer* l = Show("LNoAnim");  // Normal type, no animator in its template
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isLayerAnimOpenDone);
    EXPECT_TRUE(InputOn(l));
    TakeLog();
    controller->HideLayer(l);
    EXPECT_EQ(TakeLog(), (Log{"LNoAnim:BeforeHideLayer", "LNoAnim:HideLayer"}));
    EXPECT_FALSE(l->gameObject()->activeSelf()) << "cached at once instead of left on screen";
    EXPECT_EQ(controller->GetLayerCache("LNoAnim"), l);
}

// Each bad template must give a null layer and a message naming the cause, and leave the stack as
// it was. LMenu stays current with its input on, and a good layer can still be opened afterwards.
TEST_F(LayerStackTest, BadTemplatesAreReportedAndTheGameGoesOn) {
    RecordingLayer* menu = Show("LMenu");
    struct Case {
        const char* key;
        const char* detail;
    };
    const Case cases[] = {
        {"LNothing", "UI/Layers/LNothing: not found"},
        {"LBroken", "UI/Layers/LBroken: not valid JSON"},
        {"LUnknownWidget", "LUnknownWidget: LUnknownWidget/content/x: unknown widget type 'Sparkle'"},
        {"LNoLayer", "LNoLayer: the template's root has no layer component"},
        {"LBindFail", "LBindFail: widget 'btStart' not found in the template"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier row from satisfying this
        // one.
        log::Capture capture;
        EXPECT_EQ(controller->ShowLayer(c.key), nullptr) << c.key;
        EXPECT_TRUE(capture.Contains(c.detail)) << capture.Text();
        // The developer line exists only where developer diagnostics are compiled in.
        if (std::string(c.key) != "LBindFail" && NimbDebug::Enabled()) {
            EXPECT_TRUE(capture.Contains(std::string(c.key) + " Layer not found from local"))
                << capture.Text();
        }
    }
    EXPECT_EQ(controller->Layers(Position::Bootom).size(), 1u);
    EXPECT_EQ(controller->GetCurrentLayer(Position::Bootom), menu);
    EXPECT_TRUE(InputOn(menu));
    // Destroyed objects disappear when the world steps, so the search for the half-made layer has
    // to wait one frame. Its name would end in _2 because LMenu holds the first place.
    world.Step(kFrame);
    EXPECT_EQ(world.Find("LBindFail_2"), nullptr) << "the half-made layer is gone";
    EXPECT_NE(Show("LShop"), nullptr);
}

// Covers the life of the Middle stack: the mask appears with its first layer and goes with its
// last. Closing that last layer also starts a sweep that destroys cached game layers and leaves
// other cached layers alone.
TEST_F(LayerStackTest, TheMiddleStackShowsTheMaskAndSweepsGameLayersOnceItsLastLayerIsGone) {
    GameObject* mask = controller->layerMiniMask.Get();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->activeSelf());
    RecordingLayer* mini = Show("LMini");
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(mini->canvas->sortingOrder, controller->deepOrderStarts[1]);
    StepFor(world, 0.5f);
    // A covered Middle layer keeps its input.
    RecordingLayer* win = Show("LMiniWin");
    EXPECT_TRUE(InputOn(mini));
    controller->HideLayer(win);
    StepFor(world, kFrame);
    ASSERT_EQ(controller->GetLayerCache("LMiniWin"), win);

    // Cache a game layer, then close the last Middle layer: the sweep waits for its close animation.
    RecordingLayer* slideGame = Show("LSlideGame");
    StepFor(world, 1);
    controller->HideLayer(slideGame);
    StepFor(world, 1);
    ASSERT_EQ(controller->GetLayerCache("LSlideGame"), slideGame);
    TakeLog();
    controller->HideLayer(mini);
    // The mask goes off in the call itself, while the sweep waits until LMini has finished
    // closing.
    EXPECT_FALSE(mask->activeSelf());
    world.Step(kFrame);
    EXPECT_EQ(controller->GetLayerCache("LSlideGame"), slideGame) << "still animating out";
    StepFor(world, 0.5f);
    EXPECT_EQ(controller->GetLayerCache("LSlideGame"), nullptr);
    EXPECT_EQ(controller->GetLayerCache("LMini"), nullptr) << "LMini is a game layer too";
    // LMiniWin was cached from the same stack but survives, so the sweep goes by the kind of layer
    // and not by the stack it came from.
    EXPECT_EQ(controller->GetLayerCache("LMiniWin"), win);
    Log log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "LSlideGame:DestroyLayer"), log.end());
}

TEST_F(LayerStackTest, HideAllClosesEverythingAtOnceAndParksSlideContent) {
    Show("LMenu");
    RecordingLayer* slide = Show("LSlideA");
    RecordingLayer* temp = Show("LTemp");
    Show("LTopBar");
    Show("LMini");
    controller->ShowLoading();
    StepFor(world, 1);
    // The reference turns false once its object is destroyed, which the raw pointer could not
    // show.
    Ref<RecordingLayer> tempRef(temp);
    TakeLog();
    controller->HideAllLayer();
    Log log = TakeLog();
    EXPECT_EQ(log.front(), "LMini:DisableLayer") << "Middle first, then Top, then Bootom";
    // A layer that is about to be closed itself must not be reloaded or enabled when the one above
    // it goes, so neither hook may appear in the log.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](auto& s) { return s.ends_with(":ReloadLayer") || s.ends_with(":EnableLayer"); }),
        0);
    for (auto p : {Position::Bootom, Position::Middle, Position::Top})
        EXPECT_TRUE(controller->Layers(p).empty());
    EXPECT_FALSE(controller->IsLayerLoadingActive());
    EXPECT_FALSE(controller->layerMiniMask->activeSelf());
    EXPECT_FALSE(slide->gameObject()->activeSelf());
    // The slide content is left one reference width to the side, where an animated close would
    // have put it, although no frame has run since the call.
    EXPECT_NEAR(slide->gContentAll->GetComponent<RectTransform>()->anchoredPosition().x, 1334, 0.01f);
    world.Step(kFrame);
    EXPECT_FALSE(tempRef) << "allowDestroy layers are destroyed";
    EXPECT_EQ(controller->GetLayerCache("LMenu") != nullptr, true);

    // GotoLogin opens whichever layer firstLayer names, here over the stacks that have just been
    // emptied.
    controller->firstLayer = "LMenu";
    controller->GotoLogin();
    EXPECT_TRUE(controller->IsCurrentLayer("LMenu"));
}

TEST_F(LayerStackTest, ScreenAdaptationPicksTheScalerMatch) {
    struct Case {
        float w, h;
        float ratio, scale;
        bool ipad, landscape;
    };
    // The ratio is the longer side over the shorter one, whatever the orientation. In portrait
    // 1920/1080, about 1.78, gives match 1 and 2400/1080, about 2.22, gives 0; in landscape the
    // same two ratios give 0 and 1. The 2048/1536 screen, about 1.33, is the one row that counts
    // as an iPad.
    const Case cases[] = {
        {1080, 1920, 1920.0f / 1080, 1, false, false}, {1080, 2400, 2400.0f / 1080, 0, false, false},
        {1536, 2048, 2048.0f / 1536, 1, true, false},  {1920, 1080, 1920.0f / 1080, 0, false, true},
        {2400, 1080, 2400.0f / 1080, 1, false, true},
    };
    controller->rectMain.Reset();
    for (const Case& c : cases) {
        world.camera().screenSize = {c.w, c.h};
        controller->CalculatorScale();
        EXPECT_NEAR(controller->screenRatio, c.ratio, 1e-4) << c.w << "x" << c.h;
        EXPECT_EQ(controller->canvasScale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(controller->IsIpad(), c.ipad) << c.w << "x" << c.h;
        EXPECT_EQ(controller->IsLandscape(), c.landscape);
    }
    // Stacked layers follow; with rotation, portrait references turn round in landscape.
    RecordingLayer* menu = Show("LMenu");
    controller->allowScreenRotation = true;
    world.camera().screenSize = {2400, 1080};
    // CalculatorScale works out the values for the new screen and ReloadCanvasScaler hands them to
    // the stacked layers, so they have to run in this order.
    controller->CalculatorScale();
    controller->ReloadCanvasScaler();
    EXPECT_EQ(menu->canvasScaler->matchWidthOrHeight, 1);
    EXPECT_EQ(menu->canvasScaler->referenceResolution, Vec2(1334, 750));
    controller->resolutionPortrait = {720, 1280};
    world.camera().screenSize = {1080, 1920};
    controller->CalculatorScale();
    controller->ReloadCanvasScaler();
    EXPECT_EQ(menu->canvasScaler->referenceResolution, Vec2(720, 1280));
}

TEST_F(LayerStackTest, TheLoadingOverlayHidesItselfAfterFifteenSeconds) {
    int called = 0;
    // The overlay's timer must run in real time, or a paused game would keep it up for good.
    world.time().timeScale = 0;
    controller->ShowLoading(true, [&] { ++called; });
    EXPECT_TRUE(controller->IsLayerLoadingActive());
    StepFor(world, 14.9f);
    EXPECT_TRUE(controller->IsLayerLoadingActive());
    StepFor(world, 0.2f);
    EXPECT_FALSE(controller->IsLayerLoadingActive());
    EXPECT_EQ(called, 1);

    controller->ShowLoading(true, [&] { ++called; });
    StepFor(world, 5);
    controller->HideLoading();
    controller->ShowLoading(false, [&] { ++called; });
    // Twenty seconds go well past the moment the first timer would have fired, ten seconds into
    // this wait. The count staying at 1 also shows that hiding by hand does not run the callback.
    StepFor(world, 20);
    EXPECT_TRUE(controller->IsLayerLoadingActive()) << "hiding stopped the first timer; the second has none";
    EXPECT_EQ(called, 1);
}

TEST_F(LayerStackTest, MiniWindowsComeToTheFrontAndDragInsideTheScreen) {
    RecordingLayer* w1 = Show("LMiniWin");
    RecordingLayer* w2 = Show("LMiniWin");
    ASSERT_TRUE(w1 && w2);
    StepFor(world, kFrame);
    int32_t o1 = w1->canvas->sortingOrder, o2 = w2->canvas->sortingOrder;
    ASSERT_LT(o1, o2);

    // With no window in focus the mask is off and the windows fade to an alpha of 0.4. The press
    // below undoes both for the window it hits.
    controller->FocusMiniGame(nullptr);
    EXPECT_FALSE(controller->layerMiniMask->activeSelf());
    EXPECT_FLOAT_EQ(w1->dragMini->canvasGroup->alpha, 0.4f);

    // Pressing the lower window (its part not covered by the upper one) brings it to the front.
    w2->gContentAll->transform().SetLocalPosition({200, 0, 0});
    w1->gContentAll->transform().SetLocalPosition({-200, 0, 0});
    Vec2 p = w1->gContentAll->GetComponent<RectTransform>()->ScreenCenter();
    // Pointer y grows downwards, so a move of -3000 goes up and ends at the largest UI y. The
    // distance is larger than the screen on both axes, which forces the clamp whatever the
    // starting point.
    Drag(world, p, p + Vec2{-2000, -3000}, 4);
    // The two windows trade sort orders, so the set of orders in the stack stays the same and no
    // new one is needed.
    EXPECT_EQ(w1->canvas->sortingOrder, o2);
    EXPECT_EQ(w2->canvas->sortingOrder, o1);
    EXPECT_EQ(controller->Layers(Position::Middle).back(), w1);
    EXPECT_EQ(w1->layerIndex, 1);
    EXPECT_FLOAT_EQ(w1->dragMini->canvasGroup->alpha, 1);
    EXPECT_TRUE(controller->layerMiniMask->activeSelf());
    // Dragged far off the top-left: clamped to the margins.
    NimbDragLayerEvent* d = w1->dragMini.Get();
    Vec3 lp = w1->gContentAll->transform().localPosition();
    EXPECT_FLOAT_EQ(lp.x, d->minPos.x);
    EXPECT_FLOAT_EQ(lp.y, d->maxPos.y);
    // Positions are measured from the centre of the canvas, so the left limit is minus half its
    // width plus a margin of 10.
    EXPECT_NEAR(d->minPos.x, 10 - w1->canvas->CanvasSize().x / 2, 1);
}

TEST_F(LayerStackTest, GameCameraPointsMapToTheUi) {
    world.camera().position = {0, 20, 0};
    // An orthographic size of 10 shows 20 world units over 1920 pixels, or 96 pixels per unit.
    // Five units along z therefore land 480 pixels above the centre, at 1440.
    world.camera().orthographicSize = 10;
    Vec3 centre = controller->CameraGameToUIPosition({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    Vec3 up = controller->CameraGameToUIPosition({0, 0, 5});
    EXPECT_NEAR(up.y, 960 + 5 * 96, 1e-2) << "world z runs up the screen, UI y runs up too";
    world.input().Push({PointerEvent::Type::Down, 0, {100, 200}});
    world.Step(kFrame);
    Vec3 mouse = controller->GetMousePoint();
    EXPECT_NEAR(mouse.x, 100, 1e-3);
    // The pointer is 200 pixels from the top and UI y counts from the bottom, so the result is
    // 1920 - 200 = 1720.
    EXPECT_NEAR(mouse.y, 1720, 1e-3);
}

TEST_F(LayerStackTest, StartUpPreparesReadyLayersShowsTheFirstOneAndChecksTheScreenOnceLater) {
    // The fixture's controller has already started, so it is replaced. The step lets its
    // destruction finish before the new one is created.
    GameObject::Destroy(controller->gameObject());
    world.Step(kFrame);
    NimbLayerController* c = NimbLayerController::Create();
    ASSERT_NE(c, nullptr);
    // Both fields are read when the controller starts, in its first frame, so they have to be set
    // before the world is stepped.
    c->readyLayers = {"LShop", "LNothing"};
    c->firstLayer = "LMenu";
    TakeLog();
    {
        log::Capture capture;
        world.Step(kFrame);  // the controller starts
        EXPECT_TRUE(capture.Contains("UI/Layers/LNothing: not found")) << capture.Text();
        if (NimbDebug::Enabled()) {
            EXPECT_TRUE(capture.Contains("LNothing Layer not found from local"));
        }
    }
    EXPECT_EQ(c->GetLayerCache("LNothing"), nullptr) << "a missing ready layer is skipped";
    // LShop gets StartLayer alone and goes to the cache. LMenu runs the usual opening hooks,
    // followed by FirstLoadLayer, which other showings in these tests do not log.
    EXPECT_EQ(TakeLog(), (Log{"LShop:StartLayer", "LMenu:StartLayer", "LMenu:ShowLayer", "LMenu:EnableLayer",
                              "LMenu:FirstLoadLayer"}))
        << "a ready layer is started but not shown";
    NimbLayer* shop = c->GetLayerCache("LShop");
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(c->ShowLayer("LShop"), shop);
    // StartLayer ran during start-up, so the first real showing goes straight to ShowLayer.
    EXPECT_EQ(TakeLog(), (Log{"LShop:ShowLayer", "LMenu:DisableLayer", "LShop:EnableLayer"}));

    // The screen is looked at again once, ten seconds in.
    ASSERT_EQ(c->canvasScale, 1);
    world.camera().screenSize = {1080, 2400};
    StepFor(world, 9);
    // The new screen size calls for 0, but nothing looks at it before the ten seconds are up. The
    // next wait brings the total to 10.1 s.
    EXPECT_EQ(c->canvasScale, 1);
    StepFor(world, 1.1f);
    EXPECT_EQ(c->canvasScale, 0);
    EXPECT_EQ(shop->canvasScaler->matchWidthOrHeight, 0) << "stacked layers follow";
    // This size would bring the match back to 1. Eleven more seconds leave room for a second check
    // if the timer were repeating.
    world.camera().screenSize = {1080, 1920};
    StepFor(world, 11);
    EXPECT_EQ(c->canvasScale, 0) << "the check does not repeat";
}

TEST_F(LayerStackTest, NestedCanvasesFollowTheLayerOrderAndInput) {
    std::string error;
    // The root lists "inner" both for sorting and for input, which ties the nested canvas and its
    // raycaster to the layer.
    GameObject* authored = UiTemplates::Build(nlohmann::json::parse(R"({"name": "LNested",
        "components": [{"type": "Canvas", "renderMode": "Camera"}, {"type": "GraphicRaycaster"},
            {"type": "RecordingLayer", "position": "Bootom", "layerAnimType": "None",
             "childOrders": ["inner"], "childGraphicRaycasters": ["inner"]}],
        "children": [
            {"name": "inner", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
                {"type": "NimbLayerChildOrder", "addOrder": 3}]},
            {"name": "btClose", "components": [{"type": "Image"}, {"type": "Button"}]}]})"),
                                              "LNested", controller->gameObject(), error);
    ASSERT_NE(authored, nullptr) << error;
    controller->layerTemplates.emplace_back(authored);

    Show("LMenu");
    RecordingLayer* nested = Show("LNested");
    ASSERT_NE(nested, nullptr) << "authored templates are found by name";
    // The authored object serves as a pattern: the controller stacks a copy, so the template stays
    // available for further instances.
    EXPECT_NE(nested->gameObject(), authored);
    EXPECT_EQ(nested->gameObject()->name, "LNested_2");
    GameObject* inner = nested->gameObject()->Find("inner");
    EXPECT_EQ(nested->canvas->sortingOrder, 5);
    // The nested canvas sits at the layer's own order plus its addOrder: 5 + 3 = 8. It must move
    // along with the layer, or it could end up behind its own parent or above the next layer.
    EXPECT_EQ(inner->GetComponent<Canvas>()->sortingOrder, 8);
    EXPECT_TRUE(inner->GetComponent<GraphicRaycaster>()->enabled());

    RecordingLayer* shop = Show("LShop");
    EXPECT_FALSE(inner->GetComponent<GraphicRaycaster>()->enabled()) << "covered: nested input off too";
    controller->HideLayer(shop);
    EXPECT_TRUE(inner->GetComponent<GraphicRaycaster>()->enabled());
    controller->HideLayer(nested);
    EXPECT_EQ(Show("LNested"), nested) << "reused from the cache, not copied again";
    // The layer returns to the second place, so its order is 5 again and the nested one 8. A value
    // of 11 would mean that addOrder had been added to the old result.
    EXPECT_EQ(inner->GetComponent<Canvas>()->sortingOrder, 8);
}
