#include "framework/detail/RtlText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zavrik::detail {
namespace {

// One character: its code point (or the raw byte for malformed input) and its bytes.
struct Cp {
    uint32_t code;
    std::string bytes;
};

std::vector<Cp> Decode(const std::string& s) {
    std::vector<Cp> out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; ok && k < n; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) n = 1, cp = b;
        out.push_back({cp, s.substr(i, n)});
        i += n;
    }
    return out;
}

bool IsRtl(uint32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Strong left-to-right characters: Latin letters and every kind of decimal digit.
bool IsLtr(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x0660 && c <= 0x0669) ||
           (c >= 0x06F0 && c <= 0x06F9);
}

uint32_t Mirror(uint32_t c) {
    switch (c) {
        case '(':
            return ')';
        case ')':
            return '(';
        case '[':
            return ']';
        case ']':
            return '[';
        case '{':
            return '}';
        case '}':
            return '{';
        case '<':
            return '>';
        case '>':
            return '<';
        default:
            return 0;
    }
}

std::string FixLine(const std::vector<Cp>& cps) {
    // Pieces in logical order: a left-to-right run (first to last strong LTR character with no RTL
    // letter in between) stays whole; anything else is one character.
    std::vector<std::string> pieces;
    for (size_t i = 0; i < cps.size();) {
        if (IsLtr(cps[i].code) && !IsRtl(cps[i].code)) {
            size_t end = i, j = i;
            while (j < cps.size() && !IsRtl(cps[j].code)) {
                if (IsLtr(cps[j].code)) end = j;
                ++j;
            }
            std::string run;
            for (size_t k = i; k <= end; ++k) run += cps[k].bytes;
            pieces.push_back(std::move(run));
            i = end + 1;
            continue;
        }
        if (uint32_t m = Mirror(cps[i].code))
            pieces.emplace_back(1, char(m));
        else
            pieces.push_back(cps[i].bytes);
        ++i;
    }
    std::string out;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += *it;
    return out;
}

}  // namespace

bool IsRtlLanguage(const std::string& code) {
    std::string base = code.substr(0, code.find_first_of("-_"));
    return base == "ar" || base == "he" || base == "iw" || base == "fa" || base == "ur" || base == "ps" ||
           base == "yi";
}

std::string FixRtlForDisplay(const std::string& text) {
    std::string out;
    std::vector<Cp> all = Decode(text);
    std::vector<Cp> line;
    for (Cp& c : all) {
        if (c.code == '\n') {
            out += FixLine(line) + "\n";
            line.clear();
        } else {
            line.push_back(std::move(c));
        }
    }
    out += FixLine(line);
    return out;
}

}  // namespace zavrik::detail
