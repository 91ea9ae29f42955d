#pragma once
// What every run screen does the same way: button sounds, rewarded advertisements that turn into a
// toast when none could be shown, interstitials of decline buttons, analytics events, the
// run controller and the profile of the current world.

#include <functional>
#include <string>

#include "battle/data/GameEnums.h"
#include "services/IAnalytics.h"

namespace zavrik {

class DatabaseController;
class GamePlayController;
class GamePlayData;

namespace screens {

constexpr const char* kAdsLoading = "Ads are loading, Please try again!";
constexpr const char* kNotEnoughGold = "Not enought Gold";

void PlaySfx(const char* name);
void ToastError(const std::string& text);
void LogEvent(const std::string& name, const EventParams& parameters = {});
// The localised text of a term (the term itself when it has no translation).
std::string Tr(const std::string& term);

// A rewarded advertisement: `onEarned` when the reward is earned; otherwise the loading toast and
// `onFailed` (may be empty).
void ShowRewarded(const std::string& placement, const EventParams& parameters, std::function<void()> onEarned,
                  std::function<void()> onFailed = {});
void ShowInterstitial(const std::string& placement);

GamePlayController* Run();
DatabaseController* Profile();
const GamePlayData* Tuning();

// "heart", "level_max", "exp_x2", "boom", "immortal", "money".
std::string BonusName(BonusType type);
// The sprite of a bonus kind ("bonus/heart").
std::string BonusSprite(BonusType type);
// The head icon of the enemy species of a run level ("avatar/<species>").
std::string AvatarSpriteForLevel(int32_t level);
// The head icon of a character (form x 1000 + species): "avatar/<species>", golden forms (2, 5, 8,
// ...) "avatar/<species>_gold".
std::string AvatarSprite(int32_t characterId);

}  // namespace screens
}  // namespace zavrik

namespace zavrik::screens {
// Opens the main menu ("LMainMenu"), where the next run begins, when the game has it (logged and
// skipped otherwise).
void ShowMainMenu();
}  // namespace zavrik::screens
