// zavrik-tool profile: the saved profile ("user.dino") outside the game.
//   show FILE               prints it as the game writes it, or says why it is not a profile
//   check FILE              every field within its rules
//   export OUT              copies the data folder's profile to OUT (to move it to another machine)
//   import FILE             makes FILE the data folder's profile, keeping the current one as a backup
//   backups [list]          the copies kept beside the profile (unreadable ones, backups)
//   backups restore NAME    makes a kept copy the profile again (the current one is kept too)
//   backups remove ...      removes old kept copies
// The game rewrites the profile on every save: close it before import and restore.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DataFolder.h"
#include "ProfileBackups.h"
#include "ProfileCheck.h"
#include "ToolCommand.h"
#include "battle/data/GamePlayDataReader.h"
#include "engine/DateTime.h"
#include "engine/Files.h"
#include "profile/DatabaseController.h"
#include "profile/RankData.h"
#include "profile/UserDataJson.h"

namespace zavrik::tool {
namespace {

namespace fs = std::filesystem;

// Reads `path` as a profile; prints why not (and returns none) when it is not one.
std::optional<UserData> ReadProfile(const std::string& path, std::string* text = nullptr) {
    // `text` receives the file's exact content, but only when it reads as a profile; on failure it
    // is left as the caller had it.
    std::optional<std::string> content = files::ReadAll(path);
    if (!content) {
        std::fprintf(stderr, "%s: cannot be read (missing or not accessible)\n", path.c_str());
        return std::nullopt;
    }
    // Parsing comes before the content is moved into `text`, because the move leaves the content
    // unspecified.
    ProfileReadResult r = UserDataJson::Read(*content);
    switch (r.status) {
        case ProfileReadResult::Status::Read:
            if (text) *text = std::move(*content);
            return std::move(r.user);
        case ProfileReadResult::Status::NoProfile:
            std::fprintf(stderr, "%s: holds no profile (empty or null); the game starts a fresh one\n",
                         path.c_str());
            return std::nullopt;
        case ProfileReadResult::Status::Unreadable:
            std::fprintf(stderr, "%s: not a profile: %s\n", path.c_str(), r.error.c_str());
            return std::nullopt;
    }
    // Each status returns inside the switch; this covers a value outside the enum.
    return std::nullopt;
}

// Prints the profile after a read and a write, so the layout may differ from the file's own.
// Export copies the text itself.
int RunShow(const std::string& path) {
    std::optional<UserData> user = ReadProfile(path);
    if (!user) return 1;
    std::printf("%s\n", UserDataJson::Write(*user).c_str());
    return 0;
}

// Holds the --table and --ladder values. The checks on those options test only a path that was
// given, so an empty string can stand for the shipped file.
struct RuleFiles {
    std::string table;   // empty: the shipped tuning table
    std::string ladder;  // empty: the shipped ladder
};

// The rules' problems of `user`; none when the tuning table or the ladder cannot be read (said).
std::optional<std::vector<std::string>> Problems(const UserData& user, const RuleFiles& rules) {
    // No value and an empty list mean different things here: no value says the rules could not be
    // loaded, an empty list says that the profile keeps them. Callers must test for the first
    // before they look at the second.
    std::string tablePath = rules.table.empty() ? GamePlayData::ShippedPath() : rules.table;
    GamePlayDataReadResult table = GamePlayDataReader::ReadFile(tablePath);
    if (!table.ok()) {
        for (const std::string& p : table.problems) std::fprintf(stderr, "%s\n", p.c_str());
        std::fprintf(stderr, "the tuning table cannot be used to check the profile\n");
        return std::nullopt;
    }
    std::string ladderPath = rules.ladder.empty() ? RankData::ShippedPath() : rules.ladder;
    RankData ladder = RankData::LoadFile(ladderPath);
    // An empty ladder ends the check, because a size of 0 would make every rank above 0 look
    // wrong.
    if (ladder.datas.empty()) {
        std::fprintf(stderr, "%s: the ladder cannot be read or is empty\n", ladderPath.c_str());
        return std::nullopt;
    }
    // The number of ladder rows becomes the highest rank the check accepts.
    return CheckProfile(user, table.data, int(ladder.datas.size()));
}

// Problems go to standard output as the command's result, while reasons for not checking at all go
// to standard error. The count line reads "1 problem found" or "2 problems found".
void PrintProblems(const std::string& path, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::printf("%s: %s\n", path.c_str(), p.c_str());
    std::printf("%zu problem%s found\n", problems.size(), problems.size() == 1 ? "" : "s");
}

// Exit code 0 means that the profile was read and keeps every rule. An unreadable file, rule files
// that cannot be used and broken rules all give 1.
int RunCheck(const std::string& path, const RuleFiles& rules) {
    std::optional<UserData> user = ReadProfile(path);
    if (!user) return 1;
    std::optional<std::vector<std::string>> problems = Problems(*user, rules);
    if (!problems) return 1;
    if (problems->empty()) {
        std::printf("%s: OK\n", path.c_str());
        return 0;
    }
    PrintProblems(path, *problems);
    return 1;
}

// Builds the same path that WriteProfile writes to, so the messages name the file that is really
// affected.
std::string UserFile(const std::string& folder) {
    return (fs::path(folder) / DatabaseController::kUserFileName).string();
}

// OUT is written last, after the source has been read as a profile and the --force question is
// settled, so an earlier failure leaves an existing OUT as it was.
int RunExport(const std::string& out, const std::string& dataDir, bool force) {
    std::string folder = DataFolderOrDefault(dataDir);
    std::string from = UserFile(folder);
    std::error_code ec;
    // Tested apart from ReadProfile so that a folder without a profile gets its own message.
    if (!fs::exists(from, ec)) {
        std::fprintf(stderr, "%s: there is no profile in this data folder\n", folder.c_str());
        return 1;
    }
    std::string text;
    // Only the text is used further; the parse just proves that it is a profile. The rules of
    // `check` are not applied, so a profile that breaks them can still be exported.
    if (!ReadProfile(from, &text)) return 1;
    if (fs::exists(out, ec) && !force) {
        std::fprintf(stderr, "%s: already exists; give --force to replace it\n", out.c_str());
        return 1;
    }
    // The file as the game wrote it, byte for byte: members a newer game wrote stay.
    if (std::string e = files::WriteAtomic(out, text); !e.empty()) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", out.c_str(), e.c_str());
        return 1;
    }
    std::printf("exported %s to %s\n", from.c_str(), out.c_str());
    return 0;
}

// Makes `text` the profile of `folder`, keeping the current one first.
int ReplaceProfile(const std::string& folder, const std::string& text, const std::string& what) {
    // Import and restore both end here. The copy is made first, and a failure to make it returns
    // before the profile is touched. `what` begins the success line, as in "imported a.dino into"
    // followed by the profile's path.
    std::string kept, error;
    if (!KeepCurrentProfile(folder, SystemClock().Now(), kept, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // By now the copy exists, so when this write fails it stays in the folder as one more backup.
    if (std::string e = WriteProfile(folder, text); !e.empty()) {
        std::fprintf(stderr, "%s: cannot be written: %s; the profile is as it was\n",
                     UserFile(folder).c_str(), e.c_str());
        return 1;
    }
    std::printf("%s %s\n", what.c_str(), UserFile(folder).c_str());
    // KeepCurrentProfile succeeds with an empty name when there was nothing to copy, so an empty
    // name here is not an error.
    if (kept.empty())
        std::printf("there was no profile before\n");
    else
        std::printf("the previous profile is kept as %s (see: zavrik-tool profile backups)\n", kept.c_str());
    return 0;
}

// --force overrides broken rules only. A file that does not read as a profile, or rules that
// cannot be loaded, still stop the import.
int RunImport(const std::string& file, const std::string& dataDir, bool force, const RuleFiles& rules) {
    std::string text;
    std::optional<UserData> user = ReadProfile(file, &text);
    if (!user) {
        std::fprintf(stderr, "nothing was imported\n");
        return 1;
    }
    std::optional<std::vector<std::string>> problems = Problems(*user, rules);
    if (!problems) return 1;
    if (!problems->empty()) {
        // The problems are printed with --force too, so the user sees what was let in.
        PrintProblems(file, *problems);
        if (!force) {
            std::fprintf(stderr, "nothing was imported; give --force to import it anyway\n");
            return 1;
        }
    }
    // The file's own text is passed on, not a rewrite of the parsed profile, so its content
    // arrives unchanged.
    return ReplaceProfile(DataFolderOrDefault(dataDir), text, "imported " + file + " into");
}

int RunBackupsList(const std::string& dataDir) {
    std::string folder = DataFolderOrDefault(dataDir);
    std::vector<ProfileBackup> list = ListBackups(folder);
    if (list.empty()) {
        std::printf("%s: no kept profiles\n", folder.c_str());
        return 0;
    }
    std::printf("kept profiles in %s, newest first:\n", folder.c_str());
    for (const ProfileBackup& b : list) {
        // Each copy is read and parsed to tell its state. One that cannot be read or parsed is
        // still listed with the reason, and the exit code stays 0.
        std::optional<std::string> text = files::ReadAll((fs::path(folder) / b.name).string());
        std::string state;
        if (!text) {
            state = "cannot be read";
        } else {
            ProfileReadResult r = UserDataJson::Read(*text);
            state = r.status == ProfileReadResult::Status::Read        ? "a readable profile"
                    : r.status == ProfileReadResult::Status::NoProfile ? "holds no profile"
                                                                       : "not a profile: " + r.error;
        }
        // The kind is padded to 10 characters, the length of "unreadable", so the columns after it
        // line up for both kinds.
        std::printf("%s  %-10s  %s  %8ju bytes  %s\n", b.name.c_str(), b.kind.c_str(),
                    b.stamp.Format("yyyy-MM-dd HH:mm:ss").c_str(), b.size, state.c_str());
    }
    return 0;
}

// Expects a name that ParseBackupName accepts; the check on the NAME option sees to that before
// this runs.
int RunBackupsRestore(const std::string& name, const std::string& dataDir) {
    std::string folder = DataFolderOrDefault(dataDir);
    std::string path = (fs::path(folder) / name).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "%s: there is no kept profile of that name (see: zavrik-tool profile backups)\n",
                     path.c_str());
        return 1;
    }
    std::string text;
    // The copy is parsed before anything is replaced, so a damaged one leaves the current profile
    // alone. The rules of `check` are not applied here.
    if (!ReadProfile(path, &text)) {
        std::fprintf(stderr, "the game would set it aside again; nothing was changed\n");
        return 1;
    }
    // The text is written as the profile and the kept copy is not moved, so it stays in the list
    // after a restore.
    return ReplaceProfile(folder, text, "restored " + name + " as");
}

// A negative `keep` or `olderThanDays` switches that condition off, and a copy goes when either
// active one applies. With --keep 2 and --older-than 30, even the two newest copies go if they are
// more than 30 days old.
int RunBackupsRemove(const std::string& dataDir, int keep, double olderThanDays) {
    std::string folder = DataFolderOrDefault(dataDir);
    std::vector<ProfileBackup> list = ListBackups(folder);
    // 30 days set the limit 2592000 seconds back. The "off" value -1 would set it one day ahead,
    // which is why the age test below first asks for a value of 0 or more.
    DateTime limit = SystemClock().Now().AddSeconds(-olderThanDays * 86400);
    size_t removed = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // The list is newest first, so the index tells how many newer copies there are: with six
        // copies and keep 2, indexes 2 to 5 go. Keep 0 selects every copy.
        bool beyondKeep = keep >= 0 && i >= size_t(keep);
        bool old = olderThanDays >= 0 && list[i].stamp < limit;
        if (!beyondKeep && !old) continue;
        std::error_code ec;
        // The first failure ends the command; copies removed before it stay removed.
        if (!fs::remove(fs::path(folder) / list[i].name, ec)) {
            std::fprintf(stderr, "%s: cannot be removed: %s\n", list[i].name.c_str(), ec.message().c_str());
            return 1;
        }
        std::printf("removed %s\n", list[i].name.c_str());
        ++removed;
    }
    std::printf("removed %zu of %zu kept profiles\n", removed, list.size());
    return 0;
}

