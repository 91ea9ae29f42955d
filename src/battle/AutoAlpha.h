#pragma once
// Fades its object out over `timeHide` seconds from when it is enabled, then deactivates it.

#include "engine/Tween.h"
#include "engine/World.h"

namespace zavrik {

class AutoAlpha : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AutoAlpha)
    IAlphaTarget* canvasGroup = nullptr;  // what fades; the object's first one when not set
    float timeHide = 1;
    float time_ = 0;

    // Starts the fade again from full alpha.
    void Restart() {
        time_ = timeHide;
        if (canvasGroup) canvasGroup->SetAlpha(1);
    }

    void OnCloned(const CloneMap& map) override {
        auto it = map.find(dynamic_cast<const Object*>(canvasGroup));
        if (it != map.end()) canvasGroup = dynamic_cast<IAlphaTarget*>(it->second);
    }

  protected:
    void OnEnable() override {
        if (!canvasGroup)
            for (auto& b : gameObject()->behaviours())
                if ((canvasGroup = dynamic_cast<IAlphaTarget*>(b.get()))) break;
        Restart();
    }
    void Update() override {
        if (time_ > 0) {
            if (canvasGroup) canvasGroup->SetAlpha(timeHide > 0 ? time_ / timeHide : 0);
            time_ -= time().deltaTime;
        }
        if (time_ <= 0) gameObject()->SetActive(false);
    }
};

}  // namespace zavrik
