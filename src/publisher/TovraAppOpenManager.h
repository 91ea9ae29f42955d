#pragma once
// Shows the app-open advertisement at the first start of a process and whenever the app returns
// from the background (under the pacing of TovraAdsSdk::ShowAppOpen). One per world, on the object
// "TovraAppOpen" that TovraAdsSdk::InitAds makes and keeps through scene loads.

#include "engine/GameObject.h"

namespace zavrik::Tovra {

class TovraAppOpenManager : public Behaviour {
  public:
    // The current world's manager, or null.
    static TovraAppOpenManager* INSTANCE();
    // True until the first app-open chance of the process is used (by this call or by the first
    // app-open "loaded" event, whichever comes first).
    static bool& needShowAppOpenFirst();

    // Offers the first app-open advertisement when the remote settings ask for one.
    void CheckShowAppOpenFirst();

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace zavrik::Tovra
