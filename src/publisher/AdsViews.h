#pragma once
// Two small view behaviours for the advertisement buttons of the screens, authored in templates:
//
//   { "type": "AdsLoading", "goAdsLoading": "loading", "goAdsDeveloper": "free" }
//   { "type": "AdsDevelop", "goAdHides": ["btWatch"], "goAdShows": ["btFree"] }
//
// AdsLoading shows its "loading" object exactly while no rewarded video is ready (checked once a
// second of real time while it is enabled); in developer builds it shows its developer object
// instead. AdsDevelop swaps objects in developer builds when its OnStart runs (at its start).

#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace zavrik::Tovra {

class AdsLoading : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AdsLoading)
    Ref<GameObject> goAdsLoading;
    Ref<GameObject> goAdsDeveloper;

    static constexpr float kCheckSeconds = 1;
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine CheckLoading();
    uint64_t routine_ = 0;
};

class AdsDevelop : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(AdsDevelop)
    std::vector<Ref<GameObject>> goAdHides;
    std::vector<Ref<GameObject>> goAdShows;

    // Nothing outside developer builds; in one, hides goAdHides and shows goAdShows.
    void OnStart();
    void OnCloned(const CloneMap& map) override;

  protected:
    void Start() override { OnStart(); }
};

// Lets templates author both by type name. Safe to call more than once.
void RegisterAdsViewTemplates();

}  // namespace zavrik::Tovra
