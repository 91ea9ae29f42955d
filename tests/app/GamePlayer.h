#pragma once
// A game session for the whole-game tests: booted headless on a data folder of its own, stepped at
// a fixed 1/60 s, its buttons pressed through the pointer path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "publisher/LAdsSimulated.h"
#include "publisher/SimulatedAdNetwork.h"
#include "test_support/UiDriver.h"
#include "ui/Button.h"

namespace zavrik::test {

constexpr float kSettleSeconds = 1.0f;   // a layer's opening before its buttons are pressed
constexpr float kScreenSeconds = 30.0f;  // the longest wait for the next screen
constexpr float kRunSeconds = 900.0f;    // the longest run (game time)

// A game session driven frame by frame with a fixed step.
class Player {
  public:
    explicit Player(const std::string& dataDir) {
        options_.headless = true;
        options_.dataDir = dataDir;
        options_.seed = 11;
        platform_ = MakeHeadlessPlatform(options_);
        session_ = std::make_unique<GameSession>(options_, *platform_);
    }

    ::testing::AssertionResult Boot() {
        std::string error;
        if (!session_->Boot(error)) return ::testing::AssertionFailure() << error;
        world().camera().screenSize = platform_->ScreenSize();
        return ::testing::AssertionSuccess();
    }
    World& world() { return session_->world(); }
    NimbLayerController* layers() { return NimbLayerController::Instance(); }
    GamePlayController* run() { return world().Find<GamePlayController>(); }
    DatabaseController& profile() { return *world().Find<DatabaseController>(); }
    Tovra::SimulatedAdNetwork& ads() {
        return dynamic_cast<Tovra::SimulatedAdNetwork&>(world().Get<Tovra::IAdMediation>());
    }
    // A steering-only autopilot for the runs, made once the game scene stands.
    void AddPilot() {
        auto* pilot = world().CreateObject("Pilot")->AddComponent<BattleAutopilot>(options_.seed);
        pilot->answerPrompts = false;
        pilot->carelessChance = 1;  // it never looks out for stronger enemies: the runs stay short
        world().DontDestroyOnLoad(pilot->gameObject());
    }
    // Ends the session as a quit does: the profile is saved on the way out.
    void Quit() { session_.reset(); }

    // The layers on screen, bottom first, for the messages.
    std::string Screens() {
        NimbLayerController* lc = layers();
        if (!lc) return "no layer controller";
        std::string out;
        for (Position p : {Position::Bootom, Position::Middle, Position::Top})
            for (const auto& l : lc->Layers(p))
                if (l && l->gameObject()->activeInHierarchy()) out += (out.empty() ? "" : ", ") + l->layerKey;
        return out.empty() ? "no layer" : out;
    }
    NimbLayer* Shown(const std::string& key) {
        NimbLayer* l = layers() ? layers()->GetLayer(key) : nullptr;
        return l && l->gameObject()->activeInHierarchy() ? l : nullptr;
    }

    // One frame; a simulated advertisement that has played is closed by its button.
    void Step() {
        world().Step(kFrame);
        auto* ad = layers() ? layers()->GetLayer<Tovra::LAdsSimulated>() : nullptr;
        if (ad && ad->gameObject()->activeInHierarchy() && ad->Watched() && ad->btClose &&
            ad->btClose->gameObject()->activeInHierarchy()) {
            EXPECT_TRUE(ClickButton(ad, ad->btClose->gameObject()->name)) << Screens();
        }
    }
    // Steps until `done` holds; fails naming the screens it stopped on after `seconds`.
    ::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                       float seconds = kScreenSeconds) {
        const int limit = int(seconds / kFrame);
        for (int i = 0; i < limit; ++i) {
            if (done()) return ::testing::AssertionSuccess();
            Step();
        }
        return ::testing::AssertionFailure() << "waited " << seconds << " s for " << what << "; stopped on "
                                             << Screens() << " at frame " << world().time().frameCount;
    }
    ::testing::AssertionResult WaitForLayer(const std::string& key) {
        // An advertisement over it is watched and closed first.
        auto r = WaitFor(key, [&] { return Shown(key) && !Shown(Tovra::LAdsSimulated::kLayerName); });
        if (r) Settle();
        return r;
    }
    void Settle(float seconds = kSettleSeconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) Step();
    }
    ::testing::AssertionResult Press(const std::string& layer, const std::string& button) {
        NimbLayer* l = Shown(layer);
        if (!l)
            return ::testing::AssertionFailure()
                   << layer << " is not shown to press " << button << " (on " << Screens() << ")";
        return ClickButton(l, button);
    }

  private:
    AppOptions options_;
    std::unique_ptr<AppPlatform> platform_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace zavrik::test
