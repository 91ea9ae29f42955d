/*
 * Keeps the lookup in a function-local static, built on first use. ToLowerAscii leaves bytes above
 * 0x7F alone, so UTF-8 text stays intact.
 */
#include "framework/detail/Translate.h"

namespace zavrik::detail {
namespace {
Translator& Current() {
    static Translator t;
    return t;
}
}  // namespace

void SetTranslator(Translator translator) {
    Current() = std::move(translator);
}

std::string Translate(std::string_view term) {
    if (const Translator& t = Current()) return t(term);
    return std::string(term);
}

std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace zavrik::detail
