/*
 * Keeps a list of listeners per event number and calls them in order while they may change those
 * lists. A removal during a dispatch only marks the entry; the outermost Dispatch erases marked
 * entries once dispatching_ is back to 0, so the indices of running loops stay valid.
 */
#include "engine/EventBus.h"

#include <algorithm>

namespace zavrik {

int64_t EventBus::AddListener(int32_t eventId, Listener listener) {
    int64_t t = nextToken_++;
    listeners_[eventId].push_back({t, std::move(listener)});
    return t;
}

void EventBus::RemoveListener(int32_t eventId, int64_t token) {
    auto it = listeners_.find(eventId);
    if (it == listeners_.end()) return;
    for (auto& e : it->second)
        if (e.token == token) e.removed = true;
    if (dispatching_ == 0) std::erase_if(it->second, [](const Entry& e) { return e.removed; });
}

bool EventBus::Dispatch(int32_t eventId, std::any data) {
    auto it = listeners_.find(eventId);
    if (it == listeners_.end() || it->second.empty()) return false;
    BusEvent ev{eventId, std::move(data)};
    ++dispatching_;
    bool any = false;
    size_t n = it->second.size();  // listeners added during the dispatch wait for the next one
    for (size_t i = 0; i < n; ++i) {
        // Re-find each time: a listener may have added entries and reallocated the vector.
        auto& vec = listeners_[eventId];
        if (i >= vec.size()) break;
        // A listener removed earlier in this same dispatch is not called.
        if (vec[i].removed) continue;
        // Copied because the call may grow the vector and move the entry while its function is
        // still running.
        Listener fn = vec[i].fn;
        any = true;
        fn(ev);
    }
    --dispatching_;
    if (dispatching_ == 0)
        for (auto& [id, vec] : listeners_) std::erase_if(vec, [](const Entry& e) { return e.removed; });
    return any;
}

size_t EventBus::ListenerCount(int32_t eventId) const {
    auto it = listeners_.find(eventId);
    if (it == listeners_.end()) return 0;
    return size_t(
        std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace zavrik
