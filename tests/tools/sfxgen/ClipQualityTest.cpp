// Every shipped clip, rendered from the shipped recipes and read back from its WAV bytes, checked for
// the things a listener would notice: clipping, wrong loudness, DC, clicks at the ends, a bump at the
// loop seam, and a length that does not suit its use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "sfxgen/Recipe.h"
#include "sfxgen/Renderer.h"
#include "sfxgen/Wav.h"

namespace zavrik::sfx {
namespace {

// Every clip the game asks for by name.
const std::vector<std::string> kEffects = {
    "sfx_buttonclick", "sfx_reward",      "sfx_win",      "sfx_lose",           "sfx_dino",
    "sfx_dinoup",      "sfx_attackenemy", "sfx_attackme", "sfx_explosion_boom", "sfx_coinEat",
    "sfx_coinCollect", "sfx_spining",     "done",         "buttonclick_1",
};
const std::vector<std::string> kLoops = {"bgm_menu", "bgm_gameplay"};

std::vector<std::string> AllClips() {
    std::vector<std::string> all = kEffects;
    all.insert(all.end(), kLoops.begin(), kLoops.end());
    return all;
}

const RecipeBook& Book() {
    static const RecipeBook book = LoadRecipes(std::string(ZAVRIK_ASSET_DIR) + "/sounds/recipes.json");
    return book;
}

// Rendered once per test run, then decoded from the encoded file bytes, as the game would load it.
const PcmClip& Rendered(const std::string& name) {
    static std::map<std::string, PcmClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const ClipRecipe* recipe = Book().Find(name);
        if (!recipe) throw std::runtime_error("no recipe for " + name);
        it = cache.emplace(name, DecodeWav(EncodeWav(RenderClip(*recipe)))).first;
    }
    return it->second;
}

double Dbfs(double v) {
    return 20.0 * std::log10(std::max(v, 1e-12));
}

std::vector<double> Channel(const PcmClip& clip, int c) {
    std::vector<double> out(clip.Frames());
    for (size_t f = 0; f < out.size(); ++f) out[f] = clip.samples[f * clip.channels + c] / 32768.0;
    return out;
}

double Rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(ShippedClips, RecipesCoverExactlyTheClipsTheGamePlays) {
    const std::vector<std::string> all = AllClips();
    std::set<std::string> expected(all.begin(), all.end()), defined;
    for (const ClipRecipe& c : Book().clips) defined.insert(c.name);
    EXPECT_EQ(defined, expected);
}

class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, FormatLevelsAndLength) {
    const std::string name = GetParam();
    const PcmClip& clip = Rendered(name);
    const bool music = std::find(kLoops.begin(), kLoops.end(), name) != kLoops.end();
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, music ? 2 : 1);

    const double seconds = clip.Seconds();
    if (music) {
        EXPECT_GE(seconds, 16.0);
        EXPECT_LE(seconds, 32.0);
    } else if (name == "sfx_spining") {  // the wheel's run of ticks
        EXPECT_GE(seconds, 1.5);
        EXPECT_LE(seconds, 2.5);
    } else {
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 1.5);
    }

    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "touches full scale";
    const double peakDb = Dbfs(peak / 32768.0);
    EXPECT_GE(peakDb, -3.0);
    EXPECT_LE(peakDb, -0.5);

    for (int c = 0; c < clip.channels; ++c) {
        const std::vector<double> x = Channel(clip, c);
        double mean = 0;
        for (double v : x) mean += v;
        mean /= static_cast<double>(x.size());
        EXPECT_LT(std::abs(mean), 1e-3) << "DC offset on channel " << c;

        // A hard clipper leaves flat tops; the limiter must not.
        size_t run = 0, longest = 0;
        for (size_t i = 1; i < x.size(); ++i) {
            run = (x[i] == x[i - 1] && std::abs(x[i]) > 0.5) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 3u) << "flat-topped peaks on channel " << c;
    }
}

class EveryEffect : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryEffect, StartsAndEndsOnSilence) {
    const PcmClip& clip = Rendered(GetParam());
    const std::vector<double> x = Channel(clip, 0);
    EXPECT_LT(std::abs(x.front()), 1e-3);
    EXPECT_LT(std::abs(x.back()), 1e-3);
    const size_t ms = 44;
    EXPECT_LT(Dbfs(Rms(x, x.size() - ms, ms)), -40.0) << "still sounding when cut";
    // The first millisecond rises from nothing rather than starting with a jump.
    EXPECT_LT(std::abs(x[1] - x[0]), 0.05);
}

class EveryLoop : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLoop, LoopsWithoutABumpAtTheSeam) {
    const PcmClip& clip = Rendered(GetParam());
    for (int c = 0; c < 2; ++c) {
        const std::vector<double> x = Channel(clip, c);
        std::vector<double> steps;
        for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
        auto nth = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
        std::nth_element(steps.begin(), nth, steps.end());
        const double typical = *nth;
        const double seam = std::abs(x.front() - x.back());
        EXPECT_LE(seam, typical) << "channel " << c << ": seam step " << seam << " vs " << typical;
        // Nor larger than any step in the 50 ms on either side of it: the music around the seam is
        // busy or quiet alike, and a cut-off tail would show as the one big jump there.
        const size_t near = 44100 / 20;
        double local = 0;
        for (size_t i = 1; i < near; ++i) {
            local = std::max(local, std::abs(x[i] - x[i - 1]));
            local = std::max(local, std::abs(x[x.size() - i] - x[x.size() - i - 1]));
        }
        EXPECT_LE(seam, local) << "channel " << c << ": seam step " << seam << " vs nearby " << local;
    }
}

const auto kByName = [](const auto& info) { return info.param; };
INSTANTIATE_TEST_SUITE_P(Sounds, EveryClip, ::testing::ValuesIn(AllClips()), kByName);
INSTANTIATE_TEST_SUITE_P(Sounds, EveryEffect, ::testing::ValuesIn(kEffects), kByName);
INSTANTIATE_TEST_SUITE_P(Sounds, EveryLoop, ::testing::ValuesIn(kLoops), kByName);

TEST(ShippedClips, RenderingIsRepeatable) {
    const ClipRecipe* recipe = Book().Find("sfx_explosion_boom");
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(EncodeWav(RenderClip(*recipe)), EncodeWav(RenderClip(*recipe)));
}

}  // namespace
}  // namespace zavrik::sfx
