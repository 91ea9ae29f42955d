/*
 * Poses the fixture rig by hand and checks where its bones end up, then draws it and inspects the
 * resulting vertices, colours and commands. Data flows from local bone values through
 * UpdateWorldTransform into world transforms, and from there through Draw into a DrawList. Sprites
 * must be bound to the rig before drawing, or placeholders appear. The expected numbers follow
 * from the fixture's small round sizes, so a change to the fixture changes them too.
 */
#include <map>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "anim/AnimationState.h"
#include "anim/Skeleton.h"
#include "engine/Log.h"

namespace zavrik::anim {
namespace {

// The tolerance absorbs float rounding: the cosine of a quarter turn does not come out as exactly
// zero.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

TEST(Skeleton, ChildBonesFollowTheirParentsRotationScaleAndTranslation) {
    auto rig = test::LoadArm();
    Skeleton sk(rig);
    // Mapping the origin gives the hand's position in model space. In the setup pose that is 10
    // for the arm plus 10 for the hand. The first check also shows that a new skeleton already has
    // its world transforms.
    auto hand = [&] { return sk.bones()[2].world.Apply({0, 0}); };
    ExpectNear(hand(), {20, 0}, "setup");

    sk.bones()[1].rotation = 90;
    // Changing a bone touches only its local values; the world transforms stay as they were until
    // this call.
    sk.UpdateWorldTransform();
    ExpectNear(hand(), {10, 10}, "arm turned a quarter");
    // ApplyVector leaves out the translation, so only the inherited turn shows.
    ExpectNear(sk.bones()[2].world.ApplyVector({1, 0}), {0, 1}, "hand inherits the turn");

    sk.bones()[0].scaleX = sk.bones()[0].scaleY = 2;
    sk.bones()[0].x = 5;
    sk.UpdateWorldTransform();
    // The root's scale applies to everything below it: (10, 10) doubles to (20, 20), and the shift
    // of 5 is added afterwards.
    ExpectNear(hand(), {25, 20}, "root moved and doubled");

    sk.SetToSetupPose();
    sk.UpdateWorldTransform();
    ExpectNear(hand(), {20, 0}, "back to setup");
}

struct FakeAtlas {
    std::map<std::string, Sprite> sprites;
    FakeAtlas() {
        // After the name come the texture and the two UV corners. The strip alone is on texture 2,
        // which forces a texture change in the middle of the rig.
        sprites["t/box"] = Sprite{"t/box", 1, 0, 0, 0.5f, 0.5f, 8, 4};
        sprites["t/dot"] = Sprite{"t/dot", 1, 0.5f, 0, 1, 0.5f, 4, 4};
        sprites["t/dot_closed"] = Sprite{"t/dot_closed", 1, 0.5f, 0.5f, 1, 1, 4, 2};
        sprites["t/strip"] = Sprite{"t/strip", 2, 0, 0, 1, 1, 20, 4};
    }
    SpriteResolver Resolver() {
        return [this](std::string_view n) -> const Sprite* {
            auto it = sprites.find(std::string(n));
            return it == sprites.end() ? nullptr : &it->second;
        };
    }
};

TEST(SkeletonDraw, EmitsEachAttachmentThroughItsBoneAndTheScreenTransform) {
    auto rig = test::LoadArm();
    FakeAtlas atlas;
    // The return value counts attachments left without a sprite.
    ASSERT_EQ(rig->BindSprites(atlas.Resolver()), 0);
    Skeleton sk(rig);
    sk.bones()[1].rotation = 90;
    sk.UpdateWorldTransform();

    DrawList list;
    sk.Draw(list, Affine2::ModelToScreen({100, 100}, 10), 3, 0.5f);
    // Slots in draw order switch texture 1 -> 2 -> 1: three commands, same layer and depth, in order.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, 1u);
    EXPECT_EQ(list.commands[1].texture, 2u);
    EXPECT_EQ(list.commands[2].texture, 1u);
    for (const auto& c : list.commands) {
        EXPECT_EQ(c.layer, 3);
        EXPECT_EQ(c.depth, 0.5f);
    }
    // Each of the three attachments has four vertices, in slot order: 0 to 3 the box, 4 to 7 the
    // strip, 8 to 11 the dot.
    ASSERT_EQ(list.vertices.size(), 12u);
    // The box on the root: 4 x 2 units at 10 px per unit, y flipped, around (100, 100).
    ExpectNear(list.vertices[0].pos, {80, 90}, "box top-left");
    ExpectNear(list.vertices[2].pos, {120, 110}, "box bottom-right");
    ExpectNear(list.vertices[0].uv, {0, 0}, "box uv top-left");
    ExpectNear(list.vertices[2].uv, {0.5f, 0.5f}, "box uv bottom-right");
    // The weighted strip: its first vertex rides the arm, its second the hand (both turned 90 degrees).
    ExpectNear(list.vertices[4].pos, {100 + 9 * 10, 100 - 0 * 10}, "strip on the arm");
    // This vertex is (0, 1) in the hand's space. The quarter turn makes it (-1, 0), and the hand
    // at (10, 10) moves it to (9, 10), which is pixel (190, 0).
    ExpectNear(list.vertices[5].pos, {100 + 9 * 10, 100 - 10 * 10}, "strip on the hand");
    // The dot sits on the hand at (10, 10) in model space.
    Vec2 centre = (list.vertices[8].pos + list.vertices[10].pos) * 0.5f;
    // Opposite corners average to the centre: 10 units right and up at 10 px each, from (100,
    // 100).
    ExpectNear(centre, {200, 0}, "dot centre");
    // Indices address this model's vertices.
    for (uint32_t i : list.indices) EXPECT_LT(i, list.vertices.size());

    // Mirrored placement flips x about the placement point.
    DrawList mirrored;
    sk.Draw(mirrored, Affine2::ModelToScreen({100, 100}, 10, true), 0, 0);
    // The dot was 100 px right of the placement point, so mirrored it lies 100 px left, at x = 0.
    ExpectNear(mirrored.vertices[8].pos + mirrored.vertices[10].pos, {0, 0}, "mirrored dot centre * 2");
}

TEST(SkeletonDraw, VariantTintsGreyLookAndWholeModelFadeReachTheVertexColours) {
    auto rig = test::LoadArm();
    FakeAtlas atlas;
    rig->BindSprites(atlas.Resolver());
    Skeleton sk(rig);
    auto colours = [&] {
        DrawList l;
        sk.Draw(l, {}, 0, 0);
        return l.vertices;
    };
    // Grey replaces a tint by its brightness, so pure red becomes 0.299 and pure blue 0.114. The
    // fade multiplies alpha: the dot's own 128/255 at half fade gives 64/255.
    struct Case {
        int variant;
        bool grey;
        float fade;
        Color body, dot;
    } cases[] = {
        {0, false, 1, {1, 0, 0, 1}, {1, 1, 1, 128 / 255.0f}},
        {1, false, 1, {0, 0, 1, 1}, {1, 1, 1, 128 / 255.0f}},
        {7, false, 1, {1, 0, 0, 1}, {1, 1, 1, 128 / 255.0f}},  // out of range: variant 0
        {0, true, 1, {0.299f, 0.299f, 0.299f, 1}, {1, 1, 1, 128 / 255.0f}},
        {1, true, 0.5f, {0.114f, 0.114f, 0.114f, 0.5f}, {1, 1, 1, 64 / 255.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + (c.grey ? " grey" : ""));
        // One skeleton serves all cases, so each sets variant, grey and fade anew and nothing
        // carries over from the case before.
        sk.SetVariant(c.variant);
        sk.SetGrey(c.grey);
        sk.color = Color(1, 1, 1, c.fade);
        auto v = colours();
        ASSERT_EQ(v.size(), 12u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(v[size_t(k)].color.r, c.body.r, 1e-5f);
            EXPECT_NEAR(v[size_t(k)].color.g, c.body.g, 1e-5f);
            EXPECT_NEAR(v[size_t(k)].color.b, c.body.b, 1e-5f);
            EXPECT_NEAR(v[size_t(k)].color.a, c.body.a, 1e-5f);
            // The untinted strip stays white whatever the variant.
            EXPECT_EQ(v[size_t(4 + k)].color, Color(1, 1, 1, c.fade));
            EXPECT_NEAR(v[size_t(8 + k)].color.a, c.dot.a, 1e-5f);
        }
    }
}

TEST(SkeletonDraw, MissingSpritesAreDrawnAsMagentaPlaceholdersAndHiddenSlotsAreSkipped) {
    auto rig = test::LoadArm();
    log::Capture logs;
    // Four, not three: dot_closed is counted although no slot shows it in the setup pose.
    EXPECT_EQ(rig->BindSprites([](std::string_view) { return nullptr; }), 4);
    EXPECT_TRUE(logs.Contains("t/box"));
    Skeleton sk(rig);
    // An empty name hides the slot. The two refused calls after it must leave that choice alone,
    // as the last check confirms.
    ASSERT_TRUE(sk.SetSetupAttachment("dot", ""));
    EXPECT_FALSE(sk.SetSetupAttachment("dot", "no_such_attachment"));
    EXPECT_FALSE(sk.SetSetupAttachment("no_such_slot", "dot"));
    DrawList list;
    sk.Draw(list, {}, 0, 0);
    // Neighbouring slots with the same texture share a command, and both placeholders use texture
    // 0.
    ASSERT_EQ(list.commands.size(), 1u);  // box and strip, both untextured
    EXPECT_EQ(list.commands[0].texture, 0u);
    EXPECT_EQ(list.vertices.size(), 8u);
    for (const Vertex& v : list.vertices) EXPECT_EQ(v.color, Color(1, 0, 1, 1));
    // The hidden dot stays hidden through a reset to the setup pose.
    sk.SetToSetupPose();
    // The reset restores the changed setup choice, not the attachment named in the rig file.
    EXPECT_EQ(sk.slots()[2].attachment, -1);
}

}  // namespace
}  // namespace zavrik::anim
