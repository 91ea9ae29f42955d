#pragma once
// Ping-pong delay: echoes alternate between the left and right channel and darken as they repeat.

#include <cstddef>
#include <vector>

namespace zavrik::sfx {

class Echo {
  public:
    // delaySeconds > 0; feedback 0..0.95; tone: low-pass cutoff (Hz) inside the feedback loop.
    Echo(double sampleRate, double delaySeconds, double feedback, double tone);

    // Feeds one mono sample; writes the wet left and right outputs.
    void Process(double in, double& left, double& right);

  private:
    std::vector<float> left_, right_;
    size_t at_ = 0;
    double feedback_;
    double coef_;
    double lowL_ = 0, lowR_ = 0;
};

}  // namespace zavrik::sfx
