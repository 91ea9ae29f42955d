/*
 * Moves the rig toward a bounded goal each late update and copies its place, or the shake child's,
 * to the camera. Normally the rig sits on the goal. During a tour one coroutine points
 * `transTarget` at the queued points in turn, sets a gliding speed and tweens the zoom, then
 * returns to `mainTarget` and puts the speed back to 0. Size changes go through SetSize, which
 * keeps `camui` at the same zoom.
 */
#include "battle/CameraFollow.h"

#include <algorithm>

#include "framework/NimbCameraShake.h"

namespace zavrik {
namespace {

// The view centre on one axis: inside [lo + half, hi - half], or the middle when the view is wider.
float Keep(float v, float lo, float hi, float half) {
    // With lo 0 and hi 10, a half of 6 gives the middle, 5, while a half of 3 limits the centre to
    // 3..7. Without this case the clamp's lower limit could pass its upper one.
    if (hi - lo <= 2 * half) return 0.5f * (lo + hi);
    return Clamp(v, lo + half, hi - half);
}

}  // namespace

void CameraFollow::Awake() {
    if (!cam) cam = &world().camera();
}

void CameraFollow::Start() {
    MoveCamera();
    // Tours overwrite `transTarget`, so the target held at Start is remembered as the place to
    // return to.
    mainTarget = transTarget;
}

void CameraFollow::LateUpdate() {
    MoveCamera();
    // The shake moves the child around where the shake began; between shakes it sits on the rig.
    if (shakeChild && !(shake && shake->isRunning)) shakeChild->transform().SetLocalPosition({});
    cam->position = (shakeChild ? shakeChild : gameObject())->transform().position();
}

void CameraFollow::SetBounds(Vec2 xRange, Vec2 zRange) {
    hasBounds_ = true;
    xRange_ = xRange;
    zRange_ = zRange;
}

Vec3 CameraFollow::Goal() const {
    GameObject* t = transTarget.Get();
    // Without a target the goal is the rig's own place, so NearGoal holds at once and a tour does
    // not wait on a vanished point.
    if (!t) return gameObject()->transform().position();
    Vec3 g = t->transform().position() + distance;
    if (hasBounds_ && cam) {
        Vec2 half = cam->HalfExtents();
        g.x = Keep(g.x, xRange_.x, xRange_.y, half.x);
        g.z = Keep(g.z, zRange_.x, zRange_.y, half.y);
    }
    return g;
}

void CameraFollow::MoveCamera() {
    if (!transTarget) return;
    Transform& tr = gameObject()->transform();
    Vec3 goal = Goal();
    if (speedFollowCamera > 0) {
        Vec3 cur = tr.position();
        Vec3 d = goal - cur;
        float len = d.Length();
        float step = speedFollowCamera * time().deltaTime;
        tr.SetPosition(len <= step || len <= 0 ? goal : cur + d * (step / len));
    } else {
        tr.SetPosition(goal);
    }
}

void CameraFollow::ZoomInToTarget(const std::vector<GameObject*>& points, float timeDelay) {
    AddTour(points, true, timeDelay);
}

void CameraFollow::ZoomOutToTarget(const std::vector<GameObject*>& points, float timeDelay) {
    AddTour(points, false, timeDelay);
}

void CameraFollow::AddTour(const std::vector<GameObject*>& points, bool zoomIn, float timeDelay) {
    if (!allowZoom) return;
    for (GameObject* p : points) zoomConfigs.push_back({Ref<GameObject>(p), zoomIn, timeDelay});
    if (!ieWaitZoomLocation_) ieWaitZoomLocation_ = StartCoroutine(WaitZoomLocation());
}

void CameraFollow::StopTour() {
    if (ieWaitZoomLocation_) StopCoroutine(ieWaitZoomLocation_);
    ieWaitZoomLocation_ = 0;
    zoomConfigs.clear();
    speedFollowCamera = 0;
    world().tweens().Cancel(gameObject());
}

void CameraFollow::SetNormalSize(float size, float seconds) {
    normalSize = size;
    if (!IsTouring()) TweenSize(size, seconds);
}

// With `timeMoveCamera` at 0.5, a distance of 20 gives speed 40 and returns 0.5; a distance of 2
// would give 4, so the speed is raised to 10 and the time becomes 0.2. Callers use the returned
// time for the zoom, so zoom and flight end at about the same moment.
float CameraFollow::Retarget(GameObject* target) {
    transTarget = Ref<GameObject>(target);
    float d = Vec3::Distance(gameObject()->transform().position(), Goal());
    speedFollowCamera = d / timeMoveCamera;
    if (speedFollowCamera < 10) {
        speedFollowCamera = 10;
        return d > 0 ? d / 10 : timeMoveCamera;
    }
    return timeMoveCamera;
}

void CameraFollow::SetSize(float size) {
    if (cam) cam->orthographicSize = size;
    if (camui) camui->orthographicSize = size;
}

void CameraFollow::TweenSize(float to, float seconds) {
    // Cancelled before the shortcut below too, or an older tween would keep overwriting the size
    // set there.
    world().tweens().Cancel(gameObject());
    float from = OrthographicSize();
    if (seconds <= 0 || from == to) {
        SetSize(to);
        return;
    }
    world().tweens().Value(gameObject(), from, to, seconds).SetOnUpdate([this](float v) { SetSize(v); });
}

bool CameraFollow::NearGoal() const {
    return Vec3::Distance(gameObject()->transform().position(), Goal()) <= 0.2f;
}

Routine CameraFollow::WaitZoomLocation() {
    // Lets AddTour store the handle before this routine can reach the line that clears it.
    co_await WaitEndOfFrame();
    for (;;) {
        if (zoomConfigs.empty()) {
            TweenSize(normalSize, Retarget(mainTarget.Get()));
            co_await WaitUntil([this] { return NearGoal(); });
            if (zoomConfigs.empty()) {
                ieWaitZoomLocation_ = 0;
                // Back to sitting on the goal: the next MoveCamera closes the small gap that
                // NearGoal let pass.
                speedFollowCamera = 0;
                co_return;
            }
            // New points arrived on the way back: a new tour.
            co_await WaitEndOfFrame();
            continue;
        }
        CamZoomConfig c = zoomConfigs.front();
        zoomConfigs.pop_front();
        float t = Retarget(c.trans.Get());
        TweenSize(c.isZoomIn ? zoomInSize : zoomOutSize, t);
        co_await WaitUntil([this] { return NearGoal(); });
        co_await WaitSeconds(c.timeDelay);
    }
}

}  // namespace zavrik
