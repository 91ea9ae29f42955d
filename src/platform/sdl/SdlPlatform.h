#pragma once
// The desktop (and future Android) front end: one SDL window with its renderer, sound, haptics and
// the event pump. The app's main loop drives it:
//
//     platform::RunOptions opts;                       // 540x960 portrait, vsync, 60 fps cap
//     std::string error;
//     auto sdl = SdlPlatform::Create(opts, &error);    // null (and `error`) when there is no display
//     world.platform() = sdl->Services();
//     sdl->SetPauseCallback([&](bool paused) { world.SendApplicationPause(paused); });
//     sdl->SetQuitCallback([&] { world.SendApplicationQuit(); });
//     DrawList list;
//     while (!sdl->QuitRequested()) {
//         float dt = sdl->BeginFrame(world.input());   // events -> pointer stream, real seconds;
//                                                      // waits here while in the background
//         world.Step(dt);                              // a post-update hook fills `list`
//         list.Sort();
//         sdl->EndFrame(list);                         // draws unless in the background, holds the cap
//         list.Clear();
//     }
//
// The play frame: a portrait game fills a portrait window; in a window at least as wide as high it
// draws into a centred portrait frame with bars at the sides (PlayFrame.h). Pointer positions and
// ScreenSize() are frame pixels (drawable pixels, on a high-DPI screen more than the window's size
// in points, counted from the frame's corner). Mouse (left button) and fingers share one pointer
// stream: the mouse is pointer 0, fingers take the lowest free id from 0 up. Touches that SDL also
// reports as mouse events are taken once, as touches. A press or finger that lands on a bar is not
// passed on (nor are its moves and release); one that started on the frame is followed off it.
//
// Background, as on a phone: minimising or hiding the window and SDL_APP_WILLENTERBACKGROUND /
// SDL_APP_DIDENTERBACKGROUND raise the pause callback with true (once, however many arrive);
// restoring or showing it and SDL_APP_DIDENTERFOREGROUND raise it with false. In between BeginFrame
// does not return (the world does not step and nothing is drawn) until the app is back or asked to
// quit, and the first frame after it is one nominal frame long, so the time away never enters game
// time; the sounds that were playing are held meanwhile and go on when it is back. Losing the focus
// pauses nothing: the window stays in view and the game runs; only pointers that were down are
// cancelled (as they are by a pause). Quitting (closing the window, SDL_QUIT,
// SDL_APP_TERMINATING) raises the quit callback once. These are handled in an SDL event filter, the
// moment SDL receives them, so the game can save before the OS stops the process; on Android the
// filter (and so the callback) runs on the OS's thread for the SDL_APP_* events, as SDL's Android
// notes describe.
//
// No display: when SDL can only start a video driver that shows nothing (offscreen, dummy), Create
// fails, unless the run only takes a screenshot (RunOptions::screenshotPath), which ends by itself.
// A display that is named (DISPLAY, WAYLAND_DISPLAY) but turns SDL away is tried a few times first.
//
// One SdlPlatform may exist at a time (SDL's event filter and video subsystem are process-wide).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "platform/detail/SoundFiles.h"
#include "platform/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace zavrik {

namespace platform {

struct RunOptions {
    int width = 540, height = 960;  // window size in points; shrunk to fit a smaller screen
    std::string title = "Zavrik";
    bool vsync = true;
    int fpsCap = 60;                // frames per second at most (0: only vsync limits)
    float maxDeltaTime = 0.25f;     // BeginFrame never reports a longer frame (after a stall)
    bool softwareRenderer = false;  // SDL's software renderer instead of the GPU one
    bool audio = true;              // false: a silent NullAudioDevice
    std::vector<std::string> soundFolders = detail::DefaultSoundFolders();
    SdlRendererOptions renderer;
    // When set, EndFrame writes a PNG of frame number `screenshotFrames` (1 = the first) to this path
    // and then requests quit (see ScreenshotWritten()).
    std::string screenshotPath;
    int screenshotFrames = 1;
};

// Whether SDL's video driver `videoDriver` (SDL_GetCurrentVideoDriver) puts a window on a screen.
bool ShowsAWindow(const std::string& videoDriver);

// The per-user data folder, SDL_GetPrefPath("Tovra", "Zavrik") (created when missing), without a
// trailing separator; empty, with an error line, when SDL cannot give one.
std::string DefaultDataFolder();

}  // namespace platform

