#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Log.h"
#include "platform/headless/NullAudioDevice.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlHaptics.h"

namespace zavrik {

namespace {
std::atomic<SdlPlatform*> gInstance{nullptr};

// The environment names a display and leaves the choice of video driver to SDL.
bool DisplayNamed() {
    auto set = [](const char* v) { return v && *v; };
    return !set(SDL_getenv("SDL_VIDEODRIVER")) &&
           (set(SDL_getenv("DISPLAY")) || set(SDL_getenv("WAYLAND_DISPLAY")));
}
}  // namespace

bool platform::ShowsAWindow(const std::string& videoDriver) {
    return videoDriver != "offscreen" && videoDriver != "dummy";
}

std::string platform::DefaultDataFolder() {
    char* p = SDL_GetPrefPath("Tovra", "Zavrik");
    if (!p) {
        log::Error("No per-user data folder: {}", SDL_GetError());
        return {};
    }
    std::string s(p);
    SDL_free(p);
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    return s;
}

SdlPlatform::SdlPlatform(const platform::RunOptions& options) : options_(options) {}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const platform::RunOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<SdlPlatform> {
        log::Error("The window cannot be opened: {}", why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    SdlPlatform* expected = nullptr;
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(options));
    // The destructor of an instance that did not register leaves SDL alone.
    if (!gInstance.compare_exchange_strong(expected, p.get())) return fail("another SdlPlatform is open");

    // Touches arrive as touches only, never also as mouse events (and the mouse never as touches).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Drawing in software: present the window surface directly instead of through a GL context
    // (which would load the whole GL driver for nothing: about 80 MB with Mesa).
    if (options.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(kSubsystems) != 0)
            return fail(std::string("SDL video cannot start: ") + SDL_GetError());
        const char* name = SDL_GetCurrentVideoDriver();
        std::string driver = name ? name : "";
        if (platform::ShowsAWindow(driver)) break;
        // A display is named but SDL did not reach it: an X server busy accepting connections
        // turns some away (EAGAIN). Try again a few times before taking it as no display.
        if (DisplayNamed() && attempt < 5) {
            SDL_QuitSubSystem(kSubsystems);
            SDL_Delay(20 * attempt);
            continue;
        }
        // Without a display SDL falls back to a driver that shows nothing; a game nobody can see
        // would run for ever. Only a screenshot run, which ends by itself, may draw there.
        if (!options.screenshotPath.empty()) break;
        return fail("no display (SDL's video driver \"" + driver + "\" shows no window)");
    }

    int w = std::max(1, options.width), h = std::max(1, options.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        // Keep the aspect on a screen smaller than the window.
        float fit = std::min(
            {1.0f, usable.w * 0.95f / static_cast<float>(w), usable.h * 0.95f / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(std::lround(w * fit)));
        h = std::max(1, static_cast<int>(std::lround(h * fit)));
    }
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) return fail(std::string("no window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(p->window_, 180, 320);
    p->windowId_ = SDL_GetWindowID(p->window_);

    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!options.softwareRenderer)
        p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!p->sdlRenderer_) {
        if (!options.softwareRenderer) log::Warn("No GPU renderer ({}); drawing in software", SDL_GetError());
        p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!p->sdlRenderer_) return fail(std::string("no renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(p->sdlRenderer_, &info) == 0) {
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(p->sdlRenderer_, &dw, &dh);
        log::Info("Window {}x{} points, {}x{} pixels, renderer {}", w, h, dw, dh, info.name);
    }
    p->renderer_ = std::make_unique<SdlRenderer>(p->sdlRenderer_, options.renderer);

    if (options.audio)
        p->audio_ = std::make_unique<SdlAudioDevice>(options.soundFolders);
    else
        p->audio_ = std::make_unique<NullAudioDevice>(options.soundFolders);
    p->haptics_ = std::make_unique<SdlHaptics>();

    SDL_SetEventFilter(&SdlPlatform::EventFilter, p.get());
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (gInstance.load() != this) return;
    SDL_SetEventFilter(nullptr, nullptr);
    haptics_.reset();
    audio_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    gInstance = nullptr;
}

PlatformServices SdlPlatform::Services() {
    PlatformServices s;
    s.renderer = renderer_.get();
    s.audio = audio_.get();
    s.haptics = haptics_.get();
    s.openUrl = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) log::Warn("Cannot open {}: {}", url, SDL_GetError());
    };
    return s;
}

int SdlPlatform::EventFilter(void* self, SDL_Event* e) {
    static_cast<SdlPlatform*>(self)->OnLifecycleEvent(*e);
    return 1;  // keep every event in the queue; the pump ignores the ones handled here
}

void SdlPlatform::OnLifecycleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            if (!minimized_) SetPaused(false);
            break;
        case SDL_APP_LOWMEMORY:
            log::Warn("The system is low on memory");
            break;
        case SDL_APP_TERMINATING:
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId_) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    if (!background_) SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The game stays in view and keeps running; only a press that another window
                    // may now take the release of is given up.
                    cancelPointers_ = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlPlatform::SetPaused(bool paused) {
    if (paused_.exchange(paused) == paused) return;
    if (paused) {
        cancelPointers_ = true;
        wentAway_ = true;
    }
    // The sounds already playing would go on while the game stands still.
    if (audio_) audio_->SetPaused(paused);
    if (onPause_) onPause_(paused);
}

