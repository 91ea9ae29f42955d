/*
 * Turns the scene's JSON text into checked data, then projects its viewport markers onto the
 * ground to get world positions. Loading finds and reads the shipped file and hands the text to
 * the parser, which stops with a SceneError at the first bad field it meets. The layout is a
 * separate step because it depends on the camera and the screen size, so it has to be computed
 * again when either changes. Both steps return plain values and keep no state between calls.
 */
#include "battle/GamePlayScene.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace zavrik {
namespace {

using nlohmann::json;

// Checked access to the JSON tree. It holds references only, so the tree and the file name must
// outlive it. In each helper `name` is the key to look up and `field` the full path shown in the
// error, such as "pools.enemy.radius".
struct Reader {
    const json& root;
    const std::string& file;

    [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
        throw SceneError(fmt::format("{}: {}: {}", file, field, why));
    }
    const json& Member(const json& obj, const char* name, const std::string& field) const {
        if (!obj.is_object() || !obj.contains(name)) Fail(field, "missing");
        return obj.at(name);
    }
    // The finite check comes after the narrowing to float, so a value such as 1e39, which a double
    // can hold, is refused as well.
    float Number(const json& obj, const char* name, const std::string& field) const {
        const json& v = Member(obj, name, field);
        if (!v.is_number()) Fail(field, "expected a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(field, "expected a finite number");
        return f;
    }
    // The fallback covers a missing key only. A key that is there with a wrong type, null
    // included, still fails.
    float NumberOr(const json& obj, const char* name, const std::string& field, float fallback) const {
        return obj.is_object() && obj.contains(name) ? Number(obj, name, field) : fallback;
    }
    // Coordinates are not limited to 0..1, so a marker may lie outside the visible screen.
    Vec2 Point(const json& v, const std::string& field) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(field, "expected a viewport point [x, y]");
        Vec2 p{v[0].get<float>(), v[1].get<float>()};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) Fail(field, "expected finite numbers");
        return p;
    }
    // A missing text gives an empty string, so callers cannot tell it from one that was written
    // empty.
    std::string Text(const json& obj, const char* name, const std::string& field) const {
        if (!obj.is_object() || !obj.contains(name)) return "";
        const json& v = obj.at(name);
        if (!v.is_string()) Fail(field, "expected a text");
        return v.get<std::string>();
    }
    // The pool entry itself is required, while each value inside it has a default. The amount
    // loses its fraction, so 2.9 becomes 2. A timeHide of 0 is accepted, unlike a radius or size
    // of 0.
    ScenePool Pool(const json& pools, const char* name) const {
        std::string field = std::string("pools.") + name;
        const json& p = Member(pools, name, field);
        ScenePool out;
        out.amount = int(NumberOr(p, "amount", field + ".amount", 0));
        if (out.amount < 0) Fail(field + ".amount", "must not be negative");
        out.radius = NumberOr(p, "radius", field + ".radius", 0.4f);
        out.timeHide = NumberOr(p, "timeHide", field + ".timeHide", 0);
        out.size = NumberOr(p, "size", field + ".size", 1);
        out.sprite = Text(p, "sprite", field + ".sprite");
        if (out.radius <= 0 || out.size <= 0 || out.timeHide < 0) Fail(field, "sizes must be positive");
        return out;
    }
};

}  // namespace

