// The encrypted record's reader on arbitrary input, both as the stored (enciphered) string and as
// the deciphered text inside a well-enciphered one, and the two-array dictionary's reader. Nothing
// may crash; a record that cannot be read leaves the stored string where it was and a copy aside.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/EncryptUtils.h"
#include "publisher/RemotePref.h"
#include "publisher/SerializableDictionary.h"
#include "publisher/TovraConfig.h"

using namespace zavrik;
using namespace zavrik::Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* kPassphrase = "Qm7tRzK3vLx9WbN2cJf8";
    static World world;
    static PreferenceStore& store = []() -> PreferenceStore& {
        world.Get<TovraConfig>().prefPassphrase = kPassphrase;
        return world.Emplace<PreferenceStore>(":memory:");
    }();
    static const std::string key = EncryptUtils::Encrypt("remote_pref", kPassphrase);
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    switch (data[0] % 3) {
        case 0:  // the stored string as it is
            store.SetString(key, input);
            break;
        case 1:  // a well-enciphered record of arbitrary text
            store.SetString(key, EncryptUtils::Encrypt(input, kPassphrase));
            break;
        default: {  // the authored dictionary form
            const nlohmann::json j = nlohmann::json::parse(input, nullptr, false);
            StringStringDictionary d;
            d.Add("kept", "v");
            try {
                j.get_to(d);
            } catch (const nlohmann::json::exception&) {
                if (d.Count() != 1) std::abort();
            }
            return 0;
        }
    }
    const std::string stored = store.GetString(key);
    store.DeleteKey(key + ".unreadable");
    world.Get<PrefRecords>().Clear();
    RemotePref& pref = RemotePref::Instance(world);
    if (store.GetString(key) != stored) {
        std::fprintf(stderr, "loading changed the stored record\n");
        std::abort();
    }
    const bool keptAside = store.HasKey(key + ".unreadable");
    if (keptAside && (store.GetString(key + ".unreadable") != stored || pref.LaunchCount != 0)) {
        std::fprintf(stderr, "an unreadable record was not kept aside whole, or not started fresh\n");
        std::abort();
    }
    return 0;
}
