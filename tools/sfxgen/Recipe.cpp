/*
 * Turns recipe JSON into a RecipeBook and stops at the first fault with a RecipeError that carries
 * the path to the bad field. Shared instruments are parsed before clips, because events and tracks
 * look them up by name while they are being read. Each JSON object is wrapped in a checker that
 * rejects unknown keys, then supplies range-checked values or defaults to the parse function for
 * that level. Repeated effect events are expanded into separate notes here, while music patterns
 * are validated but kept as text.
 */
#include "sfxgen/Recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace zavrik::sfx {
namespace {

using Json = nlohmann::ordered_json;

// Walks one JSON object, remembering where it sits so every error can say "where: what".
class Fields {
  public:
    // The node is held by reference, so the JSON tree must outlive this object. Every key the
    // caller reads has to be in the allowed list too, or recipes that use it are refused as having
    // an unknown field.
    Fields(const Json& node, std::string where, std::initializer_list<const char*> allowed)
        : node_(node), where_(std::move(where)) {
        if (!node_.is_object()) Fail("", "expected an object");
        const std::set<std::string> known(allowed.begin(), allowed.end());
        for (const auto& [key, value] : node_.items())
            if (!known.count(key)) Fail(key, "unknown field");
    }

    // An empty field name blames the object itself. Being noreturn is what lets value-returning
    // callers such as ParseWave and ParseKind end on this call without a return.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw RecipeError(where_ + (field.empty() ? "" : "." + field) + ": " + what);
    }

    std::string Where(const std::string& field) const { return where_ + "." + field; }

    bool Has(const char* key) const { return node_.contains(key); }
    const Json& Raw(const char* key) const { return node_.at(key); }

    // The fallback is returned without a range check, so callers can use an out-of-range default
    // as a mark for "not given", as the filter's "to" does with 0 against a minimum of 10.
    double Number(const char* key, double fallback, double lo, double hi) const {
        if (!Has(key)) return fallback;
        const Json& v = node_.at(key);
        if (!v.is_number()) Fail(key, "expected a number");
        const double d = v.get<double>();
        // NaN compares false against both limits, so the finite test is needed besides them.
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(key, "must lie in [" + Short(lo) + ", " + Short(hi) + "], got " + Short(d));
        return d;
    }

