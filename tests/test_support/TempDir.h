#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at scope end.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace zavrik {

struct TempDir {
    std::string path;
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path() /
                    ("zavrik-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(base);
        path = base.string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
};

}  // namespace zavrik
