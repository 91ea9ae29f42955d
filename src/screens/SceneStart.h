#pragma once
// The start scene's behaviour: a progress bar that fills over a fixed 2 s while a routine waits for
// the profile, the game configuration and the publisher services, hands the advertising layer its
// start values, and then loads the game scene `sceneName`. Its look is the template "SceneStart".

#include <string>

#include "engine/GameObject.h"
#include "ui/Image.h"

namespace zavrik {

class World;

class SceneStart : public Behaviour {
  public:
    static constexpr const char* kTemplate = "SceneStart";
    static constexpr float kProgressSeconds = 2;

    Image* imgProgress = nullptr;  // authored: the bar's fill
    std::string sceneName = "GamePlay";

    // True once every wait is over and the game scene was asked for.
    bool Done() const { return done_; }

    static bool Build(World& world, std::string& error);
    // Today's rewarded count to the advertising layer (and the profile reads it from there on);
    // developer builds switch advertising to its developer state, others offer the first app-open
    // advertisement. Needs the loaded profile.
    static void HandOverToAdvertising(World& world);

  protected:
    void Start() override;

  private:
    Routine WaitAndLoad();
    bool done_ = false;
};

}  // namespace zavrik
