/*
 * Turns the JSON text of a rig into a RigData, or into an error message that names the file and
 * the spot. The sections are read in order of dependency: bones, then attachments (weighted meshes
 * need the bones' setup transforms), slots (which name bones and attachments and create the tint
 * groups), variants (which tint those groups) and last the clips, which refer to all but the
 * variants. Helpers report bad input by throwing through Fail, and Parse catches it at the top and
 * returns no rig. Sprites are left unbound; the caller runs RigData::BindSprites afterwards.
 */
#include "anim/RigLoader.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Files.h"

namespace zavrik::anim {

namespace {

using nlohmann::json;

struct RigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets a function such as ParseCurve end in a Fail call without a return value, and
// lets callers use the checked value on the next line.
[[noreturn]] void Fail(const std::string& what) {
    throw RigError(what);
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A JSON number as a float; `what` names it when it is not a number or too large for a float.
float ToFloat(const json& v, const std::string& what) {
    if (!v.is_number()) Fail(what + " must be a number");
    double d = v.get<double>();
    // The value is read as a double first: 1e39 is a finite double but does not fit a float, and
    // converting it unchecked would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        Fail(what + " is out of range");
    return float(d);
}

// A key that is absent or null takes the fallback, while one of the wrong type fails, so a slip
// such as "12" in quotes is reported instead of ignored.
float Number(const json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    return ToFloat(*it, where + ": " + Quote(key));
}

// A whole number that fits an int.
int WholeNumber(const json& obj, const char* key, int fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    std::string what = where + ": " + Quote(key);
    if (!it->is_number()) Fail(what + " must be a number");
    double d = it->get<double>();
    // 3.0 passes and 3.5 does not. The range is tested before the cast, as converting a double
    // outside int's range is undefined.
    if (std::floor(d) != d) Fail(what + " must be a whole number");
    if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        Fail(what + " is out of range");
    return int(d);
}

// With `required` false, an absent or null key reads as an empty string, which callers take to
// mean none: no parent, no attachment, no tint.
std::string Text(const json& obj, const char* key, const std::string& where, bool required = true) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required) Fail(where + ": " + Quote(key) + " is missing");
        return {};
    }
    if (!it->is_string()) Fail(where + ": " + Quote(key) + " must be a string");
    return it->get<std::string>();
}

Color ParseColor(const json& v, const std::string& where) {
    Color c;
    if (!v.is_string() || !Color::FromHex(v.get<std::string>().c_str(), c))
        Fail(where + ": colour must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    return c;
}

// Gives callers something to loop over even when the key is absent. The result refers into `obj`
// or to a static empty object, so it must not be used after the parsed document is gone.
const json& ObjectOrEmpty(const json& obj, const char* key, const std::string& where) {
    static const json empty = json::object();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_object()) Fail(where + ": " + Quote(key) + " must be an object");
    return *it;
}

const json& ArrayOrEmpty(const json& obj, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_array()) Fail(where + ": " + Quote(key) + " must be an array");
    return *it;
}

Vec2 ParsePair(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(where + ": expected a pair [x, y]");
    return {ToFloat(v[0], where + " x"), ToFloat(v[1], where + " y")};
}

// The curve on a key shapes the stretch to the next key. The last key's curve is stored too, which
// keeps the lists the same length, but Keyframes::Evaluate never reads it.
Curve ParseCurve(const json& key, const std::string& where) {
    auto it = key.find("curve");
    if (it == key.end() || it->is_null()) return Curve::Linear();
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "linear") return Curve::Linear();
        if (s == "stepped") return Curve::Stepped();
        // The three names stand for the same control points as the CSS easings ease-in, ease-out
        // and ease-in-out.
        if (s == "easeIn") return Curve::Bezier(0.42f, 0, 1, 1);
        if (s == "easeOut") return Curve::Bezier(0, 0, 0.58f, 1);
        if (s == "easeInOut") return Curve::Bezier(0.42f, 0, 0.58f, 1);
        Fail(where + ": unknown curve " + Quote(s));
    }
    if (it->is_array() && it->size() == 4) {
        float p[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!(*it)[i].is_number()) Fail(where + ": bezier curve needs four numbers");
            p[i] = ToFloat((*it)[i], where + ": bezier curve number");
        }
        // With both x values in [0, 1], time does not run backwards along the curve, so each
        // moment has one progress value. The y values are free and may overshoot, for example 1.2.
        if (p[0] < 0 || p[0] > 1 || p[2] < 0 || p[2] > 1)
            Fail(where + ": bezier control x must lie in [0, 1]");
        return Curve::Bezier(p[0], p[1], p[2], p[3]);
    }
    Fail(where + ": curve must be a name or [x1, y1, x2, y2]");
}

