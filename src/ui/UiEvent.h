#pragma once
// A list of callbacks that a widget invokes (a button's click, a toggle's new value).
//
// Listeners added in code are not copied when a widget is copied with GameObject::Instantiate: a
// copied row or pool item has none until its owner adds them (they would otherwise call back into
// the original's owner).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zavrik {

template <typename... Args>
class UiEvent {
  public:
    using Fn = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    // Returns an id for RemoveListener.
    int64_t AddListener(Fn fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int64_t id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }
    // Calls every listener in the order they were added. Listeners may add or remove listeners;
    // added ones are first called at the next Invoke.
    void Invoke(Args... args) {
        auto copy = listeners_;
        for (auto& l : copy) {
            // Skip listeners removed by an earlier listener of this same call.
            bool live = false;
            for (auto& cur : listeners_)
                if (cur.id == l.id) live = static_cast<bool>(cur.fn);
            if (live && l.fn) l.fn(args...);
        }
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }

  private:
    struct Entry {
        int64_t id;
        Fn fn;
    };
    std::vector<Entry> listeners_;
    int64_t nextId_ = 1;
};

}  // namespace zavrik
