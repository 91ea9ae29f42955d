#pragma once
// A small stereo room (parallel damped combs into series all-passes). Mono in, wet stereo out.

#include <cstddef>
#include <vector>

namespace zavrik::sfx {

class Reverb {
  public:
    // room: 0..1 (tail length), damping: 0..1 (how fast highs die), width: 0..1 stereo spread.
    Reverb(double sampleRate, double room, double damping, double width);

    // Feeds one sample; writes the wet left and right outputs.
    void Process(double in, double& left, double& right);

  private:
    struct Comb {
        std::vector<float> buffer;
        size_t at = 0;
        float store = 0;
        float Process(float in, float feedback, float damp);
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t at = 0;
        float Process(float in);
    };

    std::vector<Comb> combsL_, combsR_;
    std::vector<AllPass> passesL_, passesR_;
    float feedback_;
    float damp_;
    float wet1_, wet2_;
};

}  // namespace zavrik::sfx
