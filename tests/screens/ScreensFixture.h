#pragma once
// A battle world with the run screens on the layer manager and the advertising layer on the
// simulated network (short videos): the controller opens the screens by name, the tests press their
// buttons through the real pointer path.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/NimbRemoteConfig.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "publisher/AppUtils.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraSdk.h"
#include "screens/RunScreensSetup.h"
#include "test_support/RecordingAnalytics.h"
#include "test_support/TempDir.h"
#include "test_support/UiDriver.h"

namespace zavrik::test {

using Outcome = Tovra::SimulatedAdNetwork::RewardedOutcome;

struct ScreensTest : ::testing::Test {
    TempDir dir;
    BattleWorld bw{7, dir.path};
    World& world = bw.world;
    GamePlayController& gc = *bw.gc;
    RecordingAnalytics analytics{bw.world};
    Tovra::SimulatedAdNetwork* net = nullptr;
    NimbLayerController* lc = nullptr;

    ScreensTest() : ScreensTest(nullptr) {}
    // `beforeStart` prepares the world and the profile before the game scene starts.
    explicit ScreensTest(const std::function<void(BattleWorld&)>& beforeStart) {
        world.camera().screenSize = {720, 1280};
        world.Emplace<Tovra::TovraConfig>(Tovra::SimulatedAdNetwork::Units());
        Tovra::SimulatedAdNetwork::Settings s;
        s.loadDelay = 0.2f;
        s.fullScreenSeconds = 1;
        s.rewardedSeconds = 2;
        net = &Tovra::SimulatedAdNetwork::Install(world, s);
        Tovra::TovraSdk::timeFirstOpen() = Tovra::AppUtils::CurrentTimeSeconds() - 1000;
        Tovra::TovraSdk::isInitialized() = true;
        lc = NimbLayerController::Create();
        InstallRunScreens(world);
        Tovra::TovraAdsSdk::InitAds();
        Tovra::TovraAppOpenManager::needShowAppOpenFirst() = false;
        if (beforeStart) beforeStart(bw);
        bw.StartScene();
        StepFor(world, 0.5f);
    }

    template <typename T>
    T* Open() const {
        return lc->GetLayer<T>();
    }
    // Prepares a run and declines the lucky spin through its button: the run starts at the stage's
    // level. (A run that ended without kills has already prepared the next one.)
    void StartRun() {
        if (!gc.isPlaying && !PromptOpen(PromptKind::LuckySpin)) gc.PrepareGame(false);
        if (!gc.isPlaying) {
            Settle();
            ASSERT_TRUE(PromptOpen(PromptKind::LuckySpin));
            ASSERT_TRUE(ClickButton(lc->GetLayer("LLuckySpin"), "btNoThank"));
        }
        StepFor(world, 0.1f);
        ASSERT_TRUE(gc.isPlaying);
        gc.StopSpwan();
    }
    // Lets a popup finish opening (or closing) and the advertisement it asked for end.
    void Settle(float seconds = 0.8f) { StepFor(world, seconds); }
    bool PromptOpen(PromptKind kind) const { return gc.CurrentPrompt() && gc.CurrentPrompt()->kind == kind; }
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        if (auto* n = NimbNotifyController::InstanceOrNull())
            for (auto& t : n->notis)
                if (t && t->gameObject()->activeSelf()) out.push_back(t->txtNoti->text);
        return out;
    }
    bool Toasted(const std::string& text) const {
        for (auto& t : Toasts())
            if (t == text) return true;
        return false;
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (auto& e : analytics.events) n += e.name == name;
        return n;
    }
    static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
};

}  // namespace zavrik::test
