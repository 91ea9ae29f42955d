/*
 * Shows switches whose state lives in the audio and haptic services, not in the layer. Each press
 * flips the service's flag and then runs the matching Load method, which reads the flag back and
 * picks the sprite, so the icon follows what the service holds. ShowLayer runs the same Load
 * methods, which picks up changes made while the popup was closed.
 */
#include "screens/LSetting.h"

#include "battle/HapticController.h"
#include "profile/AssetStaticController.h"
#include "profile/DatabaseController.h"
#include "publisher/AppUtils.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "services/NimbAudioController.h"
#include "ui/Button.h"

namespace zavrik {

void LSetting::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    imgSound = Bind<Image>("imgSound");
    imgMusic = Bind<Image>("imgMusic");
    imgVibration = Bind<Image>("imgVibration");
    imgCountry = Bind<Image>("imgCountry");
    txtVersion = Bind<Text>("txtVersion");
    Bind<Button>("btSound")->onClick.AddListener([this] { BtSoundClickListener(); });
    Bind<Button>("btMusic")->onClick.AddListener([this] { BtMusicClickListener(); });
    Bind<Button>("btVibration")->onClick.AddListener([this] { BtVibrationClickListener(); });
    Bind<Button>("btCountry")->onClick.AddListener([this] { BtCountryClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
}

void LSetting::ShowLayer() {
    NimbLayer::ShowLayer();
    // Written on each showing, after StartLayer has translated the authored texts, because the
    // line joins a translated word with the running version.
    txtVersion->SetText(screens::Tr("Version") + " " + Tovra::AppUtils::GetVersionText());
    LoadSound();
    LoadMusic();
    LoadHaptic();
    LoadCountry();
}

void LSetting::LoadSound() {
    imgSound->SetSprite(NimbAudioController::Instance()->isSoundOn ? sprSoundOn : sprSoundOff);
}

void LSetting::LoadMusic() {
    imgMusic->SetSprite(NimbAudioController::Instance()->isMusicOn ? sprMusicOn : sprMusicOff);
}

void LSetting::LoadHaptic() {
    imgVibration->SetSprite(HapticController::Of(world()).isHapticOn ? sprVibrationOn : sprVibrationOff);
}

// Without a profile the flag falls back to "US", and without the asset controller the sprite name
// is built from the country code, giving "flags/US" for that default.
void LSetting::LoadCountry() {
    DatabaseController* db = screens::Profile();
    const std::string country = db ? db->_user.country : "US";
    AssetStaticController* assets = AssetStaticController::Instance();
    imgCountry->SetSprite(assets ? assets->GetSpriteFlag(country) : "flags/" + country);
}

void LSetting::BtSoundClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    NimbAudioController* audio = NimbAudioController::Instance();
    // The new value is the opposite of the service's present one, so the press is right even if
    // the flag was changed elsewhere.
    audio->SetSoundOn(!audio->isSoundOn);
    LoadSound();
}

void LSetting::BtMusicClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    NimbAudioController* audio = NimbAudioController::Instance();
    audio->SetMusicOn(!audio->isMusicOn);
    LoadMusic();
}

void LSetting::BtVibrationClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // Haptics are looked up through this layer's world, unlike the audio service, which is a
    // single instance.
    HapticController& haptic = HapticController::Of(world());
    haptic.SetOnOff(!haptic.isHapticOn);
    LoadHaptic();
}

void LSetting::BtCountryClickListener() {
    screens::PlaySfx("sfx_buttonclick");
}

void LSetting::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // The interstitial is asked for before Close, while the layer is still open.
    screens::ShowInterstitial("UI_LSetting_BtClose");
    Close();
}

}  // namespace zavrik
