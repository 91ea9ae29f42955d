#pragma once
// A small record kept enciphered in the preference store: loaded once per world on first use from
// the string stored under `Encrypt(T::kPref.Name)`, JSON inside, and written back only by Save().
//
//   RemotePref& pref = RemotePref::Instance();
//   pref.LaunchCount += 1;
//   pref.Save();
//
// T derives from BasePref<T>, names its record with `static constexpr Pref kPref{...}`, has a
// parameterless constructor, and reads and writes its JSON form:
//   nlohmann::ordered_json ToJson() const;         // the stored properties
//   void FromJson(const nlohmann::json& object);   // keys matched by name; a missing key keeps its value
// FromJson raises an error for text that is not a record of T (not an object, a value of the wrong
// type).
//
// A stored record that cannot be read (another passphrase, damaged text) is not thrown away: the
// stored string is copied aside, byte for byte, under the record's key + ".unreadable", the fact is
// logged, and the record starts fresh (Init). Without a passphrase in the configuration the record
// lives in memory only and Save() refuses (logged): nothing is written with a key everyone knows.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/World.h"
#include "publisher/Pref.h"

namespace zavrik::Tovra {

// The records loaded in a world, one per record class (the world's service).
class PrefRecords {
  public:
    static std::unique_ptr<PrefRecords> CreateDefault(World&) { return std::make_unique<PrefRecords>(); }

    template <typename T>
    T* Find() const {
        auto it = records_.find(typeid(T));
        return it == records_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <typename T>
    T& Put(std::shared_ptr<T> record) {
        T& r = *record;
        records_[typeid(T)] = std::move(record);
        return r;
    }
    // Forgets every loaded record: the next Instance() reads the store again (a new process, in effect).
    void Clear() { records_.clear(); }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
};

namespace detail {

// What the store held for a record, and what became of it.
struct LoadedPref {
    enum class Source { Fresh, Stored, Unreadable };
    Source source = Source::Fresh;
    nlohmann::json object;  // the record's JSON ("{}" when fresh)
    std::string prefName;   // the enciphered key; empty without a passphrase
};

// Steps 2 and 3 of a load: the stored string under the enciphered name, deciphered and parsed.
LoadedPref LoadPref(World& world, std::string_view plainName);
// Sets aside an unreadable stored string (after FromJson refused it, for instance).
void KeepUnreadable(World& world, const std::string& prefName, std::string_view plainName,
                    std::string_view why);
// Enciphers and stores `json` under `prefName`, then flushes the store. False (logged) when there is
// no passphrase.
bool SavePref(World& world, const std::string& prefName, std::string_view plainName, const std::string& json);

}  // namespace detail

template <typename T>
class BasePref {
  public:
    virtual ~BasePref() = default;

    // The current world's record, loaded on first use.
    static T& Instance() { return Instance(World::Current()); }
    static T& Instance(World& world) {
        static_assert(HasPref<T>, "an encrypted record names itself with `static constexpr Pref kPref{...}`");
        auto& records = world.Get<PrefRecords>();
        if (T* loaded = records.template Find<T>()) return *loaded;

        detail::LoadedPref stored = detail::LoadPref(world, T::kPref.Name);
        auto record = std::make_shared<T>();
        record->world_ = &world;
        record->prefName_ = stored.prefName;
        if (stored.source == detail::LoadedPref::Source::Stored) {
            try {
                record->FromJson(stored.object);
            } catch (const std::exception&) {
                detail::KeepUnreadable(world, stored.prefName, T::kPref.Name, "not a record of its kind");
                record = std::make_shared<T>();
                record->world_ = &world;
                record->prefName_ = stored.prefName;
                stored.source = detail::LoadedPref::Source::Unreadable;
            }
        }
        if (stored.source != detail::LoadedPref::Source::Stored) record->Init();
        return records.Put(std::move(record));
    }

    // Writes the record to the store (enciphered) and flushes it. False when it could not be.
    bool Save() {
        if (!world_) return false;
        return detail::SavePref(*world_, prefName_, T::kPref.Name,
                                static_cast<const T&>(*this).ToJson().dump());
    }

    // The enciphered key the record is stored under; empty without a passphrase.
    const std::string& prefName() const { return prefName_; }

    // Defaults of a record created fresh (nothing was stored, or it could not be read).
    virtual void Init() {}

  private:
    World* world_ = nullptr;
    std::string prefName_;
};

}  // namespace zavrik::Tovra
