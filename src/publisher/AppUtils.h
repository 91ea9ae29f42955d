#pragma once
// Time and version helpers of the publisher layer. Time comes from the current world's wall clock,
// so tests move it with a ManualClock.

#include <cstdint>
#include <string>

namespace zavrik::Tovra {

class AppUtils {
  public:
    // Whole milliseconds since 1970-01-01 00:00 UTC, truncated.
    static int64_t CurrentTimeMiliseconds();
    // CurrentTimeMiliseconds() / 1000.
    static int64_t CurrentTimeSeconds();
    // The version number: the minor part of a version text "1.N" (or any "A.N"), cached once known.
    // A text of another shape logs "Version Code format invalid. ..." and gives 1 (not cached).
    static int32_t GetAppVersion();
    // The application's version text (the build's, kept by the game configuration); setting it
    // forgets the cached number.
    static void SetVersionText(std::string text);
    static const std::string& GetVersionText();
};

}  // namespace zavrik::Tovra
