#pragma once
// A latency indicator: "42ms" in a colour from good to bad, a second icon and a warning when the
// latency reaches a threshold.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class NimbWifi : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbWifi)

    Ref<Image> imgWifi;
    Ref<Text> txtWifi;
    std::vector<std::string> sprWifis;  // [0] good, [1] bad
    Color cGood{0.06f, 0.57f, 0.17f, 1};
    Color cBad{1, 0.035f, 0.05f, 1};
    Ref<GameObject> goWifiBadNotify;
    float valueGood = 50;          // ms at or below which the colour is cGood
    float valueBad = 300;          // ms at or above which it is cBad
    float valueChangeImage = 200;  // ms from which the bad icon and the warning show

    // The good state: valueGood in cGood, the first icon, no warning.
    void ClearUI();
    void SetValue(float value);

    void OnCloned(const CloneMap& map) override;

  protected:
    void Start() override { ClearUI(); }

  private:
    void Show(float value, Color c, size_t sprite, bool warn);
};

}  // namespace zavrik
