/*
 * Turns a folder of SVGs into packed atlas pages, each a PNG with a JSON description. Run drives
 * the steps in order: read settings and variants, build one raster job per sprite and variant, let
 * rsvg-convert render the outdated ones, load and bleed the rasters, pack them, then compose and
 * write the pages. Rasters stay in the work folder and serve as a cache judged by file times.
 * Errors travel as exceptions thrown by Fail. Pages point into the image list, so that list must
 * stay alive and unchanged until the pages are written.
 */
#include "AtlasPacker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <nlohmann/json.hpp>

// POSIX leaves the declaration of environ to the program. Spawn passes it on so the converter runs
// with the same environment.
extern char** environ;

namespace zavrik::atlaspack {

namespace fs = std::filesystem;
using nlohmann::json;

// Fills gaps from a less specific entry. Scale, width and height count as one choice and are taken
// together or not at all: a sprite with only width 64 does not pick up a fallback scale of 2,
// which would contradict its size. Pivot and border are inherited separately.
void SpriteSettings::Inherit(const SpriteSettings& fallback) {
    if (!scale && !width && !height) {
        scale = fallback.scale;
        width = fallback.width;
        height = fallback.height;
    }
    if (!pivot) pivot = fallback.pivot;
    if (!border) border = fallback.border;
}

namespace {

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Returns nullopt both when the file cannot be opened and when reading breaks off, so a partial
// text is not parsed.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// Writes through a temporary file and a rename so a failed run never leaves half a file behind.
void WriteFile(const fs::path& path, const std::string& data) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        // Closing before the test flushes the buffer, so a full disk shows up here as a failed
        // stream and not unnoticed in the destructor.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            Fail("cannot write " + path.string());
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Fail("cannot write " + path.string() + ": " + ec.message());
    }
}

// Reads one settings object and rejects unknown keys, so a misspelt setting stops the run instead
// of being ignored. The text in where is put before each message to name the file and sprite.
SpriteSettings ParseSettings(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where + ": expected an object");
    SpriteSettings s;
    for (const auto& [key, value] : j.items()) {
        if (key == "scale") {
            if (!value.is_number() || value.get<double>() <= 0)
                Fail(where + ": \"scale\" must be a positive number");
            s.scale = value.get<double>();
        } else if (key == "width" || key == "height") {
            if (!value.is_number_integer() || value.get<int>() <= 0)
                Fail(where + ": \"" + key + "\" must be a positive integer");
            (key == "width" ? s.width : s.height) = value.get<int>();
        } else if (key == "size") {
            if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() ||
                !value[1].is_number_integer() || value[0].get<int>() <= 0 || value[1].get<int>() <= 0)
                Fail(where + ": \"size\" must be [width, height] in whole pixels");
            // "size" fills the same fields as "width" and "height". The JSON object iterates its
            // keys in alphabetical order, so "size" overwrites an earlier "height", and a "width"
            // next to it overwrites the first number.
            s.width = value[0].get<int>();
            s.height = value[1].get<int>();
        } else if (key == "pivot") {
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                Fail(where + ": \"pivot\" must be [x, y]");
            s.pivot = std::array<double, 2>{value[0].get<double>(), value[1].get<double>()};
        } else if (key == "border") {
            if (!value.is_array() || value.size() != 4)
                Fail(where + ": \"border\" must be [left, bottom, right, top]");
            std::array<int, 4> b{};
            for (size_t i = 0; i < 4; ++i) {
                if (!value[i].is_number_integer() || value[i].get<int>() < 0)
                    Fail(where + ": \"border\" values must be whole pixels >= 0");
                b[i] = value[i].get<int>();
            }
            s.border = b;
        } else {
            Fail(where + ": unknown setting \"" + key + "\"");
        }
    }
    // Checked after the loop, because only then are all keys known, whatever their order.
    if (s.scale && (s.width || s.height)) Fail(where + ": give either \"scale\" or a pixel size, not both");
    return s;
}

json ParseFile(const std::string& path) {
    auto text = ReadText(path);
    if (!text) Fail(path + ": cannot be read");
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        Fail(path + ": not valid JSON (" + e.what() + ")");
    }
}

