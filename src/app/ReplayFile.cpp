/*
 * Writes and reads the text form of a recording. A header is followed by the frames, each made of
 * its pointer events and answers and closed by an "f" line with the time step and state digest,
 * and an "end" line gives the frame count. The writers return separate pieces that must be joined
 * in that order. The reader is strict about order, word counts and ranges, and hands out a replay
 * only when the whole text has passed.
 */
#include "app/ReplayFile.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace zavrik {
namespace {

constexpr std::string_view kMagic = "zavrik-replay 1";
// The shift gives 16 * 1,048,576 = 16,777,216 bytes. The limit below applies to pointer events and
// to answers separately.
constexpr size_t kMaxProfileBytes = 16u << 20;
constexpr size_t kMaxEventsPerFrame = 4096;

const char* TypeName(PointerEvent::Type t) {
    switch (t) {
        case PointerEvent::Type::Down:
            return "down";
        case PointerEvent::Type::Move:
            return "move";
        case PointerEvent::Type::Up:
            return "up";
        case PointerEvent::Type::Cancel:
            return "cancel";
    }
    // Reached only by a value outside the four enumerators.
    return "move";
}

std::optional<PointerEvent::Type> TypeFromName(std::string_view s) {
    if (s == "down") return PointerEvent::Type::Down;
    if (s == "move") return PointerEvent::Type::Move;
    if (s == "up") return PointerEvent::Type::Up;
    if (s == "cancel") return PointerEvent::Type::Cancel;
    return std::nullopt;
}

// Only spaces separate words, and a run of them counts as one: "a  7 1" gives three words. The
// words are views into the line, so they last only as long as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        // After trailing spaces j equals i, and no empty word is added.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

template <typename T>
bool Number(std::string_view s, T& out, int base = 10) {
    // The whole word must be the number: "12x" fails because parsing stops at the x, though `out`
    // may already hold 12. The base applies to whole numbers only, and infinities and NaN are
    // refused.
    if (s.empty()) return false;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(s.data(), s.data() + s.size(), out);
    else
        r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

bool Flag(std::string_view s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
}

// Reads the text line by line, keeping the line number for the errors.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        // A last line without a newline leaves the position one past the end of the text: "ab"
        // gives 3 for a size of 2. Bytes therefore tests the position before it subtracts.
        pos_ = end + 1;
        ++number_;
        return true;
    }
    // `n` bytes and the newline after them.
    bool Bytes(size_t n, std::string& out) {
        if (pos_ > text_.size() || text_.size() - pos_ < n + 1 || text_[pos_ + n] != '\n') return false;
        out.assign(text_.substr(pos_, n));
        // Newlines inside the block count as lines too, so later errors name the right line. A
        // block with two of them adds 3, with its closing newline.
        for (char c : out) number_ += c == '\n';
        pos_ += n + 1;
        ++number_;
        return true;
    }
    int number() const { return number_; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

}  // namespace

// The result can be passed back as `h` to go on with more bytes: hashing "a" and then "b" equals
// hashing "ab". The unsigned char keeps bytes above 127 from being sign-extended, and the product
// wraps at 64 bits.
uint64_t HashBytes(std::string_view bytes, uint64_t h) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The order and the sixteen padded hash digits are what ReadReplay insists on. The profile comes
// last, with its length in bytes ahead of it, since its text may hold newlines.
std::string ReplayHeaderText(const ReplayHeader& h) {
    std::string s = fmt::format(
        "{}\nversion {}\ntable {:016x}\nseed {}\noptions bot {} skill {} developer {} scene {}\nscreen {} "
        "{}\n"
        "clock {} {}\nprofile {}\n",
        kMagic, h.version, h.tableHash, h.seed, h.bot ? 1 : 0, h.botSkill, h.developer ? 1 : 0, h.scene,
        h.width, h.height, h.clockMs, h.utcOffsetMinutes, h.profile.size());
    s += h.profile;
    s += '\n';
    return s;
}

// The "f" line comes last because it closes the frame for the reader. fmt writes a float in the
// shortest form that reads back as the same value, so times and positions survive the round trip.
std::string ReplayFrameText(const ReplayFrame& f) {
    std::string s;
    for (const PointerEvent& e : f.events)
        s += fmt::format("p {} {} {} {}\n", TypeName(e.type), e.id, e.position.x, e.position.y);
    for (const ReplayAnswer& a : f.answers) s += fmt::format("a {} {}\n", a.serial, a.accept ? 1 : 0);
    s += fmt::format("f {}", f.dt);
    for (uint32_t p : f.digest.parts) s += fmt::format(" {:08x}", p);
    s += '\n';
    return s;
}

std::string ReplayEndText(int64_t frames) {
    return fmt::format("end {}\n", frames);
}

ReplayReadResult ReadReplay(std::string_view text) {
    ReplayReadResult result;
    Reader in(text);
    // The line number is taken when the failure happens, so it names the last line read.
    auto fail = [&](const std::string& what) {
        result.error = fmt::format("line {}: {}", in.number(), what);
        return result;
    };
    std::string_view line;
    if (!in.Next(line) || line != kMagic)
        return fail("not a replay file (it begins with \"zavrik-replay 1\")");

    Replay r;
    ReplayHeader& h = r.header;
    // The header lines, each once, in this order.
    auto header = [&](std::string_view key, size_t words) -> std::optional<std::vector<std::string_view>> {
        // `words` includes the key. A result therefore has exactly that many words, which lets the
        // checks below index it without testing the size.
        if (!in.Next(line)) return std::nullopt;
        auto w = Words(line);
        if (w.size() != words || w[0] != key) return std::nullopt;
        return w;
    };
    auto missing = [&](std::string_view key) { return fail(fmt::format("expected the \"{}\" line", key)); };

    // The version is cut off by hand instead of split into words, so it may hold spaces: "version
    // 1.2 beta" gives "1.2 beta".
    if (!in.Next(line) || line.substr(0, 8) != "version ") return missing("version");
    h.version = std::string(line.substr(8));
    if (h.version.empty() || h.version.size() > 64) return fail("the version is empty or too long");
    auto w = header("table", 2);
    if (!w || (*w)[1].size() != 16 || !Number((*w)[1], h.tableHash, 16)) return missing("table HASH");
    w = header("seed", 2);
    if (!w || !Number((*w)[1], h.seed)) return missing("seed N");
    w = header("options", 9);
    if (!w || (*w)[1] != "bot" || !Flag((*w)[2], h.bot) || (*w)[3] != "skill" ||
        !Number((*w)[4], h.botSkill) || h.botSkill < 0 || h.botSkill > 1 || (*w)[5] != "developer" ||
        !Flag((*w)[6], h.developer) || (*w)[7] != "scene" || ((*w)[8] != "GamePlay" && (*w)[8] != "Splash"))
        return missing("options bot 0|1 skill 0..1 developer 0|1 scene GamePlay|Splash");
    h.scene = std::string((*w)[8]);
    w = header("screen", 3);
    if (!w || !Number((*w)[1], h.width) || !Number((*w)[2], h.height) || h.width < 1 || h.height < 1 ||
        h.width > 8192 || h.height > 8192)
        return missing("screen WIDTH HEIGHT");
    w = header("clock", 3);
    if (!w || !Number((*w)[1], h.clockMs) || !Number((*w)[2], h.utcOffsetMinutes) ||
        std::abs(h.utcOffsetMinutes) > 24 * 60)
        return missing("clock MS OFFSET-MINUTES");
    w = header("profile", 2);
    size_t bytes = 0;
    // The length is checked against the limit before the profile is copied.
    if (!w || !Number((*w)[1], bytes) || bytes > kMaxProfileBytes) return missing("profile BYTES");
    if (!in.Bytes(bytes, h.profile)) return fail("the profile's text is shorter than its length");

    // Collects events and answers until an "f" line moves it into the replay.
    ReplayFrame frame;
    while (in.Next(line)) {
        auto words = Words(line);
        if (words.empty()) return fail("an empty line");
        std::string_view kind = words[0];
        if (kind == "p") {
            PointerEvent e;
            // The word count is tested first, because a short line has no words[1] to look at.
            auto type = words.size() == 5 ? TypeFromName(words[1]) : std::nullopt;
            if (!type || !Number(words[2], e.id) || !Number(words[3], e.position.x) ||
                !Number(words[4], e.position.y))
                return fail("expected \"p down|move|up|cancel ID X Y\"");
            e.type = *type;
            if (frame.events.size() >= kMaxEventsPerFrame)
                return fail("too many pointer events in one frame");
            frame.events.push_back(e);
        } else if (kind == "a") {
            ReplayAnswer a;
            if (words.size() != 3 || !Number(words[1], a.serial) || !Flag(words[2], a.accept))
                return fail("expected \"a SERIAL 0|1\"");
            if (frame.answers.size() >= kMaxEventsPerFrame) return fail("too many answers in one frame");
            frame.answers.push_back(a);
        } else if (kind == "f") {
            // The record's letter and the time step come before the digest parts, so four parts
            // make six words.
            if (words.size() != 2 + ReplayDigest::kParts || !Number(words[1], frame.dt) || frame.dt < 0 ||
                frame.dt > 10)
                return fail("expected \"f DT\" and four digest parts (DT from 0 to 10 seconds)");
            for (int i = 0; i < ReplayDigest::kParts; ++i)
                if (words[2 + i].size() != 8 || !Number(words[2 + i], frame.digest.parts[i], 16))
                    return fail("a digest part is eight hexadecimal digits");
            r.frames.push_back(std::move(frame));
            // The moved-from frame is replaced by a fresh one, so no input leaks into the next.
            frame = ReplayFrame{};
        } else if (kind == "end") {
            int64_t n = -1;
            if (words.size() != 2 || !Number(words[1], n)) return fail("expected \"end FRAMES\"");
            // The count shows up frames lost or added in the middle, which the line checks alone
            // would accept.
            if (n != int64_t(r.frames.size()))
                return fail(
                    fmt::format("the end line counts {} frames, the file holds {}", n, r.frames.size()));
            if (!frame.events.empty() || !frame.answers.empty()) return fail("input after the last frame");
            // One empty line may follow the end: "end 3" and a single blank line pass, while a
            // second blank line or other text is refused.
            if (in.Next(line) && !(line.empty() && !in.Next(line))) return fail("text after the end line");
            result.replay = std::move(r);
            return result;
        } else {
            // At most 16 characters of the unknown word are quoted, which keeps the message short.
            return fail(fmt::format("unknown record \"{}\"", std::string(kind.substr(0, 16))));
        }
    }
    return fail("the recording stops without its \"end\" line (the game was stopped while recording?)");
}

}  // namespace zavrik
