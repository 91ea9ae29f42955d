/*
 * Checks where the view ends up when a camera rig follows a target, is held inside bounds, tours
 * points with a zoom, or shakes, and how a screen marker is turned into a point on the ground. The
 * tests move the target or queue a tour, step the world at 1/60 s and read the world's camera.
 * Durations are measured by counting frames, so most time checks allow a few frames of slack.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/CameraFollow.h"
#include "engine/World.h"
#include "framework/NimbCameraShake.h"

namespace zavrik {
namespace {

constexpr float kDt = 1.0f / 60;

struct CameraFollowTest : ::testing::Test {
    World world;
    GameObject* target = nullptr;
    GameObject* point = nullptr;
    CameraFollow* follow = nullptr;

    void SetUp() override {
        target = world.CreateObject("Player");
        point = world.CreateObject("Point");
        GameObject* rig = world.CreateObject("Camera");
        follow = rig->AddComponent<CameraFollow>();
        follow->transTarget = Ref<GameObject>(target);
        follow->distance = {0, 20, 0};
        // One frame puts the camera over the target, so each test begins from a settled view at
        // (0, 20, 0).
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Reads the camera that is rendered from and not the rig, so an offset added by a shake is
    // included.
    Vec3 Cam() { return world.camera().position; }
    // Frames until `done` holds (at most `limit`); -1 when it never does.
    template <typename F>
    int FramesUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            // Checked before stepping: the result is the number of frames really stepped, and 0
            // means it held already. Multiplied by kDt it is a duration.
            if (done()) return i;
            Step();
        }
        return -1;
    }
};

TEST_F(CameraFollowTest, FollowsRigidlyAndInsideItsBoundsOnlyWhenTheViewIsSmallerThanThem) {
    target->transform().SetPosition({3, 0, -4});
    Step();
    // Exact equality is possible because a rigid follow is just target plus distance.
    EXPECT_EQ(Cam(), (Vec3{3, 20, -4}));

    // Bounds of the view at rest (size 10 on a 540x960 screen: 5.625 x 10 half extents).
    follow->SetBounds({-5.625f, 5.625f}, {-10, 10});
    Step();
    // The view fills the bounds completely, which leaves no room on either axis and holds the
    // camera at their centre although the target is at (3, -4).
    EXPECT_NEAR(Cam().x, 0, 1e-5f);
    EXPECT_NEAR(Cam().z, 0, 1e-5f);
    world.camera().orthographicSize = 6;  // half extents 3.375 x 6
    Step();
    // The room is the bound less the half extent: 5.625 - 3.375 = 2.25, so the target's 3 is cut.
    // Vertically it is 10 - 6 = 4, which still admits -4.
    EXPECT_NEAR(Cam().x, 2.25f, 1e-4f) << "the view stops at the right edge";
    EXPECT_NEAR(Cam().z, -4, 1e-4f) << "the player is well inside vertically";
    target->transform().SetPosition({-1, 0, 1});
    Step();
    EXPECT_NEAR(Cam().x, -1, 1e-4f);
    EXPECT_NEAR(Cam().z, 1, 1e-4f);
}

TEST_F(CameraFollowTest, WithASpeedItStepsTowardItsGoalAndLandsOnItWhenClose) {
    follow->speedFollowCamera = 6;
    target->transform().SetPosition({0, 0, 1});
    Step();
    // One frame covers 6 / 60 = 0.1 of the one unit. The remaining 0.9 needs about nine frames, so
    // 20 also show that it stops on the goal without passing it.
    EXPECT_NEAR(Cam().z, 0.1f, 1e-4f);
    Step(20);
    EXPECT_NEAR(Cam().z, 1, 1e-5f);
}

TEST_F(CameraFollowTest, ATourVisitsEachPointZoomedThenComesBackAndFollowsRigidlyAgain) {
    point->transform().SetPosition({0, 0, 15});
    follow->ZoomInToTarget({point}, 1.0f);
    EXPECT_TRUE(follow->IsTouring());
    Step();  // the tour begins at the end of the frame
    // 15 units away: 30 units per second, so it arrives in the 0.5 s the size tween takes.
    EXPECT_FLOAT_EQ(follow->speedFollowCamera, 30);
    int arrive = FramesUntil([&] { return Vec3::Distance(Cam(), Vec3{0, 20, 15}) <= 0.2f; });
    EXPECT_NEAR(arrive * kDt, 0.5f, 0.05f);
    // Arrival is accepted 0.2 short of the point, so the size tween gets a few more frames to
    // finish.
    Step(3);
    EXPECT_NEAR(world.camera().orthographicSize, 6, 0.05f);
    Step(50);  // stays a second
    EXPECT_NEAR(Cam().z, 15, 1e-4f);
    int back = FramesUntil([&] { return !follow->IsTouring(); });
    // The rest of the stay (1 s from the arrival), then the flight back over the same 0.5 s as
    // the size's return.
    EXPECT_NEAR((arrive + 53 + back) * kDt, 0.5f + 1 + 0.5f, 0.1f);
    // The 53 are the 3 and 50 frames stepped since the arrival. The whole tour is about 120
    // frames, so with 30 for the flight out, some 37 are left for the wait above.
    EXPECT_NEAR(world.camera().orthographicSize, 10, 0.05f);
    // A speed of 0 is what makes the follow rigid, so the tour has to put it back.
    EXPECT_EQ(follow->speedFollowCamera, 0);
    target->transform().SetPosition({2, 0, 2});
    Step();
    EXPECT_EQ(Cam(), (Vec3{2, 20, 2})) << "rigid again after the tour";
}

TEST_F(CameraFollowTest, ANearPointIsReachedAtTenUnitsASecondAndPointsAddedLateJoinTheTour) {
    GameObject* far = world.CreateObject("Far");
    far->transform().SetPosition({0, 0, -8});
    point->transform().SetPosition({2, 0, 0});
    follow->ZoomOutToTarget({point}, 0);
    Step();
    EXPECT_FLOAT_EQ(follow->speedFollowCamera, 10) << "2 / 0.5 is below the least speed";
    // Two units at 10 per second take 0.2 s, or 12 frames, and the zoom is tied to that flight and
    // not to the usual 0.5 s.
    int arrive = FramesUntil([&] { return world.camera().orthographicSize >= 14; });
    EXPECT_NEAR(arrive * kDt, 0.2f, 0.04f) << "zoomed out over the 0.2 s of the flight";
    EXPECT_NEAR(Cam().x, 2, 0.2f);

    // Added while the first tour is still running, so the camera should fly on to this point and
    // not return to the target in between.
    follow->ZoomInToTarget({far}, 0.5f);  // joins the running tour
    EXPECT_GE(FramesUntil([&] { return Vec3::Distance(Cam(), Vec3{0, 20, -8}) <= 0.2f; }, 120), 0);
    Step(20);
    EXPECT_NEAR(world.camera().orthographicSize, 6, 0.05f);
    EXPECT_GE(FramesUntil([&] { return !follow->IsTouring(); }, 240), 0);
    EXPECT_NEAR(Cam().z, 0, 0.2f);
    EXPECT_NEAR(world.camera().orthographicSize, 10, 0.05f);
}

TEST_F(CameraFollowTest, NoTourWhenZoomIsNotAllowedAndAShakeMovesTheViewAroundTheRig) {
    follow->allowZoom = false;
    point->transform().SetPosition({0, 0, 5});
    follow->ZoomInToTarget({point}, 1);
    EXPECT_FALSE(follow->IsTouring());
    // A refused request is dropped, not queued; otherwise it would start once zooming is allowed
    // again.
    EXPECT_TRUE(follow->zoomConfigs.empty());

    GameObject* shakeObject = world.CreateObject("Shake", follow->gameObject());
    follow->shakeChild = shakeObject;
    follow->shake = shakeObject->AddComponent<NimbCameraShake>();
    follow->shake->ShakeCamera(0.5f, 0.3f);
    float moved = 0;
    // The largest offset is kept, because a single frame of a shake may happen to lie near the
    // rest position.
    for (int i = 0; i < 10; ++i) {
        Step();
        moved = std::max(moved, Vec3::Distance(Cam(), Vec3{0, 20, 0}));
    }
    EXPECT_GT(moved, 0.01f);
    EXPECT_LE(moved, 0.5f * 1.5f);
    // Makes 40 frames since the start, about 0.67 s, after which the view must be back exactly,
    // with no offset left over.
    Step(30);
    EXPECT_EQ(Cam(), (Vec3{0, 20, 0})) << "back on the rig after the shake";
}

TEST(CameraController, AMarkerGivesTheGroundPointUnderItOrTheOriginOffTheGround) {
    World world;
    GamePlaySceneData ground;
    ground.groundHalfWidth = 6;
    ground.groundHalfDepth = 12;
    auto* cc = world.CreateObject("Camera")->AddComponent<CameraController>();
    cc->ground = &ground;
    // 540x960 at size 10: the view is 11.25 x 20 units around (0, 0).
    Vec3 p = cc->ScreenUIPointToRay({1.0f, 0.75f});
    // The marker is a share of the screen measured from its lower left: (1.0 - 0.5) * 11.25 =
    // 5.625 across and (0.75 - 0.5) * 20 = 5 in depth.
    EXPECT_NEAR(p.x, 5.625f, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_EQ(p.y, 0);
    world.camera().position = {2, 20, 0};
    EXPECT_NEAR(cc->ScreenUIPointToRay({0.5f, 0.5f}).x, 2, 1e-4f) << "through the camera where it is";
    // The camera is still at x = 2, so this is 2 + 0.7 * 11.25 = 9.875, beyond the half width of
    // 6.
    EXPECT_EQ(cc->ScreenUIPointToRay({1.2f, 0.5f}), (Vec3{})) << "past the ground's edge";
    world.camera().position = {0, 150, 0};
    // The marker is over the middle of the ground here, so the height alone is what makes the ray
    // miss.
    EXPECT_EQ(cc->ScreenUIPointToRay({0.5f, 0.5f}), (Vec3{})) << "beyond the ray's reach";
}

}  // namespace
}  // namespace zavrik
