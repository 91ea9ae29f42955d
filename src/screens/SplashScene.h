#pragma once
// The splash scene's behaviour: shows the game's name over its art for `timeLoading` seconds of game
// time while the publisher services start, then loads the scene at build index 1 (the start scene).
// Its look is the template "SplashScene" under the layer templates.

#include <string>

#include "engine/GameObject.h"

namespace zavrik {

class World;

class SplashScene : public Behaviour {
  public:
    static constexpr const char* kTemplate = "SplashScene";

    float timeLoading = 3;
    bool _loadingComplete = false;
    bool _initComplete = false;

    // Builds the splash scene from its template; false with `error` when the template is missing
    // or broken.
    static bool Build(World& world, std::string& error);

  protected:
    void Start() override;
    void Update() override;

  private:
    Routine WaitLoading();
};

}  // namespace zavrik
