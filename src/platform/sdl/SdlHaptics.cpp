/*
 * Drives the first haptic device with short pulses. The constructor settles on one mode, and a
 * failure on the way leaves it at None, which turns Pulse into a no-op. In constant mode a single
 * effect is created up front and rewritten for each pulse; the destructor releases effect, device
 * and subsystem in that order.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace zavrik {

SdlHaptics::SdlHaptics() {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            log::Info("No haptics: {}", SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    if (SDL_NumHaptics() <= 0) return;
    device_ = SDL_HapticOpen(0);
    if (!device_) {
        log::Info("Haptic device cannot be opened: {}", SDL_GetError());
        return;
    }
    unsigned int caps = SDL_HapticQuery(device_);
    if (caps & SDL_HAPTIC_CONSTANT) {
        // The length and level here only serve to create the effect; Pulse overwrites both before
        // running it.
        SDL_HapticEffect e{};
        e.type = SDL_HAPTIC_CONSTANT;
        e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        e.constant.direction.dir[0] = 1;
        e.constant.length = 30;
        e.constant.level = 0x2000;
        effect_ = SDL_HapticNewEffect(device_, &e);
        if (effect_ >= 0) mode_ = Mode::Constant;
    }
    // Also reached when the device lists constant effects but creating one failed.
    if (mode_ == Mode::None && SDL_HapticRumbleSupported(device_) == SDL_TRUE &&
        SDL_HapticRumbleInit(device_) == 0)
        mode_ = Mode::Rumble;
    if (mode_ == Mode::None)
        log::Info("Haptic device {} has neither a constant effect nor rumble",
                  SDL_HapticName(0) ? SDL_HapticName(0) : "?");
}

SdlHaptics::~SdlHaptics() {
    if (device_) {
        if (effect_ >= 0) SDL_HapticDestroyEffect(device_, effect_);
        SDL_HapticClose(device_);
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Pulse(float amplitude, float, float durationSeconds) {
    if (mode_ == Mode::None) return;
    // NaN fails both comparisons and so counts as nothing.
    if (!(amplitude > 0) || !(durationSeconds > 0)) return;
    float a = std::min(amplitude, 1.0f);
    // Capped at 10 seconds before scaling, so even an infinite duration stays in range for lround.
    // 0.25 s gives 250 ms, and 0.0002 s rounds to 0 and is raised to 1.
    auto ms =
        static_cast<Uint32>(std::clamp(std::lround(std::min(durationSeconds, 10.0f) * 1000.0f), 1L, 10000L));
    if (mode_ == Mode::Constant) {
        SDL_HapticEffect e{};
        e.type = SDL_HAPTIC_CONSTANT;
        e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        e.constant.direction.dir[0] = 1;
        e.constant.length = ms;
        // Full strength maps to 32767, the largest Sint16; 0.5 gives 16384.
        e.constant.level = static_cast<Sint16>(std::lround(a * 32767.0f));
        if (SDL_HapticUpdateEffect(device_, effect_, &e) != 0 ||
            SDL_HapticRunEffect(device_, effect_, 1) != 0)
            log::Debug("Haptic pulse failed: {}", SDL_GetError());
    } else {
        if (SDL_HapticRumblePlay(device_, a, ms) != 0) log::Debug("Haptic rumble failed: {}", SDL_GetError());
    }
}

}  // namespace zavrik
