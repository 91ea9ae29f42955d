/*
 * Records an autopilot game as text, plays that text back, and edits single lines of it to see
 * where the playback parts from the recording and what it reports. Short handwritten recordings
 * then go through the reader alone, where a refusal has to name the line at fault. The last tests
 * go through the command line, checking exit code 2 for an unusable file and for options that
 * cannot be combined with recording. The recorded game writes only to paths given inside a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/App.h"
#include "app/BattleStart.h"
#include "app/Replay.h"
#include "engine/Files.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

// A headless autopilot game of `seconds`, recorded; returns the recording's text.
std::string RecordBotGame(const TempDir& dir, uint64_t seed) {
    AppOptions o;
    o.bot = o.headless = true;
    o.seed = seed;
    o.dataDir = dir.File("data");
    o.record = dir.File("game.replay");
    std::ostringstream out;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(RunBot(o, out), 0);
    // An unreadable file becomes empty text, which the reader refuses, so the caller stops at its
    // own check.
    return files::ReadAll(o.record).value_or("");
}

// A text that does not parse fails the test here and yields a default outcome, so the missing
// replay is never dereferenced.
ReplayOutcome Play(const std::string& text) {
    ReplayReadResult r = ReadReplay(text);
    EXPECT_TRUE(r.replay) << r.error;
    return r.replay ? PlayReplay(*r.replay, {}) : ReplayOutcome{};
}

// Replaces the first line that begins with `prefix` after `from`.
std::string ReplaceLine(std::string text, const std::string& prefix, const std::string& with,
                        size_t from = 0) {
    // The newline in front ties the match to the start of a line, so the very first line of a text
    // can never be replaced. In "a\nseed 5\nf" the match is at 1 and the next newline at 8: the 6
    // characters from 2 are swapped and both newlines stay, which keeps the later line numbers
    // valid.
    size_t at = text.find("\n" + prefix, from);
    // Without a match the text comes back unchanged, and a caller expecting a divergence then
    // fails.
    if (at == std::string::npos) return text;
    size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, with);
}

}  // namespace

// One recorded game carries the whole story: it replays to the same state, and each way of changing
// what went in makes the replay say where and why it parts from the recording.
TEST(Replay, ARecordedBotGamePlaysBackFrameForFrameAndChangesAreCaughtWhereTheyHappen) {
    TempDir dir;
    std::string text = RecordBotGame(dir, 5);
    ReplayReadResult read = ReadReplay(text);
    ASSERT_TRUE(read.replay) << read.error;
    // A reference into `read`, which has to stay alive for as long as `replay` is used.
    const Replay& replay = *read.replay;
    ASSERT_GT(replay.frames.size(), 600u);
    size_t events = 0;
    for (const ReplayFrame& f : replay.frames) events += f.events.size();
    EXPECT_GT(events, 20u) << "the autopilot plays through pointer events";

    ReplayOutcome same = PlayReplay(replay, {});
    EXPECT_EQ(same.status, ReplayOutcome::Status::Same) << same.Text();
    EXPECT_EQ(same.played, int64_t(replay.frames.size()));
    EXPECT_EQ(same.ExitCode(), 0);

    // A finger moved elsewhere in the middle of the game: the replay parts at or after that frame,
    // never before it.
    size_t middle = text.find("\np move", text.size() / 2);
    ASSERT_NE(middle, std::string::npos);
    // A frame's events stand before its "f" line, so the number of "f" lines ahead of the move is
    // the zero-based index of its frame: with three before it, the move belongs to frame 3.
    int64_t frameOfMove = 0;
    for (size_t at = text.find("\nf "); at != std::string::npos && at < middle;
         at = text.find("\nf ", at + 1))
        ++frameOfMove;
    // `middle` is the newline before the chosen move, so the search finds that same line and not a
    // later one.
    ReplayOutcome moved = Play(ReplaceLine(text, "p move", "p move 0 3 3", middle));
    ASSERT_EQ(moved.status, ReplayOutcome::Status::Diverged) << moved.Text();
    EXPECT_GE(moved.divergence->frame, frameOfMove);
    EXPECT_EQ(moved.ExitCode(), 1);
    EXPECT_NE(moved.Text().find("does not repeat itself"), std::string::npos) << moved.Text();

    // Another seed: the game goes apart at once, and the report says so.
    ReplayOutcome seed = Play(ReplaceLine(text, "seed ", "seed 6"));
    // The game was recorded with seed 5. The check is fatal because the next line reads the
    // divergence.
    ASSERT_EQ(seed.status, ReplayOutcome::Status::Diverged);
    EXPECT_LT(seed.divergence->frame, 5);

    // Recorded with another table and version: named as the likely cause.
    ReplayOutcome other =
        Play(ReplaceLine(ReplaceLine(text, "table ", "table 0123456789abcdef"), "version ", "version 0.9"));
    std::string t = other.Text();
    EXPECT_NE(t.find("the tuning table is another one (recorded 0123456789abcdef"), std::string::npos) << t;
    EXPECT_NE(t.find("another version (recorded 0.9, here "), std::string::npos) << t;
}

TEST(Replay, AFileThatIsNotAWholeRecordingIsRefusedWithItsLine) {
    const std::string header =
        "zavrik-replay 1\nversion 1.0\ntable 0000000000000001\nseed 3\n"
        "options bot 1 skill 0.85 developer 0 scene GamePlay\nscreen 540 960\nclock 1767268800000 0\n";
    // One whole frame: its time step, then four digest parts of eight hexadecimal digits.
    const std::string frame = "f 0.016666668 00000000 00000000 00000000 00000000\n";
    struct Case {
        std::string text, error;
    } cases[] = {
        {"", "line 0: not a replay file"},
        {"zavrik-replay 2\n", "line 1: not a replay file"},
        {header + "profile 10\n{}\n", "line 8: the profile's text is shorter"},
        {header + "profile 2\n{}\n" + frame, "the recording stops without its \"end\" line"},
        {header + "profile 2\n{}\n" + frame + "end 2\n",
         "line 11: the end line counts 2 frames, the file holds 1"},
        {header + "profile 0\n\np jump 0 1 1\n", "line 10: expected \"p down|move|up|cancel ID X Y\""},
        {header + "profile 0\n\np down 0 nan 1\n", "line 10: expected \"p down"},
        {header + "profile 0\n\nf 0.016 0 0 0 0\n", "line 10: a digest part is eight hexadecimal digits"},
        {header + "profile 0\n\nf -1 00000000 00000000 00000000 00000000\n", "line 10: expected \"f DT\""},
        {header + "profile 0\n\na 1 2\n", "line 10: expected \"a SERIAL 0|1\""},
        {header + "profile 0\n\nquit\n", "line 10: unknown record \"quit\""},
        {ReplaceLine(header, "screen", "screen 0 960") + "profile 0\n\n", "line 6: expected the \"screen"},
        {ReplaceLine(header, "options", "options bot 1 skill 2 developer 0 scene GamePlay") + "profile 0\n\n",
         "line 5: expected the \"options"},
    };
    for (const Case& c : cases) {
        ReplayReadResult r = ReadReplay(c.text);
        EXPECT_FALSE(r.replay) << c.text;
        // A substring match, so a case may give just the start of the message it expects.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error << "\nwanted: " << c.error;
    }
    // The same header with its frames and end line reads, the profile's own newlines included.
    ReplayReadResult ok =
        ReadReplay(header + "profile 4\n{\n}\n\np down 0 1.5 2\na 7 1\n" + frame + "end 1\n");
    ASSERT_TRUE(ok.replay) << ok.error;
    // The 4 in "profile 4" counts characters, both newlines included; the newline after them
    // closes the record and is not part of the profile.
    EXPECT_EQ(ok.replay->header.profile, "{\n}\n");
    ASSERT_EQ(ok.replay->frames.size(), 1u);
    // The event and the answer came before the "f" line, so both belong to frame 0. 1.5 is exact
    // in a float, so plain equality holds.
    EXPECT_EQ(ok.replay->frames[0].events[0].position.x, 1.5f);
    EXPECT_EQ(ok.replay->frames[0].answers[0].serial, 7u);
}

TEST(Replay, TheCommandLineRefusesABadFileWithExitCodeTwo) {
    TempDir dir;
    ASSERT_EQ(files::WriteAtomic(dir.File("bad.replay"), "zavrik-replay 1\nversion\n"), "");
    std::string path = dir.File("bad.replay");
    std::vector<std::string> args = {"zavrik", "--replay", path};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not be changed or destroyed before
    // the call is over.
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    int code = RunApp(int(argv.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    // 2 means the input was refused; a replay that ran but diverged gives 1.
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("The replay file cannot be used: " + path + ", line 2: expected the \"version\" line"),
              std::string::npos)
        << err;
}

// Settings a recording does not keep are refused with the recording, not found diverging later.
TEST(Replay, ARecordingRefusesTheAdNetworkSettingsItDoesNotKeep) {
    for (const char* option : {"--ads-load-delay", "--ads-fail-loads"}) {
        // Each option is tried alone, so each has to be refused by itself. Only the parser is
        // called, and no game is started on this path.
        std::vector<std::string> args = {"zavrik", "--headless", "--record", "/tmp/unused.replay",
                                         option,   "0.5"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppOptions o;
        int code = 0;
        std::ostringstream err;
        EXPECT_FALSE(ParseAppOptions(int(argv.size()), argv.data(), o, code, err)) << option;
        EXPECT_EQ(code, 2) << option;
        EXPECT_NE(err.str().find("--record keeps the ad network's default settings"), std::string::npos)
            << err.str();
    }
}
