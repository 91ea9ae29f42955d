#pragma once
// Time texts for the countdown widgets: composite patterns ("{0:D2}:{1:D2}") filled with numbers
// and words, and the choice of pattern for a number of whole seconds.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/NimbCountDownType.h"

namespace zavrik::detail {

using FormatArg = std::variant<int64_t, std::string>;

// Replaces "{n}" with argument n and "{n:Dk}" with the number n padded with zeros to k digits
// (a minus sign goes before the zeros). "{{" and "}}" are literal braces. A placeholder naming a
// missing argument is left as written.
std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args);

// The unit a number of whole seconds needs: DAYS from one day, HOURS from one hour, MINUS from one
// minute, else SECONDS.
NimbCountDownType TypeFor(int64_t seconds);

struct CountDownPatterns {
    std::string formatDay, formatHour, formatMin;
    // The colon patterns, or the ones with the letters h, m and s.
    static CountDownPatterns Make(bool showHms);
};

// The text for `seconds` (negative counts as 0) in `type` (widened to what the time needs when
// `autoChangeType`). `dayWord` and `daysWord` are the words for one day and for more, used as they
// are.
std::string CountDownText(int64_t seconds, NimbCountDownType type, bool autoChangeType,
                          const CountDownPatterns& patterns, std::string_view dayWord,
                          std::string_view daysWord);

// The lower-cased translation of "DAY" or "DAYS" in the current language.
std::string DayWord(const char* term);

}  // namespace zavrik::detail
