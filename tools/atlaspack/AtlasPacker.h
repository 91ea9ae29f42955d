#pragma once
// Turns one folder of SVG sources into packed PNG atlas pages plus their JSON descriptions.
//
// Folder layout:
//   <name>.svg      one sprite each, named "<name>"
//   sprites.json    optional per-sprite settings: {"*": {defaults}, "<name>": {...}}, where a
//                   setting object may hold "scale" (zoom of the SVG's own size), "size" [w, h]
//                   or "width"/"height" (pixels), "pivot" [x, y] (0..1 from bottom-left) and
//                   "border" [left, bottom, right, top] (nine-slice, pixels of the raster)
//   variants.json   optional colour variants: {"<variant>": "file.css"} or
//                   {"<variant>": {"stylesheet": "file.css", "sprites": ["a", "b"]}}; each listed
//                   SVG is rendered again with the stylesheet as "<name>@<variant>"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zavrik::atlaspack {

struct SpriteSettings {
    std::optional<double> scale;
    std::optional<int> width, height;
    std::optional<std::array<double, 2>> pivot;
    std::optional<std::array<int, 4>> border;
    // Fills the unset fields from `fallback`.
    void Inherit(const SpriteSettings& fallback);
};

struct Variant {
    std::string name;
    std::string stylesheet;            // absolute path
    std::vector<std::string> sprites;  // empty: every sprite of the folder
};

// One image to put in the atlas.
struct Image {
    std::string name;  // "<name>" or "<name>@<variant>"
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    SpriteSettings settings;
};

struct Placed {
    const Image* image = nullptr;
    int x = 0, y = 0;  // top-left of the sprite pixels (inside the padding)
};

struct Page {
    int width = 0, height = 0;
    std::vector<Placed> sprites;
};

struct Options {
    std::string source;   // folder holding the SVGs
    std::string atlas;    // atlas name (default: the folder name)
    std::string outDir;   // where <atlas>.png / .json go
    std::string workDir;  // where the per-sprite rasters are cached
    std::string rsvg = "rsvg-convert";
    int padding = 2;
    int maxSize = 2048;
};

// Reads sprites.json; throws std::runtime_error naming the file when it is malformed.
std::map<std::string, SpriteSettings> ReadSettings(const std::string& path);
// Reads variants.json (paths resolved against `folder`); throws on malformed content.
std::vector<Variant> ReadVariants(const std::string& path, const std::string& folder);
// Settings for sprite `name` ("a@v" falls back to "a", then to "*").
SpriteSettings SettingsFor(const std::map<std::string, SpriteSettings>& all, const std::string& name);

// Gives transparent pixels next to visible ones the colour of their neighbours so filtering at
// sprite edges does not pull in black.
void BleedColour(Image& img, int passes);

// Packs the images into as few pages of at most maxSize x maxSize as possible, each page shrunk to
// the smallest area found. Throws when one image alone does not fit.
std::vector<Page> Pack(const std::vector<Image>& images, int padding, int maxSize);

// Composes a page into an RGBA buffer, extruding each sprite's edge pixels into its padding.
std::vector<unsigned char> Compose(const Page& page, int padding);

// The JSON text that describes `page`, whose image file is `imageFile`.
std::string Describe(const Page& page, const std::string& atlas, const std::string& imageFile);

// Runs the whole folder: rasterise (reusing up-to-date rasters), pack, write. Returns the page count.
// Throws std::runtime_error with a readable message on any failure.
int Run(const Options& options);

}  // namespace zavrik::atlaspack
