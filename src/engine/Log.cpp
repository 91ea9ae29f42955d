/*
 * Sends each line to a stderr console logger, which filters by level, and then to every registered
 * sink, unfiltered. Both live in one State that is built on first use and shared by all calls.
 * Capture is itself a sink, registered for its own lifetime.
 */
#include "engine/Log.h"

#include <map>
#include <memory>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace zavrik::log {
namespace {

struct State {
    std::shared_ptr<spdlog::logger> console;
    std::map<int, Sink> sinks;
    int nextId = 1;
    State() {
        console = spdlog::stderr_color_mt("zavrik");
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Only the variable's presence counts, so ZAVRIK_TEST=0 also hides info lines.
        console->set_level(std::getenv("ZAVRIK_TEST") ? spdlog::level::warn : spdlog::level::info);
    }
};

State& S() {
    static State s;
    return s;
}

spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    State& s = S();
    // The message is passed as an argument so that braces inside it are not parsed as a format.
    s.console->log(ToSpd(level), "{}", message);
    if (s.sinks.empty()) return;
    // Copy so that a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, message);
}

int AddSink(Sink sink) {
    State& s = S();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    S().sinks.erase(id);
}

void SetConsoleLevel(Level level) {
    S().console->set_level(ToSpd(level));
}

Capture::Capture() {
    // The lambda keeps this, so the Capture must stay at one address and unregister before it
    // goes.
    id_ = AddSink([this](Level, std::string_view m) {
        text_.append(m);
        text_.push_back('\n');
    });
}

Capture::~Capture() {
    RemoveSink(id_);
}

bool Capture::Contains(std::string_view needle) const {
    return text_.find(needle) != std::string::npos;
}

}  // namespace zavrik::log
