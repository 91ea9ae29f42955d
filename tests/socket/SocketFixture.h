#pragma once
// What the socket suites share: the npm server, waiting while something polls, and a report's keys.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "socket/NodeSocketServer.h"

namespace zavrik::testing {

class SocketSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(EnsureSocketServerInstalled()) << "npm ci failed in " << SocketServerDir();
    }
};

// Calls `poll` until `done` holds or `seconds` of real time pass; returns `done()`.
inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& poll,
                      double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls for `seconds` whatever happens.
inline void PollFor(double seconds, const std::function<void()>& poll) {
    PollUntil([] { return false; }, poll, seconds);
}

// The keys of a JSON object in their order.
inline std::vector<std::string> KeysOf(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace zavrik::testing
