/*
 * Builds sprites from JSON atlas descriptions and puts off loading each image until one of its
 * sprites is handed out. LoadFile checks a whole description, then registers a page keyed by image
 * path and the entries that point to it. Find triggers LoadPage, which asks the renderer for the
 * texture and has Resolve refresh the sprites of that page. Unknown names get placeholder sprites,
 * and a description read later fills those same objects, so callers see the real art through the
 * pointer they already hold.
 */
#include "engine/SpriteAtlas.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace zavrik {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A number written as 32.0 parses as floating point and is refused, even though its value is
// whole.
bool IsInt(const json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

// Reads `key` of `obj` as a whole number in [lo, hi]; false when absent or out of range.
bool ReadInt(const json& obj, const char* key, long lo, long hi, long& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !IsInt(*it)) return false;
    long v = it->get<long>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

SpriteAtlas::SpriteAtlas(IRenderer* renderer) : renderer_(renderer) {}

int SpriteAtlas::LoadFolder(const std::string& folder) {
    // With an error code, the file system calls report failure through it instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        log::Warn("SpriteAtlas: atlas folder {} does not exist; sprites will be placeholders", folder);
        return 0;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting fixes which file comes later, and so which one wins
    // when two define the same sprite.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& f : files) loaded += LoadFile(f) ? 1 : 0;
    return loaded;
}

bool SpriteAtlas::LoadFile(const std::string& jsonPath) {
    auto reject = [&](std::string_view why) {
        log::Error("SpriteAtlas: rejected atlas {}: {}", jsonPath, why);
        return false;
    };
    auto text = files::ReadAll(jsonPath);
    if (!text) return reject("cannot be read");
    // The false argument turns exceptions off: malformed text comes back as a discarded value.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return reject("not a JSON object");

    auto image = j.find("image");
    if (image == j.end() || !image->is_string() || image->get<std::string>().empty())
        return reject("\"image\" must name the PNG");
    long width = 0, height = 0;
    // The 65536 limit also keeps later sums such as x + w far from overflow.
    if (!ReadInt(j, "width", 1, 1 << 16, width) || !ReadInt(j, "height", 1, 1 << 16, height))
        return reject("\"width\" and \"height\" must be positive whole numbers");
    // Without an "atlas" field the file name gives the prefix: ui.json makes names such as
    // "ui/button".
    std::string atlas = fs::path(jsonPath).stem().string();
    if (auto a = j.find("atlas"); a != j.end()) {
        if (!a->is_string() || a->get<std::string>().empty()) return reject("\"atlas\" must be a name");
        atlas = a->get<std::string>();
    }
    auto list = j.find("sprites");
    if (list == j.end() || !list->is_object()) return reject("\"sprites\" must be an object");

    // Validate everything before touching the renderer or the table, so a bad file changes nothing.
    std::vector<std::unique_ptr<Sprite>> parsed;
    for (const auto& [name, s] : list->items()) {
        if (name.empty() || !s.is_object()) return reject("sprite \"" + name + "\" is not an object");
        long x = 0, y = 0, w = 0, h = 0;
        // The sums catch what the single ranges let through. In an image 256 wide, x = 200 with w
        // = 56 just fits, while w = 57 is rejected.
        if (!ReadInt(s, "x", 0, width, x) || !ReadInt(s, "y", 0, height, y) ||
            !ReadInt(s, "w", 1, width, w) || !ReadInt(s, "h", 1, height, h) || x + w > width ||
            y + h > height)
            return reject("sprite \"" + name + "\" has a rectangle outside the image");
        auto sprite = std::make_unique<Sprite>();
        sprite->name = atlas + "/" + name;
        sprite->width = float(w);
        sprite->height = float(h);
        // The rectangle's corner rides in u0, v0 until the entry is made.
        sprite->u0 = float(x);
        sprite->v0 = float(y);
        if (auto p = s.find("pivot"); p != s.end()) {
            if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
                return reject("sprite \"" + name + "\" has a bad \"pivot\"");
            sprite->pivot = Vec2{(*p)[0].get<float>(), (*p)[1].get<float>()};
        }
        if (auto b = s.find("border"); b != s.end()) {
            if (!b->is_array() || b->size() != 4)
                return reject("sprite \"" + name + "\" has a bad \"border\"");
            // Order is left, bottom, right, top, in pixels.
            long v[4];
            for (size_t i = 0; i < 4; ++i) {
                if (!IsInt((*b)[i]) || (*b)[i].get<long>() < 0)
                    return reject("sprite \"" + name + "\" has a bad \"border\"");
                v[i] = (*b)[i].get<long>();
            }
            // Opposite borders may meet but not overlap: for a sprite 10 wide, left 6 and right 4
            // pass, left 6 and right 5 do not.
            if (v[0] + v[2] > w || v[1] + v[3] > h)
                return reject("sprite \"" + name + "\" has a border larger than the sprite");
            sprite->borderLeft = float(v[0]);
            sprite->borderBottom = float(v[1]);
            sprite->borderRight = float(v[2]);
            sprite->borderTop = float(v[3]);
        }
        parsed.push_back(std::move(sprite));
    }

    // The image path is taken relative to the description's own folder.
    std::string png = (fs::path(jsonPath).parent_path() / image->get<std::string>()).string();
    // Files naming the same image share one page, and an empty png marks a page just created. The
    // first description's size is kept; later ones do not replace it.
    Page& page = pages_.try_emplace(png).first->second;
    if (page.png.empty()) {
        page.png = png;
        page.described = jsonPath;
        page.width = int(width);
        page.height = int(height);
    }

    // Find reads this only to tell an unknown atlas from an unknown sprite in its warning.
    atlases_[atlas] = true;
    bool wanted = false;  // a sprite of this file was handed out already: its image is needed now
    for (auto& sprite : parsed) {
        std::string key = sprite->name;
        // Read the corner now, because Resolve overwrites u0 and v0 with texture coordinates.
        int x = int(sprite->u0), y = int(sprite->v0);
        // Fill existing entries in place so pointers handed out earlier (even placeholders) stay valid.
        if (auto it = sprites_.find(key); it != sprites_.end()) {
            log::Warn("SpriteAtlas: {} defines {} again; the later one wins", jsonPath, key);
            *it->second.sprite = *sprite;
            // The new definition may sit on another page, so the entry moves there along with its
            // rectangle.
            it->second.page = &page;
            it->second.x = x;
            it->second.y = y;
            wanted = wanted || it->second.handedOut;
            Resolve(it->second);
        } else {
            Entry e{std::move(sprite), &page, x, y, false};
            // The name was asked for before it was described. The data is copied into the
            // placeholder object and the entry takes over that object, since callers hold its
            // address.
            if (auto ph = placeholders_.find(key); ph != placeholders_.end()) {
                *ph->second = *e.sprite;
                e.sprite = std::move(ph->second);
                e.handedOut = true;
                wanted = true;
                placeholders_.erase(ph);
            }
            Resolve(sprites_.emplace(std::move(key), std::move(e)).first->second);
        }
    }
    // Done after the loop so that LoadPage finds the file's entries in the table. If the page was
    // loaded earlier, the Resolve calls above already gave them its texture.
    if (wanted) LoadPage(page);
    return true;
}

void SpriteAtlas::LoadPage(Page& page) {
    if (page.loaded) return;
    // Set before the attempt, so a failed image is neither tried nor logged again.
    page.loaded = true;
    int w = 0, h = 0;
    // Without a renderer the handle is 0, which is treated like a failed load.
    page.handle = renderer_ ? renderer_->LoadTexture(page.png, w, h) : 0;
    if (page.handle == 0) {
        log::Error("SpriteAtlas: cannot load the image {} of atlas {}; its sprites will be placeholders",
                   page.png, page.described);
    } else {
        ++loadedPages_;
        if (w != page.width || h != page.height) {
            log::Warn("SpriteAtlas: {} is {}x{} but {} says {}x{}; using the image size", page.png, w, h,
                      page.described, page.width, page.height);
            // Resolve divides by these sizes, so a zero or negative one must not replace the
            // described size.
            if (w > 0 && h > 0) {
                page.width = w;
                page.height = h;
            }
        }
    }
    for (auto& [name, e] : sprites_)
        if (e.page == &page) Resolve(e);
}

// Turns the pixel rectangle into fractions of the page. On a page 256 wide, x = 64 and width 32
// give u0 = 0.25 and u1 = 0.375. A page not loaded yet has handle 0 too, so its sprites carry the
// placeholder flag until LoadPage runs.
void SpriteAtlas::Resolve(Entry& e) {
    Sprite& s = *e.sprite;
    float tw = float(e.page->width), th = float(e.page->height);
    s.texture = e.page->handle;
    s.u0 = float(e.x) / tw;
    s.v0 = float(e.y) / th;
    s.u1 = (float(e.x) + s.width) / tw;
    s.v1 = (float(e.y) + s.height) / th;
    s.placeholder = e.page->handle == 0;
}

const Sprite* SpriteAtlas::Find(std::string_view name) {
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        Entry& e = it->second;
        if (!e.page->loaded) LoadPage(*e.page);
        // Tells LoadFile that a later redefinition of this sprite needs its image at once.
        e.handedOut = true;
        return e.sprite.get();
    }
    // Returning the earlier placeholder here is what limits the warning to one per name.
    if (auto it = placeholders_.find(key); it != placeholders_.end()) return it->second.get();

    // Splits at the first slash: "ui/icons/gold" is sprite "icons/gold" of atlas "ui". A name with
    // no slash, or starting with one, has no atlas part.
    auto slash = key.find('/');
    std::string atlas = slash == std::string::npos ? std::string() : key.substr(0, slash);
    if (atlas.empty()) {
        log::Warn("SpriteAtlas: sprite name \"{}\" is not of the form <atlas>/<name>; using a placeholder",
                  key);
    } else if (!atlases_.count(atlas)) {
        log::Warn("SpriteAtlas: no atlas \"{}\" is loaded, so \"{}\" is a placeholder", atlas, key);
    } else {
        log::Warn("SpriteAtlas: atlas \"{}\" has no sprite \"{}\"; using a placeholder", atlas,
                  key.substr(slash + 1));
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = key;
    sprite->width = sprite->height = kPlaceholderSize;
    sprite->placeholder = true;
    return placeholders_.emplace(std::move(key), std::move(sprite)).first->second.get();
}

bool SpriteAtlas::Has(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    // A page whose image was not tried yet counts as present; only a failed load makes this false.
    return it != sprites_.end() && !(it->second.page->loaded && it->second.page->handle == 0);
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : sprites_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zavrik
