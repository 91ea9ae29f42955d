#pragma once
// Renders a clip recipe into finished 16-bit audio: effects as mono one-shots that start and end on
// silence, music as stereo loops whose end flows into their start.

#include <vector>

#include "sfxgen/Recipe.h"
#include "sfxgen/Wav.h"

namespace zavrik::sfx {

constexpr int kSampleRate = 44100;

// Mono mix of an effect before mastering: every event, plus the room, until all has died away.
std::vector<float> MixEffect(const EffectRecipe& effect, int sampleRate);

// Stereo (interleaved) mix of exactly one pass of a loop before mastering. Notes and echoes that ring
// past the end are wrapped onto the start, as they would sound when the loop repeats.
std::vector<float> MixMusic(const MusicRecipe& music, int sampleRate);

// The finished clip. Throws RecipeError for a recipe that renders silence.
PcmClip RenderClip(const ClipRecipe& clip, int sampleRate = kSampleRate);

}  // namespace zavrik::sfx
