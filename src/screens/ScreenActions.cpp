/*
 * Shared helpers through which screens reach sound, toasts, analytics, advertisements and the
 * current world's data. The sound, toast and analytics calls test for their controller or world
 * and do nothing without it. The lookups return null in that case, so callers must test what they
 * get. The sprite helpers build names from ids and levels, with a fixed icon when the tuning data
 * is absent.
 */
#include "screens/ScreenActions.h"

#include "battle/GamePlayController.h"
#include "battle/data/GamePlayData.h"
#include "engine/World.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbNotifyController.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "services/NimbAudioController.h"

namespace zavrik::screens {

void PlaySfx(const char* name) {
    if (auto* a = NimbAudioController::InstanceOrNull()) a->PlaySound(name, false);
}

void ToastError(const std::string& text) {
    if (auto* n = NimbNotifyController::Instance()) n->AddNotify(text, TypeNotify::Error);
}

void LogEvent(const std::string& name, const EventParams& parameters) {
    if (World* w = World::CurrentOrNull()) w->Get<IAnalytics>().Log(name, parameters);
}

std::string Tr(const std::string& term) {
    return NimbLanguage::GetLanguageTranslation(term);
}

void ShowRewarded(const std::string& placement, const EventParams& parameters, std::function<void()> onEarned,
                  std::function<void()> onFailed) {
    // Both callbacks are moved into the handler because the result arrives through it, possibly
    // after this call has returned. Exactly one branch runs per result, and an empty callback is
    // skipped.
    Tovra::TovraAdsSdk::ShowRewarded(
        [onEarned = std::move(onEarned), onFailed = std::move(onFailed)](bool earned) {
            if (earned) {
                if (onEarned) onEarned();
                return;
            }
            ToastError(kAdsLoading);
            if (onFailed) onFailed();
        },
        placement, parameters);
}

void ShowInterstitial(const std::string& placement) {
    Tovra::TovraAdsSdk::ShowInterstitial(placement);
}

GamePlayController* Run() {
    return GamePlayController::Instance();
}

DatabaseController* Profile() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<DatabaseController>() : nullptr;
}

const GamePlayData* Tuning() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<GamePlayData>() : nullptr;
}

std::string BonusName(BonusType type) {
    return std::string(BonusTypeName(type));
}

std::string BonusSprite(BonusType type) {
    return "bonus/" + BonusName(type);
}

std::string AvatarSpriteForLevel(int32_t level) {
    const GamePlayData* data = Tuning();
    // Without tuning data or enemy ids there is no species to look up, so the icon of species 1
    // stands in.
    if (!data || data->enemyIDs.empty()) return "avatar/1";
    return AvatarSprite(data->GetEnemyIdByLevel(level));
}

std::string AvatarSprite(int32_t characterId) {
    // Splits form x 1000 + species: 2003 gives species 3 and form 2, so "avatar/3_gold", while
    // 3003 is form 3 and gives plain "avatar/3".
    const int32_t species = characterId % 1000, form = characterId / 1000;
    // The lower bound matters for negative forms: for -1 the remainder of -3 by 3 is also 0.
    const bool golden = form >= 2 && (form - 2) % 3 == 0;  // forms 2, 5, 8, ... wear the golden look
    return "avatar/" + std::to_string(species) + (golden ? "_gold" : "");
}

}  // namespace zavrik::screens

#include "engine/Log.h"
#include "framework/NimbLayerController.h"

namespace zavrik::screens {

void ShowMainMenu() {
    NimbLayerController* lc = NimbLayerController::Instance();
    // A menu that is already open is left alone, so repeated calls do not ask for it twice.
    if (!lc || lc->GetLayer("LMainMenu")) return;
    World& w = World::Current();
    // The template file is looked for first, so a game without this layer logs a line and never
    // reaches ShowLayer.
    if (!w.resources().Resolve(lc->path + "/LMainMenu", {".json"})) {
        log::Info("the layer LMainMenu does not exist yet; the game goes on without it");
        return;
    }
    lc->ShowLayer("LMainMenu");
}

}  // namespace zavrik::screens
