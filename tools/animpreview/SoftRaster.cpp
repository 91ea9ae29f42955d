/*
 * Paints triangle commands into a float RGB buffer on the CPU, then rounds the result to an 8-bit
 * image. A texture has to be loaded before a list that uses it is rendered, because a handle is
 * just a position in textures_. For a covered pixel the vertex colours are interpolated,
 * multiplied by a bilinear texture sample and blended over what earlier commands left there, so
 * the sorted order decides what ends up on top. Present runs the same path and keeps the image for
 * last().
 */
#include "SoftRaster.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

namespace zavrik::tools {

// The handle is the list size after the push, so the first texture gets 1 and 0 stays free to mean
// failure. Entries must not be removed or reordered, or handles already given out would point at
// other images.
TextureHandle SoftRaster::LoadTexture(const std::string& path, int& width, int& height) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (!data) return 0;
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    textures_.push_back(std::move(img));
    return TextureHandle(textures_.size());
}

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Texel(const Image& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Bilinear filtering on premultiplied colour, returned straight.
Rgba Sample(const Image& t, float u, float v) {
    // Texel centres lie at half positions, hence the -0.5. With a width of 4 and u = 0.5, x is
    // 1.5, so texels 1 and 2 are mixed half and half. Texel clamps neighbours beyond the border to
    // the edge.
    float x = u * float(t.width) - 0.5f, y = v * float(t.height) - 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    Rgba c[4] = {Texel(t, x0, y0), Texel(t, x0 + 1, y0), Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1)};
    float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    Rgba out{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        out.r += c[i].r * c[i].a * w[i];
        out.g += c[i].g * c[i].a * w[i];
        out.b += c[i].b * c[i].a * w[i];
        out.a += c[i].a * w[i];
    }
    // Undoes the alpha weighting of the sum. Where alpha is almost zero the division is skipped,
    // as it would blow up.
    if (out.a > 1e-6f) out.r /= out.a, out.g /= out.a, out.b /= out.a;
    return out;
}

}  // namespace

Image SoftRaster::Render(DrawList& list, int width, int height, Color bg) const {
    list.Sort();
    std::vector<float> px(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        px[i * 3] = bg.r, px[i * 3 + 1] = bg.g, px[i * 3 + 2] = bg.b;

    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind != DrawCommand::Kind::Triangles) continue;
        // Handle 0 or one beyond the list leaves tex null, and the triangle is drawn with its
        // vertex colours alone.
        const Image* tex =
            (cmd.texture > 0 && cmd.texture <= textures_.size()) ? &textures_[cmd.texture - 1] : nullptr;
        int cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
        if (cmd.clip) {
            // Rounding outwards keeps partly covered border pixels, and limiting to the image
            // keeps the index into px within the buffer.
            cx0 = std::max(0, int(std::floor(cmd.clipX)));
            cy0 = std::max(0, int(std::floor(cmd.clipY)));
            cx1 = std::min(width, int(std::ceil(cmd.clipX + cmd.clipW)));
            cy1 = std::min(height, int(std::ceil(cmd.clipY + cmd.clipH)));
        }
        for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
            const Vertex& a = list.vertices[list.indices[i]];
            const Vertex& b = list.vertices[list.indices[i + 1]];
            const Vertex& c = list.vertices[list.indices[i + 2]];
            // Twice the signed area. Dividing by it makes the weights positive inside for either
            // winding. For a (0,0), b (4,0), c (0,4) it is 16, and the pixel centre (0.5, 0.5)
            // gets weights 0.75, 0.125 and 0.125.
            float area =
                (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
            if (std::fabs(area) < 1e-8f) continue;
            int x0 = std::max(cx0, int(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))));
            int x1 = std::min(cx1 - 1, int(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))));
            int y0 = std::max(cy0, int(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))));
            int y1 = std::min(cy1 - 1, int(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float sx = float(x) + 0.5f, sy = float(y) + 0.5f;
                    float w0 = ((b.pos.x - sx) * (c.pos.y - sy) - (b.pos.y - sy) * (c.pos.x - sx)) / area;
                    float w1 = ((c.pos.x - sx) * (a.pos.y - sy) - (c.pos.y - sy) * (a.pos.x - sx)) / area;
                    float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    Rgba col{a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                             a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                             a.color.b * w0 + b.color.b * w1 + c.color.b * w2,
                             a.color.a * w0 + b.color.a * w1 + c.color.a * w2};
                    if (tex) {
                        float u = a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2;
                        float v = a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2;
                        Rgba t = Sample(*tex, u, v);
                        col.r *= t.r, col.g *= t.g, col.b *= t.b, col.a *= t.a;
                    }
                    if (col.a <= 0) continue;
                    float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 3];
                    p[0] = p[0] * (1 - col.a) + col.r * col.a;
                    p[1] = p[1] * (1 - col.a) + col.g * col.a;
                    p[2] = p[2] * (1 - col.a) + col.b * col.a;
                }
        }
    }
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp comes first
        // because a value outside 0 to 1 would not fit a byte.
        for (int k = 0; k < 3; ++k)
            out.rgba[i * 4 + size_t(k)] = uint8_t(std::clamp(px[i * 3 + size_t(k)], 0.0f, 1.0f) * 255 + 0.5f);
        out.rgba[i * 4 + 3] = 255;
    }
    return out;
}

void SoftRaster::Present(const DrawList& list) {
    // Render sorts the list it is given, so the caller's const list is copied first.
    DrawList copy = list;
    last_ = Render(copy, width_, height_, Color(0.98f, 0.97f, 0.94f));
}

bool SoftRaster::WritePng(const Image& img, const std::string& path) {
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

}  // namespace zavrik::tools
