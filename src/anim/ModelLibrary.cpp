/*
 * Builds the table of models from models.json and answers lookups by character id or resource
 * name. Load reads the index, loads each named rig once, checks that required clips, overlay slots
 * and attachments exist, and makes one Model per species and look plus the boss. Everything is
 * built in local variables and moved into the members at the end, so a failed load leaves the
 * previous contents in place. Lookups split an id into form and species, turn the form into a look
 * index and fall back to the first species when nothing matches.
 */
#include "anim/ModelLibrary.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "anim/AnimationState.h"
#include "anim/RigLoader.h"
#include "anim/Skeleton.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace zavrik::anim {

namespace {

using nlohmann::json;

// Every species rig and the boss rig must have these four clips; the boss needs the three of
// kBossClips as well. One missing clip fails the whole load.
const char* const kEveryModelClips[] = {"Idle", "Run", "Die", "Attack"};
const char* const kBossClips[] = {"Appear", "PreAttack", "Stun"};

std::string MissingClip(const RigData& rig, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!rig.FindAnimation(names[i])) return rig.file + ": clip \"" + names[i] + "\" is missing";
    return {};
}

// Measures both boxes by posing the model, so the rig and the overlays must be set before this
// runs. The empty name list in the second call stands for every clip.
void FinishModel(Model& m) {
    m.reference = SamplePoseBounds(m, {"Idle", "Run"}, false);
    m.extent = SamplePoseBounds(m, {}, true);
}

}  // namespace

// Plays each chosen clip on a throwaway skeleton and merges the bounds of 13 evenly spaced poses,
// both ends included: a 1.2 second clip is posed at 0, 0.1 and so on up to 1.2.
Bounds SamplePoseBounds(const Model& model, const std::vector<std::string>& names, bool overlays) {
    Skeleton sk(model.rig);
    if (overlays)
        for (const auto& [slot, att] : model.overlays) sk.SetSetupAttachment(slot, att);
    AnimationState st(model.rig);
    // With a mix time, a clip would be blended with the one sampled before it, and the box would
    // hold poses that belong to neither.
    st.defaultMix = 0;
    Bounds b;
    for (const Animation& a : model.rig->animations) {
        if (!names.empty() && std::find(names.begin(), names.end(), a.name) == names.end()) continue;
        st.SetAnimation(0, a.name, false);
        const int steps = 12;
        for (int i = 0; i <= steps; ++i) {
            st.Apply(sk);
            sk.UpdateWorldTransform();
            b.Add(sk.ComputeBounds());
            st.Update(a.duration / steps);
        }
    }
    // When no clip matches or nothing is visible, the result is a point at the origin instead of
    // an empty box.
    if (b.empty) b.Add(Vec2{0, 0});
    return b;
}

std::string ModelLibrary::DefaultDir(const Resources& resources) {
    std::vector<std::string> dirs = resources.Folders("models");
    return dirs.empty() ? std::string() : dirs.front();
}