    int Integer(const char* key, int fallback, int lo, int hi) const {
        if (!Has(key)) return fallback;
        const Json& v = node_.at(key);
        // The JSON type decides, not the value: 4.0 is stored as a floating-point number and is
        // refused.
        if (!v.is_number_integer()) Fail(key, "expected a whole number");
        // Compared at 64 bits before narrowing, so 4294967297 is reported as out of range instead
        // of becoming 1.
        const auto i = v.get<int64_t>();
        if (i < lo || i > hi)
            Fail(key, "must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        return static_cast<int>(i);
    }

    std::string Text(const char* key, const std::string& fallback) const {
        if (!Has(key)) return fallback;
        const Json& v = node_.at(key);
        if (!v.is_string()) Fail(key, "expected a string");
        return v.get<std::string>();
    }

    // Guards against absence, not emptiness: a present but empty string is returned, and the
    // caller's own check has to deal with it.
    std::string RequiredText(const char* key) const {
        if (!Has(key)) Fail(key, "missing");
        return Text(key, "");
    }

    // A string, or an array of strings.
    std::vector<std::string> Texts(const char* key) const {
        // A missing key yields an empty list rather than an error, so callers that need the field
        // must test for it themselves.
        if (!Has(key)) return {};
        const Json& v = node_.at(key);
        if (v.is_string()) return {v.get<std::string>()};
        if (!v.is_array() || v.empty()) Fail(key, "expected a string or a non-empty array of strings");
        std::vector<std::string> out;
        for (const Json& e : v) {
            if (!e.is_string()) Fail(key, "expected a string or a non-empty array of strings");
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    // Takes a pitch name, not a number, though the fallback is a MIDI number. ParseNote's
    // exception is turned into a RecipeError here, so that the message gains the field's location.
    int Pitch(const char* key, int fallback) const {
        if (!Has(key)) return fallback;
        const std::string text = Text(key, "");
        try {
            return ParseNote(text);
        } catch (const std::invalid_argument& e) {
            Fail(key, e.what());
        }
    }

  private:
    // Trims std::to_string's six decimals for messages: 0.050000 becomes 0.05, and 22000.000000
    // becomes 22000. The decimal point stops the loop, which keeps the zeros of whole numbers.
    static std::string Short(double d) {
        std::string s = std::to_string(d);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    const Json& node_;
    std::string where_;
};

// "fm" is not a Wave value: it comes back as Sine with the flag set. The flag is cleared first, so
// the caller's variable is defined for the other names as well.
Wave ParseWave(const Fields& f, const std::string& name, bool& fm) {
    fm = false;
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    if (name == "fm") {
        fm = true;
        return Wave::Sine;
    }
    f.Fail("wave", "unknown wave \"" + name + "\" (sine, square, triangle, saw, noise, fm)");
}

FilterSpec ParseFilter(const Json& node, const std::string& where) {
    const Fields f(node, where, {"type", "cutoff", "to", "time", "q"});
    FilterSpec spec;
    const std::string type = f.RequiredText("type");
    if (type == "lowpass") {
        spec.type = FilterType::LowPass;
    } else if (type == "highpass") {
        spec.type = FilterType::HighPass;
    } else if (type == "bandpass") {
        spec.type = FilterType::BandPass;
    } else {
        f.Fail("type", "unknown filter \"" + type + "\" (lowpass, highpass, bandpass)");
    }
    // Checked separately because Number would quietly use its fallback; after this line the 1000
    // below cannot take effect.
    if (!f.Has("cutoff")) f.Fail("cutoff", "missing");
    spec.cutoff = f.Number("cutoff", 1000, 10, 22000);
    // 0 stands for no glide. A given "to" is at least 10, so the test for a value above 0 also
    // tells whether the field was present.
    spec.cutoffEnd = f.Number("to", 0, 10, 22000);
    spec.time = f.Number("time", 0, 0, 10);
    if (spec.cutoffEnd > 0 && spec.time <= 0) f.Fail("time", "a cutoff glide (\"to\") needs a time");
    spec.q = f.Number("q", 0.707, 0.1, 30);
    return spec;
}

// Reads one layer, using defaults for whatever is absent except the required "wave". Fields that
// depend on another one, such as indexEnd and sweepTime, are handled after it.
LayerSpec ParseLayer(const Json& node, const std::string& where) {
    const Fields f(node, where, {"wave",         "duty",        "ratio",        "index",       "indexEnd",
                                 "indexTime",    "freq",        "semis",        "unison",      "detune",
                                 "sweep",        "sweepTime",   "sweepCurve",   "vibratoRate", "vibratoDepth",
                                 "vibratoDelay", "tremoloRate", "tremoloDepth", "env",         "filters",
                                 "gain",         "delay"});
    LayerSpec l;
    l.wave = ParseWave(f, f.RequiredText("wave"), l.fm);
    l.duty = f.Number("duty", 0.5, 0.05, 0.95);
    l.fmRatio = f.Number("ratio", 2.0, 0.01, 32);
    l.fmIndex = f.Number("index", 0, 0, 50);
    // Defaults to the index just read, so a layer that gives no end value keeps a constant index;
    // the two reads must stay in this order.
    l.fmIndexEnd = f.Number("indexEnd", l.fmIndex, 0, 50);
    l.fmTime = f.Number("indexTime", 0, 0, 10);
    l.fixedFreq = f.Number("freq", 0, 0, 20000);
    l.semis = f.Number("semis", 0, -48, 48);
    l.unison = f.Integer("unison", 1, 1, 8);
    l.detune = f.Number("detune", 0, 0, 100);
    l.sweepSemis = f.Number("sweep", 0, -60, 60);
    l.sweepTime = f.Number("sweepTime", 0, 0, 10);
    // A sweep time without a sweep is accepted, but a non-zero sweep without a time is an error.
    if (l.sweepSemis != 0 && l.sweepTime <= 0) f.Fail("sweepTime", "a pitch sweep needs a time");
    const std::string curve = f.Text("sweepCurve", "linear");
    if (curve != "linear" && curve != "fast") f.Fail("sweepCurve", "expected \"linear\" or \"fast\"");
    l.sweepFast = curve == "fast";
    l.vibratoRate = f.Number("vibratoRate", 5, 0, 100);
    l.vibratoDepth = f.Number("vibratoDepth", 0, 0, 12);
    l.vibratoDelay = f.Number("vibratoDelay", 0, 0, 10);
    l.tremoloRate = f.Number("tremoloRate", 6, 0, 200);
    l.tremoloDepth = f.Number("tremoloDepth", 0, 0, 1);
    if (f.Has("env")) {
        const Json& e = f.Raw("env");
        // Type and size are tested before the elements are visited, and all four must be finite
        // and non-negative before they are read by position below.
        if (!e.is_array() || e.size() != 4 || !std::all_of(e.begin(), e.end(), [](const Json& v) {
                return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0;
            }))
            f.Fail("env", "expected [attack, decay, sustain, release], each a number >= 0");
        l.env = EnvelopeShape{e[0].get<double>(), e[1].get<double>(), e[2].get<double>(), e[3].get<double>()};
        // The third entry is a level and is limited to 1; the other three are times in seconds and
        // may reach 10. For example, [0.01, 0.2, 0.5, 0.3] passes.
        if (l.env.sustain > 1) f.Fail("env", "sustain must lie in [0, 1]");
        if (l.env.attack > 10 || l.env.decay > 10 || l.env.release > 10) f.Fail("env", "times above 10 s");
    }
    if (f.Has("filters")) {
        const Json& list = f.Raw("filters");
        if (!list.is_array()) f.Fail("filters", "expected an array");
        // List order is preserved. The index goes into the path, so a fault can read: clip
        // "x".events[0].inst.layers[1].filters[0].cutoff: missing.
        for (size_t i = 0; i < list.size(); ++i)
            l.filters.push_back(ParseFilter(list[i], f.Where("filters") + "[" + std::to_string(i) + "]"));
    }
    l.gain = f.Number("gain", 1, 0, 10);
    l.delay = f.Number("delay", 0, 0, 10);
    return l;
}

// The result is shared and const: many notes and tracks can point at one instrument, and none can
// alter it for the others through that pointer.
std::shared_ptr<const Instrument> ParseInstrument(const Json& node, const std::string& name,
                                                  const std::string& where) {
    const Fields f(node, where, {"layers"});
    // The order of the tests matters, because Raw must not be called for a key that is absent.
    if (!f.Has("layers") || !f.Raw("layers").is_array() || f.Raw("layers").empty())
        f.Fail("layers", "expected a non-empty array of layers");
    auto inst = std::make_shared<Instrument>();
    inst->name = name;
    const Json& layers = f.Raw("layers");
    for (size_t i = 0; i < layers.size(); ++i)
        inst->layers.push_back(ParseLayer(layers[i], where + ".layers[" + std::to_string(i) + "]"));
    return inst;
}

// "inst": the name of a shared instrument, or an instrument written in place.
std::shared_ptr<const Instrument> InstrumentField(const Fields& f, const RecipeBook& book,
                                                  const std::string& label) {
    if (!f.Has("inst")) f.Fail("inst", "missing");
    const Json& v = f.Raw("inst");
    // A name returns the book's own object, so its users share it. Anything else is parsed as a
    // new instrument that is not added to the book; values that are not objects are rejected
    // there.
    if (v.is_string()) {
        const auto it = book.instruments.find(v.get<std::string>());
        if (it == book.instruments.end())
            f.Fail("inst", "no instrument named \"" + v.get<std::string>() + "\"");
        return it->second;
    }
    return ParseInstrument(v, label, f.Where("inst"));
}

// Appends to fx.events in recipe order, with the copies of a repeated event kept together. Events
// may therefore overlap, and the list is not sorted by time.
void ParseEffectEvents(const Json& list, const std::string& where, const RecipeBook& book, EffectRecipe& fx) {
    if (!list.is_array() || list.empty()) throw RecipeError(where + ": expected a non-empty array of events");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Fields f(
            list[i], at,
            {"t", "note", "freq", "dur", "vel", "inst", "repeat", "every", "growth", "stepSemis", "velEnd"});
        NoteEvent e;
        e.instrument = InstrumentField(f, book, at);
        e.time = f.Number("t", 0, 0, 30);
        if (f.Has("note") && f.Has("freq")) f.Fail("freq", "give either a note or a freq");
        // The pitch is kept as a MIDI number, so that stepSemis can be added in semitones. A
        // frequency is converted by the inverse of NoteFrequency: 880 Hz becomes 81. The lower
        // limit of 10 Hz keeps the logarithm finite, and with neither field given the pitch is 60.
        double midi = f.Pitch("note", 60);
        if (f.Has("freq")) midi = 69.0 + 12.0 * std::log2(f.Number("freq", 440, 10, 20000) / 440.0);
        e.gate = f.Number("dur", 0.1, 0, 30);
        e.velocity = f.Number("vel", 1, 0, 1);
        const int repeat = f.Integer("repeat", 1, 1, 200);
        double every = f.Number("every", 0.1, 0.001, 10);
        const double growth = f.Number("growth", 1, 0.5, 2);
        const double stepSemis = f.Number("stepSemis", 0, -24, 24);
        const double velEnd = f.Number("velEnd", e.velocity, 0, 1);
        // A repeated event is a run of copies: each later by `every` (which grows by `growth` each
        // time), `stepSemis` higher, with the velocity moving evenly to velEnd.
        double t = e.time;
        // With t 0, every 0.1, growth 0.5 and repeat 3, the copies start at 0, 0.1 and 0.15 s.
        // With note C4 and stepSemis 2 they play MIDI 60, 62 and 64.
        for (int k = 0; k < repeat; ++k) {
            NoteEvent copy = e;
            copy.time = t;
            copy.freq = NoteFrequency(midi + stepSemis * k);
            // A single note must skip the division by repeat - 1, so velEnd has no effect on it.
            // Going from 1 to 0.4 over three copies gives 1, 0.7 and 0.4; the product is already a
            // double when divided, so no fraction is lost.
            copy.velocity = repeat > 1 ? e.velocity + (velEnd - e.velocity) * k / (repeat - 1) : e.velocity;
            fx.events.push_back(copy);
            t += every;
            every *= growth;
        }
    }
}

// Here "reverb" is a plain send level, unlike the object of the same name in a music clip. A
// length of 0 may be written out and means the same as leaving it away.
EffectRecipe ParseEffect(const Fields& f, const RecipeBook& book) {
    EffectRecipe fx;
    fx.reverb = f.Number("reverb", 0, 0, 2);
    fx.room = f.Number("room", 0.5, 0, 1);
    fx.damping = f.Number("damping", 0.5, 0, 1);
    fx.length = f.Number("length", 0, 0, 30);
    fx.maxLength = f.Number("maxLength", 1.5, 0.01, 30);
    fx.drive = f.Number("drive", 0, 0, 12);
    if (!f.Has("events")) f.Fail("events", "missing");
    ParseEffectEvents(f.Raw("events"), f.Where("events"), book, fx);
    return fx;
}

TrackKind ParseKind(const Fields& f, const std::string& kind) {
    if (kind == "drum") return TrackKind::Drum;
    if (kind == "chord") return TrackKind::Chord;
    if (kind == "tones") return TrackKind::Tones;
    if (kind == "melody") return TrackKind::Melody;
    f.Fail("kind", "unknown track kind \"" + kind + "\" (drum, chord, tones, melody)");
}

// Lets authors group steps visually: "x--- | x---" becomes "x---x---". Tabs are not removed, so
// they fail the step check later.
std::string Compact(const std::string& pattern) {
    std::string out;
    for (char c : pattern)
        if (c != ' ' && c != '|') out += c;
    return out;
}

// The kind is read early because it decides whether "notes" or "steps" is required and which step
// characters are legal.
Track ParseTrack(const Json& node, const std::string& where, const RecipeBook& book) {
    const Fields f(node, where,
                   {"name", "kind", "inst", "steps", "notes", "stepsPerBar", "octave", "center", "note",
                    "gain", "pan", "reverb", "echo", "gate", "humanize", "bars"});
    Track t;
    // An unnamed track is called by its path in the recipe, and the name also labels an instrument
    // written in place.
    t.name = f.Text("name", where);
    t.kind = ParseKind(f, f.RequiredText("kind"));
    t.instrument = InstrumentField(f, book, t.name);
    if (t.kind == TrackKind::Melody) {
        if (!f.Has("notes")) f.Fail("notes", "a melody needs notes");
        // All strings feed one token list, so line breaks between them carry no timing: "C4 - | E4
        // ." gives the four steps C4, -, E4 and a rest.
        for (const std::string& line : f.Texts("notes")) {
            size_t at = 0;
            while (at < line.size()) {
                const size_t start = line.find_first_not_of(" \t\n|", at);
                if (start == std::string::npos) break;
                // When no separator follows, find_first_of returns npos, the largest size_t, and
                // min turns it into the end of the line.
                const size_t end = std::min(line.find_first_of(" \t\n|", start), line.size());
                const std::string token = line.substr(start, end - start);
                if (token != "-" && token != ".") {
                    try {
                        // Called just for its exception, so a misspelt note fails with its
                        // location; the token itself is stored as text.
                        ParseNote(token);
                    } catch (const std::invalid_argument& e) {
                        f.Fail("notes", e.what());
                    }
                }
                t.notes.push_back(token);
                at = end;
            }
        }
        // Catches strings made up of nothing but separators, which get through the loop without
        // adding a token.
        if (t.notes.empty()) f.Fail("notes", "no tokens");
        t.stepsPerBar = f.Integer("stepsPerBar", 8, 1, 64);
    } else {
        if (!f.Has("steps")) f.Fail("steps", "missing");
        if (f.Has("stepsPerBar"))
            f.Fail("stepsPerBar", "only melodies have it; a pattern's length sets its grid");
        // Each string is one bar, and its length after compacting is its number of steps, so bars
        // of one track may use different grids.
        for (const std::string& raw : f.Texts("steps")) {
            const std::string p = Compact(raw);
            if (p.empty() || p.size() > 64) f.Fail("steps", "a bar pattern needs 1 to 64 steps");
            for (char c : p) {
                // Drums take X, x, o and the two rest marks, chords take x, hold and rest, and
                // tones take the digits 1 to 9, hold and rest. A 0 is refused, since tones count
                // from 1.
                const bool ok = t.kind == TrackKind::Drum ? std::string("Xxo.-").find(c) != std::string::npos
                                : t.kind == TrackKind::Chord ? std::string("x-.").find(c) != std::string::npos
                                                             : (c >= '1' && c <= '9') || c == '-' || c == '.';
                if (!ok) f.Fail("steps", std::string("unexpected step '") + c + "' in \"" + raw + "\"");
            }
            t.steps.push_back(p);
        }
    }
    t.octave = f.Integer("octave", 4, 0, 8);
    t.center = f.Pitch("center", 64);
    t.drumNote = f.Pitch("note", 60);
    t.gain = f.Number("gain", 1, 0, 4);
    t.pan = f.Number("pan", 0, -1, 1);
    t.reverb = f.Number("reverb", 0, 0, 2);
    t.echo = f.Number("echo", 0, 0, 2);
    t.gate = f.Number("gate", 0.9, 0.05, 1);
    t.humanize = f.Number("humanize", 0.05, 0, 0.5);
    t.barMask = Compact(f.Text("bars", ""));
    // An empty mask passes, because nothing in it can be wrong, and stands for playing in every
    // bar. The mask's length is not compared with the number of bars, since it is cycled.
    if (t.barMask.find_first_not_of("x.") != std::string::npos)
        f.Fail("bars", "use 'x' (plays) and '.' (silent)");
    return t;
}

MusicRecipe ParseMusic(const Fields& f, const RecipeBook& book) {
    MusicRecipe m;
    m.bpm = f.Number("bpm", 120, 30, 300);
    m.beatsPerBar = f.Integer("beatsPerBar", 4, 1, 16);
    m.bars = f.Integer("bars", 8, 1, 256);
    // A lone string counts as one chord, so a progression has to be an array: "Am F" is looked up
    // as the quality "m F" and fails. A missing field adds nothing and is caught after the loop.
    for (const std::string& symbol : f.Texts("chords")) {
        try {
            m.chords.push_back(ParseChord(symbol));
        } catch (const std::invalid_argument& e) {
            f.Fail("chords", e.what());
        }
    }
    if (m.chords.empty()) f.Fail("chords", "missing");
    if (f.Has("reverb")) {
        const Fields r(f.Raw("reverb"), f.Where("reverb"), {"room", "damping", "width"});
        // The struct's current values serve as fallbacks, so an object that sets just one of the
        // fields leaves the others at their defaults. The echo block below works the same way.
        m.room = r.Number("room", m.room, 0, 1);
        m.damping = r.Number("damping", m.damping, 0, 1);
        m.width = r.Number("width", m.width, 0, 1);
    }
    if (f.Has("echo")) {
        const Fields e(f.Raw("echo"), f.Where("echo"), {"beats", "feedback", "tone"});
        m.echoBeats = e.Number("beats", m.echoBeats, 0.0625, 8);
        m.echoFeedback = e.Number("feedback", m.echoFeedback, 0, 0.9);
        m.echoTone = e.Number("tone", m.echoTone, 100, 20000);
    }
    m.drive = f.Number("drive", m.drive, 0, 12);
    if (!f.Has("tracks") || !f.Raw("tracks").is_array() || f.Raw("tracks").empty())
        f.Fail("tracks", "expected a non-empty array");
    const Json& tracks = f.Raw("tracks");
    for (size_t i = 0; i < tracks.size(); ++i)
        m.tracks.push_back(ParseTrack(tracks[i], f.Where("tracks") + "[" + std::to_string(i) + "]", book));
    return m;
}

}  // namespace

// Exact-name linear search. The pointer refers into clips, so it stops being valid when the book
// is destroyed or the vector reallocates; nullptr means there is no such clip.
const ClipRecipe* RecipeBook::Find(const std::string& name) const {
    for (const ClipRecipe& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// The ordered JSON type keeps object keys as written, which is what makes the clips come out in
// file order.
RecipeBook ParseRecipes(const std::string& jsonText) {
    Json root;
    try {
        root = Json::parse(jsonText);
    } catch (const Json::parse_error& e) {
        throw RecipeError(std::string("recipes are not valid JSON: ") + e.what());
    }
    const Fields top(root, "recipes", {"instruments", "clips"});
    RecipeBook book;
    // Shared instruments are optional, since events and tracks can define their own. Their layers
    // cannot refer to other instruments, so the order within this list does not matter.
    if (top.Has("instruments")) {
        const Json& list = top.Raw("instruments");
        if (!list.is_object()) top.Fail("instruments", "expected an object of named instruments");
        for (const auto& [name, node] : list.items())
            book.instruments[name] = ParseInstrument(node, name, "instrument \"" + name + "\"");
    }
    if (!top.Has("clips") || !top.Raw("clips").is_object() || top.Raw("clips").empty())
        top.Fail("clips", "expected an object of named clips");
    for (const auto& [name, node] : top.Raw("clips").items()) {
        const std::string where = "clip \"" + name + "\"";
        // Checked before the contents, so a bad name is reported first. The 64-character limit
        // counts bytes.
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos || name.size() > 64)
            throw RecipeError(where + ": a clip name is a plain file name without '/', '\\' or '.'");
        ClipRecipe clip;
        clip.name = name;
        // The type is read by hand because it selects the list of allowed fields that the checker
        // needs. The contains test must precede the lookup: indexing a const object by a missing
        // key is undefined. A node that is no object ends up with the type error below.
        const std::string type = node.is_object() && node.contains("type") && node["type"].is_string()
                                     ? node["type"].get<std::string>()
                                     : "";
        if (type == "effect") {
            const Fields f(node, where,
                           {"type", "events", "reverb", "room", "damping", "length", "maxLength", "drive"});
            clip.effect = ParseEffect(f, book);
        } else if (type == "music") {
            const Fields f(
                node, where,
                {"type", "bpm", "beatsPerBar", "bars", "chords", "tracks", "reverb", "echo", "drive"});
            clip.isMusic = true;
            clip.music = ParseMusic(f, book);
        } else {
            throw RecipeError(where + ".type: expected \"effect\" or \"music\"");
        }
        book.clips.push_back(std::move(clip));
    }
    return book;
}

// Adds the file path to errors raised during parsing; a failure to open already names it, and is
// thrown outside the try block so that the path is not repeated.
RecipeBook LoadRecipes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError("cannot open " + path.string());
    // The extra parentheses around the first iterator stop the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return ParseRecipes(text);
    } catch (const RecipeError& e) {
        throw RecipeError(path.string() + ": " + e.what());
    }
}

}  // namespace zavrik::sfx
