#pragma once
// What the game expects of a sound backend. The SDL backend plays through SDL2_mixer; tests use a
// recording device that remembers what was played.

#include <cstdint>
#include <memory>
#include <string>

namespace zavrik {

// A loaded clip; 0 means none.
using ClipHandle = uint32_t;

// One voice: plays one clip at a time.
class IAudioSource {
  public:
    virtual ~IAudioSource() = default;
    virtual void SetClip(ClipHandle clip) = 0;
    virtual ClipHandle GetClip() const = 0;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual float GetVolume() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual void SetSpatialBlend(float blend) = 0;  // 0 flat .. 1 fully 3D
    virtual void SetEnabled(bool enabled) = 0;      // a disabled source is silent
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

class IAudioDevice {
  public:
    virtual ~IAudioDevice() = default;
    // Loads a clip by resource path ("Sounds/sfx_win"); 0 when there is none (nothing is logged).
    virtual ClipHandle LoadClip(const std::string& resourcePath) = 0;
    // Length of the clip in seconds (0 for none).
    virtual float ClipLength(ClipHandle clip) const = 0;
    virtual std::unique_ptr<IAudioSource> CreateSource() = 0;
    // Called once per frame with real elapsed seconds (devices that simulate playback use it).
    virtual void Update(float /*unscaledDeltaTime*/) {}
    // While the app is away (minimised, hidden, in the background) nothing is heard; what was
    // playing goes on from where it stood when the app comes back.
    virtual void SetPaused(bool /*paused*/) {}
};

// Vibration.
class IHaptics {
  public:
    virtual ~IHaptics() = default;
    virtual bool IsSupported() const = 0;
    // A constant pulse: amplitude and frequency 0..1, duration in seconds.
    virtual void Pulse(float amplitude, float frequency, float durationSeconds) = 0;
};

}  // namespace zavrik