GamePlaySceneData GamePlaySceneData::Parse(const std::string& text, const std::string& fileName) {
    // With exceptions switched off the parser returns a discarded value on bad syntax, which lets
    // the next line report it as a SceneError with the file name.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw SceneError(fileName + ": not a JSON object");
    Reader r{root, fileName};
    GamePlaySceneData s;
    const json& ground = r.Member(root, "ground", "ground");
    s.groundHalfWidth = r.Number(ground, "halfWidth", "ground.halfWidth");
    s.groundHalfDepth = r.Number(ground, "halfDepth", "ground.halfDepth");
    if (s.groundHalfWidth <= 0 || s.groundHalfDepth <= 0)
        r.Fail("ground", "the ground needs a positive size");
    s.groundSprite = r.Text(ground, "sprite", "ground.sprite");
    if (root.contains("environments")) {
        const json& envs = root.at("environments");
        if (!envs.is_array()) r.Fail("environments", "expected a list of sprite names");
        for (size_t i = 0; i < envs.size(); ++i) {
            if (!envs[i].is_string()) r.Fail(fmt::format("environments[{}]", i), "expected a text");
            s.environments.push_back(envs[i].get<std::string>());
        }
    }
    const json& markers = r.Member(root, "spawnMarkers", "spawnMarkers");
    // The layout takes its row spacing from the first two markers. With a single one, the second
    // spawn point would be its own mirror at the same depth and the spacing would be 0.
    if (!markers.is_array() || markers.size() < 2) r.Fail("spawnMarkers", "expected at least two markers");
    for (size_t i = 0; i < markers.size(); ++i)
        s.spawnMarkers.push_back(r.Point(markers[i], fmt::format("spawnMarkers[{}]", i)));
    s.bonusEntries = int(r.Number(root, "bonusEntries", "bonusEntries"));
    if (s.bonusEntries < 1) r.Fail("bonusEntries", "at least one bonus entry point is needed");
    const json& border = r.Member(root, "border", "border");
    s.borderRightTop = r.Point(r.Member(border, "rightTop", "border.rightTop"), "border.rightTop");
    s.borderLeftBottom = r.Point(r.Member(border, "leftBottom", "border.leftBottom"), "border.leftBottom");
    const json& safe = r.Member(root, "safe", "safe");
    s.safeRightTop = r.Point(r.Member(safe, "rightTop", "safe.rightTop"), "safe.rightTop");
    s.safeLeftBottom = r.Point(r.Member(safe, "leftBottom", "safe.leftBottom"), "safe.leftBottom");
    // Both comparisons are strict, so a border without width or height is refused too.
    if (s.borderRightTop.x <= s.borderLeftBottom.x || s.borderRightTop.y <= s.borderLeftBottom.y)
        r.Fail("border", "rightTop must lie right of and above leftBottom");
    if (s.safeRightTop.x <= s.safeLeftBottom.x || s.safeRightTop.y <= s.safeLeftBottom.y)
        r.Fail("safe", "rightTop must lie right of and above leftBottom");
    s.goldCounter =
        root.contains("goldCounter") ? r.Point(root.at("goldCounter"), "goldCounter") : Vec2{0.1f, 0.95f};
    if (root.contains("player"))
        s.playerRadius = r.NumberOr(root.at("player"), "radius", "player.radius", 0.5f);
    const json& pools = r.Member(root, "pools", "pools");
    s.enemy = r.Pool(pools, "enemy");
    s.gold = r.Pool(pools, "gold");
    s.exp = r.Pool(pools, "exp");
    s.fxDead = r.Pool(pools, "fxDead");
    s.fxGold = r.Pool(pools, "fxGold");
    if (root.contains("bonus")) {
        // The current member values serve as fallbacks, so a bonus section may override just one
        // of the two.
        s.bonusRadius = r.NumberOr(root.at("bonus"), "radius", "bonus.radius", s.bonusRadius);
        s.bonusSize = r.NumberOr(root.at("bonus"), "size", "bonus.size", s.bonusSize);
        if (s.bonusRadius <= 0 || s.bonusSize <= 0) r.Fail("bonus", "sizes must be positive");
    }
    // This plain number sits beside the pool entries inside "pools", not at the top level.
    s.modelsPerId = int(r.NumberOr(pools, "modelsPerId", "pools.modelsPerId", 2));
    if (s.modelsPerId < 1) r.Fail("pools.modelsPerId", "at least one model per id");
    s.modelScale = r.NumberOr(root, "modelScale", "modelScale", 0.01f);
    if (s.modelScale <= 0) r.Fail("modelScale", "must be positive");
    return s;
}

GamePlaySceneData GamePlaySceneData::LoadShipped(const Resources& resources) {
    const char* path = "Data/gameplay_scene";
    // The resolved path is needed for the messages: it tells a file that was not found from one
    // that cannot be read, and parse errors then name the real file.
    auto file = resources.Resolve(path, {".json"});
    if (!file) throw SceneError(fmt::format("{} is missing (looked in: {})", path, resources.RootsText()));
    auto text = resources.LoadText(path);
    if (!text) throw SceneError(*file + ": cannot be read");
    return Parse(*text, *file);
}

