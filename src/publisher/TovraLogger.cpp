/*
 * Passes each analytics event on to a list of loggers and keeps one logger's exception from
 * stopping the rest. Awake registers the component with the world under its own type and as
 * IAnalytics, and OnDestroy takes both back. Log and LogAdRevenue run through ForEach over
 * loggers_, the call list; owned_ only keeps alive the loggers handed over by unique_ptr.
 */
#include "publisher/TovraLogger.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik::Tovra {
namespace {

// Names and values stay one flat array on a single line: "k", 3 is written as ["k",3].
std::string ParamsJson(const EventParams& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const EventValue& v : parameters) std::visit([&](const auto& x) { list.push_back(x); }, v);
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TovraLogger* TovraLogger::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<TovraLogger>() : nullptr;
}

TovraLogger& TovraLogger::Init(World& world) {
    if (TovraLogger* existing = world.Find<TovraLogger>()) return *existing;
    GameObject* g = world.CreateObject("TovraLogger");
    return *g->AddComponent<TovraLogger>();
}

void TovraLogger::Awake() {
    // A second fan-out removes its whole object and returns before it provides anything, so the
    // first one stays registered.
    if (TovraLogger* other = world().Find<TovraLogger>(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide<TovraLogger>(this);
    world().Provide<IAnalytics>(this);
    world().DontDestroyOnLoad(gameObject());
    gameObject()->GetComponents<ILogger>(loggers_);
}

void TovraLogger::OnDestroy() {
    world().Withdraw<IAnalytics>(this);
    world().Withdraw<TovraLogger>(this);
    // Only the call list is emptied; loggers in owned_ live until this component is destroyed.
    loggers_.clear();
}

template <typename Call>
void TovraLogger::ForEach(std::string_view what, Call call) {
    // By index over the loggers present now: a logger may add another while it is called.
    const size_t count = loggers_.size();
    // The first bound leaves loggers added during the round for the next event; the second keeps
    // the index valid when a call shortens the list.
    for (size_t i = 0; i < count && i < loggers_.size(); ++i) {
        try {
            call(*loggers_[i]);
        } catch (const std::exception& e) {
            log::Error("TovraLogger: logger {} failed on {}: {}", i, what, e.what());
        } catch (...) {
            log::Error("TovraLogger: logger {} failed on {}", i, what);
        }
    }
}

void TovraLogger::Log(std::string_view eventName, const EventParams& parameters) {
    log::Debug("TovraLogger: eventName={}, params={}", eventName, ParamsJson(parameters));
    ForEach(eventName, [&](ILogger& l) { l.Log(eventName, parameters); });
}

// Unlike Log, this writes no line to the engine log; a failing logger is reported under the fixed
// name "ad revenue".
void TovraLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                               const EventParams& otherParameters) {
    ForEach("ad revenue",
            [&](ILogger& l) { l.LogAdRevenue(source, revenue, currencyCode, otherParameters); });
}

void TovraLogger::AddLogger(ILogger* logger) {
    if (logger) loggers_.push_back(logger);
}

void TovraLogger::AddLogger(std::unique_ptr<ILogger> logger) {
    if (!logger) return;
    // The raw pointer is taken first, because the move below empties the unique_ptr.
    loggers_.push_back(logger.get());
    owned_.push_back(std::move(logger));
}

// The pointer leaves the call list before its owner destroys the logger. For a logger owned
// elsewhere the second erase matches nothing, and the object lives on.
void TovraLogger::RemoveLogger(ILogger* logger) {
    std::erase(loggers_, logger);
    std::erase_if(owned_, [&](const auto& p) { return p.get() == logger; });
}

}  // namespace zavrik::Tovra