// Equal times count as newer, so a raster made within the same clock tick as its source is kept.
// If either time cannot be read the answer is false, which makes Rasterise render again.
bool Newer(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    auto ta = fs::last_write_time(a, ea);
    auto tb = fs::last_write_time(b, eb);
    if (ea || eb) return false;
    return ta >= tb;
}

// One call of rsvg-convert. The stylesheet is empty for a plain sprite, and the name of a variant
// has the form sprite@variant, which is also the stem of the output file.
struct RasterJob {
    std::string name;
    fs::path svg;
    std::string stylesheet;
    fs::path output;
    SpriteSettings settings;
};

// Builds the command line. A scale becomes a zoom; with just one of width and height, -a keeps the
// aspect ratio, so width 64 alone gives "-w 64 -a". With no size setting the SVG's own size is
// used. Output goes to a .tmp name, which Rasterise renames after success.
std::vector<std::string> RsvgArgs(const Options& o, const RasterJob& job) {
    std::vector<std::string> args{o.rsvg, "-f", "png", "-o", job.output.string() + ".tmp"};
    const SpriteSettings& s = job.settings;
    if (s.scale) {
        args.insert(args.end(), {"-z", std::to_string(*s.scale)});
    } else {
        if (s.width) args.insert(args.end(), {"-w", std::to_string(*s.width)});
        if (s.height) args.insert(args.end(), {"-h", std::to_string(*s.height)});
        if (s.width.has_value() != s.height.has_value()) args.push_back("-a");
    }
    if (!job.stylesheet.empty()) args.insert(args.end(), {"-s", job.stylesheet});
    args.push_back(job.svg.string());
    return args;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // argv only borrows the strings, so args must outlive the spawn call. The cast is needed
    // because the interface takes non-const pointers.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns the error number itself instead of
    // setting errno, hence strerror(rc).
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) Fail("cannot start " + args[0] + ": " + std::strerror(rc));
    return pid;
}

// Gives the exit code, or -1 when the child was ended by a signal or could not be waited for, so
// the caller can treat anything but 0 as failure. A wait interrupted by a signal is repeated.
int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Renders the jobs whose raster is older than its inputs, a few at a time.
void Rasterise(const Options& o, const std::vector<RasterJob>& jobs, const fs::path& settingsFile) {
    constexpr size_t kParallel = 4;
    std::vector<std::pair<pid_t, const RasterJob*>> running;
    std::string failure;
    // Waits for one child and puts its raster in place. The pair is copied before the erase, which
    // would otherwise invalidate it. Only the first failure is remembered, and the loop goes on,
    // so the remaining children are still waited for before Fail is called.
    auto reap = [&](size_t index) {
        auto [pid, job] = running[index];
        running.erase(running.begin() + long(index));
        fs::path tmp = job->output.string() + ".tmp";
        std::error_code ec;
        if (Wait(pid) != 0) {
            // Only the temporary file is removed; a raster from an earlier run stays, but its old
            // time still marks it as outdated.
            fs::remove(tmp, ec);
            if (failure.empty()) failure = "rsvg-convert failed on " + job->svg.string();
            return;
        }
        fs::rename(tmp, job->output, ec);
        if (ec && failure.empty()) failure = "cannot write " + job->output.string() + ": " + ec.message();
    };
    for (const auto& job : jobs) {
        // A raster is reused only if it is at least as new as the SVG, its stylesheet and the
        // settings file. Any edit to sprites.json therefore renders the whole folder again, even
        // for sprites whose entry did not change.
        bool fresh = fs::exists(job.output) && Newer(job.output, job.svg) &&
                     (job.stylesheet.empty() || Newer(job.output, job.stylesheet)) &&
                     (!fs::exists(settingsFile) || Newer(job.output, settingsFile));
        if (fresh) continue;
        // With four children running, the oldest is awaited before the next starts, even if a
        // later one has already finished.
        if (running.size() >= kParallel) reap(0);
        // Stores the address of an element of jobs, so that vector must not change while children
        // are running.
        running.emplace_back(Spawn(RsvgArgs(o, job)), &job);
    }
    while (!running.empty()) reap(0);
    if (!failure.empty()) Fail(failure);
}

