// sfxgen: renders the game's sound effects and music loops from a recipe file into WAV files.
//
//   sfxgen --recipes assets/sounds/recipes.json --out build/assets/sounds [--only sfx_win] [--list]

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "sfxgen/Recipe.h"
#include "sfxgen/Renderer.h"
#include "sfxgen/Wav.h"

namespace {

// Silence has no logarithm, so it gets a number far below any 16-bit level that still fits the
// report's format.
double Dbfs(double v) {
    return v > 0 ? 20.0 * std::log10(v) : -999.0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders the game's sounds from their recipes"};
    std::string recipes;
    std::string outDir;
    std::vector<std::string> only;
    bool list = false;
    bool quiet = false;
    app.add_option("--recipes", recipes, "recipe file (JSON)")->required();
    // Not marked required, because --list works without it; the check comes after the list branch.
    app.add_option("--out", outDir, "folder for the WAV files");
    app.add_option("--only", only, "render just these clips");
    app.add_flag("--list", list, "print the clip names and stop");
    app.add_flag("--quiet", quiet, "no per-clip report");
    // This macro returns from main by itself on bad arguments and after --help.
    CLI11_PARSE(app, argc, argv);

    try {
        const zavrik::sfx::RecipeBook book = zavrik::sfx::LoadRecipes(recipes);
        if (list) {
            for (const auto& clip : book.clips) std::printf("%s\n", clip.name.c_str());
            return 0;
        }
        if (outDir.empty()) throw std::runtime_error("--out is required to render");
        // All names are checked before the first clip is rendered, so a typo leaves the output
        // folder untouched.
        for (const std::string& name : only)
            if (!book.Find(name)) throw std::runtime_error("no clip named \"" + name + "\" in " + recipes);
        std::filesystem::create_directories(outDir);
        // Clips are rendered in the order of the book, whatever the order of --only, and a name
        // given twice is still rendered once.
        for (const auto& clip : book.clips) {
            if (!only.empty() && std::find(only.begin(), only.end(), clip.name) == only.end()) continue;
            const zavrik::sfx::PcmClip pcm = zavrik::sfx::RenderClip(clip);
            zavrik::sfx::WriteWavFile(std::filesystem::path(outDir) / (clip.name + ".wav"), pcm);
            if (!quiet) {
                double peak = 0, sum = 0;
                for (int16_t s : pcm.samples) {
                    // Full scale is 32768, so -32768 reads as 0 dBFS and a sample of 16384 as
                    // about -6.02.
                    const double v = s / 32768.0;
                    peak = std::max(peak, std::abs(v));
                    sum += v * v;
                }
                // Taken over all samples of all channels together, so a stereo clip gets a single
                // figure.
                const double rms =
                    pcm.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.samples.size()));
                std::printf("%-20s %s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", clip.name.c_str(),
                            pcm.channels == 2 ? "stereo" : "mono  ", pcm.Seconds(), Dbfs(peak), Dbfs(rms));
            }
        }
    } catch (const std::exception& e) {
        // The first failing clip ends the run; files written before it stay in the folder.
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
