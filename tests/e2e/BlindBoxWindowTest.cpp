// The blind box in the real window at the phone sizes and a landscape one: the wish choice, the
// board in the middle of a game and the results, captured once each and checked for their figures
// being drawn. With ZAVRIK_SHOTS_DIR set the pictures are copied there.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"
#include "platform/LeakChecks.h"
#include "platform/sdl/PlayFrame.h"
#include "platform/sdl/SdlPlatform.h"
#include "profile/DatabaseController.h"
#include "screens/LBlindBox.h"
#include "screens/LBlindBoxOver.h"
#include "screens/LBlindBoxPopup.h"
#include "screens/LBlindBoxWish.h"
#include "test_support/TempDir.h"
#include "ui/RectTransform.h"

namespace zavrik {
namespace {

// Drives the session with real SDL windows and events but a made-up clock. BeginFrame yields 1/60
// s however long a frame took, so the frame count alone fixes the time handed to the game.
// Returning no value is what ends the run. The sdl object is only borrowed and must outlive this
// one.
class SteppedWindow final : public AppPlatform {
  public:
    SteppedWindow(SdlPlatform& sdl, int frames, std::function<void(int)> onFrame)
        : sdl_(sdl), frames_(frames), onFrame_(std::move(onFrame)) {}
    PlatformServices Services() override { return sdl_.Services(); }
    Vec2 ScreenSize() const override { return sdl_.ScreenSize(); }
    bool stop = false;
    std::optional<float> BeginFrame(Input& input) override {
        // The stop flag is read here and not mid-frame, so a frame in which the callback sets it
        // still finishes.
        if (stop || done_ >= frames_ || sdl_.QuitRequested()) return std::nullopt;
        sdl_.PumpEvents(input);
        return 1.0f / 60.0f;
    }
    void EndFrame(const DrawList& list) override {
        sdl_.EndFrame(list);
        // The callback runs after the frame was presented and gets a count starting at 1, so a
        // screenshot taken in it belongs to that frame.
        onFrame_(++done_);
    }

  private:
    SdlPlatform& sdl_;
    int frames_;
    std::function<void(int)> onFrame_;
    int done_ = 0;
};

// Pinning comes before the delete, because the platform's teardown may unload libraries the leak
// check still has to name.
struct PinningDelete {
    void operator()(SdlPlatform* p) const {
        platform::PinLoadedLibraries();
        delete p;
    }
};

// Window pixels with a top-left origin; x1 and y1 are excluded. The default is an empty box.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where a widget is drawn: UI world space is the play frame's pixels from its bottom-left.
Box ScreenBox(GameObject* g, int height, const PlayFrame& f) {
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    // A missing widget or one without a RectTransform gives the empty box, which Spread turns into
    // a failing value.
    if (!rt) return {};
    auto c = rt->GetWorldCorners();
    // The extremes over the corners are taken, so their order and a mirrored or turned widget make
    // no difference.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& v : c)
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    // The y axis flips, so the top edge comes from y1. With height 960, f.y 0 and corners from y
    // 100 to 200, the box runs from 760 to 860.
    return {f.x + int(x0), f.y + height - int(y1), f.x + int(x1), f.y + height - int(y0)};
}

// The spread between the darkest and the brightest pixel of a box: a drawn figure has its ink
// outline on a light frame.
float Spread(SDL_Surface* s, Box b) {
    // Clipping keeps the pixel reads inside the surface for a widget partly off the window.
    b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, s->w), std::min(b.y1, s->h)};
    // With no pixel to read these starting values stay, and the result is 0 - 255 = -255, so a box
    // that is empty or wholly outside cannot pass the check.
    float lo = 255, hi = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const uint32_t c = test::Pixel(s, x, y);
            const float l =
                0.299f * float(test::Red(c)) + 0.587f * float(test::Green(c)) + 0.114f * float(test::Blue(c));
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    // For example, an outline of brightness 30 on a frame of 220 gives 190.
    return hi - lo;
}