// Loads a finished raster as RGBA, whatever channels the PNG has, and attaches the job's settings.
Image LoadRaster(const RasterJob& job) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(job.output.string().c_str(), &w, &h, &n, 4);
    if (!data) Fail(job.output.string() + ": cannot read the raster (" + stbi_failure_reason() + ")");
    Image img;
    img.name = job.name;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    img.settings = job.settings;
    if (img.settings.border) {
        const auto& b = *img.settings.border;
        // The border order is left, bottom, right, top, so 0 and 2 share the width, 1 and 3 the
        // height. It is checked here because the pixel size is known only after rendering. Left 10
        // and right 10 fail on a 16 pixel sprite; a sum equal to the size is allowed.
        if (b[0] + b[2] > w || b[1] + b[3] > h)
            Fail(job.name + ": nine-slice border [" + std::to_string(b[0]) + ", " + std::to_string(b[1]) +
                 ", " + std::to_string(b[2]) + ", " + std::to_string(b[3]) + "] is larger than the sprite (" +
                 std::to_string(w) + "x" + std::to_string(h) + ")");
    }
    return img;
}

// Packs `rects` (already padded) into w x h; returns true when every one found a place.
bool TryPack(std::vector<stbrp_rect>& rects, int w, int h) {
    // With as many nodes as the page is wide, stb_rect_pack cannot run out of nodes. Even when the
    // result is false, was_packed tells which rectangles found a place, and Pack relies on that.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), int(nodes.size()));
    return stbrp_pack_rects(&ctx, rects.data(), int(rects.size())) == 1;
}

// The PNG writer may deliver its output in several pieces, so each one is appended to the string
// passed as context.
void AppendPng(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

// Keys may be a sprite name, sprite@variant or "*" for the defaults. Whether a sprite of that name
// exists is checked in Run, not here.
std::map<std::string, SpriteSettings> ReadSettings(const std::string& path) {
    json j = ParseFile(path);
    if (!j.is_object()) Fail(path + ": expected an object of sprite names");
    std::map<std::string, SpriteSettings> out;
    for (const auto& [name, value] : j.items()) out[name] = ParseSettings(value, path + ": \"" + name + "\"");
    return out;
}

// A variant is either a stylesheet path or an object with a stylesheet and an optional list of
// sprites. A missing or empty list means the variant applies to all sprites; Run makes that
// choice.
std::vector<Variant> ReadVariants(const std::string& path, const std::string& folder) {
    json j = ParseFile(path);
    if (!j.is_object()) Fail(path + ": expected an object of variant names");
    std::vector<Variant> out;
    for (const auto& [name, value] : j.items()) {
        Variant v;
        v.name = name;
        // '@' separates sprite and variant in the full name, and '/' would send the raster into a
        // subfolder, so neither may occur in a variant name.
        if (name.empty() || name.find_first_of("@/") != std::string::npos)
            Fail(path + ": bad variant name \"" + name + "\"");
        std::string sheet;
        if (value.is_string()) {
            sheet = value.get<std::string>();
        } else if (value.is_object() && value.contains("stylesheet") && value["stylesheet"].is_string()) {
            sheet = value["stylesheet"].get<std::string>();
            if (value.contains("sprites")) {
                if (!value["sprites"].is_array())
                    Fail(path + ": \"" + name + "\".sprites must be a list of names");
                for (const auto& s : value["sprites"]) {
                    if (!s.is_string()) Fail(path + ": \"" + name + "\".sprites must be a list of names");
                    v.sprites.push_back(s.get<std::string>());
                }
            }
        } else {
            Fail(path + ": variant \"" + name + "\" needs a stylesheet");
        }
        fs::path css = fs::path(folder) / sheet;
        if (!fs::is_regular_file(css)) Fail(path + ": stylesheet " + css.string() + " does not exist");
        v.stylesheet = fs::absolute(css).string();
        out.push_back(std::move(v));
    }
    return out;
}

// Looks from specific to general: the full name, the part before '@', then "*". Suppose "hat@red"
// sets a pivot, "hat" a scale of 2, and "*" a scale of 1 and a border: hat@red ends up with its
// own pivot, scale 2 and the border from "*".
SpriteSettings SettingsFor(const std::map<std::string, SpriteSettings>& all, const std::string& name) {
    SpriteSettings s;
    if (auto it = all.find(name); it != all.end()) s = it->second;
    if (auto at = name.find('@'); at != std::string::npos) {
        if (auto it = all.find(name.substr(0, at)); it != all.end()) s.Inherit(it->second);
    }
    if (auto it = all.find("*"); it != all.end()) s.Inherit(it->second);
    return s;
}

// Spreads the colour of visible pixels into the fully transparent ones around them and leaves
// alpha at 0. Filtering with straight alpha mixes in the colour of transparent neighbours, so
// without this, sprite edges would pick up a fringe.
void BleedColour(Image& img, int passes) {
    const int w = img.width, h = img.height;
    std::vector<unsigned char> known(size_t(w) * size_t(h));
    for (size_t i = 0; i < known.size(); ++i) known[i] = img.rgba[i * 4 + 3] != 0;
    std::vector<size_t> fill;
    for (int pass = 0; pass < passes; ++pass) {
        fill.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                if (known[i]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        size_t j = size_t(ny) * size_t(w) + size_t(nx);
                        if (!known[j]) continue;
                        r += img.rgba[j * 4];
                        g += img.rgba[j * 4 + 1];
                        b += img.rgba[j * 4 + 2];
                        ++n;
                    }
                }
                if (n == 0) continue;
                // The plain average of the known neighbours, rounded down: reds of 200 and 101
                // give 301 / 2 = 150.
                img.rgba[i * 4] = static_cast<unsigned char>(r / n);
                img.rgba[i * 4 + 1] = static_cast<unsigned char>(g / n);
                img.rgba[i * 4 + 2] = static_cast<unsigned char>(b / n);
                fill.push_back(i);
            }
        }
        if (fill.empty()) break;
        // New pixels count as known only after the pass, so a pass grows the colour by exactly one
        // pixel in all directions instead of running along with the scan.
        for (size_t i : fill) known[i] = 1;
    }
}