class SdlPlatform {
  public:
    // Opens the window, renderer, sound device and haptics. Null when SDL's video cannot start, when
    // there is no display (outside a screenshot run) or no window or renderer can be made (`error`
    // says why), or when another SdlPlatform exists.
    static std::unique_ptr<SdlPlatform> Create(const platform::RunOptions& options,
                                               std::string* error = nullptr);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    SdlRenderer& renderer() { return *renderer_; }
    IAudioDevice& audio() { return *audio_; }
    IHaptics& haptics() { return *haptics_; }
    // Renderer, audio, haptics and URL opening for World::platform(); valid while this object lives.
    PlatformServices Services();

    // Called with true when the app goes to the background (minimised, hidden), false on return.
    void SetPauseCallback(std::function<void(bool paused)> cb) { onPause_ = std::move(cb); }
    // Called once when the app is asked to quit.
    void SetQuitCallback(std::function<void()> cb) { onQuit_ = std::move(cb); }
    // Called for the Escape key and Android's back button.
    void SetBackCallback(std::function<void()> cb) { onBack_ = std::move(cb); }
    // Text or a file dropped on the window (a link dragged from a browser arrives as either).
    void SetDropCallback(std::function<void(const std::string& text)> cb) { onDrop_ = std::move(cb); }

    // Handles pending events (pointer events go to `input`), waits while in the background, and
    // returns the real seconds since the previous call (1/60 on the first and the first after the
    // background), at most RunOptions::maxDeltaTime.
    float BeginFrame(Input& input);
    // Only the event handling of BeginFrame.
    void PumpEvents(Input& input);
    // Draws `list` (sorted) unless in the background, counts the frame, takes the requested
    // screenshot, then waits as long as the frame cap asks.
    void EndFrame(const DrawList& list);

    bool QuitRequested() const { return quit_; }
    // Asks the loop to end, raising the quit callback if it has not been raised.
    void RequestQuit();
    bool IsPaused() const { return paused_; }
    // Minimised, hidden or in the background: BeginFrame waits and frames are not drawn.
    bool InBackground() const { return minimized_ || background_; }

    // The play frame's size in pixels.
    Vec2 ScreenSize() const { return renderer_->ScreenSize(); }
    // Writes the last frame given to EndFrame to `path` as PNG.
    bool Screenshot(const std::string& path) { return renderer_->Screenshot(path); }
    // After a RunOptions::screenshotPath run: whether the file was written.
    bool ScreenshotWritten() const { return screenshotWritten_; }
    // Frames passed to EndFrame, and those of them actually drawn.
    int FrameCount() const { return frames_; }
    int DrawnFrameCount() const { return drawnFrames_; }

    SDL_Window* window() const { return window_; }

  private:
    explicit SdlPlatform(const platform::RunOptions& options);
    static int EventFilter(void* self, SDL_Event* e);
    void OnLifecycleEvent(const SDL_Event& e);
    void SetPaused(bool paused);
    void WaitWhileInBackground(Input& input);
    void CancelPointers(Input& input);
    Vec2 WindowToDrawable(float x, float y) const;
    // Drawable pixels to frame pixels; none for a point on a bar when `onFrameOnly`.
    std::optional<Vec2> ToFrame(Vec2 drawable, bool onFrameOnly) const;
    int FingerSlot(int64_t fingerId, bool create);

    platform::RunOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<IAudioDevice> audio_;
    std::unique_ptr<IHaptics> haptics_;

    std::function<void(bool)> onPause_;
    std::function<void()> onQuit_, onBack_;
    std::function<void(const std::string&)> onDrop_;
    std::atomic<bool> paused_{false}, minimized_{false}, background_{false}, quit_{false};
    std::atomic<bool> quitRaised_{false}, cancelPointers_{false};
    std::atomic<bool> wentAway_{false};  // paused since the last BeginFrame
    uint32_t windowId_ = 0;

    bool mouseDown_ = false;
    std::vector<int64_t> fingers_;  // SDL finger id by pointer id; -1 for a free slot

    uint64_t lastBegin_ = 0, nextFrame_ = 0;
    int frames_ = 0, drawnFrames_ = 0;
    bool screenshotWritten_ = false;
};

}  // namespace zavrik