// CLI11 fills the option variables while parsing, after this function has returned, so they live
// in shared pointers that the callbacks hold copies of. Plain locals would be gone by then.
// exitCode is captured by reference and must outlive the parse.
ToolCommandRegistration reg{
    "profile", "Shows, checks, exports and imports saved profiles; lists and restores kept copies",
    [](CLI::App& cmd, int& exitCode) {
        // Exactly one subcommand has to follow, so "profile" alone is a usage error.
        cmd.require_subcommand(1);
        // One RuleFiles serves both check and import, which works because a command line runs only
        // one of them.
        auto rules = std::make_shared<RuleFiles>();
        auto addRules = [rules](CLI::App* c) {
            c->add_option("--table", rules->table,
                          "The tuning table the profile must fit (default: the shipped one)")
                ->check(CLI::ExistingFile);
            c->add_option("--ladder", rules->ladder, "The rank ladder (default: the shipped one)")
                ->check(CLI::ExistingFile);
        };

        CLI::App* show = cmd.add_subcommand("show", "Prints a profile file as the game writes it");
        auto showFile = std::make_shared<std::string>();
        show->add_option("FILE", *showFile, "A user.dino file")->required();
        show->callback([showFile, &exitCode] { exitCode = RunShow(*showFile); });

        CLI::App* check = cmd.add_subcommand("check", "Checks that every field of a profile keeps its rules");
        auto checkFile = std::make_shared<std::string>();
        check->add_option("FILE", *checkFile, "A user.dino file")->required();
        addRules(check);
        check->callback([checkFile, rules, &exitCode] { exitCode = RunCheck(*checkFile, *rules); });

        CLI::App* exp = cmd.add_subcommand("export", "Copies the profile of the data folder to a file");
        auto expOut = std::make_shared<std::string>();
        auto expDir = std::make_shared<std::string>();
        auto expForce = std::make_shared<bool>(false);
        exp->add_option("OUT", *expOut, "The file to write")->required();
        AddDataDirOption(*exp, *expDir);
        exp->add_flag("--force", *expForce, "Replace OUT when it exists");
        exp->callback([=, &exitCode] { exitCode = RunExport(*expOut, *expDir, *expForce); });

        CLI::App* imp = cmd.add_subcommand(
            "import", "Makes a profile file the data folder's profile; the current one is kept as a backup");
        auto impFile = std::make_shared<std::string>();
        auto impDir = std::make_shared<std::string>();
        auto impForce = std::make_shared<bool>(false);
        imp->add_option("FILE", *impFile, "A user.dino file (from profile export)")->required();
        AddDataDirOption(*imp, *impDir);
        imp->add_flag("--force", *impForce, "Import a profile that breaks the rules of profile check");
        addRules(imp);
        imp->callback([=, &exitCode] { exitCode = RunImport(*impFile, *impDir, *impForce, *rules); });

        CLI::App* backups = cmd.add_subcommand(
            "backups", "Lists the copies kept beside the profile (default), restores or removes them");
        // Zero is allowed so that "backups" alone can list the copies.
        backups->require_subcommand(0, 1);
        auto bDir = std::make_shared<std::string>();
        // The subcommands bind the same string, so --data-dir may stand before or after their
        // names.
        AddDataDirOption(*backups, *bDir);
        // CLI11 runs this callback also when a subcommand was given; without the test, "backups
        // remove" would print the list as well.
        backups->callback([backups, bDir, &exitCode] {
            if (backups->get_subcommands().empty()) exitCode = RunBackupsList(*bDir);
        });
        CLI::App* list = backups->add_subcommand("list", "Lists the kept copies, newest first");
        AddDataDirOption(*list, *bDir);
        list->callback([bDir, &exitCode] { exitCode = RunBackupsList(*bDir); });

        CLI::App* restore = backups->add_subcommand(
            "restore", "Makes a kept copy the profile again (the current profile is kept as a backup)");
        auto name = std::make_shared<std::string>();
        restore->add_option("NAME", *name, "The kept copy's file name, as listed")
            ->required()
            ->check([](const std::string& v) -> std::string {
                // An empty string tells CLI11 that the value passes; any other text becomes the
                // usage error, and the restore callback does not run.
                return ParseBackupName(v) ? ""
                                          : "expected the name of a kept copy, as profile backups lists it";
            });
        AddDataDirOption(*restore, *bDir);
        restore->callback([name, bDir, &exitCode] { exitCode = RunBackupsRestore(*name, *bDir); });

        CLI::App* remove = backups->add_subcommand("remove", "Removes old kept copies");
        // Both defaults of -1 mean "not given", which RunBackupsRemove takes as switched off. The
        // option ranges start at 0, so a user cannot enter that value.
        auto keep = std::make_shared<int>(-1);
        auto days = std::make_shared<double>(-1);
        auto* keepOpt = remove->add_option("--keep", *keep, "Keep only the newest N copies")
                            ->check(CLI::Range(0, 1000000));
        auto* daysOpt = remove->add_option("--older-than", *days, "Remove the copies older than DAYS days")
                            ->check(CLI::Range(0.0, 1e6));
        AddDataDirOption(*remove, *bDir);
        remove->callback([=, &exitCode] {
            // With both conditions off, RunBackupsRemove would remove nothing and still report
            // success, so this case ends as a usage error with code 2.
            if (keepOpt->count() == 0 && daysOpt->count() == 0) {
                std::fprintf(stderr,
                             "profile backups remove: give --keep N or --older-than DAYS (or both)\n");
                exitCode = 2;
                return;
            }
            exitCode = RunBackupsRemove(*bDir, *keep, *days);
        });
    }};

}  // namespace
}  // namespace zavrik::tool
