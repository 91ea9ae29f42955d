#pragma once
// The shared seedable random generator. Real ranges include both ends; integer ranges exclude the
// upper end (Range(0, 3) gives 0, 1 or 2).

#include <cstdint>
#include <random>

namespace zavrik {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed) : gen_(seed) {}

    void Seed(uint64_t seed) { gen_.seed(seed); }

    // Uniform float in [min, max], both ends included. Swapped bounds are accepted.
    float Range(float min, float max);
    // Uniform int in [min, max); returns min when max <= min.
    int32_t Range(int32_t min, int32_t max);
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform double in [0, 1).
    double NextDouble();
    // Non-negative int in [0, INT32_MAX).
    int32_t Next();
    // Uniform int in [0, max); 0 when max <= 0.
    int32_t Next(int32_t max) { return Range(0, max); }

    std::mt19937_64& Engine() { return gen_; }

  private:
    std::mt19937_64 gen_;
};

}  // namespace zavrik
