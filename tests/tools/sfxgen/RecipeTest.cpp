/*
 * Feeds small recipe texts to ParseRecipes and checks both sides of it: the message of the
 * RecipeError for a faulty text, and the values built from a good one. Two helpers wrap a single
 * event or track in an otherwise complete file, so a case spells out just the part it is about.
 * The last test loads the shipped recipe file from disk.
 */
#include "sfxgen/Recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zavrik::sfx {
namespace {

// A recipe file with one effect clip whose first event is `event`, plus a shared instrument "beep".
std::string WithEvent(const std::string& event) {
    // The event is pasted in as raw JSON, so it must be a complete object. The tail then closes
    // the events array, the clip, the clips object and the file, in that order.
    return R"({"instruments": {"beep": {"layers": [{"wave": "sine", "env": [0.001, 0.1, 0, 0.01]}]}},
               "clips": {"sfx_test": {"type": "effect", "events": [)" +
           event + "]}}}";
}

// The music counterpart of WithEvent: bpm, bars and chords are already filled in, so the track is
// what varies between cases.
std::string WithTrack(const std::string& track) {
    return R"({"instruments": {"beep": {"layers": [{"wave": "sine"}]}},
               "clips": {"bgm_test": {"type": "music", "bpm": 120, "bars": 2, "chords": ["C"], "tracks": [)" +
           track + "]}}}";
}

TEST(Recipe, ErrorsNameTheClipAndTheField) {
    // Each pair holds a recipe text and a fragment its error message must contain. The field
    // druation has to stay misspelt, as it shows that an unknown field is refused rather than
    // ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "not valid JSON"},
        {R"({"clips": {}})", "recipes.clips"},
        {R"({"clips": {"a/b": {"type": "effect"}}})", "plain file name"},
        {R"({"clips": {"x": {"type": "song"}}})", "clip \"x\".type"},
        {WithEvent(R"({"inst": "missing"})"), "sfx_test\".events[0].inst: no instrument named \"missing\""},
        {WithEvent(R"({"inst": "beep", "note": "H4"})"), "events[0].note"},
        {WithEvent(R"({"inst": "beep", "dur": -1})"), "events[0].dur: must lie in"},
        {WithEvent(R"({"inst": "beep", "druation": 1})"), "events[0].druation: unknown field"},
        {WithEvent(R"({"inst": "beep", "note": "C4", "freq": 440})"), "either a note or a freq"},
        {WithEvent(R"({"inst": {"layers": [{"wave": "organ"}]}})"), "inst.layers[0].wave: unknown wave"},
        {WithEvent(R"({"inst": {"layers": [{"wave": "sine", "env": [1, 2]}]}})"), "layers[0].env"},
        {WithEvent(R"({"inst": {"layers": [{"wave": "sine", "sweep": 12}]}})"), "sweepTime: a pitch sweep"},
        {WithEvent(
             R"({"inst": {"layers": [{"wave": "noise", "filters": [{"type": "notch", "cutoff": 1}]}]}})"),
         "filters[0].type"},
        {WithTrack(R"({"kind": "drum", "inst": "beep", "steps": "x.y."})"),
         "tracks[0].steps: unexpected step 'y'"},
        {WithTrack(R"({"kind": "bells", "inst": "beep", "steps": "x"})"), "tracks[0].kind"},
        {WithTrack(R"({"kind": "melody", "inst": "beep", "notes": "C4 - Q9"})"), "tracks[0].notes"},
        {WithTrack(R"({"kind": "chord", "inst": "beep", "steps": "x", "bars": "xo"})"), "tracks[0].bars"},
    };
    // A text that parses without error reaches ADD_FAILURE, which records the failure and lets the
    // remaining cases run. Only RecipeError is caught, so an unrelated exception type escapes the
    // loop and ends the test there.
    for (const auto& [text, expected] : cases) {
        try {
            ParseRecipes(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
                << "expected \"" << expected << "\" in: " << e.what();
        }
    }
}

TEST(Recipe, RepeatedEventsSpreadInTimePitchAndVelocity) {
    const RecipeBook book = ParseRecipes(WithEvent(
        R"({"inst": "beep", "note": "A4", "repeat": 3, "every": 0.1, "growth": 2, "stepSemis": 12,
            "vel": 1, "velEnd": 0.5})"));
    const ClipRecipe* clip = book.Find("sfx_test");
    ASSERT_NE(clip, nullptr);
    const auto& events = clip->effect.events;
    // This has to be fatal, because the loop below indexes three events.
    ASSERT_EQ(events.size(), 3u);
    // The first gap is 0.1 s and growth doubles the next to 0.2, giving 0, 0.1 and 0.3. Twelve
    // semitones per step double the frequency from 440. Velocity runs evenly from 1 to 0.5 over
    // two gaps, so the middle one is 0.75.
    const double times[] = {0.0, 0.1, 0.3}, freqs[] = {440, 880, 1760}, vels[] = {1.0, 0.75, 0.5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(events[i].time, times[i], 1e-9);
        EXPECT_NEAR(events[i].freq, freqs[i], 1e-6);
        EXPECT_NEAR(events[i].velocity, vels[i], 1e-9);
        EXPECT_EQ(events[i].instrument, book.instruments.at("beep"));  // shared, not copied
    }
}

TEST(Recipe, ShippedRecipesLoad) {
    const RecipeBook book = LoadRecipes(std::string(ZAVRIK_ASSET_DIR) + "/sounds/recipes.json");
    EXPECT_FALSE(book.clips.empty());
    // A file that cannot be opened raises the same type as bad content, so a caller can handle
    // both with one catch.
    EXPECT_THROW(LoadRecipes("/nonexistent/recipes.json"), RecipeError);
}

}  // namespace
}  // namespace zavrik::sfx
