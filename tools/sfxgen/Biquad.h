#pragma once
// Second-order IIR filter (low-pass, high-pass, band-pass) with retunable cutoff.

namespace zavrik::sfx {

enum class FilterType { LowPass, HighPass, BandPass };

class Biquad {
  public:
    Biquad(FilterType type, double cutoff, double q, double sampleRate);

    // Retunes without clearing the filter's memory (for sweeps). cutoff is clamped to 10 Hz..0.45 fs.
    void Tune(double cutoff, double q);

    double Process(double x);

  private:
    FilterType type_;
    double sampleRate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

}  // namespace zavrik::sfx
