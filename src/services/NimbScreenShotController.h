#pragma once
// Pictures of the game's own screen: the camera's view drawn once more off screen and read back as
// an opaque image, a rectangle of it, and a bilinear resize. Rectangles are in screen pixels from the
// top-left corner. A renderer that draws no pixels (headless) gives no picture.

#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Texture2D.h"

namespace zavrik {

class NimbScreenShotController : public Behaviour {
  public:
    // The controller of the current world, or null.
    static NimbScreenShotController* Instance();

    // The camera whose view is taken (the world's own when null).
    Camera* camTakePicture = nullptr;

    // The whole view of `camera` (its size in pixels).
    std::optional<Texture2D> TakePicture(Camera* camera);
    // The part of it from (startX, startY), sizeX by sizeY pixels; none when the rectangle does not lie
    // wholly inside the picture.
    std::optional<Texture2D> TakePicture(Camera* camera, int startX, int startY, int sizeX, int sizeY);
    // `source` resampled bilinearly to width x height; none for an invalid image or size.
    static std::optional<Texture2D> ScaleTexture(const Texture2D& source, int width, int height);
    // The rectangle of `source`, or none when it does not lie wholly inside.
    static std::optional<Texture2D> Crop(const Texture2D& source, int x, int y, int width, int height);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool duplicate_ = false;
};

}  // namespace zavrik