bool ModelLibrary::Load(const std::string& dir, const SpriteResolver& resolve, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        log::Error("{}", what);
        return false;
    };
    const std::string indexPath = (std::filesystem::path(dir) / "models.json").string();
    auto text = files::ReadAll(indexPath);
    if (!text) return fail(indexPath + ": cannot be read");

    std::vector<int> speciesIds;
    std::vector<std::string> lookNames;
    std::map<std::pair<int, int>, std::unique_ptr<Model>> models;
    std::unique_ptr<Model> boss;
    std::map<std::string, std::shared_ptr<RigData>> rigs;

    // Loads a rig once per name, so species that share a rig share one RigData, and the boss may
    // too. The map is local; afterwards the models' shared pointers keep the rigs alive.
    auto loadRig = [&](const std::string& name, std::string& err) -> std::shared_ptr<RigData> {
        if (auto it = rigs.find(name); it != rigs.end()) return it->second;
        // The name is joined to `dir` as a plain file name, and an empty one would ask for a file
        // called ".json".
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            err = indexPath + ": bad rig name \"" + name + "\"";
            return nullptr;
        }
        RigLoadResult r = RigLoader::LoadFile((std::filesystem::path(dir) / (name + ".json")).string());
        if (!r) {
            err = r.error;
            return nullptr;
        }
        r.rig->BindSprites(resolve);
        rigs[name] = r.rig;
        return r.rig;
    };

    try {
        json root = json::parse(*text);
        const json& species = root.at("species");
        const json& looks = root.contains("looks") ? root.at("looks") : json::array();
        if (!species.is_array() || species.empty())
            return fail(indexPath + ": \"species\" must list the species");

        struct LookDef {
            std::string name;
            std::vector<Palette> palettes;
            std::vector<std::pair<std::string, std::string>> overlays;
            std::string clip;
        };
        std::vector<LookDef> lookDefs;
        for (const json& l : looks) {
            LookDef d;
            d.name = l.at("name").get<std::string>();
            for (const json& v : l.at("variants")) {
                Palette p;
                p.name = v.at("name").get<std::string>();
                for (auto it = v.at("tints").begin(); it != v.at("tints").end(); ++it) {
                    Color c;
                    if (!Color::FromHex(it.value().get<std::string>().c_str(), c))
                        return fail(indexPath + ": look \"" + d.name + "\" has a bad colour for \"" +
                                    it.key() + "\"");
                    p.tints.emplace_back(it.key(), c);
                }
                d.palettes.push_back(std::move(p));
            }
            if (l.contains("overlays"))
                for (auto it = l.at("overlays").begin(); it != l.at("overlays").end(); ++it)
                    d.overlays.emplace_back(it.key(), it.value().get<std::string>());
            if (l.contains("clip")) d.clip = l.at("clip").get<std::string>();
            lookNames.push_back(d.name);
            lookDefs.push_back(std::move(d));
        }

        for (const json& s : species) {
            const json& idValue = s.at("id");
            // Checked before the conversion: 4294967297 would wrap to 1, 1e10 does not fit an int.
            if (!idValue.is_number_integer() || idValue.get<int64_t>() <= 0 || idValue.get<int64_t>() >= 1000)
                return fail(indexPath + ": species id " + idValue.dump() + " out of range");
            // Ids stay in 1 to 999 because ForCharacter gets the species back as the remainder of
            // dividing by 1000: an id of 1000 would read as species 0.
            int id = idValue.get<int>();
            std::string rigName = s.at("rig").get<std::string>();
            // A repeated id would overwrite the earlier species' models in the map and appear
            // twice in SpeciesIds.
            if (std::find(speciesIds.begin(), speciesIds.end(), id) != speciesIds.end())
                return fail(indexPath + ": species id " + std::to_string(id) + " listed twice");
            std::string err;
            auto rig = loadRig(rigName, err);
            if (!rig) return fail(err);
            if (auto m = MissingClip(*rig, kEveryModelClips, std::size(kEveryModelClips)); !m.empty())
                return fail(m);
            speciesIds.push_back(id);

            auto normal = std::make_unique<Model>();
            normal->name = rigName;
            normal->look = "Normal";
            normal->species = id;
            normal->rig = rig;
            FinishModel(*normal);
            models[{id, 0}] = std::move(normal);

            for (size_t li = 0; li < lookDefs.size(); ++li) {
                const LookDef& d = lookDefs[li];
                auto m = std::make_unique<Model>();
                m->name = rigName + " " + d.name;
                m->look = d.name;
                m->species = id;
                m->lookIndex = int(li) + 1;
                m->rig = rig;
                auto vars = std::make_shared<std::vector<Variant>>();
                for (const Palette& p : d.palettes) {
                    std::string perr;
                    vars->push_back(rig->ResolvePalette(p, &perr));
                    // A look may tint groups a species does not have (no plates on a raptor).
                }
                m->variants = vars;
                for (const auto& [slot, att] : d.overlays) {
                    // Unlike an unknown tint group, a missing overlay slot, attachment or clip
                    // fails the load. The check sits inside the species loop because each rig has
                    // its own slots and attachments.
                    if (rig->FindSlot(slot) < 0)
                        return fail(rig->file + ": look \"" + d.name + "\" shows missing slot \"" + slot +
                                    "\"");
                    if (rig->FindAttachment(att) < 0)
                        return fail(rig->file + ": look \"" + d.name + "\" shows missing attachment \"" +
                                    att + "\"");
                }
                m->overlays = d.overlays;
                if (!d.clip.empty() && !rig->FindAnimation(d.clip))
                    return fail(rig->file + ": look \"" + d.name + "\" plays missing clip \"" + d.clip +
                                "\"");
                m->overlayClip = d.clip;
                FinishModel(*m);
                models[{id, int(li) + 1}] = std::move(m);
            }
        }

        std::string bossRig = root.value("boss", std::string());
        if (bossRig.empty()) return fail(indexPath + ": \"boss\" names no rig");
        std::string err;
        auto rig = loadRig(bossRig, err);
        if (!rig) return fail(err);
        if (auto m = MissingClip(*rig, kEveryModelClips, std::size(kEveryModelClips)); !m.empty())
            return fail(m);
        if (auto m = MissingClip(*rig, kBossClips, std::size(kBossClips)); !m.empty()) return fail(m);
        // The boss keeps species 0 and stays out of the map, so no character id leads to it; Boss
        // is the way to get it.
        boss = std::make_unique<Model>();
        boss->name = bossRig;
        boss->look = "Normal";
        boss->rig = rig;
        FinishModel(*boss);
    } catch (const json::exception& e) {
        return fail(indexPath + ": " + e.what());
    }

    // Replacing the map destroys the earlier models, so Model pointers taken before a second
    // successful Load must not be used after it. Clearing the reported ids lets a missing
    // character be logged again.
    speciesIds_ = std::move(speciesIds);
    lookNames_ = std::move(lookNames);
    models_ = std::move(models);
    boss_ = std::move(boss);
    reportedMissing_.clear();
    return true;
}