// Reads a key list whose values come from `read` (stride floats per key).
template <typename ReadFn>
Keyframes ParseKeys(const json& list, int stride, const std::string& where, float& duration, ReadFn read) {
    if (!list.is_array() || list.empty()) Fail(where + ": needs a non-empty array of keys");
    Keyframes k;
    k.stride = stride;
    float last = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& key = list[i];
        std::string kw = where + " key " + std::to_string(i);
        if (!key.is_object()) Fail(kw + ": must be an object");
        float t = Number(key, "time", 0, kw);
        if (t < 0) Fail(kw + ": time must not be negative");
        // Equal times are allowed and make a sudden jump: with keys at 0, 0.5 and 0.5, Evaluate
        // uses the third from 0.5 on. Falling times would break its binary search.
        if (t < last) Fail(kw + ": keys must be in time order");
        last = t;
        k.times.push_back(t);
        // Four floats hold the widest value, an RGBA colour; `read` must fill the first `stride`
        // of them, and the insert below copies just those.
        float v[4];
        read(key, v, kw);
        k.values.insert(k.values.end(), v, v + stride);
        k.curves.push_back(ParseCurve(key, kw));
    }
    // `duration` is shared by the timelines of a clip and only grows: after a track ending at 0.8
    // and one ending at 0.5 it stays 0.8.
    duration = std::max(duration, last);
    return k;
}

void ParseBones(const json& root, RigData& rig) {
    const json& bones = ArrayOrEmpty(root, "bones", "bones");
    if (bones.empty()) Fail("a rig needs at least one bone");
    for (size_t i = 0; i < bones.size(); ++i) {
        const json& b = bones[i];
        std::string where = "bone " + std::to_string(i);
        if (!b.is_object()) Fail(where + ": must be an object");
        BoneData d;
        d.name = Text(b, "name", where);
        where = "bone " + Quote(d.name);
        // Parents, slots, weights and clips refer to a bone by name, and the lookup returns the
        // first match, so a second bone of the same name would be out of reach.
        if (rig.FindBone(d.name) >= 0) Fail("duplicate bone " + Quote(d.name));
        std::string parent = Text(b, "parent", where, false);
        if (!parent.empty()) {
            // Only bones read so far can be found, so a parent's index is lower than its child's.
            // SetupWorldTransforms depends on that, and it rules out cycles and a bone that is its
            // own parent.
            d.parent = rig.FindBone(parent);
            if (d.parent < 0)
                Fail(where + " names unknown parent bone " + Quote(parent) + " (parents come first)");
        }
        d.length = Number(b, "length", 0, where);
        d.x = Number(b, "x", 0, where);
        d.y = Number(b, "y", 0, where);
        d.rotation = Number(b, "rotation", 0, where);
        d.scaleX = Number(b, "scaleX", 1, where);
        d.scaleY = Number(b, "scaleY", 1, where);
        rig.bones.push_back(std::move(d));
    }
}

