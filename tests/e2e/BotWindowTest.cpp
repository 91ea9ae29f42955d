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
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/DinoEnemy.h"
#include "battle/GamePlayController.h"
#include "battle/SubCharactor.h"
#include "engine/Files.h"
#include "framework/NimbLayerController.h"
#include "platform/LeakChecks.h"
#include "platform/sdl/SdlPlatform.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "screens/LGameOver.h"
#include "screens/LGamePlay.h"
#include "test_support/TempDir.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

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
    // Set by the frame callback to end the run early.
    bool stop = false;
    std::optional<float> BeginFrame(Input& input) override {
        if (stop || done_ >= frames_ || sdl_.QuitRequested()) return std::nullopt;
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

// A rectangle of window pixels, top-left origin, right and bottom edges excluded.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Where a widget is drawn in a window `height` pixels high.
Box ScreenBox(GameObject* g, int height) {
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {};
    auto c = rt->GetWorldCorners();  // UI world space: pixels from the bottom-left, y up
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& v : c)
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    return {int(x0), height - int(y1), int(x1), height - int(y0)};
}

float Luma(uint32_t c) {
    return 0.299f * float(Red(c)) + 0.587f * float(Green(c)) + 0.114f * float(Blue(c));
}

// Mean brightness and the spread between the darkest and the brightest pixel of a box (clipped).
struct Tone {
    float mean = 0;
    float spread = 0;
};
Tone ToneOf(SDL_Surface* s, Box b) {
    b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, s->w), std::min(b.y1, s->h)};
    if (b.Empty()) return {};
    float sum = 0, lo = 255, hi = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            float l = Luma(Pixel(s, x, y));
            sum += l, lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return {sum / float((b.x1 - b.x0) * (b.y1 - b.y0)), hi - lo};
}

// The moments of a run worth a picture, each captured once in one bot run and checked.
enum Moment { kField, kBreakthrough, kFrenzyWarning, kGameOver, kReward, kMoments };
constexpr const char* kMomentNames[kMoments] = {"field", "breakthrough", "frenzy", "gameover", "reward"};

struct Capture {
    std::string file;
    std::vector<Box> drawn;  // widgets that must show something (text or pictures on them)
    Box content;             // a popup's panel (empty for the field)
    std::vector<Sighting> enemies;
    std::string text;  // a level text the popup shows, checked against the run
    std::string expected;
};

