#pragma once
// Keeps the run going between its screens: starts a run asked for once the game scene is ready, and
// answers the run's questions whose screen is missing (a lucky spin without its wheel gives no level).
// One per world, on an object kept for the whole session; found through world().Find.

#include <functional>
#include <string>

#include "engine/GameObject.h"

namespace zavrik {

class RunScreensDirector : public Behaviour {
  public:
    // Asks for a run: false with `error` when the game scene is not loaded.
    bool RequestRun(std::string& error);
    bool RunRequested() const { return pending_; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    bool pending_ = false;
};

}  // namespace zavrik
