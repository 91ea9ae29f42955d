#pragma once
// The game camera's rig: it follows a target at a fixed offset and can take a zoom tour, visiting
// points one after another (zooming in or out at each and staying a while) before it flies back to
// its main target at the normal size.
//
// The camera looks straight down, so only the view's centre and its orthographic size matter. With
// bounds set (the view the field was laid out under), a view smaller than the bounds never shows past
// them and a larger one is centred on them: the player stays in view and the field stays readable.
//
// The rig object is this behaviour's; the camera shake moves a child of it (`shakeChild`), whose place
// the world's camera takes each frame.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/World.h"

namespace zavrik {

class NimbCameraShake;

struct CamZoomConfig {
    Ref<GameObject> trans;  // the point to visit
    bool isZoomIn = true;   // zoom in, else out
    float timeDelay = 0;    // seconds to stay
};

class CameraFollow : public Behaviour {
  public:
    Camera* cam = nullptr;    // the game camera (the world's when null at Awake)
    Camera* camui = nullptr;  // a screen-layer camera zoomed with it, if any
    GameObject* shakeChild = nullptr;
    NimbCameraShake* shake = nullptr;
    Ref<GameObject> transTarget;
    Vec3 distance{0, 20, 0};
    float normalSize = 10;
    float zoomInSize = 6;
    float zoomOutSize = 14;
    float speedFollowCamera = 0;  // 0 or less: sit exactly at the goal
    float timeMoveCamera = 0.5f;
    Ref<GameObject> mainTarget;
    std::deque<CamZoomConfig> zoomConfigs;
    bool allowZoom = true;

    // Keeps the view inside an x range and a z range of the ground.
    void SetBounds(Vec2 xRange, Vec2 zRange);
    void ClearBounds() { hasBounds_ = false; }

    // The point the camera heads for now: target + distance, kept inside the bounds.
    Vec3 Goal() const;
    void MoveCamera();
    void ZoomInToTarget(const std::vector<GameObject*>& points, float timeDelay);
    void ZoomOutToTarget(const std::vector<GameObject*>& points, float timeDelay);
    // The size the camera rests at between tours (a grown player wants more room); tweened over
    // `seconds` unless a tour runs, which ends at it.
    void SetNormalSize(float size, float seconds);
    bool IsTouring() const { return ieWaitZoomLocation_ != 0; }
    // Ends a running tour where the camera is (the size stays too) and forgets the points left.
    void StopTour();
    float TimeMoveCamera() const { return timeMoveCamera; }
    void ChangeDistance(Vec3 d) { distance = d; }
    float OrthographicSize() const { return cam ? cam->orthographicSize : 0; }

  protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override { StopAllCoroutines(); }

  private:
    void AddTour(const std::vector<GameObject*>& points, bool zoomIn, float timeDelay);
    // Follows `target` from now on, with the speed and tween time set from the distance to it.
    float Retarget(GameObject* target);
    void TweenSize(float to, float seconds);
    void SetSize(float size);
    bool NearGoal() const;
    Routine WaitZoomLocation();

    uint64_t ieWaitZoomLocation_ = 0;
    bool hasBounds_ = false;
    Vec2 xRange_, zRange_;
};

}  // namespace zavrik