void ParseAttachments(const json& root, RigData& rig) {
    const json& atts = ObjectOrEmpty(root, "attachments", "attachments");
    // The inverse transforms take a model-space point into a bone's own space. They are worked out
    // once here for the weighted meshes, from the bones as ParseBones left them.
    std::vector<Affine2> setupWorld = rig.SetupWorldTransforms();
    std::vector<Affine2> setupInverse(setupWorld.size());
    for (size_t i = 0; i < setupWorld.size(); ++i) setupInverse[i] = setupWorld[i].Inverse();

    // The JSON library keeps object members sorted by name, so attachment indices follow the
    // sorted names and not the order in the file.
    for (auto it = atts.begin(); it != atts.end(); ++it) {
        const json& a = it.value();
        AttachmentData d;
        d.name = it.key();
        std::string where = "attachment " + Quote(d.name);
        if (!a.is_object()) Fail(where + ": must be an object");
        std::string type = Text(a, "type", where, false);
        d.spriteName = Text(a, "sprite", where);
        if (type.empty() || type == "region") {
            d.type = AttachmentData::Type::Region;
            d.x = Number(a, "x", 0, where);
            d.y = Number(a, "y", 0, where);
            d.rotation = Number(a, "rotation", 0, where);
            d.width = Number(a, "width", 0, where);
            d.height = Number(a, "height", 0, where);
            if (d.width <= 0 || d.height <= 0) Fail(where + ": width and height must be positive");
            // The corners are worked out once, in the order in which BindSprites lays out region
            // texture coordinates. A 10 by 4 region at (3, 1) without rotation gives (-2, 3), (8,
            // 3), (8, -1) and (-2, -1).
            Affine2 t = Affine2::FromTRS(d.x, d.y, d.rotation, 1, 1);
            float hw = d.width / 2, hh = d.height / 2;
            d.corners[0] = t.Apply({-hw, hh});
            d.corners[1] = t.Apply({hw, hh});
            d.corners[2] = t.Apply({hw, -hh});
            d.corners[3] = t.Apply({-hw, -hh});
        } else if (type == "mesh") {
            d.type = AttachmentData::Type::Mesh;
            const json& uvs = ArrayOrEmpty(a, "uvs", where);
            const json& verts = ArrayOrEmpty(a, "vertices", where);
            const json& tris = ArrayOrEmpty(a, "triangles", where);
            const json& weights = ArrayOrEmpty(a, "weights", where);
            if (uvs.size() < 3) Fail(where + ": a mesh needs at least three uvs");
            if (verts.size() != uvs.size()) Fail(where + ": vertices and uvs differ in count");
            if (tris.empty() || tris.size() % 3 != 0) Fail(where + ": triangles must come in threes");
            for (const json& u : uvs) d.uvs.push_back(ParsePair(u, where + " uvs"));
            std::vector<Vec2> positions;
            for (const json& v : verts) positions.push_back(ParsePair(v, where + " vertices"));
            for (const json& t : tris) {
                // Compared as signed 64-bit values, so a negative or very large index is caught
                // before it is narrowed to 32 bits.
                if (!t.is_number_integer() || t.get<int64_t>() < 0 || t.get<int64_t>() >= int64_t(uvs.size()))
                    Fail(where + ": triangle index out of range");
                d.triangles.push_back(t.get<uint32_t>());
            }
            if (weights.empty()) {
                // Leaving influenceStart empty is what marks the mesh as unweighted.
                d.vertices = std::move(positions);
            } else {
                // Weighted: positions are in model space at the setup pose; store them in each
                // influencing bone's local space.
                if (weights.size() != positions.size()) Fail(where + ": one weight list per vertex");
                // The influences of all vertices go into one list, and influenceStart marks where
                // each vertex begins. Vertices with 2, 1 and 3 influences give the starts 0, 2 and
                // 3 and, from the push after the loop, the end 6.
                for (size_t vi = 0; vi < weights.size(); ++vi) {
                    const json& list = weights[vi];
                    if (!list.is_array() || list.empty()) Fail(where + ": vertex weights must be a list");
                    d.influenceStart.push_back(uint32_t(d.influences.size()));
                    float sum = 0;
                    for (const json& w : list) {
                        if (!w.is_array() || w.size() != 2 || !w[0].is_string() || !w[1].is_number())
                            Fail(where + ": a weight is [\"bone\", weight]");
                        std::string boneName = w[0].get<std::string>();
                        int bone = rig.FindBone(boneName);
                        if (bone < 0) Fail(where + " weights missing bone " + Quote(boneName));
                        Influence inf;
                        inf.bone = bone;
                        inf.weight = ToFloat(w[1], where + " weight");
                        // Each influencing bone gets its own copy of the point: for a bone at (10,
                        // 0) in model space, unturned and unscaled, the vertex (12, 5) is stored
                        // as (2, 5). In the setup pose each bone puts its copy back at (12, 5), so
                        // the mesh starts undeformed.
                        Vec2 local = setupInverse[size_t(bone)].Apply(positions[vi]);
                        inf.x = local.x;
                        inf.y = local.y;
                        sum += inf.weight;
                        d.influences.push_back(inf);
                    }
                    // Guards the division below, which scales the weights to sum to 1: 2 and 6
                    // become 0.25 and 0.75.
                    if (sum <= 1e-6f) Fail(where + ": vertex weights sum to zero");
                    for (size_t k = d.influenceStart.back(); k < d.influences.size(); ++k)
                        d.influences[k].weight /= sum;
                }
                d.influenceStart.push_back(uint32_t(d.influences.size()));
            }
        } else {
            Fail(where + ": unknown type " + Quote(type));
        }
        rig.attachments.push_back(std::move(d));
    }
}

