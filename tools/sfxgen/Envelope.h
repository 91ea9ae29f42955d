#pragma once
// Attack-decay-sustain-release amplitude envelope, evaluated as a function of time.

namespace zavrik::sfx {

struct EnvelopeShape {
    double attack = 0.005;  // s, linear rise from 0 to 1
    double decay = 0.1;     // s to fall (exponentially) most of the way to the sustain level
    double sustain =
        1.0;  // 0..1; 0 makes a percussive note: it ignores the gate and ends after attack + decay
    double release = 0.1;  // s to fade out after the gate closes
};

class Envelope {
  public:
    // gate: how long the note is held, in seconds.
    Envelope(const EnvelopeShape& shape, double gate);

    // Level 0..1 at t seconds after note start; exactly 0 from Length() on.
    double At(double t) const;

    // Seconds until the envelope reaches silence.
    double Length() const { return end_; }

  private:
    double Held(double t) const;

    EnvelopeShape shape_;
    double releaseAt_;
    double end_;
};

}  // namespace zavrik::sfx
