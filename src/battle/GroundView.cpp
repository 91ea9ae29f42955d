/*
 * Covers the screen with square ground tiles, working in pixels, and falls back to plain green
 * when the picture is not found.
 */
#include "battle/GroundView.h"

#include <algorithm>
#include <cmath>

#include "battle/GamePlayController.h"
#include "engine/Render.h"
#include "ui/UiSprites.h"

namespace zavrik {

void GroundView::Draw(DrawList& list, const Camera& camera) {
    auto* gc = world().Find<GamePlayController>();
    const Sprite* spr = gc ? world().Get<UiSprites>().Find(gc->scene.groundSprite) : nullptr;
    Vec2 s = camera.screenSize;
    // The lower limit keeps the tile size above zero, without which the loops below would not
    // advance.
    float scale = std::max(0.1f, std::fabs(gameObject()->transform().localScale().x));
    float tile = tileWorldSize * camera.PixelsPerUnit() * scale;
    // Tiles laid out from the screen's centre so the field shrinks toward it.
    float x0 = s.x / 2 - std::ceil(s.x / 2 / tile) * tile;
    // A tile corner always falls on the centre: height 1000 and tile 300 start at 500 - 2 * 300 =
    // -100, giving edges at 200, 500 and 800.
    float y0 = s.y / 2 - std::ceil(s.y / 2 / tile) * tile;
    for (float y = y0; y < s.y; y += tile)
        for (float x = x0; x < s.x; x += tile)
            list.AddQuad(0, -100000, spr, x, y, tile, tile, spr ? Color::White() : Color(0.55f, 0.78f, 0.4f));
}

}  // namespace zavrik
