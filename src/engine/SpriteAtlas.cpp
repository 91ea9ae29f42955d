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
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        log::Warn("SpriteAtlas: atlas folder {} does not exist; sprites will be placeholders", folder);
        return 0;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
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
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return reject("not a JSON object");

    auto image = j.find("image");
    if (image == j.end() || !image->is_string() || image->get<std::string>().empty())
        return reject("\"image\" must name the PNG");
    long width = 0, height = 0;
    if (!ReadInt(j, "width", 1, 1 << 16, width) || !ReadInt(j, "height", 1, 1 << 16, height))
        return reject("\"width\" and \"height\" must be positive whole numbers");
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
        if (!ReadInt(s, "x", 0, width, x) || !ReadInt(s, "y", 0, height, y) ||
            !ReadInt(s, "w", 1, width, w) || !ReadInt(s, "h", 1, height, h) || x + w > width ||
            y + h > height)
            return reject("sprite \"" + name + "\" has a rectangle outside the image");
        auto sprite = std::make_unique<Sprite>();
        sprite->name = atlas + "/" + name;
        sprite->width = float(w);
        sprite->height = float(h);
        // Texture coordinates are filled in once the image size is known.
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
            long v[4];
            for (size_t i = 0; i < 4; ++i) {
                if (!IsInt((*b)[i]) || (*b)[i].get<long>() < 0)
                    return reject("sprite \"" + name + "\" has a bad \"border\"");
                v[i] = (*b)[i].get<long>();
            }
            if (v[0] + v[2] > w || v[1] + v[3] > h)
                return reject("sprite \"" + name + "\" has a border larger than the sprite");
            sprite->borderLeft = float(v[0]);
            sprite->borderBottom = float(v[1]);
            sprite->borderRight = float(v[2]);
            sprite->borderTop = float(v[3]);
        }
        parsed.push_back(std::move(sprite));
    }

    std::string png = (fs::path(jsonPath).parent_path() / image->get<std::string>()).string();
    auto found = textures_.find(png);
    if (found == textures_.end()) {
        Texture t;
        t.handle = renderer_ ? renderer_->LoadTexture(png, t.width, t.height) : 0;
        if (t.handle == 0) {
            log::Error("SpriteAtlas: cannot load the image {} of atlas {}; its sprites will be placeholders",
                       png, jsonPath);
        } else if (t.width != width || t.height != height) {
            log::Warn("SpriteAtlas: {} is {}x{} but {} says {}x{}; using the image size", png, t.width,
                      t.height, jsonPath, width, height);
        }
        found = textures_.emplace(png, t).first;
    }
    const Texture& tex = found->second;
    float tw = float(tex.handle ? tex.width : width), th = float(tex.handle ? tex.height : height);
    if (tw <= 0 || th <= 0) {
        tw = float(width);
        th = float(height);
    }

    atlases_[atlas] = true;
    for (auto& sprite : parsed) {
        float x = sprite->u0, y = sprite->v0;
        sprite->texture = tex.handle;
        sprite->u0 = x / tw;
        sprite->v0 = y / th;
        sprite->u1 = (x + sprite->width) / tw;
        sprite->v1 = (y + sprite->height) / th;
        sprite->placeholder = tex.handle == 0;
        std::string key = sprite->name;
        // Fill existing entries in place so pointers handed out earlier (even placeholders) stay valid.
        if (auto it = sprites_.find(key); it != sprites_.end()) {
            log::Warn("SpriteAtlas: {} defines {} again; the later one wins", jsonPath, key);
            *it->second = *sprite;
        } else if (auto ph = placeholders_.find(key); ph != placeholders_.end()) {
            *ph->second = *sprite;
            sprites_.emplace(key, std::move(ph->second));
            placeholders_.erase(ph);
        } else {
            sprites_.emplace(std::move(key), std::move(sprite));
        }
    }
    return true;
}

const Sprite* SpriteAtlas::Find(std::string_view name) {
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.get();
    if (auto it = placeholders_.find(key); it != placeholders_.end()) return it->second.get();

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
    return it != sprites_.end() && !it->second->placeholder;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) {
        if (!sprite->placeholder) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zavrik
