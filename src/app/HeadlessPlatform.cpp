/*
 * Runs the game without a window for a fixed number of frames, each worth 1/60 s however long it
 * really took. The frame count is settled when the platform is made, and the frames' draw lists go
 * to the headless renderer.
 */
#include <cmath>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/NullAudioDevice.h"
#include "platform/headless/NullHaptics.h"

namespace zavrik {
namespace {

class HeadlessPlatform final : public AppPlatform {
  public:
    explicit HeadlessPlatform(int64_t frames) : frames_(frames) {}

    PlatformServices Services() override {
        PlatformServices s;
        s.renderer = &renderer_;
        s.audio = &audio_;
        s.haptics = &haptics_;
        return s;
    }
    Vec2 ScreenSize() const override { return renderer_.ScreenSize(); }
    std::optional<float> BeginFrame(Input&) override {
        // A count of zero or less ends the run before its first frame.
        if (done_ >= frames_) return std::nullopt;
        ++done_;
        return 1.0f / 60.0f;
    }
    void EndFrame(const DrawList& list) override { renderer_.Present(list); }

  private:
    HeadlessRenderer renderer_;
    NullAudioDevice audio_;
    NullHaptics haptics_;
    int64_t frames_;
    int64_t done_ = 0;
};

}  // namespace

std::unique_ptr<AppPlatform> MakeHeadlessPlatform(const AppOptions& o) {
    // A frame count of 0 or more wins over the seconds, which are otherwise rounded to whole
    // frames: 0.11 s is 6.6 frames and gives 7.
    int64_t frames = o.frames >= 0 ? o.frames : static_cast<int64_t>(std::llround(o.seconds * 60.0));
    return std::make_unique<HeadlessPlatform>(frames);
}

}  // namespace zavrik