// One bot run in a portrait window, nudged so each moment comes within a bounded run: the frenzy
// countdown is cut short once armed, and once the field, the offer and the warning are captured the
// autopilot stops looking out for danger and takes no revive. Each picture is checked: enemies
// drawn on the field, the frenzy title over a lit field, the popups' panels over a dimmed field with
// their texts and buttons drawn. With ZAVRIK_SHOTS_DIR set the pictures are copied there.
TEST(BotWindowMoments, TheFieldTheOfferTheWarningTheGameOverAndTheRewardAreDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    AppOptions o;
    o.bot = true;
    o.mute = true;
    o.seed = 11;
    o.dataDir = dir.path;
    o.width = 540;
    o.height = 960;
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
    std::optional<Capture> shots[kMoments];
    int steady[kMoments] = {};  // frames the moment has held
    const int kFrames = 60 * 60 * 8;
    SteppedWindow* windowPtr = nullptr;
    SteppedWindow window(*sdl, kFrames, [&](int frame) {
        World& w = session->world();
        auto* gc = w.Find<GamePlayController>();
        NimbLayerController* lc = NimbLayerController::Instance();
        if (!gc || !lc || !gc->Ready()) return;
        const int height = int(w.camera().screenSize.y);
        const PlayFrame f = sdl->renderer().Frame();
        if (gc->isBoss && gc->timeFreenzy > 6) gc->timeFreenzy = 6;
        if (shots[kField] && shots[kBreakthrough] && shots[kFrenzyWarning])
            if (auto* bot = w.FindObjectOfType<BattleAutopilot>())
                bot->carelessChance = 1, bot->maxRevives = 0;
        const bool adOpen = Tovra::TovraAdsSdk::_rewardIsShowing() || lc->GetLayer("LAdsSimulated");
        const RunPrompt* p = gc->CurrentPrompt();
        auto* play = lc->GetLayer<LGamePlay>();
        auto popupOpen = [&](PromptKind kind) -> NimbLayer* {
            if (adOpen || !p || p->kind != kind) return nullptr;
            NimbLayer* l = lc->GetLayer(p->layer);
            return l && l->isLayerAnimOpenDone && l->gameObject()->activeInHierarchy() ? l : nullptr;
        };
        bool now[kMoments] = {};
        NimbLayer* popups[kMoments] = {};
        std::vector<Sighting> seen;
        // The field alone: no popup opening or still fading out over it.
        bool popupUp = false;
        for (auto& root : w.roots())
            if (root->name == "UIRoot")
                for (auto& layer : root->children())
                    if (auto* l = layer->GetComponent<NimbLayer>(); l && layer->activeSelf())
                        popupUp = popupUp || (l->layerKey != "LGamePlay" && l->layerKey != "LMoneyBar");
        if (!p && !adOpen && !popupUp && gc->isPlaying && play &&
            !play->goFrenzyWarning->activeInHierarchy()) {
            const float ppu = w.camera().PixelsPerUnit();
            for (DinoEnemy* e : gc->enemies) {
                if (!e->isLive) continue;
                Transform& t = e->gameObject()->transform();
                Vec2 at = w.camera().WorldToScreenPoint(t.position());
                float h = (e->subCharactor ? e->subCharactor->Height() : 1.2f) + 0.25f;
                Vec2 top =
                    w.camera().WorldToScreenPoint(t.position() + Vec3{0, 0, h * std::fabs(t.lossyScale().z)});
                Sighting sg{frame, {at.x + float(f.x), at.y + float(f.y)}, top.y + float(f.y), 0.8f * ppu};
                const int r = int(sg.radius);
                // Well inside the field, clear of the run screen's bars.
                if (sg.at.x - r < f.x || sg.at.x + r >= f.x + f.w || sg.top < f.h * 0.15f ||
                    sg.at.y + r >= f.h * 0.85f)
                    continue;
                seen.push_back(sg);
            }
            now[kField] = seen.size() >= 3;
        }
        now[kFrenzyWarning] =
            !p && !adOpen && gc->isPlaying && play && play->goFrenzyWarning->activeInHierarchy();
        const std::pair<Moment, PromptKind> asked[] = {{kBreakthrough, PromptKind::Breakthrough},
                                                       {kGameOver, PromptKind::GameOver},
                                                       {kReward, PromptKind::GoodJob}};
        for (auto [m, kind] : asked) now[m] = (popups[m] = popupOpen(kind)) != nullptr;
        for (int m = 0; m < kMoments; ++m) {
            steady[m] = now[m] ? steady[m] + 1 : 0;
            // Popups a little after their opening, the warning as its title is up.
            const int hold = m == kField ? 1 : 20;
            if (shots[m] || steady[m] < hold) continue;
            Capture c;
            c.file = dir.File(std::string(kMomentNames[m]) + ".png");
            ASSERT_TRUE(sdl->Screenshot(c.file));
            if (m == kField) c.enemies = seen;
            if (m == kFrenzyWarning) c.drawn.push_back(ScreenBox(play->goFrenzyWarning, height));
            if (NimbLayer* l = popups[m]) {
                GameObject* root = l->gameObject();
                c.content = ScreenBox(root->FindDeep("content"), height);
                c.drawn.push_back(ScreenBox(root->FindDeep("txtLevel"), height));
                // The way out of the popup, whichever it shows.
                for (const char* name : {"btClose", "btNoThank", "btReplay"})
                    if (GameObject* g = root->FindDeep(name); g && g->activeInHierarchy()) {
                        c.drawn.push_back(ScreenBox(g, height));
                        break;
                    }
                if (auto* t = root->FindDeep("txtLevel")->GetComponent<Text>()) c.text = t->text;
                if (m == kBreakthrough)
                    c.expected = "LV." + std::to_string(p->level) + "  ->  LV." + std::to_string(p->levelMax);
                if (m == kGameOver) c.expected = "Lv." + std::to_string(p->level);
            }
            shots[m] = c;
        }
        bool all = true;
        for (auto& sh : shots) all = all && sh.has_value();
        if (all) windowPtr->stop = true;
    });
    windowPtr = &window;
    session = std::make_unique<GameSession>(o, window);
    ASSERT_TRUE(session->Boot(error)) << error;
    session->Run();
    for (int m = 0; m < kMoments; ++m) EXPECT_TRUE(shots[m]) << kMomentNames[m] << " was not seen";
    if (!shots[kField]) return;

    const PlayFrame f = sdl->renderer().Frame();
    test::Surface field = test::Load(shots[kField]->file);
    ASSERT_TRUE(field);
    // The field: each enemy shows its model's outline.
    for (const Sighting& e : shots[kField]->enemies) {
        const int r = int(e.radius), cx = int(e.at.x), cy = int(e.at.y), top = int(e.top);
        int dark = 0;
        for (int y = top; y <= cy + r / 2; ++y)
            for (int x = cx - r; x <= cx + r; ++x) dark += Outline(Pixel(field.get(), x, y));
        EXPECT_GT(dark, 20) << "the enemy at " << cx << "," << cy << " is drawn";
    }
    for (int m = kBreakthrough; m < kMoments; ++m) {
        if (!shots[m]) continue;
        const Capture& c = *shots[m];
        SCOPED_TRACE(kMomentNames[m]);
        test::Surface s = test::Load(c.file);
        ASSERT_TRUE(s) << c.file;
        for (const Box& b : c.drawn) {
            ASSERT_FALSE(b.Empty());
            EXPECT_GT(ToneOf(s.get(), b).spread, 80) << "something is drawn at " << b.x0 << "," << b.y0;
        }
        EXPECT_EQ(c.text, c.expected.empty() ? c.text : c.expected);
        // Beside a popup's panel the field is dimmed; under the warning it is not.
        Box side{f.x + 2, f.h * 2 / 5, c.content.Empty() ? f.x + 12 : c.content.x0 - 2, f.h * 3 / 5};
        ASSERT_FALSE(side.Empty());
        const float before = ToneOf(field.get(), side).mean, after = ToneOf(s.get(), side).mean;
        if (c.content.Empty())
            EXPECT_GT(after, 0.8f * before);
        else
            EXPECT_LT(after, 0.8f * before);
    }
    if (const char* out = std::getenv("ZAVRIK_SHOTS_DIR"))
        for (auto& sh : shots)
            if (sh)
                std::filesystem::copy_file(
                    sh->file, std::filesystem::path(out) / std::filesystem::path(sh->file).filename(),
                    std::filesystem::copy_options::overwrite_existing);
}

