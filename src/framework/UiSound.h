#pragma once
// Where the framework's own widgets (popups) send their sounds by name. The audio controller
// installs itself here at start-up; without it the sounds are dropped.

#include <functional>
#include <string>

namespace zavrik {

class UiSound {
  public:
    using Player = std::function<void(const std::string& name)>;
    static void SetPlayer(Player player);
    // Plays `name` once (not looped).
    static void Play(const std::string& name);
};

}  // namespace zavrik
