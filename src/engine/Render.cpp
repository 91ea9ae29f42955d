#include "engine/Render.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zavrik {

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    // Text i of the next frame gets the memory of text i of this one.
    if (spare_.items.size() < texts.size()) spare_.items.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) spare_.items[i] = std::move(texts[i].text);
    texts.clear();
    commands.clear();
    sequence_ = 0;
}

void DrawList::AddTriangles(int32_t layer, float depth, TextureHandle tex, const Vertex* verts,
                            size_t vertCount, const uint32_t* idx, size_t indexCount) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertCount);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Triangles;
    c.layer = layer;
    c.depth = depth;
    c.sequence = sequence_++;
    c.texture = tex;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    c.indexCount = static_cast<uint32_t>(indexCount);
    for (size_t i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
    commands.push_back(c);
}

void DrawList::AddQuad(int32_t layer, float depth, const Sprite* s, float x, float y, float w, float h,
                       Color col) {
    float u0 = s ? s->u0 : 0, v0 = s ? s->v0 : 0, u1 = s ? s->u1 : 1, v1 = s ? s->v1 : 1;
    Vertex v[4] = {{{x, y}, {u0, v0}, col},
                   {{x + w, y}, {u1, v0}, col},
                   {{x + w, y + h}, {u1, v1}, col},
                   {{x, y + h}, {u0, v1}, col}};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(layer, depth, s ? s->DrawTexture() : 0, v, 4, idx, 6);
}

void DrawList::AddTextCommand(int32_t layer, float depth) {
    DrawCommand& c = commands.emplace_back();
    c.kind = DrawCommand::Kind::Text;
    c.layer = layer;
    c.depth = depth;
    c.sequence = sequence_++;
    c.textIndex = static_cast<int32_t>(texts.size());
}

void DrawList::AddText(int32_t layer, float depth, const TextRun& run) {
    // A run of this very list would move under us when the list grows: copy it first.
    std::less<const TextRun*> before;
    if (!texts.empty() && !before(&run, texts.data()) && before(&run, texts.data() + texts.size())) {
        AddText(layer, depth, TextRun(run));
        return;
    }
    AddTextCommand(layer, depth);
    const size_t i = texts.size();
    TextRun& t = texts.emplace_back();
    if (i < spare_.items.size()) t.text = std::move(spare_.items[i]);
    t = run;  // the string is assigned into the spare one's memory
}

void DrawList::AddText(int32_t layer, float depth, TextRun&& run) {
    AddTextCommand(layer, depth);
    texts.push_back(std::move(run));
}

namespace {
// Numbers in their order, NaN after all of them (and tied with itself), so the order is total.
bool DepthBefore(float a, float b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}
}  // namespace

void DrawList::Sort() {
    // Sequences are unique within a list, so this order is total and an in-place sort gives exactly
    // the order a stable one would (without its temporary buffer).
    std::sort(commands.begin(), commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (DepthBefore(a.depth, b.depth)) return true;
        if (DepthBefore(b.depth, a.depth)) return false;
        return a.sequence < b.sequence;
    });
}

}  // namespace zavrik
