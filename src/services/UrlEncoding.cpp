/*
 * Escapes text byte by byte through one shared loop; the two public functions differ only in the
 * punctuation they keep and in how they write a space.
 */
#include "services/UrlEncoding.h"

namespace zavrik {
namespace {

std::string Encode(std::string_view text, std::string_view keep, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Read as unsigned so that bytes from 0x80 up give table indexes 0 to 15: 0xE9 becomes "%E9".
    for (unsigned char c : text) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || (c != 0 && keep.find(char(c)) != std::string_view::npos)) {
            out += char(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string FormUrlEncode(std::string_view text) {
    return Encode(text, "*-._", true);
}

std::string EncodePathSegment(std::string_view text) {
    return Encode(text, "-._~", false);
}

}  // namespace zavrik
