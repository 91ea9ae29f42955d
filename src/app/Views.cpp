/*
 * Fills the whole screen with a pale quad, then has the gallery draw itself at the screen's size.
 */
#include "app/Views.h"

#include "engine/Render.h"

namespace zavrik {

void GalleryView::Draw(DrawList& list, const Camera& camera) {
    list.AddQuad(0, -1000, nullptr, 0, 0, camera.screenSize.x, camera.screenSize.y,
                 Color(0.93f, 0.96f, 0.9f));
    gallery_.Draw(list, camera.screenSize, 0);
}

}  // namespace zavrik
