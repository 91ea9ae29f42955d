#pragma once
// Keeps the run going between its screens: starts a run asked for on the title (building the battle
// scene first when there is none) once the scene is ready, and answers the run's questions whose
// screen is missing (a lucky spin without its wheel gives no level; the rating popup has no screen yet).
// One per world, on an object kept for the whole session; found through world().Find.

#include <functional>
#include <string>

#include "engine/GameObject.h"

namespace zavrik {

class RunScreensDirector : public Behaviour {
  public:
    // Builds the battle scene in place of the title; false with `error` when it cannot. Set by the
    // app while the title shows.
    std::function<bool(std::string& error)> startBattle;

    // Asks for a run: false with `error` when there is no battle and it cannot be built.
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