// Places the images on as few pages as the greedy filling yields. An image that exceeds maxSize
// with padding on both sides fails at once: at padding 2, a 30 x 20 sprite needs 34 x 24. The
// result holds pointers into images.
std::vector<Page> Pack(const std::vector<Image>& images, int padding, int maxSize) {
    std::vector<stbrp_rect> pending;
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& img = images[i];
        int w = img.width + 2 * padding, h = img.height + 2 * padding;
        if (w > maxSize || h > maxSize)
            Fail(img.name + ": " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                 " does not fit an atlas of " + std::to_string(maxSize) + "x" + std::to_string(maxSize));
        stbrp_rect r{};
        r.id = int(i);
        r.w = w;
        r.h = h;
        pending.push_back(r);
    }
    std::vector<Page> pages;
    while (!pending.empty()) {
        // Fill one full-size page, then look for the smallest page that holds the same set.
        TryPack(pending, maxSize, maxSize);
        // The full-size attempt may place only some rectangles. Those form this page, and the rest
        // go round again.
        std::vector<stbrp_rect> chosen, rest;
        for (const auto& r : pending) (r.was_packed ? chosen : rest).push_back(r);
        // Without this stop, a round that places nothing would leave pending unchanged and the
        // loop would not end.
        if (chosen.empty()) Fail("the packer could not place any sprite");
        int widest = 0;
        for (const auto& r : chosen) widest = std::max(widest, r.w);
        // One more than the full page, so that a trial filling the whole page still counts as an
        // improvement.
        long bestArea = long(maxSize) * maxSize + 1;
        int bestW = maxSize, bestH = maxSize;
        // If no trial width holds the set, the full-size layout stays in use.
        std::vector<stbrp_rect> best = chosen;
        // Tries widths in steps of 16, starting at the widest sprite rounded up: 34 gives 49 / 16
        // * 16 = 48. The height is left free and then cut to the lowest used row.
        for (int w = std::max(16, (widest + 15) / 16 * 16); w <= maxSize; w += 16) {
            std::vector<stbrp_rect> trial = chosen;
            if (!TryPack(trial, w, maxSize)) continue;
            int h = 0;
            for (const auto& r : trial) h = std::max(h, r.y + r.h);
            long area = long(w) * h;
            // On equal area the shape with the shorter long side wins, so 128 x 128 beats 64 x
            // 256.
            if (area < bestArea || (area == bestArea && std::max(w, h) < std::max(bestW, bestH))) {
                bestArea = area;
                bestW = w;
                bestH = h;
                best = trial;
            }
        }
        Page page;
        page.width = bestW;
        page.height = bestH;
        // The id is the index in images, so this puts the sprites of a page back in input order.
        std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        for (const auto& r : best)
            page.sprites.push_back({&images[size_t(r.id)], r.x + padding, r.y + padding});
        pages.push_back(std::move(page));
        pending = std::move(rest);
        for (auto& r : pending) r.was_packed = 0;
    }
    return pages;
}

