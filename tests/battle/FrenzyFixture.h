#pragma once
// A built game scene for the bonus, frenzy and boss tests, with a run screen that records what the
// run shows on it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BattleFixture.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/RunScreens.h"
#include "battle/data/GamePlayData.h"

namespace zavrik {

struct RecordingRunView : IRunView {
    std::vector<BonusType> stored, shown;
    std::vector<FrenzyType> announced;
    std::vector<float> updates;
    int cleared = 0, adsCleared = 0, tutorialHidden = 0;
    BonusItem* tutorial = nullptr;
    void AddBonusAd(const DataBonusRate& b) override {
        stored.push_back(b.bonusType);
        buttons.push_back(&b);
    }
    void ClearBonusAd(bool) override { ++adsCleared; }
    void BonusShow(BonusType t) override { shown.push_back(t); }
    void BonusUpdate(float f) override { updates.push_back(f); }
    void BonusClear() override { ++cleared; }
    void FreenzyShow(FrenzyType f) override { announced.push_back(f); }
    void HideTutorial() override {
        ++tutorialHidden;
        tutorial = nullptr;
    }
    BonusItem* bonusItemTutorial() const override { return tutorial; }
    // The stored-bonus buttons: the kinds stored and not taken away.
    std::vector<const DataBonusRate*> buttons;
    const DataBonusRate* GetBonusAdsUI() const override {
        return buttons.empty() ? nullptr : buttons.front();
    }
    void RemoveBonusAd(const DataBonusRate& b) override { std::erase(buttons, &b); }
};

struct FrenzyTestBase : ::testing::Test {
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    std::unique_ptr<BattleWorld> bw;
    RecordingRunView view;

    void SetUp() override { Fresh(); }
    // A new world in a new data folder (the old world goes first: it saves into its folder).
    void Fresh() {
        bw.reset();
        dir = std::make_unique<TempDir>();
        bw = std::make_unique<BattleWorld>(seed(), dir->path);
        view = RecordingRunView{};
    }
    void TearDown() override { bw.reset(); }
    virtual uint64_t seed() const { return 3; }

    GamePlayController& gc() { return *bw->gc; }
    const GamePlayData& data() { return gc().data(); }
    NimbRemoteConfig& remote() { return bw->world.Get<NimbRemoteConfig>(); }
    // A quiet run at `level` showing on the recording view: no regular spawns, no scheduled bonus
    // pickup, no idle meteor rain (each test turns on what it looks at).
    void Start(int32_t level) {
        remote().waitAFKTime = 1e6f;
        bw->StartRun(level, true);
        gc().uiGamePlay = &view;
        gc().bonusTimeNext = 1e6f;
    }
    void Seconds(float s) { bw->Step(int(s * 60 + 0.5f)); }
};

}  // namespace zavrik
