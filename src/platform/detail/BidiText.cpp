/*
 * Splits a line into directional runs in screen order. VisualRuns decodes the UTF-8 with Next
 * while noting each character's byte offset, lets FriBidi assign embedding levels, groups
 * neighbours of equal level, reorders the groups, and cuts the original bytes back out through the
 * offsets. HasRtl shares the decoder and letter ranges but needs no levels.
 */
#include "platform/detail/BidiText.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>

namespace zavrik::detail {
namespace {

// Decodes one UTF-8 character at `i`; -1 (and one byte) for a malformed sequence.
int32_t Next(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xD7 >> 5 is 6, so two bytes. A stray
    // continuation byte gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return -1;
    }
    int32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        auto n = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((n & 0xC0) != 0x80) {
            // Skipping the lead byte alone lets the next call start at the byte after it, which
            // may begin a valid character.
            ++i;
            return -1;
        }
        // Each continuation byte adds six bits: 0xD7 0x90 gives (0x17 << 6) | 0x10 = 0x5D0.
        c = (c << 6) | (n & 0x3F);
    }
    i += size_t(len);
    return c;
}

bool IsRtlLetter(int32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

const char* ScriptOf(std::string_view run) {
    for (size_t i = 0; i < run.size();) {
        int32_t c = Next(run, i);
        // The Hebrew ranges lie inside those of IsRtlLetter, so they must be tested first; other
        // letters it accepts count as "Arab".
        if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
        if (c >= 0xFB1D && c <= 0xFB4F) return "Hebr";
        if (IsRtlLetter(c)) return "Arab";
    }
    return "Latn";
}

}  // namespace

bool HasRtl(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        if (IsRtlLetter(Next(utf8, i))) return true;
    }
    return false;
}

std::vector<BidiRun> VisualRuns(std::string_view line) {
    std::vector<BidiRun> out;
    if (line.empty()) return out;
    // Code points and where each starts in the UTF-8 text.
    std::vector<FriBidiChar> chars;
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size();) {
        size_t at = i;
        int32_t c = Next(line, i);
        if (c < 0) return {BidiRun{std::string(line), false, "Latn"}};
        chars.push_back(FriBidiChar(c));
        starts.push_back(at);
    }
    // The extra end offset makes starts[s.to] valid for the last span too.
    starts.push_back(line.size());
    const auto n = FriBidiStrIndex(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    // FriBidi returns the highest level plus one, so 0 can only mean failure.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0)
        return {BidiRun{std::string(line), false, "Latn"}};

    // Runs of one level, in reading order.
    struct Span {
        size_t from, to;  // character indices, [from, to)
        FriBidiLevel level;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < chars.size();) {
        size_t j = i + 1;
        while (j < chars.size() && levels[j] == levels[i]) ++j;
        spans.push_back({i, j, levels[i]});
        i = j;
    }
    // Visual order: from the highest level down to the lowest odd one, reverse every stretch of runs
    // at that level or above.
    int highest = 0, lowestOdd = 1000;
    for (const Span& s : spans) {
        highest = std::max(highest, int(s.level));
        if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, int(s.level));
    }
    // Spans A, 12, B at levels 1, 2, 1: level 2 reverses 12 alone, then level 1 reverses all three
    // into B, 12, A. Only whole spans move, never the characters inside them. Without an odd
    // level, lowestOdd stays 1000 and nothing is reordered.
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (size_t i = 0; i < spans.size();) {
            if (spans[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < spans.size() && spans[j].level >= level) ++j;
            std::reverse(spans.begin() + long(i), spans.begin() + long(j));
            i = j;
        }
    for (const Span& s : spans) {
        BidiRun r;
        r.text = std::string(line.substr(starts[s.from], starts[s.to] - starts[s.from]));
        r.rtl = s.level % 2 == 1;
        r.script = r.rtl ? ScriptOf(r.text) : "Latn";
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace zavrik::detail
