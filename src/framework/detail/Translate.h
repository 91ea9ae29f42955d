#pragma once
// The widgets' way to the localisation lookup: the current language's text for a term, or the
// term itself when there is no translation.

#include <functional>
#include <string>
#include <string_view>

namespace zavrik::detail {

using Translator = std::function<std::string(std::string_view term)>;

// Installs the lookup the widgets use (null: terms are shown as they are).
void SetTranslator(Translator translator);
std::string Translate(std::string_view term);
// Lower-cases ASCII letters (the day words are shown in lower case).
std::string ToLowerAscii(std::string s);

}  // namespace zavrik::detail
