#pragma once
// What a game session runs on. The window and headless runs share one boot and one frame loop and
// differ only in the platform they hand to the session.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace zavrik {

struct AppOptions;

class AppPlatform {
  public:
    virtual ~AppPlatform() = default;

    // The renderer, sound and haptics the world uses; they live as long as the platform.
    virtual PlatformServices Services() = 0;
    // Drawable size in pixels.
    virtual Vec2 ScreenSize() const = 0;
    // Ties the platform's application events to the world: pause and resume, and quit (which the
    // session sends once through `quit`).
    virtual void Connect(World& /*world*/, std::function<void()> /*quit*/) {}
    // Begins the next frame: queues pointer input into `input` and returns the frame's real seconds;
    // none when the run is over.
    virtual std::optional<float> BeginFrame(Input& input) = 0;
    // Shows the frame's sorted draw list.
    virtual void EndFrame(const DrawList& list) = 0;
    // Called once after the last frame, before the world goes; false with `error` when what the run
    // was asked for (a screenshot) did not happen.
    virtual bool Finish(std::string& /*error*/) { return true; }
};

// A run without a window: a fixed 1/60 s step for the options' frames or seconds, no sound.
std::unique_ptr<AppPlatform> MakeHeadlessPlatform(const AppOptions& options);
// The SDL window; null with `error` when it cannot be opened (no display).
std::unique_ptr<AppPlatform> MakeWindowPlatform(const AppOptions& options, const Resources& resources,
                                                std::string& error);

}  // namespace zavrik