// The boxes are recorded in the same callback as the picture, since the layout moves on afterwards
// while the file is only examined once the run is over.
struct Shot {
    std::string file;
    std::vector<Box> figures;  // where figures are drawn
};

class BlindBoxWindowTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        // The two middle sizes only for new pictures: the smallest phone and the landscape
        // window cover the layout's extremes in the suite.
        const std::string size = GetParam();
        if (!std::getenv("ZAVRIK_SHOTS_DIR") && (size == "720x1280" || size == "1080x1920"))
            GTEST_SKIP() << "pictures only";
    }
    TempDir dir;
};

TEST_P(BlindBoxWindowTest, TheWishTheBoardMidGameAndTheResultsAreDrawn) {
    AppOptions o;
    o.mute = true;
    o.seed = 3;
    o.scene = "GamePlay";
    o.dataDir = dir.path;
    sscanf(GetParam(), "%dx%d", &o.width, &o.height);
    platform::RunOptions ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.vsync = false;
    ro.fpsCap = 0;
    ro.audio = false;
    std::string error;
    // Ownership moves to a pointer with the pinning deleter. It is declared ahead of the session
    // and the window, so it is destroyed after both.
    std::unique_ptr<SdlPlatform, PinningDelete> sdl(SdlPlatform::Create(ro, &error).release());
    ASSERT_TRUE(sdl) << error;

    // Empty until the window exists, as the session is built on the window while the window's
    // callback refers to the session.
    std::unique_ptr<GameSession> session;
    std::optional<Shot> wishShot, boardShot, overShot;
    // The script's position and the frame at which that stage began; each wait is measured from
    // there.
    int stage = 0, since = 0;
    // Lets the callback set the stop flag of the window it is being passed to; filled in before
    // the session is created.
    SteppedWindow* windowPtr = nullptr;
    const std::string size = GetParam();
    // Inactive figures are left out, since nothing is drawn for them to be checked against.
    auto take = [&](const char* name, const std::vector<UILBlindBox*>& figures, int height) {
        Shot s;
        s.file = dir.File(std::string("blindbox-") + name + "-" + size + ".png");
        EXPECT_TRUE(sdl->Screenshot(s.file));
        for (UILBlindBox* f : figures)
            if (f->gameObject()->activeInHierarchy())
                s.figures.push_back(ScreenBox(f->imgIcon->gameObject(), height, sdl->renderer().Frame()));
        return s;
    };
    // The frame budget is 14400 frames, or 240 s at the fixed step. It only bounds a script that
    // gets stuck; the last stage stops the run earlier.
    SteppedWindow window(*sdl, 60 * 240, [&](int frame) {
        World& w = session->world();
        auto* gc = w.Find<GamePlayController>();
        NimbLayerController* lc = NimbLayerController::Instance();
        // Until the controllers are ready no stage advances, though the frames still count towards
        // the first stage's wait.
        if (!gc || !lc || !gc->Ready()) return;
        const int height = int(w.camera().screenSize.y);
        auto* wish = lc->GetLayer<LBlindBoxWish>();
        auto* board = lc->GetLayer<LBlindBox>();
        auto* popup = lc->GetLayer<LBlindBoxPopup>();
        auto* over = lc->GetLayer<LBlindBoxOver>();
        auto shown = [](NimbLayer* l) { return l && l->gameObject()->activeInHierarchy(); };
        const int held = frame - since;
        // Resetting since with the stage makes held start again from 0, so a wait is never
        // shortened by time spent in the stage before.
        auto next = [&] { ++stage, since = frame; };
        const BlindBoxConfig& config = *gc->_dataBlindBox;
        switch (stage) {
            case 0:
                if (!lc->GetLayer("LMainMenu") || held < 60) return;
                w.Find<DatabaseController>()->UpdateGold(100000);
                lc->ShowLayer("LBlindBoxSelected");
                return next();
            case 1:
                if (held < 40) return;
                // Takes the last entry of the buy configuration, which must not be empty.
                lc->ShowLayer<LBlindBoxWish>("LBlindBoxWish")->Init(config.buyConfig.back());
                return next();
            case 2:
                if (held < 40) return;
                // The third row; at() throws if the screen has fewer than three.
                wish->SetSelect(wish->uiItems.at(2));
                return next();
            case 3: {
                if (held < 10) return;
                // The wish rows are of another type than take accepts, so it gets an empty list
                // and their boxes are added below under the same active-only rule.
                std::vector<UILBlindBox*> none;
                wishShot = take("wish", none, height);
                for (UILBlindBoxWish* row : wish->uiItems)
                    if (row->gameObject()->activeInHierarchy())
                        wishShot->figures.push_back(
                            ScreenBox(row->imgIcon->gameObject(), height, sdl->renderer().Frame()));
                wish->BtSelectClickListener();
                return next();
            }
            case 4:
                if (!shown(board) || held < 90) return;
                w.time().timeScale = 3;  // the batches go by faster until the picture
                return next();
            case 5:
                // One box at a time, until some figures are scored and boxes are left in the pile.
                if (board->blindBoxBoxItems.size() >= 4 && board->isChecking && board->ClosedBoxes() > 0 &&
                    held > 40) {
                    // Normal speed returns before the next stage's 20 frame wait, so the board is
                    // pictured at rest speed.
                    w.time().timeScale = 1;
                    return next();
                }
                // A click is made only while no check is running, so each one starts from an idle
                // board.
                if (!board->isChecking) board->BtOpenClickListener();
                return;
            case 6:
                if (held < 20) return;
                boardShot = take("board", board->blindBoxBoxItems, height);
                board->togleAuto->SetIsOnWithoutNotify(true);
                w.time().timeScale = 4;
                return next();
            case 7:
                // Tested ahead of the click below, so the board is not clicked again once the
                // popup is up.
                if (shown(popup)) {
                    w.time().timeScale = 1;
                    return next();
                }
                if (!board->isChecking && board->curChest > 0) board->BtOpenClickListener();
                return;
            case 8:
                if (held < 30) return;
                popup->BtCloseClickListener();
                return next();
            case 9:
                if (!shown(over) || held < 80) return;
                overShot = take("results", over->uiItems, height);
                windowPtr->stop = true;
                return;
        }
    });
    windowPtr = &window;
    session = std::make_unique<GameSession>(o, window);
    ASSERT_TRUE(session->Boot(error)) << error;
    session->Run();
    // Guards the dereferences below; the stage number tells which step the script was waiting in.
    ASSERT_TRUE(wishShot && boardShot && overShot) << "stopped at stage " << stage;
    for (const Shot* s : {&*wishShot, &*boardShot, &*overShot}) {
        SCOPED_TRACE(s->file);
        test::Surface image = test::Load(s->file);
        ASSERT_TRUE(image);
        // Without this an empty list would pass, as the loop after it would check nothing.
        EXPECT_FALSE(s->figures.empty());
        for (const Box& b : s->figures)
            EXPECT_GT(Spread(image.get(), b), 80) << "a figure at " << b.x0 << "," << b.y0;
    }
    // A failed brightness check does not return from the test, so the pictures are still copied
    // then. The size in each file name keeps the parameter runs from overwriting one another,
    // while a repeated run replaces its own pictures.
    if (const char* out = std::getenv("ZAVRIK_SHOTS_DIR"))
        for (const Shot* s : {&*wishShot, &*boardShot, &*overShot})
            std::filesystem::copy_file(s->file,
                                       std::filesystem::path(out) / std::filesystem::path(s->file).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlindBoxWindowTest,
                         ::testing::Values("540x960", "720x1280", "1080x1920", "1280x720"),
                         [](const auto& info) {
                             // Turns "540x960" into "W540_960" for the test's name.
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), 'x', '_');
                             return "W" + n;
                         });

}  // namespace
}  // namespace zavrik
