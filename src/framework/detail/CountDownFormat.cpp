/*
 * Turns a count of seconds into display text. CountDownText clamps the count, lets TypeFor widen
 * the unit, splits the seconds into fields and passes them with the matching pattern to
 * FormatComposite for substitution. The argument order there and the placeholder numbers in
 * CountDownPatterns::Make must agree, as nothing checks one against the other.
 */
#include "framework/detail/CountDownFormat.h"

#include <algorithm>
#include <charconv>

#include "framework/NimbLanguage.h"

namespace zavrik::detail {

std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 8);
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        // Doubled braces must be tested before placeholders, or "{{" would open a field. A lone
        // '}' falls through and is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        std::string_view field = pattern.substr(i + 1, close - i - 1);
        std::string_view index = field.substr(0, field.find(':'));
        std::string_view fmt =
            field.size() > index.size() ? field.substr(index.size() + 1) : std::string_view{};
        size_t n = 0;
        auto [p, ec] = std::from_chars(index.data(), index.data() + index.size(), n);
        // The whole index has to parse, so "{1x}" and "{}" stay in the output just like an index
        // past the last argument.
        if (ec != std::errc() || p != index.data() + index.size() || n >= args.size()) {
            out.append(pattern.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        if (const int64_t* num = std::get_if<int64_t>(&args[n])) {
            size_t width = 0;
            if (fmt.size() > 1 && (fmt[0] == 'D' || fmt[0] == 'd'))
                std::from_chars(fmt.data() + 1, fmt.data() + fmt.size(), width);
            int64_t v = *num;
            // Negating v + 1 keeps the lowest int64_t in range, and the missing 1 is added
            // unsigned: -5 gives 4 + 1 = 5.
            std::string digits = std::to_string(v < 0 ? -(v + 1) + uint64_t(1) : uint64_t(v));
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            if (v < 0) out += '-';
            out += digits;
        } else {
            out += std::get<std::string>(args[n]);
        }
        i = close + 1;
    }
    return out;
}

NimbCountDownType TypeFor(int64_t s) {
    if (s >= 86400) return NimbCountDownType::DAYS;
    if (s >= 3600) return NimbCountDownType::HOURS;
    if (s >= 60) return NimbCountDownType::MINUS;
    return NimbCountDownType::SECONDS;
}

CountDownPatterns CountDownPatterns::Make(bool showHms) {
    if (showHms) return {"{0:D2} {4}, {1:D2}h {2:D2}m {3:D2}s", "{0:D2}h {1:D2}m {2:D2}s", "{0:D2}m {1:D2}s"};
    return {"{0:D2} {4}, {1:D2}:{2:D2}:{3:D2}", "{0:D2}:{1:D2}:{2:D2}", "{0:D2}:{1:D2}"};
}

std::string CountDownText(int64_t s, NimbCountDownType type, bool autoChangeType, const CountDownPatterns& p,
                          std::string_view dayWord, std::string_view daysWord) {
    s = std::max<int64_t>(s, 0);
    // std::max compares the enumerators' values, so widening relies on them rising from SECONDS to
    // DAYS. The result is never a smaller unit than the one asked for.
    if (autoChangeType) type = std::max(type, TypeFor(s));
    switch (type) {
        case NimbCountDownType::SECONDS:
            return FormatComposite("{0:D2}", {s});
        case NimbCountDownType::MINUS:
            // The leading field is not wrapped: 3700 seconds held at MINUS give 61 and 40.
            return FormatComposite(p.formatMin, {s / 60, s % 60});
        case NimbCountDownType::HOURS:
            return FormatComposite(p.formatHour, {s / 3600, s % 3600 / 60, s % 60});
        case NimbCountDownType::DAYS: {
            int64_t days = s / 86400;
            // Argument 4 is the word that "{4}" in the day patterns picks up; 0 days takes the
            // singular.
            return FormatComposite(p.formatDay, {days, s % 86400 / 3600, s % 3600 / 60, s % 60,
                                                 std::string(days > 1 ? daysWord : dayWord)});
        }
    }
    return {};
}

std::string DayWord(const char* term) {
    std::string s = NimbLanguage::GetLanguageTranslation(term);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace zavrik::detail
