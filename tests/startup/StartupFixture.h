#pragma once
// A world with a private data folder, a moved clock, the shipped assets and an HTTP client that the
// test polls, for the start-up services.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

namespace zavrik::test {

// Engine log lines written while it lives.
struct LogLines {
    std::vector<std::string> lines;
    std::function<void(std::string_view)> onLine;
    int id = log::AddSink([this](log::Level, std::string_view l) {
        lines.emplace_back(l);
        if (onLine) onLine(l);
    });
    ~LogLines() { log::RemoveSink(id); }
    bool Has(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

struct StartupFixture : ::testing::Test {
    TempDir dir;
    ManualClock clock{DateTime::FromParts(2026, 12, 24, 17, 0)};
    World world;
    HttpClient& http = world.Emplace<HttpClient>();

    StartupFixture() {
        FileHelper::SetDataFolder(dir.path);
        world.Provide<IWallClock>(&clock);
        world.resources().SetRoots({ZAVRIK_ASSET_DIR, ZAVRIK_GEN_ASSET_DIR});
    }
    ~StartupFixture() override { world.Withdraw<IWallClock>(&clock); }

    // Polls the client until nothing is in flight (at most 10 s).
    void Deliver() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < end) http.Poll(10);
    }
    // The JSON objects of a JSON-lines file in the data folder (none when it does not exist).
    std::vector<nlohmann::ordered_json> Lines(const std::string& file) const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(dir.File(file));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
};

}  // namespace zavrik::test
