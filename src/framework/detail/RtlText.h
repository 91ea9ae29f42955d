#pragma once
// Which languages are written right to left. Putting their text in display order and joining its
// letters is the renderer's work (the Unicode bidirectional algorithm and the shaper).

#include <string>

namespace zavrik::detail {

// True for a language code written right to left ("ar", "he", "fa", "ur", also "ar-SA").
bool IsRtlLanguage(const std::string& code);

}  // namespace zavrik::detail
