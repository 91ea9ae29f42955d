#pragma once
// What the run asks of the screens shown during it. The in-run screen ("LGamePlay") implements
// IRunView; until it exists the run talks to a view that shows nothing. Questions to the player
// (the lucky spin, the breakthrough offer, the bonus choice, the game-over revive, the end screens)
// are RunPrompts: the controller opens the layer by name and keeps the prompt until something
// answers it - the layer when it exists, or the autopilot. One question is on screen at a time; a
// question raised while another is open waits until that one is answered.

#include <cstdint>
#include <functional>
#include <string>

namespace zavrik {

class BonusItem;
struct DataBonusRate;
enum class BonusType : int32_t;
enum class FrenzyType : int32_t;

class IRunView {
  public:
    virtual ~IRunView() = default;
    virtual void UpdateExp(double /*expCollected*/) {}
    virtual void UpdateExpProgress(double /*fraction*/) {}
    virtual void UpdateLevel(int32_t /*level*/) {}
    virtual void UpdateExpBonus(float /*percent*/) {}
    virtual void SetLevelProgress(double /*fraction*/) {}
    virtual void StreakShow(int32_t /*count*/) {}
    virtual void StreakUpdate(float /*fraction*/) {}
    virtual void StreakHide(float /*fraction*/) {}
    virtual void StreakClear() {}
    virtual void AttackedShow() {}
    virtual void ShowLevelUpAd(int32_t /*level*/) {}
    virtual void HideLevelUpAd() {}
    virtual void AddBonusAd(const DataBonusRate& /*bonus*/) {}
    // Bonuses and frenzies.
    virtual void ClearBonusAd(bool /*all*/) {}
    virtual void BonusShow(BonusType /*type*/) {}
    virtual void BonusUpdate(float /*fraction*/) {}
    virtual void BonusClear() {}
    virtual void FreenzyShow(FrenzyType /*frenzy*/) {}
    virtual void HideTutorial() {}
    // The pickup of the bonus tutorial while it shows (taken for free), else null.
    virtual BonusItem* bonusItemTutorial() const { return nullptr; }
    // The bonus of the first visible stored-bonus button, else null; and taking a button away.
    virtual const DataBonusRate* GetBonusAdsUI() const { return nullptr; }
    virtual void RemoveBonusAd(const DataBonusRate& /*bonus*/) {}
};

enum class PromptKind {
    LuckySpin,
    Breakthrough,
    BonusSelect,
    GameOver,
    PopupRate,
    GoodJob,
    OfflineReward,
    UnlockChar
};

struct RunPrompt {
    PromptKind kind = PromptKind::LuckySpin;
    std::string layer;  // the layer opened for it
    int32_t level = 0;
    int32_t levelMax = 0;  // breakthrough: the jump target
    int32_t reviveCount = 0;
    double totalKill = 0;
    int32_t streakCountMax = 0;
    double seconds = 0;  // offline reward
    int32_t charId = 0;  // unlock progress: the character a rare enemy's kill advanced
    const DataBonusRate* bonus = nullptr;
    // The run stands still while the question is on screen.
    bool pausesRun = false;
    // Put on screen: only the oldest open prompt is; the others wait their turn.
    bool shown = false;
    // Counts the prompts of the run up from 1: tells one from the next that takes its place.
    uint64_t serial = 0;
    // Runs once with the player's answer (true: accept, revive, take the bonus).
    std::function<void(bool)> answer;
};

}  // namespace zavrik
