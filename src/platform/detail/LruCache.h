#pragma once
// A string-keyed cache that drops its least recently used entries once it holds more than a number
// of entries or more than a total cost (bytes, for textures). The eviction callback frees a value.

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace zavrik::detail {

template <typename V>
class LruCache {
  public:
    using Evict = std::function<void(V&)>;

    LruCache(size_t maxEntries, size_t maxCost, Evict onEvict = {})
        : maxEntries_(maxEntries), maxCost_(maxCost), onEvict_(std::move(onEvict)) {}
    ~LruCache() { Clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value under `key`, now the most recently used; null when absent. Valid until the next Insert.
    V* Find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Adds (or replaces) `key`, then evicts the oldest entries until the limits hold again. The entry
    // just added is kept even when it alone is over the cost limit.
    V& Insert(const std::string& key, V value, size_t cost) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it);
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        cost_ += cost;
        while (order_.size() > 1 && (order_.size() > maxEntries_ || cost_ > maxCost_)) {
            auto last = std::prev(order_.end());
            Erase(index_.find(last->key));
        }
        return order_.front().value;
    }

    void Clear() {
        for (auto& e : order_)
            if (onEvict_) onEvict_(e.value);
        order_.clear();
        index_.clear();
        cost_ = 0;
    }

    size_t Size() const { return order_.size(); }
    size_t Cost() const { return cost_; }

  private:
    struct Entry {
        std::string key;
        V value;
        size_t cost;
    };
    using Iter = typename std::list<Entry>::iterator;

    void Erase(typename std::unordered_map<std::string, Iter>::iterator it) {
        Iter e = it->second;
        if (onEvict_) onEvict_(e->value);
        cost_ -= e->cost;
        index_.erase(it);
        order_.erase(e);
    }

    size_t maxEntries_, maxCost_;
    Evict onEvict_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, Iter> index_;
    size_t cost_ = 0;
};

}  // namespace zavrik::detail