// Slots are kept in file order, which is the draw order. Bones and attachments are looked up by
// name here, so both lists must be complete.
void ParseSlots(const json& root, RigData& rig) {
    const json& slots = ArrayOrEmpty(root, "slots", "slots");
    for (size_t i = 0; i < slots.size(); ++i) {
        const json& s = slots[i];
        std::string where = "slot " + std::to_string(i);
        if (!s.is_object()) Fail(where + ": must be an object");
        SlotData d;
        d.name = Text(s, "name", where);
        where = "slot " + Quote(d.name);
        if (rig.FindSlot(d.name) >= 0) Fail("duplicate slot " + Quote(d.name));
        std::string bone = Text(s, "bone", where);
        d.bone = rig.FindBone(bone);
        if (d.bone < 0) Fail(where + " names missing bone " + Quote(bone));
        std::string att = Text(s, "attachment", where, false);
        if (!att.empty()) {
            d.attachment = rig.FindAttachment(att);
            if (d.attachment < 0) Fail(where + " names missing attachment " + Quote(att));
        }
        if (auto c = s.find("color"); c != s.end()) d.color = ParseColor(*c, where);
        std::string tint = Text(s, "tint", where, false);
        if (!tint.empty()) {
            // A tint group comes into being when a slot first names it, so the file needs no
            // separate list: slots tinted body, belly and body get groups 0, 1 and 0.
            // ParseVariants can then tell a misspelt group from a real one.
            d.tintGroup = rig.FindTintGroup(tint);
            if (d.tintGroup < 0) {
                d.tintGroup = int(rig.tintGroups.size());
                rig.tintGroups.push_back(tint);
            }
        }
        rig.slots.push_back(std::move(d));
    }
}

void ParseVariants(const json& root, RigData& rig) {
    const json& vars = ArrayOrEmpty(root, "variants", "variants");
    for (size_t i = 0; i < vars.size(); ++i) {
        const json& v = vars[i];
        std::string where = "variant " + std::to_string(i);
        if (!v.is_object()) Fail(where + ": must be an object");
        Palette p;
        p.name = Text(v, "name", where);
        where = "variant " + Quote(p.name);
        const json& tints = ObjectOrEmpty(v, "tints", where);
        for (auto it = tints.begin(); it != tints.end(); ++it)
            p.tints.emplace_back(it.key(), ParseColor(it.value(), where + " tint " + Quote(it.key())));
        // ResolvePalette skips an unknown group and notes it in `error`. For a rig's own variants
        // that is fatal, while ModelLibrary lets a look pass with it.
        std::string error;
        rig.variants.push_back(rig.ResolvePalette(p, &error));
        if (!error.empty()) Fail(error);
    }
    // Guarantees a variant 0, with white for each slot, for rigs that list none.
    if (rig.variants.empty()) rig.variants.push_back(rig.ResolvePalette(Palette{"Default", {}}));
}

