#pragma once
// A destination of the analytics fan-out that keeps what reaches it. Loggers of one test may share
// a journal, which then shows the order in which they were called ("name:event").

#include <string>
#include <string_view>
#include <vector>

#include "publisher/ILogger.h"

namespace zavrik {

class RecordingLogger : public Tovra::ILogger {
  public:
    struct Event {
        std::string name;
        EventParams parameters;
    };
    struct Revenue {
        std::string source;
        double revenue = 0;
        std::string currencyCode;
        EventParams otherParameters;
    };

    explicit RecordingLogger(std::string name = "", std::vector<std::string>* journal = nullptr)
        : name_(std::move(name)), journal_(journal) {}

    void Log(std::string_view eventName, const EventParams& parameters) override {
        events.push_back({std::string(eventName), parameters});
        if (journal_) journal_->push_back(name_ + ":" + std::string(eventName));
    }
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const EventParams& otherParameters) override {
        revenues.push_back({std::string(source), revenue, std::string(currencyCode), otherParameters});
        if (journal_) journal_->push_back(name_ + ":revenue " + std::string(source));
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }

    std::vector<Event> events;
    std::vector<Revenue> revenues;

  private:
    std::string name_;
    std::vector<std::string>* journal_;
};

}  // namespace zavrik
