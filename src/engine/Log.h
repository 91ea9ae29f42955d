#pragma once
// The engine log. Every subsystem writes through these calls; tests can capture the lines.

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace zavrik::log {

enum class Level { Debug, Info, Warn, Error };

// Writes one line at the given level.
void Write(Level level, std::string_view message);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Sends every line, at any level, also to `sink` until the returned id is removed.
using Sink = std::function<void(Level, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Minimum level printed to the console (the sinks see everything).
void SetConsoleLevel(Level level);

// Collects log lines for the lifetime of the object (tests).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // True when some captured line contains `needle`.
    bool Contains(std::string_view needle) const;
    const std::string& Text() const { return text_; }
    void Clear() { text_.clear(); }

  private:
    int id_;
    std::string text_;
};

}  // namespace zavrik::log
