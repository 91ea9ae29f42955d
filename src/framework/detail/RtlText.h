#pragma once
// Puts right-to-left text (Arabic, Hebrew, ...) into the left-to-right order the text renderer
// draws in. Each line is reversed character by character, except runs of left-to-right text
// (numbers such as "12:30", Latin words) which keep their own order as one piece; brackets that end
// up flipped are mirrored back. Letters are not reshaped into their joined forms.

#include <string>

namespace zavrik::detail {

// True for a language code written right to left ("ar", "he", "fa", "ur", also "ar-SA").
bool IsRtlLanguage(const std::string& code);
// The display order of a UTF-8 right-to-left text; malformed bytes pass through as they are.
std::string FixRtlForDisplay(const std::string& text);

}  // namespace zavrik::detail
