/*
 * Checks the rig parser from both sides: the intact fixture must come out with its indices, tints,
 * durations and weights resolved, and each damaged copy must be refused with a message that names
 * the file and the fault. Damaged copies are made by swapping one piece of the fixture's text, so
 * every case differs from a working rig in a single place. The parser takes text plus a display
 * name, which lets most cases run without touching the disk.
 */
#include <string>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "anim/RigLoader.h"
#include "test_support/TempDir.h"

namespace zavrik::anim {
namespace {

// The fixture rig with one piece of text replaced.
std::string Edit(const std::string& from, const std::string& to) {
    // Only the first match is replaced, so the searched text must be long enough to hit the
    // intended place. If it is not found, the rig is returned unchanged and the failed expectation
    // names the text, which catches cases gone stale after a fixture edit.
    std::string s = test::kArmRig;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(RigLoader, ReadsBonesSlotsAttachmentsVariantsAndClips) {
    auto rig = test::LoadArm();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->name, "Arm");
    EXPECT_FLOAT_EQ(rig->speed, 2);
    ASSERT_EQ(rig->bones.size(), 3u);
    // Parents are stored as indices into the bone list: hand, bone 2, hangs on arm, bone 1.
    EXPECT_EQ(rig->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(rig->bones[1].length, 10);
    ASSERT_EQ(rig->slots.size(), 3u);
    EXPECT_EQ(rig->slots[2].name, "dot");  // draw order kept
    EXPECT_EQ(rig->tintGroups, std::vector<std::string>{"skin"});
    ASSERT_EQ(rig->variants.size(), 2u);
    // Tints are resolved per slot. Slot 0, body, is in the skin group and takes the variant's
    // blue; slot 1 has no group and gets white, which leaves its colour unchanged.
    EXPECT_EQ(rig->variants[1].slotTints[0], Color(0, 0, 1, 1));
    EXPECT_EQ(rig->variants[1].slotTints[1], Color::White());
    const Animation* steps = rig->FindAnimation("Steps");
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->loop);
    // The written duration wins here: the last event is at 0.5, yet the clip lasts 1.
    EXPECT_FLOAT_EQ(steps->duration, 1);
    EXPECT_FLOAT_EQ(rig->FindAnimation("Fade")->duration, 2);  // from the last key
    // Each strip vertex has exactly one weight, so influence 1 belongs to vertex 1, the one at
    // (20, 1).
    const AttachmentData& strip = rig->attachments[size_t(rig->FindAttachment("strip"))];
    EXPECT_TRUE(strip.Weighted());
    // Weighted vertices are stored in their bone's setup space: (20, 1) on the hand at (20, 0).
    EXPECT_FLOAT_EQ(strip.influences[1].x, 0);
    EXPECT_FLOAT_EQ(strip.influences[1].y, 1);
}

TEST(RigLoader, RejectsBrokenReferencesAndValuesNamingTheFileAndTheCulprit) {
    // The numeric cases sit just past what the target type holds: 3e9 exceeds the largest 32-bit
    // int, 2147483647, and -2147483649 is one below the smallest. 1e39 is a fine double but
    // exceeds the float limit of about 3.4e38, so it is reported as out of range. 1e400 does not
    // fit even a double and is already refused as invalid JSON.
    struct Case {
        std::string text;
        std::string expect;  // part of the message besides the file name
    } cases[] = {
        {Edit(R"("parent": "arm", "x": 10})", R"("parent": "elbow", "x": 10})"),
         "unknown parent bone \"elbow\""},
        {Edit(R"({"name": "hand", "parent": "arm")", R"({"name": "arm", "parent": "arm")"),
         "duplicate bone \"arm\""},
        {Edit(R"("name": "dot", "bone": "hand")", R"("name": "dot", "bone": "head2")"),
         "slot \"dot\" names missing bone \"head2\""},
        {Edit(R"("bone": "hand", "attachment": "dot")", R"("bone": "hand", "attachment": "eye")"),
         "missing attachment \"eye\""},
        {Edit(R"("slots": {"dot": {"attachment")", R"("slots": {"pupil": {"attachment")"),
         "clip \"Blink\" names missing slot \"pupil\""},
        {Edit(R"("bones": {"arm": {"rotate")", R"("bones": {"leg3": {"rotate")"),
         "clip \"Turn\" names missing bone \"leg3\""},
        {Edit(R"([{"time": 0.5, "name": "dot_closed"}])", R"([{"time": 0.5, "name": "wink"}])"),
         "missing attachment \"wink\""},
        {Edit(R"({"time": 1, "value": 90})", R"({"time": -1, "value": 90})"), "time must not be negative"},
        {Edit(R"([{"time": 0, "value": 0}, {"time": 1, "value": 90}])",
              R"([{"time": 2, "value": 0}, {"time": 1, "value": 90}])"),
         "clip \"Turn\" bone \"arm\" rotate key 1: keys must be in time order"},
        {Edit(R"("rotate": [{"time": 0, "value": 0})", R"("spin": [{"time": 0, "value": 0})"),
         "unknown bone property"},
        {Edit(R"("color": "#ffffff80")", R"("color": "white")"), "colour must be"},
        {Edit(R"({"skin": "#0000ff"})", R"({"skn": "#0000ff"})"), "unknown group \"skn\""},
        {Edit(R"("triangles": [0, 1, 2, 0, 2, 3])", R"("triangles": [0, 1, 2, 0, 2, 9])"), "triangle index"},
        {Edit(R"([["hand", 1]], [["arm", 1]]])", R"([["hand", 1]], [["wrist", 1]]])"),
         "weights missing bone \"wrist\""},
        {Edit(R"({"time": 1, "value": 90})", R"({"time": 1, "value": 90, "curve": "wobbly"})"),
         "unknown curve \"wobbly\""},
        {Edit(R"("width": 4, "height": 2)", R"("width": 0, "height": 2)"), "must be positive"},
        {Edit(R"("x": 10, "length": 10)", R"("x": "ten", "length": 10)"), "\"x\" must be a number"},
        // Numbers that do not fit the value they are read into.
        {Edit(R"("name": "up", "int": 7)", R"("name": "up", "int": 3e9)"),
         "clip \"Steps\" event 1: \"int\" is out of range"},
        {Edit(R"("name": "up", "int": 7)", R"("name": "up", "int": -2147483649)"), "\"int\" is out of range"},
        {Edit(R"("name": "up", "int": 7)", R"("name": "up", "int": 7.5)"), "\"int\" must be a whole number"},
        {Edit(R"("x": 10, "length": 10)", R"("x": 1e39, "length": 10)"),
         "bone \"arm\": \"x\" is out of range"},
        {Edit(R"([[10, 1], [20, 1])", R"([[10, 1], [-1e300, 1])"), "vertices x is out of range"},
        {Edit(R"([["hand", 1]], [["arm", 1]]])", R"([["hand", 1]], [["arm", 1e39]]])"),
         "weight is out of range"},
        {Edit(R"({"time": 1, "value": 90})", R"({"time": 1, "value": 90, "curve": [0.5, 1e40, 0.5, 1]})"),
         "bezier curve number is out of range"},
        {Edit(R"({"time": 1, "value": 90})", R"({"time": 1, "value": 1e400})"), "not valid JSON"},
        {"{ \"bones\": [ {\"name\": \"root\"} ", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {"{}", "at least one bone"},
    };
    for (const Case& c : cases) {
        RigLoadResult r = RigLoader::Parse(c.text, "models/Arm.json");
        EXPECT_FALSE(r) << c.expect;
        // Searching backwards from position 0 can match only at the very start, so this requires
        // the message to begin with the file name.
        EXPECT_EQ(r.error.rfind("models/Arm.json: ", 0), 0u) << r.error;
        // Checking the text as well as the failure makes sure that the rig was refused for the
        // intended fault and not for another one.
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << "got: " << r.error;
    }
}

TEST(RigLoader, LoadFileReportsAMissingFile) {
    TempDir dir;
    // The temporary directory is new and empty, so the file cannot exist, and the error must still
    // name it.
    RigLoadResult r = RigLoader::LoadFile(dir.File("Nope.json"));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("Nope.json"), std::string::npos);
}

}  // namespace
}  // namespace zavrik::anim
