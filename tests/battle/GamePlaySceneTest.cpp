/*
 * Checks how the play field is read from its JSON file, laid out on the ground through the camera,
 * and built into a world. Errors are reported in two ways: Parse throws a SceneError that names
 * the file and the field, while BuildGamePlayScene returns null and fills an error string that
 * names the marker. The tests work on the shipped file, changed in one place at a time, so they
 * also depend on that file being valid.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/GamePlayScene.h"
#include "battle/GamePlaySceneBuilder.h"
#include "engine/World.h"

namespace zavrik {
namespace {

Camera Portrait() {
    // The layout depends on the screen's proportions, so the tests of a sound field fix them here.
    Camera c;
    c.screenSize = {540, 960};
    return c;
}

TEST(GamePlayScene, ShippedFieldLaysOutMirroredSpawnRowsAndBordersInsideTheGround) {
    World world;
    GamePlaySceneData s = GamePlaySceneData::LoadShipped(world.resources());
    SceneLayout l = SceneLayout::Compute(s, Portrait());
    size_t n = s.spawnMarkers.size();
    // The first n points are the markers and the next n their mirror images in the same order, so
    // i and i + n face each other across the field.
    ASSERT_EQ(l.spawnPoints.size(), 2 * n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(l.spawnPoints[i + n].x, -l.spawnPoints[i].x);
        EXPECT_FLOAT_EQ(l.spawnPoints[i + n].z, l.spawnPoints[i].z);
    }
    // Spawn points lie off screen, so enemies run in from the edges.
    EXPECT_GT(l.spawnPoints[0].x, Portrait().HalfExtents().x);
    // The distance between the first two spawn rows. Entry 1 sits a row and a half from the first
    // row, so bonuses come in between the enemies' rows.
    float d = l.spawnPoints[0].z - l.spawnPoints[1].z;
    ASSERT_EQ(l.bonusEntries.size(), size_t(s.bonusEntries));
    EXPECT_FLOAT_EQ(l.bonusEntries[1].z, l.spawnPoints[0].z - 1.5f * d);
    EXPECT_LT(l.xSafeBorder.x, 0);
    EXPECT_GT(l.xSafeBorder.y, 0);
    EXPECT_GT(l.xSafeBorder.x, l.xBorder.x);
    EXPECT_FLOAT_EQ(l.dropEndPos, l.yBorder.x - 0.5f);
    ASSERT_EQ(l.special5Pos.size(), 5u);
    // The third of the five places is the middle of the safe width.
    EXPECT_FLOAT_EQ(l.special5Pos[2].x, (l.xSafeBorder.x + l.xSafeBorder.y) / 2);
}

TEST(GamePlayScene, AMarkerThatMissesTheGroundStopsTheSceneNamingIt) {
    World world;
    world.camera().screenSize = {540, 960};
    GamePlaySceneData s = GamePlaySceneData::LoadShipped(world.resources());
    s.spawnMarkers[2] = {3.5f, 0.5f};  // far off to the right: past the ground's edge
    std::string error;
    EXPECT_EQ(BuildGamePlayScene(world, s, error), nullptr);
    EXPECT_NE(error.find("spawnMarkers[2]"), std::string::npos) << error;
    EXPECT_EQ(world.Find("GamePlay"), nullptr) << "nothing is built for a field that collapses";

    // A window so wide that the play field's own corner misses the ground.
    s = GamePlaySceneData::LoadShipped(world.resources());
    // The data is loaded afresh above, so the marker moved earlier plays no part and the window's
    // width alone causes this failure.
    world.camera().screenSize = {4000, 960};
    EXPECT_EQ(BuildGamePlayScene(world, s, error), nullptr);
    EXPECT_NE(error.find("spawnMarkers[0]"), std::string::npos) << error;
}

TEST(GamePlayScene, BrokenFilesNameTheFieldAtFault) {
    struct Case {
        // A merge patch changes just the keys it names. Arrays are replaced whole, so the
        // spawnMarkers case leaves a single marker, and null deletes a key, so the last case tests
        // a missing pool.
        const char* edit;  // JSON merge patch over the shipped file
        const char* expected;
    } cases[] = {
        {R"({"ground": {"halfWidth": -1}})", "ground"},
        {R"({"spawnMarkers": [[1.1, 0.5]]})", "spawnMarkers"},
        {R"({"border": {"rightTop": [0.0, 0.0]}})", "border"},
        {R"({"safe": {"leftBottom": "here"}})", "safe.leftBottom"},
        {R"({"pools": {"gold": null}})", "pools.gold"},
    };
    World world;
    std::string shipped = *world.resources().LoadText("Data/gameplay_scene");
    for (const Case& c : cases) {
        nlohmann::json doc = nlohmann::json::parse(shipped);
        doc.merge_patch(nlohmann::json::parse(c.edit));
        try {
            GamePlaySceneData::Parse(doc.dump(), "scene.json");
            // Reached when Parse returns normally. Without it, a broken file that was accepted
            // would pass the test unnoticed.
            ADD_FAILURE() << c.edit << " was accepted";
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("scene.json"), std::string::npos) << e.what();
        }
    }
    // Text that is not JSON at all must surface as SceneError too, not as the JSON library's own
    // exception.
    EXPECT_THROW(GamePlaySceneData::Parse("{not json", "scene.json"), SceneError);
}

}  // namespace
}  // namespace zavrik
