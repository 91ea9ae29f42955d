/*
 * Turns the command line into AppOptions and starts one kind of run, returning the process exit
 * code. RunApp parses first, then opens the write journal if one was asked for, and only then
 * picks between replay, bot runs, a headless session and a window. The last two differ only in the
 * platform they create and where the summary goes; both hand over to RunSession. Conflicting
 * options and a journal that cannot be opened give 2, a session or window that fails gives 1, and
 * the command line library chooses the code for its own parse errors.
 */
#include "app/App.h"

#include <cctype>
#include <charconv>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/AppPlatform.h"
#include "app/BattleStart.h"
#include "app/GameSession.h"
#include "app/Replay.h"
#include "app/WriteJournal.h"

namespace zavrik {
namespace {

// "WIDTHxHEIGHT" in points, the whole text and nothing else.
bool ParseSize(std::string_view v, int& w, int& h) {
    // Splits at the first x, so a second one lands in the height text and makes it fail:
    // "540x960x2" is rejected.
    size_t x = v.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view t, int& out) {
        auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        // from_chars stops quietly at the first character it cannot use, so the end pointer must
        // be checked as well: "960p" would otherwise read as 960. A minus sign is accepted here,
        // which leaves the range to the caller.
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    return number(v.substr(0, x), w) && number(v.substr(x + 1), h);
}

// Boot, Run and Finish go in this order, and a failed Boot skips the other two. Errors go to
// stderr, so out receives only what Finish writes. The session keeps using the platform, which
// therefore belongs to the caller and outlives it.
int RunSession(const AppOptions& o, AppPlatform& platform, std::ostream& out) {
    std::string error;
    GameSession session(o, platform);
    if (!session.Boot(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    session.Run();
    if (!session.Finish(out, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Returns false when the program should end at once with exitCode, which includes a plain request
// for help. By then o may be partly filled. Options that are not given keep the defaults of
// AppOptions.
bool ParseAppOptions(int argc, char** argv, AppOptions& o, int& exitCode, std::ostream& err) {
    CLI::App cli{"Zavrik: a dinosaur arcade game"};
    cli.add_flag("--headless", o.headless, "Run without a window: step the world and print a summary");
    cli.add_flag("--gallery", o.gallery, "Show every dinosaur model in every animation and colour");
    cli.add_flag("--widget-demo", o.widgetDemo,
                 "Show every widget of the screen framework at work on one screen, each under its name");
    cli.add_flag("--layer-demo", o.layerDemo,
                 "Open a popup and show one toast of each kind over the game scene");
    cli.add_flag("--ads-demo", o.adsDemo,
                 "Show the banner and a rewarded video of the simulated ad network over the game scene");
    cli.add_option("--ads-load-delay", o.adsLoadDelay,
                   "Seconds the simulated ad network takes to load an advertisement (default 1)")
        ->check(CLI::Range(0.0, 600.0));
    cli.add_option("--ads-fail-loads", o.adsFailLoads,
                   "Share of the simulated ad network's loads that find no advertisement, 0 to 1 (default 0)")
        ->check(CLI::Range(0.0, 1.0));
    cli.add_flag("--developer", o.developer,
                 "Developer build: the developer switch of the game configuration (advertising off)");
    cli.add_option("--scene", o.scene,
                   "The first scene: Splash (the start-up, default) or GamePlay (straight into the game)")
        ->check(CLI::IsMember({"Splash", "GamePlay"}));
    // A check returns an empty string to accept the value, or the message to show. This one tests
    // only the form of the code, not whether a table exists for it.
    cli.add_option("--language", o.language,
                   "The language of the texts: en, fr, ar, he (a table of assets/i18n)")
        ->check([](const std::string& v) -> std::string {
            bool ok = !v.empty() && v.size() <= 16;
            // The cast matters: isalnum is undefined for negative values, which a plain char can
            // hold for bytes outside ASCII.
            for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
            return ok ? "" : "expected a language code such as fr or ar";
        });
    cli.add_option("--link", o.link,
                   "A zavrik:// link to open the game with (what the desktop's link handler passes)");
    cli.add_option("--open", o.openLayer,
                   "A screen to open by its layer name once the main menu shows (LSetting, LRank, ...)")
        ->check([](const std::string& v) -> std::string {
            bool ok = !v.empty() && v.size() <= 64;
            for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            return ok ? "" : "expected a layer name (letters, digits and '_')";
        });
    cli.add_flag("--bot", o.bot,
                 "A seeded autopilot plays the battle (headless: runs to their end, one line each)");
    // The option is kept so that its count can tell later whether --runs was given at all, which
    // the value in o.runs cannot show.
    auto* runs =
        cli.add_option("--runs", o.runs, "Bot runs to play headless, one after another on one profile")
            ->check(CLI::Range(1, 100000));
    cli.add_option("--seconds", o.seconds, "Simulated seconds to run headless")
        ->check(CLI::Number)
        ->check(CLI::Range(0.0, 1e7));
    // The shifted 1 must be 64 bits wide, since shifting a 32-bit int by 40 is undefined. The
    // limit is about 1.1 million million frames.
    cli.add_option("--frames", o.frames, "Frames to run (headless), or the frame to screenshot")
        ->check(CLI::Range(int64_t(0), int64_t(1) << 40));
    cli.add_option("--seed", o.seed, "Seed of the world's random generator, 0 to 18446744073709551615")
        ->check([](const std::string& v) -> std::string {
            uint64_t n = 0;
            // Parsing into a uint64_t rejects a minus sign, and a value one above the stated
            // maximum comes back as out of range instead of wrapping. The number is only tested
            // here; the library stores the option itself.
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
                return "expected a whole number from 0 to 18446744073709551615";
            return "";
        });
    cli.add_option("--bot-skill", o.botSkill,
                   "Share of the autopilot's glances that see the danger, 0 to 1 (default 0.85)")
        ->check(CLI::Range(0.0, 1.0));
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for the profile and preferences (default: the per-user data folder)");
    cli.add_option("--assets", o.assetDirs,
                   "A folder of game assets, searched before the install or build tree (repeatable)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the window after --frames frames, then quit");
    cli.add_option("--record", o.record, "Record the game's inputs and state, frame by frame, into FILE");
    // The exclusion looks --record up by name, so that option has to be added before this one.
    cli.add_option("--replay", o.replay,
                   "Play a recorded game back headless and say whether it ends in the same state")
        ->excludes("--record");
    cli.add_option(
        "--write-journal", o.writeJournal,
        "Append the hash of every file content the game is about to write to FILE (reliability tests)");
    cli.add_flag("--software-renderer", o.softwareRenderer, "Draw with SDL's software renderer");
    cli.add_flag("--mute", o.mute, "No sound device");
    // Bound by reference, so it must live until parse has run. It stays empty without --size, and
    // then the default width and height remain.
    std::string size;
    cli.add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            // The size has to parse before its limits are compared; w and h are thrown away here
            // and read again after parsing.
            if (!ParseSize(v, w, h) || w < AppOptions::kMinWidth || h < AppOptions::kMinHeight || w > 8192 ||
                h > 8192)
                return "expected WIDTHxHEIGHT between " + std::to_string(AppOptions::kMinWidth) + "x" +
                       std::to_string(AppOptions::kMinHeight) + " and 8192x8192";
            return "";
        });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help is also a ParseError, so its handler must come first. It prints to standard output,
        // as requested text, while real errors go to err.
        exitCode = cli.exit(e, std::cout, err);
        return false;
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e, err, err);
        return false;
    }
    if (!size.empty()) ParseSize(size, o.width, o.height);
    // Tests whether the option was given, not its value, so even "--runs 1" needs both --bot and
    // --headless.
    if (runs->count() > 0 && !(o.bot && o.headless)) {
        err << "--runs counts the autopilot's headless runs; give it with --bot --headless\n";
        exitCode = 2;
        return false;
    }
    if (o.widgetDemo) {
        // Checked before openLayer is overwritten below, because afterwards the user's own --open
        // could no longer be told apart.
        if (!o.openLayer.empty()) {
            err << "--widget-demo opens its own screen; leave out --open\n";
            exitCode = 2;
            return false;
        }
        o.openLayer = "LWidgetDemo";
        // Replaces whatever --scene asked for.
        o.scene = "GamePlay";
    }
    // Unlike the check above, this looks at the value, so "--runs 1" may be combined with
    // --record.
    if (!o.record.empty() && o.runs > 1) {
        err << "--record keeps one game; leave out --runs\n";
        exitCode = 2;
        return false;
    }
    // The simulated ad network's settings change what a game can do and are not in the recording.
    if (!o.record.empty() && (o.adsLoadDelay != AppOptions{}.adsLoadDelay || o.adsFailLoads != 0)) {
        // The delay is compared with a fresh AppOptions, so a changed default needs no edit here,
        // and giving the default value explicitly still allows recording.
        err << "--record keeps the ad network's default settings; leave out --ads-load-delay and "
               "--ads-fail-loads\n";
        exitCode = 2;
        return false;
    }
    if (!o.screenshot.empty() && o.headless) {
        err << "--screenshot needs the window; leave out --headless\n";
        exitCode = 2;
        return false;
    }
    return true;
}

int RunHeadless(const AppOptions& o, std::ostream& out) {
    auto platform = MakeHeadlessPlatform(o);
    return RunSession(o, *platform, out);
}

int RunWindow(const AppOptions& o) {
    std::string error;
    // The asset roots come from a static call because the window is created before any GameSession
    // exists.
    auto platform = MakeWindowPlatform(o, GameSession::AssetRoots(o), error);
    if (!platform) {
        std::cerr << "Cannot open the game window: " << error << "\n"
                  << "Run with --headless to play without a display.\n";
        return 1;
    }
    return RunSession(o, *platform, std::cout);
}

int RunApp(int argc, char** argv) {
    AppOptions o;
    int code = 0;
    if (!ParseAppOptions(argc, argv, o, code, std::cerr)) return code;
    // Declared at this level so that it stays alive until the chosen run has returned.
    WriteJournal journal;
    // Opened before any run starts; if that fails, nothing is played.
    if (std::string error; !o.writeJournal.empty() && !journal.Open(o.writeJournal, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    // The order decides which option wins: --replay comes first, so --bot and --headless have no
    // say in it. --bot without --headless falls through to RunWindow.
    if (!o.replay.empty()) return RunReplay(o, std::cout);
    if (o.bot && o.headless) return RunBot(o, std::cout);
    return o.headless ? RunHeadless(o, std::cout) : RunWindow(o);
}

}  // namespace zavrik
