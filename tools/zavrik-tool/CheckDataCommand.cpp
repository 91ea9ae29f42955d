// zavrik-tool check-data [FILE...]: checks tuning tables (.json), blind-box configurations
// (blindbox*.json) and ladder tables (.txt); without a file, the shipped gameplay.json, blindbox.json
// and rank.txt. Prints every problem; exit code 1 when there is one.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "battle/data/BlindBoxConfig.h"
#include "battle/data/GamePlayData.h"
#include "battle/data/GamePlayDataReader.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "profile/RankData.h"

namespace zavrik::tool {
namespace {

bool EndsWith(const std::string& s, const std::string& end) {
    // The size test must come first: with a shorter `s` the unsigned subtraction would wrap and
    // `compare` would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A blind-box configuration is told apart by its file name ("blindbox.json", "blindbox-test.json").
bool IsBlindBoxFile(const std::string& path) {
    // Without a slash `find_last_of` gives npos, and adding 1 wraps it to 0, so the whole path is
    // the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // `rfind` from position 0 can match only at the start, which makes it a prefix test.
    return name.rfind("blindbox", 0) == 0 && EndsWith(name, ".json");
}

int RunCheckData(const std::vector<std::string>& given) {
    std::vector<std::string> paths = given;
    if (paths.empty())
        paths = {GamePlayData::ShippedPath(), BlindBoxConfig::ShippedPath(Resources()),
                 RankData::ShippedPath()};
    size_t total = 0;
    for (const std::string& path : paths) {
        std::vector<std::string> problems;
        // The extension is tested first, so "blindbox.txt" counts as a ladder table; whatever
        // matches neither test goes to the tuning-table reader.
        if (EndsWith(path, ".txt")) {
            std::optional<std::string> text = files::ReadAll(path);
            // An unreadable file becomes a problem like the others: it adds to the total, and the
            // remaining files are still checked.
            if (!text)
                problems.push_back(path + ": cannot be read (missing or not accessible)");
            else
                problems = RankData::Check(*text, path);
        } else if (IsBlindBoxFile(path)) {
            problems = BlindBoxConfig::ReadFile(path).problems;
        } else {
            problems = GamePlayDataReader::ReadFile(path).problems;
        }
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("%s: OK\n", path.c_str());
        total += problems.size();
    }
    if (total > 0) std::printf("%zu problem%s found\n", total, total == 1 ? "" : "s");
    return total == 0 ? 0 : 1;
}

ToolCommandRegistration reg{
    "check-data",
    "Checks tuning tables (.json), blind-box configurations (blindbox*.json) and ladder tables (.txt); "
    "default: the shipped ones",
    [](CLI::App& cmd, int& exitCode) {
        // The parser fills this vector after the lambda has returned, so it lives on the heap; the
        // callback's copy of the pointer keeps it alive. `exitCode` is held by reference and must
        // outlive the parsing.
        auto files = std::make_shared<std::vector<std::string>>();
        cmd.add_option("FILE", *files, "Files to check");
        cmd.callback([files, &exitCode] { exitCode = RunCheckData(*files); });
    }};

}  // namespace
}  // namespace zavrik::tool
