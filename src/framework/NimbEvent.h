#pragma once
// A bindable event: any number of listeners called in the order they were added.
//
//   NimbEvent<> onDone;
//   auto id = onDone.AddListener([] { ... });
//   onDone.Invoke();
//   onDone.RemoveListener(id);

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zavrik {

template <typename... Args>
class NimbEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    uint64_t AddListener(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void RemoveListener(uint64_t id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    // Calls every listener; listeners may add or remove listeners meanwhile (added ones wait for the
    // next call).
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) {
                Listener fn = listeners_[i].fn;  // the listener may remove itself
                fn(args...);
            }
        if (--depth_ == 0) Compact();
    }
    size_t ListenerCount() const {
        size_t c = 0;
        for (auto& l : listeners_)
            if (l.fn) ++c;
        return c;
    }

  private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    uint64_t lastId_ = 0;
    int depth_ = 0;
};

}  // namespace zavrik
