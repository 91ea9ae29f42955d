/*
 * Adapts the SDL window to the interface the app runs on. MakeWindowPlatform turns the app's
 * options into run options and creates the window; Connect then ties its pause, quit, back and
 * drop callbacks to the world. Frames run between BeginFrame and EndFrame until a quit is
 * requested, and Finish reports whether a wanted screenshot was written.
 */
#include "app/App.h"
#include "app/AppPlatform.h"
#include "platform/LeakChecks.h"
#include "platform/sdl/SdlPlatform.h"
#include "services/NimbDeepLinkManager.h"

namespace zavrik {
namespace {

class WindowPlatform final : public AppPlatform {
  public:
    WindowPlatform(std::unique_ptr<SdlPlatform> sdl, bool screenshot)
        : sdl_(std::move(sdl)), screenshot_(screenshot) {}
    ~WindowPlatform() override {
        // Keep the GL and sound drivers mapped so the leak check can name what they hold.
        platform::PinLoadedLibraries();
    }

    PlatformServices Services() override { return sdl_->Services(); }
    Vec2 ScreenSize() const override { return sdl_->ScreenSize(); }
    // The callbacks hold the world by reference, so it must still exist whenever one of them
    // fires.
    void Connect(World& world, std::function<void()> quit) override {
        sdl_->SetPauseCallback([&world](bool paused) { world.SendApplicationPause(paused); });
        sdl_->SetQuitCallback(std::move(quit));
        sdl_->SetBackCallback([this] { sdl_->RequestQuit(); });
        sdl_->SetDropCallback([&world](const std::string& text) {
            // Dropped text is ignored while the world has no link manager.
            if (auto* links = world.Find<NimbDeepLinkManager>()) links->OnDeepLinkActivated(text);
        });
    }
    std::optional<float> BeginFrame(Input& input) override {
        // An empty result means quit; otherwise the value is what the SDL side returns for the
        // frame.
        if (sdl_->QuitRequested()) return std::nullopt;
        return sdl_->BeginFrame(input);
    }
    void EndFrame(const DrawList& list) override { sdl_->EndFrame(list); }
    bool Finish(std::string& error) override {
        if (screenshot_ && !sdl_->ScreenshotWritten()) {
            error = "The screenshot could not be written";
            return false;
        }
        return true;
    }

  private:
    std::unique_ptr<SdlPlatform> sdl_;
    bool screenshot_;
};

}  // namespace

std::unique_ptr<AppPlatform> MakeWindowPlatform(const AppOptions& o, const Resources& resources,
                                                std::string& error) {
    platform::RunOptions ro;
    ro.softwareRenderer = o.softwareRenderer;
    ro.width = o.width;
    ro.height = o.height;
    ro.audio = !o.mute;
    ro.soundFolders = detail::SoundFolders(resources);
    if (!o.screenshot.empty()) {
        ro.screenshotPath = o.screenshot;
        // Without a frame count the screenshot is set to one frame; with frames 120 it is set to
        // 120.
        ro.screenshotFrames = o.frames > 0 ? int(o.frames) : 1;
    }
    auto sdl = SdlPlatform::Create(ro, &error);
    // Create was handed `error`, so the caller gets the reason from there.
    if (!sdl) return nullptr;
    return std::make_unique<WindowPlatform>(std::move(sdl), !o.screenshot.empty());
}

}  // namespace zavrik
