#pragma once
// The numbered event bus: listeners subscribe to an event number and receive each dispatch.
// Event 1 is "gold changed" (the new balance as the payload).

#include <any>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zavrik {

struct BusEvent {
    int32_t id = 0;
    std::any data;
};

class EventBus {
  public:
    using Listener = std::function<void(const BusEvent&)>;
    // Returns a token for RemoveListener.
    int64_t AddListener(int32_t eventId, Listener listener);
    void RemoveListener(int32_t eventId, int64_t token);
    // Calls every listener of `eventId` in subscription order; listeners may add or remove listeners
    // while it runs (added ones hear the next dispatch). Returns whether anyone listened.
    bool Dispatch(int32_t eventId, std::any data = {});
    size_t ListenerCount(int32_t eventId) const;

  private:
    struct Entry {
        int64_t token;
        Listener fn;
        bool removed = false;
    };
    std::unordered_map<int32_t, std::vector<Entry>> listeners_;
    int64_t nextToken_ = 1;
    int dispatching_ = 0;
};

}  // namespace zavrik
