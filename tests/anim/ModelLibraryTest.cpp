/*
 * Runs the model library, its instances and the gallery against the real model files, then feeds
 * the loader broken indexes from a temporary directory. The Library tests share one library,
 * loaded once for the suite through a resolver that also notes which source art is absent. A
 * failed load does not stop the suite by itself, so each of those tests asserts the loaded flag
 * before it touches a model. Instances take their model from the shared library and keep their own
 * pose and clip state, which lets the tests step clips freely.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "anim/Gallery.h"
#include "anim/ModelInstance.h"
#include "anim/ModelLibrary.h"
#include "engine/Log.h"
#include "test_support/TempDir.h"

namespace zavrik::anim {
namespace {

namespace fs = std::filesystem;

// Resolves "dino/<name>" to a sprite when assets/art/dino/<name>.svg exists, so loading the real
// models checks that every part they draw has its source art.
struct SourceArt {
    // The resolver hands out addresses of these entries. A std::map keeps them valid while later
    // names are inserted; a container that moves its elements would leave earlier pointers
    // dangling.
    std::map<std::string, Sprite> sprites;
    std::set<std::string> missing;
    SpriteResolver Resolver() {
        // The lambda captures this, so the SourceArt must outlive every copy of the resolver.
        return [this](std::string_view n) -> const Sprite* {
            std::string name(n);
            if (auto it = sprites.find(name); it != sprites.end()) return &it->second;
            fs::path svg = fs::path(ZAVRIK_ASSET_DIR) / "art" / (name + ".svg");
            if (!fs::exists(svg)) {
                // An absent file is not cached as a sprite, so each request checks the disk again;
                // the set folds repeated requests into one name.
                missing.insert(name);
                return nullptr;
            }
            // Storing the sprite before returning it means a second request for the same name gets
            // the same address.
            return &(sprites[name] = Sprite{name, 1});
        };
    }
};

struct Library : ::testing::Test {
    static void SetUpTestSuite() {
        // The art comes first because the resolver passed to Load points into it.
        art = new SourceArt;
        lib = new ModelLibrary;
        std::string error;
        loaded = lib->Load(ModelLibrary::DefaultDir(), art->Resolver(), &error);
        EXPECT_TRUE(loaded) << error;
    }
    static void TearDownTestSuite() {
        // Teardown runs in reverse order, so the sprites handed to the library outlive it.
        delete lib;
        delete art;
    }
    static inline SourceArt* art = nullptr;
    static inline ModelLibrary* lib = nullptr;
    static inline bool loaded = false;
};

TEST_F(Library, EveryModelHasItsClipsVariantsAndSourceArt) {
    ASSERT_TRUE(loaded);
    // The begin() in the message is dereferenced only when the check fails, that is, when the set
    // has an element.
    EXPECT_TRUE(art->missing.empty()) << "first missing: " << *art->missing.begin();
    ASSERT_EQ(lib->SpeciesIds().size(), 12u);
    EXPECT_EQ(lib->SpecialLookCount(), 3);
    std::set<std::string> names;
    // An ASSERT inside this lambda leaves only the lambda, so a model lacking a clip does not keep
    // the remaining models from being checked.
    auto check = [&](const Model& m, std::initializer_list<std::pair<const char*, bool>> clips) {
        SCOPED_TRACE(m.name);
        // The set holds rig names, so two species ids sharing one rig would bring the final count
        // below 13.
        names.insert(m.rig->name);
        for (const auto& [clip, loop] : clips) {
            const Animation* a = m.rig->FindAnimation(clip);
            ASSERT_NE(a, nullptr) << clip;
            EXPECT_EQ(a->loop, loop) << clip;
            EXPECT_GT(a->duration, 0) << clip;
        }
        EXPECT_EQ(ModelInstance(m).VariantCount(), 3);
        EXPECT_GT(m.speed(), 0);
    };
    // Adding 1000 asks for the plain look: species 4 becomes character 1004.
    for (int id : lib->SpeciesIds())
        check(*lib->ForCharacter(1000 + id),
              {{"Idle", true}, {"Run", true}, {"Attack", false}, {"Die", false}});
    ASSERT_NE(lib->Boss(), nullptr);
    check(*lib->Boss(), {{"Idle", true},
                         {"Run", true},
                         {"Die", false},
                         {"Appear", false},
                         {"PreAttack", true},
                         {"Attack", true},
                         {"Stun", true}});
    EXPECT_EQ(names.size(), 13u);  // twelve different species and the boss
}

// The thousands of an id choose the look and the remainder the species: 3012 is species 12,
// Carnotaurus, in look 3, Frost. An id below 1000 means the normal look, so 1 and 1001 agree. Past
// the third special look the choice comes round again, so 5001 is Golden like 2003.
TEST_F(Library, CharacterIdsAndResourceNamesPickSpeciesAndLook) {
    ASSERT_TRUE(loaded);
    struct Case {
        int id;
        const char* rig;
        const char* look;
    } cases[] = {{1001, "Trex", "Normal"},        {1, "Trex", "Normal"},
                 {12, "Carnotaurus", "Normal"},   {1004, "Brachiosaurus", "Normal"},
                 {2003, "Stegosaurus", "Golden"}, {3012, "Carnotaurus", "Frost"},
                 {4010, "Pteranodon", "Ember"},   {5001, "Trex", "Golden"}};
    for (const Case& c : cases) {
        const Model* m = lib->ForCharacter(c.id);
        ASSERT_NE(m, nullptr) << c.id;
        EXPECT_EQ(m->rig->name, c.rig) << c.id;
        EXPECT_EQ(m->look, c.look) << c.id;
    }
    // These compare addresses: a resource name must lead to the very same Model object as its id,
    // not to an equal copy.
    EXPECT_EQ(lib->ForResource("Zavrik/Zavrik1004"), lib->ForCharacter(1004));
    EXPECT_EQ(lib->ForResource("Zavrik/Zavrik2003"), lib->ForCharacter(2003));

    log::Capture logs;
    // Species 99 does not exist, so the lookup falls back to character 1001 and logs the id it was
    // asked for.
    EXPECT_EQ(lib->ForCharacter(1099), lib->ForCharacter(1001));
    EXPECT_TRUE(logs.Contains("1099"));
    EXPECT_EQ(lib->ForResource("Zavrik/Zavrik"), lib->ForCharacter(1001));
    // The number 1002 would be a valid character, but the foreign prefix rules the name out, so
    // the fallback is species 1 and not species 2.
    EXPECT_EQ(lib->ForResource("Other/Thing1002"), lib->ForCharacter(1001));
    EXPECT_TRUE(logs.Contains("Other/Thing1002"));
}

TEST_F(Library, SpecialLooksShowTheirOverlaysAndPlayTheGlowUnderTheClip) {
    ASSERT_TRUE(loaded);
    ModelInstance normal(*lib->ForCharacter(1005));
    ModelInstance golden(*lib->ForCharacter(2005));
    // Track 0 carries the clip being played and track 1 the overlay, so a normal look leaves track
    // 1 empty.
    EXPECT_EQ(normal.state().GetCurrent(1), nullptr);
    ASSERT_NE(golden.state().GetCurrent(1), nullptr);
    EXPECT_EQ(golden.state().GetCurrent(1)->animation->name, "Glow");
    int aura = golden.skeleton().data().FindSlot("aura");
    ASSERT_GE(aura, 0);
    // A negative attachment index means the slot shows nothing.
    EXPECT_LT(normal.skeleton().slots()[size_t(aura)].attachment, 0);
    // Starting a clip replaces track 0 only. After 0.3 s the aura must still be showing while
    // Current() reports Run, not Glow.
    golden.Play("Run", true);
    golden.Update(0.3f);
    EXPECT_GE(golden.skeleton().slots()[size_t(aura)].attachment, 0);
    EXPECT_EQ(golden.Current()->name, "Run");
    // The look's palette replaces the species' colours: gold skin, whatever the variant index says.
    const Model& gm = golden.model();
    ASSERT_TRUE(gm.variants);
    ASSERT_EQ(gm.variants->size(), 3u);
    size_t body = size_t(gm.rig->FindSlot("body"));
    Color gold;
    ASSERT_TRUE(Color::FromHex("#ffd54a", gold));
    EXPECT_EQ((*gm.variants)[0].slotTints[body], gold);
    // The palette belongs to the look. Had it been written into the rig, the normal look of the
    // same species would turn gold too.
    EXPECT_NE(gm.rig->variants[0].slotTints[body], gold);
    EXPECT_FALSE(normal.model().variants);
}

TEST_F(Library, ModelsStandOnTheGroundAndStayInsideTheirExtent) {
    ASSERT_TRUE(loaded);
    std::vector<const Model*> models;
    for (int id : lib->SpeciesIds()) models.push_back(lib->ForCharacter(1000 + id));
    models.push_back(lib->Boss());
    for (const Model* m : models) {
        SCOPED_TRACE(m->name);
        bool flyer = m->rig->name == "Pteranodon";
        for (const Animation& clip : m->rig->animations) {
            ModelInstance inst(*m);
            // Without a mix time the clip starts at full strength, so the bounds measured are its
            // own and not a blend with an earlier pose.
            inst.state().defaultMix = 0;
            inst.Play(clip.name, clip.loop);
            for (int i = 0; i <= 20; ++i) {
                // The first update advances by zero to pose the clip at its start; twenty steps of
                // a twentieth then reach its end, giving 21 samples.
                inst.Update(i == 0 ? 0 : clip.duration / 20);
                Bounds b = inst.skeleton().ComputeBounds();
                ASSERT_FALSE(b.empty) << clip.name;
                ASSERT_TRUE(std::isfinite(b.minX) && std::isfinite(b.maxY)) << clip.name;
                // The extent may be overshot sideways by 30 model units before a pose counts as
                // too wide.
                EXPECT_GE(b.minX, m->extent.minX - 30) << clip.name;
                EXPECT_LE(b.maxX, m->extent.maxX + 30) << clip.name;
                if ((clip.name == "Idle" || clip.name == "Run") && !flyer) {
                    // Feet on the ground: nothing sinks in, and something touches it.
                    EXPECT_GT(b.minY, -12) << clip.name << " at step " << i;
                    // Only Idle has the upper limit as well, so a running pose with both feet in
                    // the air passes.
                    if (clip.name == "Idle") {
                        EXPECT_LT(b.minY, 8) << clip.name << " at step " << i;
                    }
                }
            }
        }
    }
}

TEST_F(Library, GalleryShowsEveryModelClipAndVariantInsideTheScreen) {
    ASSERT_TRUE(loaded);
    Gallery gallery(*lib);
    // 12 species x 3 variants x 4 clips, the boss's 7 clips x 3, 12 x 3 special looks, 12 grey.
    EXPECT_EQ(gallery.cells().size(), 144u + 21u + 36u + 12u);
    // Special looks and grey cells add cells but no models: twelve species and the boss make 13.
    EXPECT_EQ(gallery.ModelCount(), 13);
    std::set<std::tuple<std::string, std::string, int>> seen;
    for (const auto& c : gallery.cells()) seen.insert({c.model->name, c.clip, c.variant});
    EXPECT_TRUE(seen.count({"Boss", "Stun", 2}));
    EXPECT_TRUE(seen.count({"Pteranodon", "Die", 1}));

    for (Vec2 screen : {Vec2{540, 960}, Vec2{1920, 1080}}) {
        DrawList list;
        // Draw has to come before the position checks, since the cells are laid out for the screen
        // size it is given.
        gallery.Draw(list, screen);
        EXPECT_GT(gallery.columns() * gallery.rows(), 0);
        for (const auto& c : gallery.cells()) {
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x + c.w, screen.x + 0.01f);
            EXPECT_LE(c.y + c.h, screen.y + 0.01f);
        }
        size_t models = 0;
        for (const DrawCommand& cmd : list.commands)
            if (cmd.kind == DrawCommand::Kind::Triangles && cmd.depth == 1) {
                ++models;
                EXPECT_TRUE(cmd.clip);
            }
        // A model may need several draw commands, for instance when its texture changes, so the
        // cell count is only a lower limit.
        EXPECT_GE(models, gallery.cells().size());
    }

    // Every pose of every clip fits its cell: the clip rectangle guards neighbours but cuts nothing
    // (looks with a glow overlay are left out: the glow may fade past the edge).
    Vec2 screen{1080, 1920};
    // Forty frames at 0.1 s cover 4 s of play, and the first is drawn before any update of this
    // loop.
    for (int frame = 0; frame < 40; ++frame) {
        DrawList list;
        gallery.Draw(list, screen);
        // Cells are matched to commands by the corner of their clip rectangle. Both sides format
        // the same floats, so the text keys agree.
        std::set<std::string> cut;
        for (const DrawCommand& cmd : list.commands) {
            if (cmd.kind != DrawCommand::Kind::Triangles || cmd.depth != 1) continue;
            for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
                Vec2 p = list.vertices[list.indices[i]].pos;
                bool inside = p.x >= cmd.clipX - 0.5f && p.x <= cmd.clipX + cmd.clipW + 0.5f &&
                              p.y >= cmd.clipY - 0.5f && p.y <= cmd.clipY + cmd.clipH + 0.5f;
                if (!inside) cut.insert(std::to_string(cmd.clipX) + "," + std::to_string(cmd.clipY));
            }
        }
        for (const auto& c : gallery.cells()) {
            if (!c.model->overlays.empty()) continue;
            EXPECT_FALSE(cut.count(std::to_string(c.x) + "," + std::to_string(c.y)))
                << c.model->name << " " << c.clip << " " << c.variant << " at frame " << frame;
        }
        gallery.Update(0.1f);
    }

    // One-shot clips replay after holding their end pose.
    const Gallery::Cell* die = nullptr;
    // The pointer is kept across the updates below, so Update must not rebuild the cell list. The
    // last Die cell wins.
    for (const auto& c : gallery.cells())
        if (c.clip == "Die") die = &c;
    ASSERT_NE(die, nullptr);
    float d = die->model->rig->FindAnimation("Die")->duration;
    for (float t = 0; t < d + 0.5f; t += 0.05f) gallery.Update(0.05f);
    // Track time runs on past the duration while the end pose is held, so a value below the
    // duration one second later shows that the clip has started again.
    EXPECT_GT(die->instance->state().GetCurrent(0)->trackTime, d);
    for (int i = 0; i < 20; ++i) gallery.Update(0.05f);
    EXPECT_LT(die->instance->state().GetCurrent(0)->trackTime, d);
}

TEST(ModelLibraryLoad, BrokenFilesAreRejectedWithTheirNameAndNothingIsHalfLoaded) {
    TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
    };
    // The fixture rig lacks the clips every model needs.
    write("Arm.json", test::kArmRig);
    // The order matters: an empty index writes no file, so that case must come before any other
    // has left a models.json behind. Id 1000 would be confused with the look digits. Id 4294967297
    // is 2^32 + 1 and would turn into a valid 1 if cut to 32 bits, so the message must quote the
    // full number.
    struct Case {
        std::string index;
        std::string expect;
    } cases[] = {
        {"", "models.json"},
        {"{ nope", "models.json"},
        {R"({"species": [{"id": 1, "rig": "Missing"}], "boss": "Arm"})", "Missing.json"},
        {R"({"species": [{"id": 1, "rig": "Arm"}], "boss": "Arm"})", "clip \"Idle\" is missing"},
        {R"({"species": [{"id": 1, "rig": "../Arm"}], "boss": "Arm"})", "bad rig name"},
        {R"({"species": [{"id": 1000, "rig": "Arm"}], "boss": "Arm"})", "out of range"},
        {R"({"species": [{"id": 4294967297, "rig": "Arm"}], "boss": "Arm"})",
         "species id 4294967297 out of range"},
        {R"({"species": [{"id": 1e10, "rig": "Arm"}], "boss": "Arm"})", "out of range"},
        {R"({"species": [{"id": 2.5, "rig": "Arm"}], "boss": "Arm"})", "species id 2.5 out of range"},
    };
    for (const Case& c : cases) {
        if (!c.index.empty()) write("models.json", c.index);
        ModelLibrary lib;
        std::string error;
        log::Capture logs;
        EXPECT_FALSE(lib.Load(dir.path, {}, &error)) << c.index;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        // Lookups must return null after a failure, even where the index was valid JSON and its
        // rig file was found, as with the missing Idle clip.
        EXPECT_EQ(lib.ForCharacter(1001), nullptr);
        EXPECT_EQ(lib.Boss(), nullptr);
    }
}

}  // namespace
}  // namespace zavrik::anim
