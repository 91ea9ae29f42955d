#pragma once
// The hub between runs: the start button, the feature buttons that appear as the player progresses,
// their notification dots and countdowns, the lifetime kill count, the parade of unlocked
// characters, the collection panel and the stage strip.

#include <cstdint>
#include <vector>

#include "framework/NimbCountDownLite.h"
#include "framework/NimbLayer.h"
#include "screens/LDeveloper.h"
#include "screens/UILMainMenuCharRun.h"
#include "screens/UILMainMenuCollection.h"
#include "screens/UILMainMenuStageProgress.h"
#include "ui/Text.h"

namespace zavrik {

class LMainMenu : public NimbLayer, public IDeveloperHideable {
  public:
    ZAVRIK_CLONEABLE(LMainMenu)

    // Seconds after install before the timed-reward buttons and the blind box appear.
    static constexpr int64_t kTimedRewardsAfter = 120;
    static constexpr int64_t kBlindBoxAfter = 180;
    static constexpr float kParadeLap = UILMainMenuCharRun::kLapSeconds;
    static constexpr float kParadeMinGap = 0.7f;

    std::vector<GameObject*> goUIs;  // hidden by the developer switch
    Text* txtTotalKill = nullptr;
    GameObject* goTreeGold = nullptr;
    GameObject* goTreeGoldTime = nullptr;
    GameObject* goTreeGoldNotify = nullptr;
    GameObject* goOnlineReward = nullptr;
    GameObject* goOnlineRewardTime = nullptr;
    GameObject* goOnlineRewardNotify = nullptr;
    GameObject* goPinLeft = nullptr;
    NimbCountDownLite* nimbTreeGoldCountdown = nullptr;
    NimbCountDownLite* nimbOnlineRewardCountdown = nullptr;
    std::vector<UILMainMenuCollection*> collections;
    std::vector<UILMainMenuCharRun*> gUICharactors;
    GameObject* goCharGold = nullptr;
    GameObject* goCharGoldRig = nullptr;  // the animated character on goCharGold's parent
    Vec3 sPoint{}, ePoint{};
    GameObject* goBtGrulk = nullptr;  // the collection ("kill") button
    GameObject* goBtDailyReward = nullptr;
    GameObject* goBtDailyQuest = nullptr;
    GameObject* goBtShadow = nullptr;
    GameObject* goBtRank = nullptr;
    GameObject* goTutorial = nullptr;
    GameObject* goBlindBox = nullptr;
    GameObject* goDailyRewardNotify = nullptr;
    UILMainMenuStageProgress* stageProgress = nullptr;

    void StartLayer() override;
    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;

    void LoadOnlineReward();
    void LoadTreeGold();
    void ShowCharGold(bool isShow);
    void LoadBlindBox();
    void LoadCollection();
    void LoadButton();
    void CheckNotify();
    void ShowHideUI() override;
    // Starts (or restarts) the parade of unlocked characters; the parade entries it used.
    void LoadCharRun();
    void UnLoadCharRun();
    const std::vector<int32_t>& CharRunEntries() const { return charRunEntries_; }
    void ShowAllUI();
    void HideAllUI();

    // The parade's entries for a profile: 0 and 1, then every level-10 skin other than 1001 (as
    // id - 1000), in profile order.
    static std::vector<int32_t> ParadeEntries(const std::vector<struct UserSkin>& skins);
    // The start delay of entry k of n, and the pause between laps.
    static float ParadeDelay(size_t k, size_t n);
    static float ParadeDelayEnd(size_t n);

    void BtStartClickListener();
    void BtSettingClickListener();
    void BtKillClickListener();
    void BtRankClickListener();
    void BtUpgradeClickListener();
    void BtTreeGoldClickListener();
    void BtOnlineRewardClickListener();
    void BtMissionClickListener();
    void BtDailyClickListener();
    void BtShadowClickListener();
    void BtBlindBoxSelectClickListener();

  protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    int64_t SecondsSinceInstall();
    static void StopIfShown(NimbCountDownLite* cd);
    bool LoadTimedButton(GameObject* button, GameObject* time, GameObject* notify,
                         NimbCountDownLite* countdown, double seconds);
    // Opens a feature screen by name; a screen that does not exist yet leaves a log line.
    NimbLayer* Open(const char* layer);
    Routine OpenDailyRewardLater();
    Routine LoadCharRunAtEndOfFrame();
    std::vector<int32_t> charRunEntries_;
    bool shown_ = false;
};

}  // namespace zavrik
