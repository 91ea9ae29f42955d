// The autopilot playing in the real window (SDL under the display), the way `zavrik --bot` runs,
// looked at through screenshots taken at several frames of one run: the battle field is laid out
// in a portrait and in a landscape window (the scene follows the play frame, not the window, so
// the spawn markers stay on the ground), every enemy on the field is drawn where the world has
// it, and the run gets on (kills, coins in the profile file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/DinoEnemy.h"
#include "battle/GamePlayController.h"
#include "battle/SubCharactor.h"
#include "engine/Files.h"
#include "platform/LeakChecks.h"
#include "platform/sdl/SdlPlatform.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

using test::Blue;
using test::Green;
using test::Pixel;
using test::Red;

// The window at a fixed 1/60 s step and no frame cap, for `frames` frames; after each frame is
// shown `onFrame(frame)` runs.
class SteppedWindow final : public AppPlatform {
  public:
    SteppedWindow(SdlPlatform& sdl, int frames, std::function<void(int)> onFrame)
        : sdl_(sdl), frames_(frames), onFrame_(std::move(onFrame)) {}
    PlatformServices Services() override { return sdl_.Services(); }
    Vec2 ScreenSize() const override { return sdl_.ScreenSize(); }
    std::optional<float> BeginFrame(Input& input) override {
        if (done_ >= frames_ || sdl_.QuitRequested()) return std::nullopt;
        sdl_.PumpEvents(input);
        return 1.0f / 60.0f;
    }
    void EndFrame(const DrawList& list) override {
        sdl_.EndFrame(list);
        onFrame_(++done_);
    }

  private:
    SdlPlatform& sdl_;
    int frames_;
    std::function<void(int)> onFrame_;
    int done_ = 0;
};

// The system libraries under SDL stay loaded, so the leak check knows what they keep.
struct PinningDelete {
    void operator()(SdlPlatform* p) const {
        platform::PinLoadedLibraries();
        delete p;
    }
};

// The outline of a model or of its label: darker than anything on the sand.
bool Outline(uint32_t c) {
    return 0.299f * float(Red(c)) + 0.587f * float(Green(c)) + 0.114f * float(Blue(c)) < 90;
}

struct Sighting {
    int frame;
    Vec2 at;       // its feet, window pixels
    float top;     // its label's height, window pixels
    float radius;  // half its width
};

class BotWindowTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    TempDir dir;
};

TEST_P(BotWindowTest, EveryEnemyOnTheFieldIsDrawnAndTheRunGetsOn) {
    AppOptions o;
    o.bot = true;
    o.mute = true;
    o.seed = 7;
    o.dataDir = dir.path;
    sscanf(GetParam(), "%dx%d", &o.width, &o.height);
    platform::RunOptions ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.vsync = false;
    ro.fpsCap = 0;
    ro.audio = false;
    std::string error;
    std::unique_ptr<SdlPlatform, PinningDelete> sdl(SdlPlatform::Create(ro, &error).release());
    ASSERT_TRUE(sdl) << error;

    std::unique_ptr<GameSession> session;
    std::vector<Sighting> enemies;
    std::vector<std::string> shots;
    std::vector<bool> covered;
    std::vector<int> at;  // every two seconds of the first minute
    for (int f = 120; f <= 3600; f += 120) at.push_back(f);
    SteppedWindow window(*sdl, at.back(), [&](int frame) {
        if (std::find(at.begin(), at.end(), frame) == at.end()) return;
        World& w = session->world();
        auto* gc = w.Find<GamePlayController>();
        ASSERT_TRUE(gc);
        shots.push_back(dir.File("bot" + std::to_string(frame) + ".png"));
        // A rewarded video the bot asked for, or a popup, darkens the field under it.
        covered.push_back(Tovra::TovraAdsSdk::_rewardIsShowing() || gc->CurrentPrompt() != nullptr);
        ASSERT_TRUE(sdl->Screenshot(shots.back()));
        const PlayFrame f = sdl->renderer().Frame();
        const float ppu = w.camera().PixelsPerUnit();
        for (DinoEnemy* e : gc->enemies) {
            if (!e->isLive) continue;
            Vec2 p = w.camera().WorldToScreenPoint(e->gameObject()->transform().position());
            // From its feet up to its label, over its height (a flier is drawn above the ground).
            Transform& t = e->gameObject()->transform();
            float height = (e->subCharactor ? e->subCharactor->Height() : 1.2f) + 0.25f;
            Vec2 top = w.camera().WorldToScreenPoint(t.position() +
                                                     Vec3{0, 0, height * std::fabs(t.lossyScale().z)});
            enemies.push_back({frame, {p.x + float(f.x), p.y + float(f.y)}, top.y + float(f.y), 0.8f * ppu});
        }
    });
    session = std::make_unique<GameSession>(o, window);
    ASSERT_TRUE(session->Boot(error)) << error;
    session->Run();
    ASSERT_EQ(shots.size(), at.size());

    // The ground fills the play frame of every shot, and each enemy well inside it shows its model.
    int looked = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        test::Surface s = test::Load(shots[i]);
        ASSERT_TRUE(s) << shots[i];
        const PlayFrame f = sdl->renderer().Frame();
        // Points clear of the run screen's bars at the top and bottom.
        for (auto [x, y] :
             {std::pair{f.x + 4, f.h / 2}, {f.x + f.w - 5, f.h * 2 / 3}, {f.x + f.w / 2, f.h / 2}}) {
            if (covered[i]) break;
            // Whichever of the three grounds the run drew (sand, grass, ...): lit, never the black bars.
            const uint32_t c = Pixel(s.get(), x, y);
            EXPECT_GT(std::max({Red(c), Green(c), Blue(c)}), 40)
                << "ground at " << x << "," << y << " in " << shots[i];
        }
        for (const Sighting& e : enemies) {
            if (e.frame != at[i] || covered[i]) continue;
            const int r = int(e.radius), cx = int(e.at.x), cy = int(e.at.y), top = int(e.top);
            if (cx - r < f.x || cx + r >= f.x + f.w || top < 0 || cy + r >= f.h) continue;
            int dark = 0;
            for (int y = top; y <= cy + r / 2; ++y)
                for (int x = cx - r; x <= cx + r; ++x) dark += Outline(Pixel(s.get(), x, y));
            EXPECT_GT(dark, 20) << "the enemy at " << cx << "," << cy << " is drawn in " << shots[i];
            ++looked;
        }
    }
    EXPECT_GE(looked, 5) << "enemies were on the field";

    // The run got on: the autopilot ate enemies and picked coins up, credited to the profile file.
    auto* gc = session->world().Find<GamePlayController>();
    EXPECT_GT(gc->totalKill + (gc->lastResult() ? gc->lastResult()->kills : 0), 0);
    session.reset();
    auto text = files::ReadAll(dir.File("user.dino"));
    ASSERT_TRUE(text) << "the profile is written";
    size_t gold = text->find("\"gold\":");
    ASSERT_NE(gold, std::string::npos) << *text;
    EXPECT_GT(std::atof(text->c_str() + gold + 7), 0.0) << *text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BotWindowTest, ::testing::Values("540x960", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zavrik
