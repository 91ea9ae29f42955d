#pragma once
// A dictionary whose authored form is two parallel arrays, keys and values:
//
//   {"m_keys": ["level_up", "purchase"], "m_values": ["a1b2c3", "d4e5f6"]}
//
//   Tovra::StringStringDictionary events = json.get<Tovra::StringStringDictionary>();
//   std::string token;
//   if (events.TryGetValue("level_up", token)) ...
//
// Reading keeps the dictionary as it was when either array is missing or their lengths differ; a
// repeated key keeps its later value. TValueStorage is the element type of the stored value array
// (the value type itself in SerializableDictionary).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zavrik::Tovra {

// The common root of every serialisable dictionary.
class SerializableDictionaryBaseRoot {
  public:
    virtual ~SerializableDictionaryBaseRoot() = default;
};

template <typename TKey, typename TValue, typename TValueStorage>
class SerializableDictionaryBase : public SerializableDictionaryBaseRoot {
  public:
    // (Not named value_type and iterator: the JSON library would take the class for a plain container.)
    using Dictionary = std::unordered_map<TKey, TValue>;
    using Pair = typename Dictionary::value_type;

    // Reading: a missing key raises std::out_of_range. Writing adds or replaces.
    const TValue& operator[](const TKey& key) const { return m_dict.at(key); }
    void Set(const TKey& key, TValue value) { m_dict.insert_or_assign(key, std::move(value)); }

    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        out.reserve(m_dict.size());
        for (const auto& [k, v] : m_dict) out.push_back(k);
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        out.reserve(m_dict.size());
        for (const auto& [k, v] : m_dict) out.push_back(v);
        return out;
    }
    size_t Count() const { return m_dict.size(); }
    bool IsReadOnly() const { return false; }
    bool IsFixedSize() const { return false; }

    // Adds a new key; a key already present raises std::invalid_argument.
    void Add(const TKey& key, TValue value) {
        if (!m_dict.try_emplace(key, std::move(value)).second)
            throw std::invalid_argument("the key is already in the dictionary");
    }
    bool ContainsKey(const TKey& key) const { return m_dict.contains(key); }
    bool Contains(const Pair& item) const {
        auto it = m_dict.find(item.first);
        return it != m_dict.end() && it->second == item.second;
    }
    bool Remove(const TKey& key) { return m_dict.erase(key) > 0; }
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = m_dict.find(key);
        if (it == m_dict.end()) return false;
        value = it->second;
        return true;
    }
    void Clear() { m_dict.clear(); }
    // Copies every pair into `array` from `index` on; raises std::out_of_range when they do not fit.
    void CopyTo(std::vector<std::pair<TKey, TValue>>& array, size_t index) const {
        if (index > array.size() || array.size() - index < m_dict.size())
            throw std::out_of_range("the array is too short for the dictionary");
        for (const auto& pair : m_dict) array[index++] = pair;
    }

    auto begin() { return m_dict.begin(); }
    auto end() { return m_dict.end(); }
    auto begin() const { return m_dict.begin(); }
    auto end() const { return m_dict.end(); }

    // The two arrays from the dictionary, in its enumeration order.
    void OnBeforeSerialize() {
        m_keys.emplace(m_dict.size());
        m_values.emplace(m_dict.size());
        size_t i = 0;
        for (const auto& [k, v] : m_dict) {
            (*m_keys)[i] = k;
            SetValue(*m_values, i, v);
            ++i;
        }
    }
    // The dictionary from the two arrays, which are then dropped. Arrays missing or of different
    // lengths leave the dictionary unchanged.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        m_dict.clear();
        for (size_t i = 0; i < m_keys->size(); ++i)
            m_dict.insert_or_assign((*m_keys)[i], GetValue(*m_values, i));
        m_keys.reset();
        m_values.reset();
    }

    // The authored form {"m_keys": [...], "m_values": [...]}.
    nlohmann::json ToJson() const {
        std::vector<TKey> keys(m_dict.size());
        std::vector<TValueStorage> values(m_dict.size());
        size_t i = 0;
        for (const auto& [k, v] : m_dict) {
            keys[i] = k;
            SetValue(values, i, v);
            ++i;
        }
        return nlohmann::json{{"m_keys", std::move(keys)}, {"m_values", std::move(values)}};
    }
    // Element values of the wrong type raise nlohmann::json::type_error; the dictionary is then
    // unchanged.
    void FromJson(const nlohmann::json& j) {
        if (!j.is_object())
            throw nlohmann::json::type_error::create(302, "a dictionary is a JSON object", &j);
        std::optional<std::vector<TKey>> keys;
        std::optional<std::vector<TValueStorage>> values;
        if (auto it = j.find("m_keys"); it != j.end()) keys = it->template get<std::vector<TKey>>();
        if (auto it = j.find("m_values"); it != j.end())
            values = it->template get<std::vector<TValueStorage>>();
        m_keys = std::move(keys);
        m_values = std::move(values);
        OnAfterDeserialize();
        m_keys.reset();
        m_values.reset();
    }

  protected:
    SerializableDictionaryBase() = default;
    SerializableDictionaryBase(const SerializableDictionaryBase&) = default;
    SerializableDictionaryBase& operator=(const SerializableDictionaryBase&) = default;

    virtual TValue GetValue(const std::vector<TValueStorage>& storage, size_t i) const = 0;
    virtual void SetValue(std::vector<TValueStorage>& storage, size_t i, const TValue& value) const = 0;

    Dictionary m_dict;
    // Present only between serialisation and the next load.
    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValueStorage>> m_values;
};

template <typename TKey, typename TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValue> {
  public:
    SerializableDictionary() = default;

  protected:
    TValue GetValue(const std::vector<TValue>& storage, size_t i) const override { return storage[i]; }
    void SetValue(std::vector<TValue>& storage, size_t i, const TValue& value) const override {
        storage[i] = value;
    }
};

class StringStringDictionary : public SerializableDictionary<std::string, std::string> {};

}  // namespace zavrik::Tovra

// Every serialisable dictionary reads and writes its authored form (and not the list of pairs its
// enumeration would give).
template <typename T>
struct nlohmann::adl_serializer<
    T, std::enable_if_t<std::is_base_of_v<zavrik::Tovra::SerializableDictionaryBaseRoot, T>>> {
    static void to_json(nlohmann::json& j, const T& d) { j = d.ToJson(); }
    static void from_json(const nlohmann::json& j, T& d) { d.FromJson(j); }
};
