#include "engine/Render.h"

#include <algorithm>

namespace zavrik {

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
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

void DrawList::AddText(int32_t layer, float depth, TextRun run) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.layer = layer;
    c.depth = depth;
    c.sequence = sequence_++;
    c.textIndex = static_cast<int32_t>(texts.size());
    texts.push_back(std::move(run));
    commands.push_back(c);
}

void DrawList::Sort() {
    std::stable_sort(commands.begin(), commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.sequence < b.sequence;
    });
}

}  // namespace zavrik
