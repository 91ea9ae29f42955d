#pragma once
// The game scene "GamePlay" as data: the authored references of the battle field (screen markers of
// the spawn rows, the play field and the safe area, the ground, the pools and their templates) read
// from Data/gameplay_scene.json, and the field geometry laid out from them under a camera.
//
// The markers are viewport points (x 0..1 from the left, y 0..1 from the bottom; a marker may lie
// off screen). Each is turned into the ground point under it; a marker whose point misses the ground
// makes the layout fail with an error naming the marker, so a field can never collapse.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Resources.h"

namespace zavrik {

class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One pool of the scene and the authored values of its template.
struct ScenePool {
    int amount = 0;
    float radius = 0.4f;  // collider radius (world units, before scaling)
    float timeHide = 0;   // seconds before a lent copy goes back by itself (0: never)
    std::string sprite;   // picture of a pickup or effect
    float size = 1;       // drawn size in world units
};

struct GamePlaySceneData {
    float groundHalfWidth = 0, groundHalfDepth = 0;
    std::string groundSprite;
    std::vector<std::string> environments;
    std::vector<Vec2> spawnMarkers;  // one side's spawn rows
    int bonusEntries = 0;
    Vec2 borderRightTop, borderLeftBottom;
    Vec2 safeRightTop, safeLeftBottom;
    Vec2 goldCounter;  // viewport point the flying coins go to
    float playerRadius = 0.5f;
    ScenePool enemy, gold, exp, fxDead, fxGold;
    float bonusRadius = 0.45f, bonusSize = 0.9f;  // bonus pickups: contact radius, drawn size
    int modelsPerId = 2;
    float modelScale = 0.01f;  // world units per model unit

    // Reads and checks the scene file; throws SceneError naming the file and the field.
    static GamePlaySceneData Parse(const std::string& text, const std::string& fileName);
    // Data/gameplay_scene under the asset roots; throws SceneError when missing or broken.
    static GamePlaySceneData LoadShipped(const Resources& resources);
};

// The play-field geometry under one camera.
struct SceneLayout {
    std::vector<Vec3> spawnPoints;  // 2n: n on the marker side, then their mirror images
    std::vector<Vec3> bonusEntries;
    Vec2 xBorder, yBorder;          // play field: x (min, max), z (min, max)
    Vec2 xSafeBorder, ySafeBorder;  // safe area
    std::vector<Vec3> dropPos;      // three points above the top edge
    float dropEndPos = 0;           // z below the bottom edge
    std::vector<Vec3> special5Pos;  // five formation points
    Vec2 bossXBorder, bossYBorder;  // where the boss may roam

    // Lays the field out; throws SceneError naming the first marker that misses the ground.
    static SceneLayout Compute(const GamePlaySceneData& scene, const Camera& camera);
};

// The ground point under a viewport marker, or false when the ray misses the ground.
bool GroundPointUnder(const GamePlaySceneData& scene, const Camera& camera, Vec2 viewport, Vec3& out);

}  // namespace zavrik
