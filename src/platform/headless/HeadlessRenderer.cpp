/*
 * Stands in for a real renderer by recording instead of drawing. Loading a texture reads just
 * enough of the PNG to learn its size and files the path under a new handle, text is measured by
 * arithmetic on the character count, and presenting a frame stores its draw list and counts it.
 */
#include "platform/headless/HeadlessRenderer.h"

#include <algorithm>
#include <fstream>

#include "engine/Log.h"

namespace zavrik {
namespace {

// Width and height from a PNG's signature and IHDR chunk; false for anything else.
bool ReadPngSize(const std::string& path, int& w, int& h) {
    // These 24 bytes hold the 8-byte signature, the chunk's length and type, then width and
    // height, both big-endian. The outputs are written only on success.
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSig, kSig + 8, b) || std::string_view(reinterpret_cast<char*>(b + 12), 4) != "IHDR")
        return false;
    auto be32 = [](const unsigned char* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    uint32_t pw = be32(b + 16), ph = be32(b + 20);
    if (pw == 0 || ph == 0 || pw > 0x7fffffff || ph > 0x7fffffff) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

}  // namespace

TextureHandle HeadlessRenderer::LoadTexture(const std::string& path, int& width, int& height) {
    int w = 0, h = 0;
    if (!ReadPngSize(path, w, h)) {
        log::Error("Texture {} cannot be loaded: missing or not a PNG", path);
        return 0;
    }
    width = w;
    height = h;
    paths_.push_back(path);
    // Taken after the push, so handles start at 1 and 0 is free to mean failure. Loading a path
    // twice gives two handles.
    return static_cast<TextureHandle>(paths_.size());
}

Vec2 HeadlessRenderer::MeasureText(const std::string& text, float fontSize, bool) {
    if (text.empty()) return {0, 0};
    int lines = 1, longest = 0, current = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((c & 0xC0) != 0x80) {  // count code points, not continuation bytes
            longest = std::max(longest, ++current);
        }
    }
    // "ab\ncde" at size 20 has 3 code points in its longest line and 2 lines: 33 x 48.
    return {0.55f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines)};
}

void HeadlessRenderer::Present(const DrawList& list) {
    // Overwrites the list LastList() refers to, so copy that first to compare two frames.
    last_ = list;
    ++frames_;
}

}  // namespace zavrik
