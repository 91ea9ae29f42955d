/*
 * Looks up fonts and label looks by name in one bundle held in memory. Font lookups, including the
 * one inside a material, end in FontFile, which puts the bytes on disk and answers with a path.
 * Paths are remembered for the life of the manager, while the material list is parsed on each
 * call.
 */
#include "framework/BundleAssetManager.h"

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "services/AssetBundleCache.h"

namespace zavrik {

BundleAssetManager::BundleAssetManager(std::shared_ptr<const AssetBundle> bundle, std::string folder)
    : bundle_(std::move(bundle)), folder_(std::move(folder)) {}

std::optional<std::string> BundleAssetManager::FontFile(const std::string& entry) {
    if (auto it = written_.find(entry); it != written_.end()) return it->second;
    const std::string* bytes = bundle_ ? bundle_->Find(entry) : nullptr;
    if (!bytes) return std::nullopt;
    // The file is named by its content: a changed font never reuses an older file's name.
    std::string name = AssetBundleCache::Sha256Hex(*bytes).substr(0, 24) + ".font";
    std::string path = folder_ + "/" + name;
    if (!files::MakeDirs(folder_)) return std::nullopt;
    // A file left by an earlier run is reused only if its bytes match in full; a damaged one is
    // written again.
    if (std::optional<std::string> kept = files::ReadAll(path); !kept || *kept != *bytes) {
        std::string err = files::WriteAtomic(path, *bytes);
        if (!err.empty()) {
            log::Error("Font {} cannot be written: {}", entry, err);
            return std::nullopt;
        }
    }
    // Remembered only on success, so a failed write is tried again at the next call.
    written_[entry] = path;
    return path;
}

std::optional<std::string> BundleAssetManager::GetFontByName(const std::string& fname) {
    for (const char* ext : {".ttf", ".otf"})
        if (auto f = FontFile("fonts/" + fname + ext)) return f;
    // Last try without an added extension, so "Title.otf" works as well as "Title".
    return FontFile("fonts/" + fname);
}

std::optional<TextFontMaterial> BundleAssetManager::GetTextFontMaterialByName(const std::string& mname) {
    const std::string* text = bundle_ ? bundle_->Find("materials.json") : nullptr;
    if (!text) return std::nullopt;
    // With exceptions off, bad text gives a discarded value, which is_object() turns away.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains(mname) || !j[mname].is_object()) return std::nullopt;
    const nlohmann::json& m = j[mname];
    TextFontMaterial out;
    out.name = mname;
    // A field that is absent or of the wrong type keeps its default, and the look is still
    // returned.
    if (m.contains("font") && m["font"].is_string())
        if (auto f = FontFile(m["font"].get<std::string>())) out.fontFile = *f;
    if (m.contains("outline") && m["outline"].is_string()) {
        std::string hex = m["outline"].get<std::string>();
        Color::FromHex(hex.c_str(), out.outline);
    }
    if (m.contains("bold") && m["bold"].is_boolean()) out.bold = m["bold"].get<bool>();
    return out;
}

}  // namespace zavrik
