#pragma once
// Runs the zavrik-tool binary of this build with a command line and collects what it prints.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zavrik {

struct ToolResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

// `args` goes to the shell as it is: quote paths that need it.
inline ToolResult RunBinary(const std::string& binary, const std::string& args) {
    std::string cmd = binary + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ToolResult r{-1, {}};
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline ToolResult Tool(const std::string& args) {
    return RunBinary(std::string(ZAVRIK_BINARY_DIR) + "/tools/zavrik-tool/zavrik-tool", args);
}

// The game itself, for files it writes.
inline ToolResult Game(const std::string& args) {
    return RunBinary(std::string(ZAVRIK_BINARY_DIR) + "/src/app/zavrik", args);
}

}  // namespace zavrik
