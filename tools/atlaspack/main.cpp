// zavrik-atlaspack: rasterises one folder of SVG sprites and packs them into atlas pages.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "AtlasPacker.h"

// Fills an Options from the command line, hands it to Run and turns the outcome into the exit
// status: 0 when Run returns, 1 with the message on stderr when it throws a std::exception.
int main(int argc, char** argv) {
    zavrik::atlaspack::Options o;
    CLI::App app{
        "Rasterise a folder of SVG sprites and pack them into PNG atlas pages with JSON descriptions"};
    app.add_option("source", o.source,
                   "Folder holding <name>.svg files (and optional sprites.json, variants.json)")
        ->required();
    app.add_option("--out", o.outDir, "Folder for <atlas>.png and <atlas>.json")->required();
    app.add_option("--work", o.workDir, "Folder for cached per-sprite rasters")->required();
    app.add_option("--name", o.atlas, "Atlas name (default: the source folder's name)");
    app.add_option("--rsvg", o.rsvg, "rsvg-convert program");
    app.add_option("--padding", o.padding, "Pixels of extruded edge around every sprite")
        ->check(CLI::Range(0, 16));
    app.add_option("--max-size", o.maxSize, "Largest page side in pixels")->check(CLI::Range(16, 8192));
    // On a parse error, and also for --help, this macro returns from main itself, so Run starts
    // only with the required options present and both ranges checked.
    CLI11_PARSE(app, argc, argv);
    try {
        int pages = zavrik::atlaspack::Run(o);
        // Spilling onto several pages is reported but still counts as success.
        if (pages > 1) std::fprintf(stderr, "atlaspack: %s needed %d pages\n", o.source.c_str(), pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlaspack: %s\n", e.what());
        return 1;
    }
    return 0;
}