// Copies the sprites onto a transparent page and repeats their edge pixels into the padding, so
// filtering at a border does not reach a neighbour. With padding 2 and a width of 30, x runs from
// -2 to 31 and is clamped to columns 0 to 29.
std::vector<unsigned char> Compose(const Page& page, int padding) {
    std::vector<unsigned char> out(size_t(page.width) * size_t(page.height) * 4, 0);
    for (const auto& placed : page.sprites) {
        const Image& img = *placed.image;
        // An empty image has no edge pixel to repeat, and clamp needs an upper limit that is not
        // below the lower one.
        if (img.width == 0 || img.height == 0) continue;
        for (int y = -padding; y < img.height + padding; ++y) {
            int sy = std::clamp(y, 0, img.height - 1);
            int dy = placed.y + y;
            if (dy < 0 || dy >= page.height) continue;
            for (int x = -padding; x < img.width + padding; ++x) {
                int sx = std::clamp(x, 0, img.width - 1);
                int dx = placed.x + x;
                if (dx < 0 || dx >= page.width) continue;
                std::memcpy(&out[(size_t(dy) * size_t(page.width) + size_t(dx)) * 4],
                            &img.rgba[(size_t(sy) * size_t(img.width) + size_t(sx)) * 4], 4);
            }
        }
    }
    return out;
}

// Writes the page description. Positions and sizes are those of the sprite without its padding. A
// missing pivot becomes the centre, a missing border four zeros.
std::string Describe(const Page& page, const std::string& atlas, const std::string& imageFile) {
    json sprites = json::object();
    for (const auto& placed : page.sprites) {
        const Image& img = *placed.image;
        auto pivot = img.settings.pivot.value_or(std::array<double, 2>{0.5, 0.5});
        auto border = img.settings.border.value_or(std::array<int, 4>{0, 0, 0, 0});
        sprites[img.name] = {{"x", placed.x},
                             {"y", placed.y},
                             {"w", img.width},
                             {"h", img.height},
                             {"pivot", {pivot[0], pivot[1]}},
                             {"border", {border[0], border[1], border[2], border[3]}}};
    }
    // One sprite per line keeps diffs and reviews readable.
    std::string out = "{\"atlas\": " + json(atlas).dump() + ", \"image\": " + json(imageFile).dump() +
                      ", \"width\": " + std::to_string(page.width) +
                      ", \"height\": " + std::to_string(page.height) + ",\n \"sprites\": {";
    bool first = true;
    // The JSON object yields its keys sorted, so lines are ordered by name and do not shift when
    // the packing changes.
    for (const auto& [name, value] : sprites.items()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += json(name).dump() + ": " + value.dump();
    }
    out += "\n }\n}\n";
    return out;
}