// Forms cycle through the special looks from form 2 on: with three looks, forms 2, 3 and 4 give 1,
// 2 and 3, and form 5 gives 1 again.
int ModelLibrary::LookIndexForForm(int form) const {
    if (form <= 1 || lookNames_.empty()) return 0;
    return 1 + (form - 2) % int(lookNames_.size());
}

const Model* ModelLibrary::Find(int species, int lookIndex) const {
    auto it = models_.find({species, lookIndex});
    return it == models_.end() ? nullptr : it->second.get();
}

// An id of 7 is raised to 1007, which is species 7 in form 1; 2003 is species 3 in form 2, so look
// 1 if there are any looks.
const Model* ModelLibrary::ForCharacter(int characterId) const {
    if (characterId < 1000) characterId += 1000;
    int species = characterId % 1000;
    int form = characterId / 1000;
    if (const Model* m = Find(species, LookIndexForForm(form))) return m;
    // The list holds ids after raising, so 7 and 1007 share one warning, and a character asked for
    // again and again does not flood the log.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), characterId) == reportedMissing_.end()) {
        reportedMissing_.push_back(characterId);
        log::Warn("no model for character {}; showing {}1001", characterId, kResourcePrefix);
    }
    return speciesIds_.empty() ? nullptr : Find(speciesIds_.front(), 0);
}

const Model* ModelLibrary::ForResource(std::string_view resource) const {
    std::string_view prefix = kResourcePrefix;
    int id = -1;
    if (resource.substr(0, prefix.size()) == prefix) {
        std::string_view digits = resource.substr(prefix.size());
        // Six digits at most keep the value within int, so std::stoi cannot throw. A bare prefix,
        // a sign or a letter leaves `id` at -1 and takes the fallback.
        if (!digits.empty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            id = std::stoi(std::string(digits));
    }
    if (id < 0) {
        log::Warn("\"{}\" is not a model name; showing {}1001", resource, kResourcePrefix);
        return speciesIds_.empty() ? nullptr : Find(speciesIds_.front(), 0);
    }
    return ForCharacter(id);
}

}  // namespace zavrik::anim
