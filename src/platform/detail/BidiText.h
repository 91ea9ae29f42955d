#pragma once
// Bidirectional text: a line of mixed left-to-right and right-to-left text (Arabic or Hebrew with
// numbers and Latin words) split into runs of one direction, in the order they appear on screen, by
// FriBidi (the Unicode bidirectional algorithm). Each run keeps its characters in reading order; the
// shaper lays a right-to-left run out from right to left and joins its letters.

#include <string>
#include <string_view>
#include <vector>

namespace zavrik::detail {

struct BidiRun {
    std::string text;  // UTF-8, in reading (logical) order
    bool rtl = false;
    const char* script = "Latn";  // ISO 15924 code for the shaper: "Arab", "Hebr" or "Latn"
};

// True when the text holds a right-to-left letter (Hebrew, Arabic and the scripts between).
bool HasRtl(std::string_view utf8);
// The runs of one line in visual order, left to right. The paragraph's direction is that of its
// first strong letter. Malformed UTF-8 comes back as one left-to-right run.
std::vector<BidiRun> VisualRuns(std::string_view utf8Line);

}  // namespace zavrik::detail
