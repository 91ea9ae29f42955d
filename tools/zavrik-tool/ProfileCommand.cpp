// zavrik-tool profile show FILE: prints a saved profile as the game writes it (after reading it the
// way the game does), or says why the file is not a profile (exit code 1).

#include <cstdio>
#include <memory>
#include <string>

#include "ToolCommand.h"
#include "engine/Files.h"
#include "profile/UserDataJson.h"

namespace zavrik::tool {
namespace {

int RunProfileShow(const std::string& path) {
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) {
        std::fprintf(stderr, "%s: cannot be read (missing or not accessible)\n", path.c_str());
        return 1;
    }
    ProfileReadResult r = UserDataJson::Read(*text);
    switch (r.status) {
        case ProfileReadResult::Status::Read:
            std::printf("%s\n", UserDataJson::Write(*r.user).c_str());
            return 0;
        case ProfileReadResult::Status::NoProfile:
            std::fprintf(stderr, "%s: holds no profile (empty or null); the game starts a fresh one\n",
                         path.c_str());
            return 1;
        case ProfileReadResult::Status::Unreadable:
            std::fprintf(stderr, "%s: not a profile: %s\n", path.c_str(), r.error.c_str());
            return 1;
    }
    return 1;
}

ToolCommandRegistration reg{"profile", "Shows saved profiles", [](CLI::App& cmd, int& exitCode) {
                                cmd.require_subcommand(1);
                                CLI::App* show =
                                    cmd.add_subcommand("show", "Prints a profile file as the game writes it");
                                auto file = std::make_shared<std::string>();
                                show->add_option("FILE", *file, "A user.dino file")->required();
                                show->callback([file, &exitCode] { exitCode = RunProfileShow(*file); });
                            }};

}  // namespace
}  // namespace zavrik::tool