// `out` is written only on success, and its height is set to exactly 0. A point right on the
// ground's edge still counts as a hit.
bool GroundPointUnder(const GamePlaySceneData& scene, const Camera& camera, Vec2 viewport, Vec3& out) {
    Vec3 p = camera.ViewportToGroundPoint(viewport);
    if (std::fabs(p.x) > scene.groundHalfWidth || std::fabs(p.z) > scene.groundHalfDepth) return false;
    out = {p.x, 0, p.z};
    return true;
}

SceneLayout SceneLayout::Compute(const GamePlaySceneData& s, const Camera& camera) {
    // One marker off the ground aborts the whole layout, so a caller never gets a partly filled
    // one. The message doubles the half sizes to give the full ground size.
    auto ground = [&](Vec2 marker, const std::string& name) {
        Vec3 p;
        if (!GroundPointUnder(s, camera, marker, p))
            throw SceneError(fmt::format(
                "the marker {} at viewport ({}, {}) misses the ground ({} x {} units) under a {}x{} screen",
                name, marker.x, marker.y, 2 * s.groundHalfWidth, 2 * s.groundHalfDepth, camera.screenSize.x,
                camera.screenSize.y));
        return p;
    };
    SceneLayout l;
    size_t n = s.spawnMarkers.size();
    l.spawnPoints.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = ground(s.spawnMarkers[i], fmt::format("spawnMarkers[{}]", i));
        // Markers describe the left side. Each point moves 1.5 units further left, and its mirror
        // across x = 0 is stored n places later: a marker at x = -5 gives -6.5 at index i and 6.5
        // at i + n. Code that picks a side by index relies on this order.
        l.spawnPoints[i] = {p.x - 1.5f, 0, p.z};
        l.spawnPoints[i + n] = {-(p.x - 1.5f), 0, p.z};
    }
    float x0 = l.spawnPoints[0].x, z0 = l.spawnPoints[0].z;
    float d = z0 - l.spawnPoints[1].z;
    // Bonus entries share the x of the first spawn point and sit halfway between the rows. With
    // the first two rows at z = 4 and z = 2, d is 2 and the entries fall at 3, 1, -1 and so on.
    // Beyond the second row this fits only evenly spaced markers.
    for (int j = 0; j < s.bonusEntries; ++j) l.bonusEntries.push_back({x0, 0, z0 - 0.5f * d - float(j) * d});

    Vec3 rt = ground(s.borderRightTop, "border.rightTop");
    Vec3 lb = ground(s.borderLeftBottom, "border.leftBottom");
    // Borders are stored as a pair of low and high value; the y borders hold ground depth, which
    // is z.
    l.xBorder = {lb.x, rt.x};
    l.yBorder = {lb.z, rt.z};
    l.dropEndPos = lb.z - 0.5f;
    float q = (rt.x - lb.x) * 0.25f;
    // Three drop points split the width into quarters, half a unit beyond the far border, while
    // dropEndPos lies half a unit before the near one. Borders at x = -4 and 4 give drops at -2, 0
    // and 2.
    for (int k = 1; k <= 3; ++k) l.dropPos.push_back({lb.x + float(k) * q, 0, rt.z + 0.5f});

    Vec3 rts = ground(s.safeRightTop, "safe.rightTop");
    Vec3 lbs = ground(s.safeLeftBottom, "safe.leftBottom");
    l.xSafeBorder = {lbs.x, rts.x};
    l.ySafeBorder = {lbs.z, rts.z};

    // Five points laid out like the five on a die, with the top 2 units of the safe area left
    // free. For x from -4 to 4 and z from -5 to 9, top is 7 and v is 2, so the rows lie at z = 5,
    // 1 and -3, with x = -2 and 2 in the outer rows and 0 in the middle.
    float top = rts.z - 2;
    float v = (top - lbs.z) / 6;
    float qs = (rts.x - lbs.x) * 0.25f;
    l.special5Pos = {{lbs.x + qs, 0, top - v},
                     {lbs.x + 3 * qs, 0, top - v},
                     {lbs.x + 2 * qs, 0, top - 3 * v},
                     {lbs.x + qs, 0, top - 5 * v},
                     {lbs.x + 3 * qs, 0, top - 5 * v}};
    // The boss gets the safe area less 0.2 at each side and 1 at the far end; the near edge stays
    // as it is.
    l.bossXBorder = {l.xSafeBorder.x + 0.2f, l.xSafeBorder.y - 0.2f};
    l.bossYBorder = {l.ySafeBorder.x, l.ySafeBorder.y - 1};
    return l;
}

}  // namespace zavrik