void SdlPlatform::RequestQuit() {
    quit_ = true;
    if (quitRaised_.exchange(true)) return;
    if (onQuit_) onQuit_();
}

Vec2 SdlPlatform::WindowToDrawable(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &dw, &dh);
    float sx = ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 && dh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return {x * sx, y * sy};
}

std::optional<Vec2> SdlPlatform::ToFrame(Vec2 drawable, bool onFrameOnly) const {
    PlayFrame f = renderer_->Frame();
    if (onFrameOnly && !f.Contains(drawable)) return std::nullopt;
    return f.ToFrame(drawable);
}

int SdlPlatform::FingerSlot(int64_t fingerId, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == fingerId) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size() - 1);
}

void SdlPlatform::CancelPointers(Input& input) {
    using T = PointerEvent::Type;
    if (mouseDown_) input.Push({T::Cancel, 0, input.PointerPosition()});
    mouseDown_ = false;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] != -1) input.Push({T::Cancel, static_cast<int>(i), input.PointerPosition()});
    fingers_.clear();
}

void SdlPlatform::PumpEvents(Input& input) {
    using T = PointerEvent::Type;
    if (cancelPointers_.exchange(false)) CancelPointers(input);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                auto p = ToFrame(
                    WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), true);
                if (!p) break;  // a press on a bar beside the frame touches nothing
                mouseDown_ = true;
                input.Push({T::Down, 0, *p});
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                    break;
                mouseDown_ = false;
                input.Push({T::Up, 0,
                            *ToFrame(WindowToDrawable(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)),
                                     false)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.Push({T::Move, 0,
                            *ToFrame(WindowToDrawable(static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y)),
                                     false)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window.
                int dw = 0, dh = 0;
                SDL_GetRendererOutputSize(sdlRenderer_, &dw, &dh);
                auto pos =
                    ToFrame({e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)},
                            e.type == SDL_FINGERDOWN);
                if (!pos) break;  // a finger put down on a bar is never seen
                int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;  // motion or lift of a finger we never saw go down
                T type = e.type == SDL_FINGERDOWN ? T::Down : e.type == SDL_FINGERUP ? T::Up : T::Move;
                input.Push({type, slot, *pos});
                if (type == T::Up) {
                    fingers_[static_cast<size_t>(slot)] = -1;
                    while (!fingers_.empty() && fingers_.back() == -1) fingers_.pop_back();
                }
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && onBack_)
                    onBack_();
                break;
            case SDL_RENDER_DEVICE_RESET:
                renderer_->ReloadTextures();
                break;
            case SDL_DROPTEXT:
            case SDL_DROPFILE:
                if (e.drop.file) {
                    if (onDrop_) onDrop_(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            default:
                break;
        }
    }
    if (cancelPointers_.exchange(false)) CancelPointers(input);
}

void SdlPlatform::WaitWhileInBackground(Input& input) {
    // A screenshot run must end by itself, so it never waits.
    if (!options_.screenshotPath.empty()) return;
    while (InBackground() && !quit_) {
        // Sleeps until SDL has an event (the filter sees it as it is queued), then drains the queue.
        SDL_WaitEventTimeout(nullptr, 200);
        PumpEvents(input);
    }
}

float SdlPlatform::BeginFrame(Input& input) {
    PumpEvents(input);
    WaitWhileInBackground(input);
    uint64_t now = SDL_GetPerformanceCounter();
    // The first frame, and the first after the background, are one nominal frame long: the time
    // away is not game time (timers that read the wall clock account for it themselves).
    bool fresh = lastBegin_ == 0 || wentAway_.exchange(false);
    float dt = fresh ? 1.0f / 60.0f
                     : static_cast<float>(static_cast<double>(now - lastBegin_) /
                                          static_cast<double>(SDL_GetPerformanceFrequency()));
    lastBegin_ = now;
    return std::clamp(dt, 0.0f, options_.maxDeltaTime);
}

void SdlPlatform::EndFrame(const DrawList& list) {
    bool visible = !InBackground();
    renderer_->SetSuspended(!visible);
    renderer_->Present(list);
    ++frames_;
    if (visible) ++drawnFrames_;
    if (!options_.screenshotPath.empty() && frames_ == std::max(1, options_.screenshotFrames)) {
        screenshotWritten_ = renderer_->Screenshot(options_.screenshotPath);
        if (screenshotWritten_) log::Info("Screenshot written to {}", options_.screenshotPath);
        RequestQuit();
    }

    int fps = options_.fpsCap;
    if (fps <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    // Deadlines step by whole periods so the rate holds on average; after a long frame start over.
    if (nextFrame_ == 0 || now > nextFrame_ + period) nextFrame_ = now;
    nextFrame_ += period;
    if (now < nextFrame_) {
        auto ms = static_cast<Uint32>((nextFrame_ - now) * 1000 / freq);
        if (ms > 0) SDL_Delay(ms);
    }
}

}  // namespace zavrik