// Performs the whole run and returns the number of pages, which is at least one. Input mistakes in
// the settings and variants are reported before anything is rendered.
int Run(const Options& o) {
    fs::path src(o.source);
    if (!fs::is_directory(src)) Fail(o.source + ": not a folder");
    // The default name is the last part of the source path. A path ending in a slash has an empty
    // last part and is refused below unless an atlas name is given.
    std::string atlas = o.atlas.empty() ? fs::absolute(src).lexically_normal().filename().string() : o.atlas;
    if (atlas.empty()) Fail("no atlas name");

    fs::path settingsFile = src / "sprites.json";
    std::map<std::string, SpriteSettings> settings;
    if (fs::exists(settingsFile)) settings = ReadSettings(settingsFile.string());
    std::vector<Variant> variants;
    if (fs::exists(src / "variants.json"))
        variants = ReadVariants((src / "variants.json").string(), src.string());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified. Sorting makes the job order, and so the packing input,
    // repeatable, and the binary searches below depend on it.
    std::sort(names.begin(), names.end());
    for (const auto& [name, s] : settings) {
        // "*" and names with '@' have no SVG of their own, so they are exempt from the check.
        if (name != "*" && name.find('@') == std::string::npos &&
            !std::binary_search(names.begin(), names.end(), name))
            Fail(settingsFile.string() + ": \"" + name + "\" has no SVG");
    }

    // A subfolder per atlas keeps sprites of the same name in different atlases from overwriting
    // each other's rasters.
    fs::path work = fs::path(o.workDir) / atlas;
    fs::create_directories(work);
    std::vector<RasterJob> jobs;
    for (const auto& name : names) {
        if (name.find('@') != std::string::npos)
            Fail((src / (name + ".svg")).string() + ": '@' is kept for variants");
        jobs.push_back(
            {name, src / (name + ".svg"), "", work / (name + ".png"), SettingsFor(settings, name)});
    }
    for (const auto& v : variants) {
        const std::vector<std::string>& list = v.sprites.empty() ? names : v.sprites;
        for (const auto& name : list) {
            if (!std::binary_search(names.begin(), names.end(), name))
                Fail((src / "variants.json").string() + ": variant \"" + v.name + "\" lists \"" + name +
                     "\", which has no SVG");
            std::string full = name + "@" + v.name;
            jobs.push_back({full, src / (name + ".svg"), v.stylesheet, work / (full + ".png"),
                            SettingsFor(settings, full)});
        }
    }

    // jobs is complete at this point and is not changed any more, as Rasterise keeps pointers to
    // its elements.
    Rasterise(o, jobs, settingsFile);
    std::vector<Image> images;
    images.reserve(jobs.size());
    for (const auto& job : jobs) {
        images.push_back(LoadRaster(job));
        BleedColour(images.back(), o.padding + 1);
    }

    std::vector<Page> pages;
    if (images.empty()) {
        // A folder without SVGs still gives a 1 x 1 transparent page, so both atlas files exist.
        // Pack would return no page at all.
        pages.push_back(Page{1, 1, {}});
    } else {
        pages = Pack(images, o.padding, o.maxSize);
    }
    fs::create_directories(o.outDir);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The first page has the plain atlas name; later ones get _1, _2 and so on.
        std::string base = i == 0 ? atlas : atlas + "_" + std::to_string(i);
        std::vector<unsigned char> pixels = Compose(pages[i], o.padding);
        std::string png;
        if (!stbi_write_png_to_func(AppendPng, &png, pages[i].width, pages[i].height, 4, pixels.data(),
                                    pages[i].width * 4))
            Fail("cannot encode " + base + ".png");
        fs::path out(o.outDir);
        // The PNG is written first, so the description does not appear before the picture it
        // names.
        WriteFile(out / (base + ".png"), png);
        WriteFile(out / (base + ".json"), Describe(pages[i], atlas, base + ".png"));
    }
    // Pages left over from an earlier, larger run would otherwise be loaded too.
    for (size_t i = pages.size();; ++i) {
        fs::path stale = fs::path(o.outDir) / (atlas + "_" + std::to_string(i));
        std::error_code ec;
        bool any = fs::remove(stale.string() + ".png", ec);
        // The remove stands to the left of || so that it runs even when the PNG was already
        // deleted.
        any = fs::remove(stale.string() + ".json", ec) || any;
        // Stops at the first number with neither file. After a run with 4 pages and now 2, it
        // deletes _2 and _3 and ends at _4.
        if (!any && i > 0) break;
    }
    return int(pages.size());
}

}  // namespace zavrik::atlaspack