void ParseAnimation(const std::string& name, const json& a, RigData& rig) {
    Animation anim;
    anim.name = name;
    std::string where = "clip " + Quote(name);
    if (!a.is_object()) Fail(where + ": must be an object");
    // Collects the latest time of any key or event; it becomes the clip's length when the file
    // gives no duration.
    float lastKey = 0;

    const json& bones = ObjectOrEmpty(a, "bones", where);
    for (auto it = bones.begin(); it != bones.end(); ++it) {
        int bone = rig.FindBone(it.key());
        if (bone < 0) Fail(where + " names missing bone " + Quote(it.key()));
        std::string bw = where + " bone " + Quote(it.key());
        if (!it.value().is_object()) Fail(bw + ": must be an object");
        for (auto p = it.value().begin(); p != it.value().end(); ++p) {
            BoneTimeline tl;
            tl.bone = bone;
            std::string pw = bw + " " + p.key();
            if (p.key() == "rotate") {
                tl.property = BoneTimeline::Property::Rotate;
                tl.keys = ParseKeys(
                    p.value(), 1, pw, lastKey,
                    [](const json& k, float* v, const std::string& w) { v[0] = Number(k, "value", 0, w); });
            } else if (p.key() == "translate" || p.key() == "scale") {
                bool scale = p.key() == "scale";
                tl.property = scale ? BoneTimeline::Property::Scale : BoneTimeline::Property::Translate;
                // Translation is added to the setup pose and scale multiplies it, so a component
                // left out defaults to 0 or 1 and changes nothing: a scale key with just an x of 2
                // stretches x and leaves y alone.
                float def = scale ? 1.0f : 0.0f;
                tl.keys = ParseKeys(p.value(), 2, pw, lastKey,
                                    [def](const json& k, float* v, const std::string& w) {
                                        v[0] = Number(k, "x", def, w);
                                        v[1] = Number(k, "y", def, w);
                                    });
            } else {
                Fail(pw + ": unknown bone property (rotate, translate or scale)");
            }
            anim.bones.push_back(std::move(tl));
        }
    }

    const json& slots = ObjectOrEmpty(a, "slots", where);
    for (auto it = slots.begin(); it != slots.end(); ++it) {
        int slot = rig.FindSlot(it.key());
        if (slot < 0) Fail(where + " names missing slot " + Quote(it.key()));
        std::string sw = where + " slot " + Quote(it.key());
        if (!it.value().is_object()) Fail(sw + ": must be an object");
        for (auto p = it.value().begin(); p != it.value().end(); ++p) {
            std::string pw = sw + " " + p.key();
            if (p.key() == "color") {
                SlotColorTimeline tl;
                tl.slot = slot;
                tl.keys =
                    ParseKeys(p.value(), 4, pw, lastKey, [](const json& k, float* v, const std::string& w) {
                        auto c = k.find("color");
                        // A colour key replaces the slot's colour, so there is no neutral value to
                        // fall back on and the key must give one.
                        if (c == k.end()) Fail(w + ": \"color\" is missing");
                        Color col = ParseColor(*c, w);
                        v[0] = col.r, v[1] = col.g, v[2] = col.b, v[3] = col.a;
                    });
                anim.colors.push_back(std::move(tl));
            } else if (p.key() == "attachment") {
                AttachmentTimeline tl;
                tl.slot = slot;
                const json& list = p.value();
                if (!list.is_array() || list.empty()) Fail(pw + ": needs a non-empty array of keys");
                float last = -1;
                for (size_t i = 0; i < list.size(); ++i) {
                    std::string kw = pw + " key " + std::to_string(i);
                    if (!list[i].is_object()) Fail(kw + ": must be an object");
                    float t = Number(list[i], "time", 0, kw);
                    if (t < 0 || t < last) Fail(kw + ": keys must be in time order");
                    last = t;
                    std::string att = Text(list[i], "name", kw, false);
                    // A key without a name keeps -1, which hides the slot from that time until the
                    // next key.
                    int index = -1;
                    if (!att.empty()) {
                        index = rig.FindAttachment(att);
                        if (index < 0) Fail(kw + " names missing attachment " + Quote(att));
                    }
                    tl.times.push_back(t);
                    tl.attachments.push_back(index);
                }
                lastKey = std::max(lastKey, last);
                anim.attachments.push_back(std::move(tl));
            } else {
                Fail(pw + ": unknown slot property (color or attachment)");
            }
        }
    }

    const json& events = ArrayOrEmpty(a, "events", where);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string ew = where + " event " + std::to_string(i);
        const json& e = events[i];
        if (!e.is_object()) Fail(ew + ": must be an object");
        EventData ev;
        ev.time = Number(e, "time", 0, ew);
        if (ev.time < 0) Fail(ew + ": time must not be negative");
        ev.name = Text(e, "name", ew);
        ev.intValue = WholeNumber(e, "int", 0, ew);
        ev.floatValue = Number(e, "float", 0, ew);
        ev.stringValue = Text(e, "string", ew, false);
        lastKey = std::max(lastKey, ev.time);
        anim.events.push_back(std::move(ev));
    }
    // Events may be listed in any order in the file, and those at the same time keep their file
    // order.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const EventData& x, const EventData& y) { return x.time < y.time; });

    // A given duration wins even when it is shorter than the last key. Without one, keys ending at
    // 0.8 and an event at 1.0 make a clip of 1.0 seconds.
    anim.duration = Number(a, "duration", lastKey, where);
    if (auto l = a.find("loop"); l != a.end()) {
        if (!l->is_boolean()) Fail(where + ": \"loop\" must be true or false");
        anim.loop = l->get<bool>();
    }
    if (anim.duration < 0) Fail(where + ": duration must not be negative");
    rig.animations.push_back(std::move(anim));
}

}  // namespace

