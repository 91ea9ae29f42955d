#pragma once
// The settings popup: sound, music and vibration switches (each stored by its service and read back
// when the popup opens), the player's country flag and the version line.

#include <string>

#include "framework/NimbLayer.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LSetting : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LSetting)

    std::string sprMusicOn = "ui/icon_music_on", sprMusicOff = "ui/icon_music_off";
    std::string sprVibrationOn = "ui/icon_vibration_on", sprVibrationOff = "ui/icon_vibration_off";
    std::string sprSoundOn = "ui/icon_sound_on", sprSoundOff = "ui/icon_sound_off";
    Image* imgMusic = nullptr;
    Image* imgSound = nullptr;
    Image* imgVibration = nullptr;
    Image* imgCountry = nullptr;
    Text* txtVersion = nullptr;

    void StartLayer() override;
    void ShowLayer() override;

    void LoadSound();
    void LoadMusic();
    void LoadHaptic();
    void LoadCountry();

    void BtSoundClickListener();
    void BtMusicClickListener();
    void BtVibrationClickListener();
    void BtCountryClickListener();
    void BtCloseClickListener();
};

}  // namespace zavrik