// `zavrik --bot` in a window plays on: the ladder leads to the next run, by its replay button or
// home and the menu's start, round and round.
TEST(BotWindowLoop, TheBotGoesRoundMenuSpinRunAndLadder) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    AppOptions o;
    o.bot = true;
    o.mute = true;
    o.seed = 5;
    o.dataDir = dir.path;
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
    SteppedWindow* windowPtr = nullptr;
    std::vector<std::string> seen;  // the screens between runs, in the order they came up
    SteppedWindow window(*sdl, 60 * 60 * 20, [&](int) {
        World& w = session->world();
        NimbLayerController* lc = NimbLayerController::Instance();
        auto* bot = w.FindObjectOfType<BattleAutopilot>();
        if (!lc || !bot) return;
        bot->carelessChance = 1, bot->maxRevives = 0, bot->homeChance = 0.5f;  // short runs, both exits
        for (const char* name : {"LMainMenu", "LLuckySpin", "LRank"})
            if (lc->GetLayer(name) && (seen.empty() || seen.back() != name)) seen.push_back(name);
        auto count = [&](const std::vector<std::string>& run) {
            int n = 0;
            for (size_t i = 0; i + run.size() <= seen.size(); ++i)
                n += std::equal(run.begin(), run.end(), seen.begin() + ptrdiff_t(i));
            return n;
        };
        if (count({"LRank", "LMainMenu", "LLuckySpin"}) >= 1 && count({"LRank", "LLuckySpin"}) >= 1)
            windowPtr->stop = true;
    });
    windowPtr = &window;
    session = std::make_unique<GameSession>(o, window);
    ASSERT_TRUE(session->Boot(error)) << error;
    session->Run();
    std::string order;
    for (auto& s : seen) order += s + " ";
    EXPECT_TRUE(window.stop) << "in 20 minutes the bot went through " << order;
    auto* bot = session->world().FindObjectOfType<BattleAutopilot>();
    ASSERT_NE(bot, nullptr);
    EXPECT_GE(bot->runsEnded(), 2) << order;
}

}  // namespace
}  // namespace zavrik