RigLoadResult RigLoader::Parse(std::string_view jsonText, std::string_view fileName) {
    RigLoadResult result;
    auto rig = std::make_shared<RigData>();
    rig->file = std::string(fileName);
    try {
        json root = json::parse(jsonText.begin(), jsonText.end());
        if (!root.is_object()) Fail("a rig must be a JSON object");
        rig->name = Text(root, "name", "rig", false);
        rig->speed = Number(root, "speed", 1, "rig");
        rig->pixelsPerUnit = Number(root, "pixelsPerUnit", 100, "rig");
        if (rig->pixelsPerUnit <= 0) Fail("rig: \"pixelsPerUnit\" must be positive");
        rig->height = Number(root, "height", 0, "rig");
        ParseBones(root, *rig);
        ParseAttachments(root, *rig);
        ParseSlots(root, *rig);
        ParseVariants(root, *rig);
        const json& anims = ObjectOrEmpty(root, "animations", "animations");
        for (auto it = anims.begin(); it != anims.end(); ++it) ParseAnimation(it.key(), it.value(), *rig);
    } catch (const RigError& e) {
        // `result.rig` stays null on both failure paths, and the partly filled RigData is freed
        // with its only shared pointer.
        result.error = std::string(fileName) + ": " + e.what();
        return result;
    } catch (const nlohmann::json::exception& e) {
        result.error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
        return result;
    }
    result.rig = std::move(rig);
    return result;
}

RigLoadResult RigLoader::LoadFile(const std::string& path) {
    auto text = files::ReadAll(path);
    if (!text) return {nullptr, path + ": cannot be read"};
    return Parse(*text, path);
}

}  // namespace zavrik::anim
