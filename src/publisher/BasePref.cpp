/*
 * Moves records between the preference store and JSON, enciphering both the record's name and its
 * content with the world's passphrase. LoadPref tells its caller whether the record is fresh,
 * stored or unreadable, and BasePref::Instance uses that to choose between FromJson and Init.
 * SavePref is the way back, under the name LoadPref computed.
 */
#include "publisher/BasePref.h"

#include "engine/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/EncryptUtils.h"
#include "publisher/TovraConfig.h"

namespace zavrik::Tovra::detail {

namespace {

const std::string& Passphrase(World& world) {
    return world.Get<TovraConfig>().prefPassphrase;
}

}  // namespace

void KeepUnreadable(World& world, const std::string& prefName, std::string_view plainName,
                    std::string_view why) {
    auto& store = world.Get<PreferenceStore>();
    // Copies rather than moves: the original string stays under its key until the next save
    // overwrites it. A later unreadable record of the same name replaces this copy.
    store.SetString(prefName + ".unreadable", store.GetString(prefName));
    log::Warn("the stored record \"{}\" cannot be read ({}); it is kept aside and the record starts fresh",
              plainName, why);
}

LoadedPref LoadPref(World& world, std::string_view plainName) {
    LoadedPref out;
    out.object = nlohmann::json::object();
    const std::string& key = Passphrase(world);
    if (key.empty()) {
        log::Warn("no passphrase is configured: the record \"{}\" is kept in memory only", plainName);
        return out;
    }
    // The lookup works because Encrypt gives the same result for the same name and passphrase.
    // Another passphrase gives another key, so the older record is simply not found.
    out.prefName = EncryptUtils::Encrypt(plainName, key);
    auto& store = world.Get<PreferenceStore>();
    const std::string stored = store.GetString(out.prefName);
    if (stored.empty()) return out;
    // The reasons logged never quote the deciphered text: it may hold a token.
    std::string why;
    try {
        out.object = nlohmann::json::parse(EncryptUtils::Decrypt(stored, key));
        out.source = LoadedPref::Source::Stored;
        return out;
    } catch (const EncryptError& e) {
        why = e.what();
    } catch (const nlohmann::json::exception&) {
        why = "the deciphered text is not JSON";
    }
    KeepUnreadable(world, out.prefName, plainName, why);
    out.object = nlohmann::json::object();
    out.source = LoadedPref::Source::Unreadable;
    return out;
}

bool SavePref(World& world, const std::string& prefName, std::string_view plainName,
              const std::string& json) {
    const std::string& key = Passphrase(world);
    // A record loaded without a passphrase has an empty prefName and stays unsaved, even if a
    // passphrase is configured afterwards.
    if (key.empty() || prefName.empty()) {
        log::Error(
            "the record \"{}\" is not saved: no passphrase is configured for the encrypted preferences",
            plainName);
        return false;
    }
    auto& store = world.Get<PreferenceStore>();
    // Encrypt runs before SetString, so if it throws, the earlier stored value is still there.
    store.SetString(prefName, EncryptUtils::Encrypt(json, key));
    store.Flush();
    return true;
}

}  // namespace zavrik::Tovra::detail
