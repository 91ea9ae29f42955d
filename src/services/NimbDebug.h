#pragma once
// Developer diagnostics: the engine log in development builds, silent in shipped builds.

#include <string_view>

namespace zavrik {

class NimbDebug {
  public:
    static void Log(std::string_view log);
    static void LogWarning(std::string_view log);
    static void LogError(std::string_view log);
    // Whether messages reach the engine log (development builds).
    static bool Enabled();
};

}  // namespace zavrik
