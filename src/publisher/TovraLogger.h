#pragma once
// The analytics fan-out: the world's analytics sink (every screen's LogEvent ends here) hands each
// event to its loggers in order: the analytics service, the attribution service, the rank server.
//
//   TovraLogger& fanOut = TovraLogger::Init(world);
//   fanOut.AddLogger(std::make_unique<SomeLogger>());
//
// One per world, on the object "TovraLogger" kept through scene loads. Loggers that are components
// of that object when the fan-out is added join at once, in component order.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "publisher/ILogger.h"
#include "services/IAnalytics.h"

namespace zavrik::Tovra {

class TovraLogger final : public Behaviour, public IAnalytics {
  public:
    // The current world's fan-out, or null.
    static TovraLogger* Instance();
    // Finds or makes the object "TovraLogger" with the fan-out in `world`.
    static TovraLogger& Init(World& world);

    // Writes "TovraLogger: eventName=..., params=[...]" to the engine log, then calls every logger
    // in order. A logger that throws is logged and the next one still gets the event.
    void Log(std::string_view eventName, const EventParams& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const EventParams& otherParameters);

    // Appends a logger that someone else owns (it must be removed before it dies) ...
    void AddLogger(ILogger* logger);
    // ... or one the fan-out keeps for its own lifetime.
    void AddLogger(std::unique_ptr<ILogger> logger);
    void RemoveLogger(ILogger* logger);
    const std::vector<ILogger*>& loggers() const { return loggers_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    template <typename Call>
    void ForEach(std::string_view what, Call call);

    std::vector<ILogger*> loggers_;
    std::vector<std::unique_ptr<ILogger>> owned_;
};

}  // namespace zavrik::Tovra
