// The encrypted preferences: the cipher against vectors made with the openssl command line, the
// record's load and save through a real preference file, and the two-array dictionary.
//
// Vectors (passphrase "Qm5tSgK3vGr6DxX4kBw3"):
//   K=$(printf %s Qm7tRzK3vLx9WbN2cJf8 | openssl md5 -binary | xxd -p)   # aae477365969e774116ffb6909156eb3
//   printf %s "$TEXT" | openssl enc -des-ede -K $K -nosalt -e | base64 -w0
// (-des-ede is two-key triple DES in ECB mode with PKCS#7 padding; -des-ede3 with the key $K${K:0:16}
// gives the same bytes.)

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/EncryptUtils.h"
#include "publisher/RemotePref.h"
#include "publisher/SerializableDictionary.h"
#include "publisher/TovraConfig.h"
#include "test_support/TempDir.h"

namespace zavrik::test {
namespace {

using namespace zavrik::Tovra;

// The cipher texts in this file, including the enciphered record name that the RemotePref tests
// use as a key, belong to this passphrase; changing it means making all of them again with the
// commands above.
constexpr const char* kPassphrase = "Qm5tSgK3vGr6DxX4kBw3";

TEST(EncryptUtilsTest, MatchesTheOpensslVectors) {
    struct Case {
        std::string plain;
        std::string cipher;
    };
    // Padding always adds 1 to 8 bytes. "remote_pref" has 11 bytes, is filled up to 16 and becomes
    // 24 Base64 characters; the JSON text has 56, already whole blocks, so it gains a full block
    // of padding: 64 bytes, 88 characters. The last text counts 17 bytes, not its fewer
    // characters, and fills 24.
    const Case cases[] = {
        {"", "HVH7TfqOAXA="},
        {"remote_pref", "jQORkGnBbxIntEyv2MNwJg=="},
        {R"({"AccessToken":"tok","LaunchCount":3,"RemoteConfigId":0})",
         "9o0xpEkjWAaY1SX/Nh0Peo3TkSmmeSuMNj8zMciEuAopkVvUxLuXbWb6dY5TGUrXBKu3qCdEu1EdUftN+o4BcA=="},
        {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "AbPGvFU+d0Q1cs9VBf6B6WLJQIHNSP1q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptUtils::Encrypt(c.plain, kPassphrase), c.cipher);
        EXPECT_EQ(EncryptUtils::Decrypt(c.cipher, kPassphrase), c.plain);
    }
}

TEST(EncryptUtilsTest, RoundTripsTextsOfEveryBlockLength) {
    std::string text;
    for (int n = 0; n <= 40; ++n) {
        EXPECT_EQ(EncryptUtils::Decrypt(EncryptUtils::Encrypt(text, kPassphrase), kPassphrase), text);
        text += (n % 3 == 0) ? "\xC3\xA9" : "x";  // multi-byte characters across block edges
    }
}

TEST(EncryptUtilsTest, RefusesWhatItCannotHonestlyDo) {
    const std::string good = EncryptUtils::Encrypt("remote_pref", kPassphrase);
    struct Case {
        const char* what;
        std::string cipher;
        std::string passphrase;
    };
    // Each input breaks one rule and keeps the others where it can. The misplaced "=" leaves the
    // length at 12, a multiple of 4, and "12345" is proper Base64 for 5 bytes, less than a block.
    // An empty cipher text is refused because padding gives even the shortest text 8 bytes. The
    // format has no checksum, so another key shows itself as broken padding.
    const Case cases[] = {
        {"an empty passphrase", good, ""},
        {"another passphrase", good, "Qm7zBmS6nAq8RqL5vXu2"},
        {"not Base64", "not base64!!", kPassphrase},
        {"a length not a multiple of 4", good.substr(1), kPassphrase},
        {"padding inside the text", "HV=7TfqOAXA=", kPassphrase},
        {"a part of a block", EncryptUtils::ToBase64("12345"), kPassphrase},
        {"nothing at all", "", kPassphrase},
        {"a line break", good.substr(0, 12) + "\n" + good.substr(12), kPassphrase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(EncryptUtils::Decrypt(c.cipher, c.passphrase), EncryptError);
    }
    EXPECT_THROW(EncryptUtils::Encrypt("x", ""), EncryptError);
}

// The forms without a passphrase argument look it up at the time of the call: the same call throws
// before the passphrase is set and works after it. The expected text is the one from the vectors,
// so both forms must derive the key alike.
TEST(EncryptUtilsTest, UsesTheWorldsConfiguredPassphrase) {
    World world;
    EXPECT_FALSE(EncryptUtils::HasKey(world));
    EXPECT_THROW(EncryptUtils::Encrypt("remote_pref"), EncryptError);
    world.Get<TovraConfig>().prefPassphrase = kPassphrase;
    EXPECT_EQ(EncryptUtils::Encrypt("remote_pref"), "jQORkGnBbxIntEyv2MNwJg==");
    EXPECT_EQ(EncryptUtils::Decrypt("jQORkGnBbxIntEyv2MNwJg=="), "remote_pref");
}

// A world over a real preference file; a second world on the same file is the next process.
struct PrefWorld {
    // The world owns the store and `store` only points into it. The passphrase has to be in place
    // before the first RemotePref::Instance on this world, since that call loads the record and
    // later ones return the same object.
    World world;
    PreferenceStore* store = nullptr;
    explicit PrefWorld(const std::string& file, std::string passphrase = kPassphrase) {
        store = &world.Emplace<PreferenceStore>(file);
        world.Get<TovraConfig>().prefPassphrase = std::move(passphrase);
    }
};

TEST(RemotePrefTest, FirstUseStartsFreshAndWritesNothingUntilSaved) {
    TempDir dir;
    PrefWorld p(dir.File("prefs.db"));
    RemotePref& pref = RemotePref::Instance(p.world);
    EXPECT_EQ(pref.AccessToken, "");
    EXPECT_EQ(pref.LaunchCount, 0);
    EXPECT_EQ(&RemotePref::Instance(p.world), &pref);  // loaded once
    EXPECT_EQ(p.store->Count(), 0u);
}

TEST(RemotePrefTest, SavedRecordComesBackInTheNextProcessUnderTheEncipheredName) {
    TempDir dir;
    const std::string file = dir.File("prefs.db");
    {
        // The inner block ends this world before the second one opens the file, so what `next`
        // finds can only have come from the disk.
        PrefWorld p(file);
        RemotePref& pref = RemotePref::Instance(p.world);
        pref.AccessToken = "secret-token";
        pref.LaunchCount = 7;
        // UserInfo lives in memory only: the stored JSON below has no such key, and the next
        // process reads it as null.
        pref.UserInfo = {{"id", "u1"}, {"rank", 3}};
        ASSERT_TRUE(pref.Save());
        // Neither the record's name nor its content is in the clear.
        EXPECT_FALSE(p.store->HasKey("remote_pref"));
        // The name is enciphered without any random part, so the same name gives the same key in
        // every process. The lookup depends on that; a salt would make the saved record impossible
        // to find again.
        ASSERT_TRUE(p.store->HasKey("jQORkGnBbxIntEyv2MNwJg=="));
        const std::string stored = p.store->GetString("jQORkGnBbxIntEyv2MNwJg==");
        EXPECT_EQ(stored.find("secret"), std::string::npos);
        EXPECT_EQ(EncryptUtils::Decrypt(stored, kPassphrase),
                  R"({"AccessToken":"secret-token","LaunchCount":7,"RemoteConfigId":0})");
        // The whole stored string, byte for byte, as the openssl vector has it.
        pref.AccessToken = "tok";
        pref.LaunchCount = 3;
        ASSERT_TRUE(pref.Save());
        EXPECT_EQ(p.store->GetString("jQORkGnBbxIntEyv2MNwJg=="),
                  "9o0xpEkjWAaY1SX/Nh0Peo3TkSmmeSuMNj8zMciEuAopkVvUxLuXbWb6dY5TGUrXBKu3qCdEu1EdUftN+o4BcA==");
        // The vector check has just overwritten the record with "tok" and 3. The next process sees
        // the last save, so the first values go back in.
        pref.AccessToken = "secret-token";
        pref.LaunchCount = 7;
        ASSERT_TRUE(pref.Save());
    }
    PrefWorld next(file);
    RemotePref& back = RemotePref::Instance(next.world);
    EXPECT_EQ(back.AccessToken, "secret-token");
    EXPECT_EQ(back.LaunchCount, 7);
    EXPECT_TRUE(back.UserInfo.is_null());
}

TEST(RemotePrefTest, StoredTextMatchedByNameKeepsDefaultsForMissingKeys) {
    TempDir dir;
    PrefWorld p(dir.File("prefs.db"));
    // Fields are matched one by one: LaunchCount is taken over, the absent AccessToken keeps its
    // default and the unknown "Other" is ignored. The stored RemoteConfigId of 9 is not taken over
    // either; it reads 0 after the load.
    p.store->SetString(
        "jQORkGnBbxIntEyv2MNwJg==",
        EncryptUtils::Encrypt(R"({"LaunchCount":4,"RemoteConfigId":9,"Other":1})", kPassphrase));
    RemotePref& pref = RemotePref::Instance(p.world);
    EXPECT_EQ(pref.LaunchCount, 4);
    EXPECT_EQ(pref.AccessToken, "");
    EXPECT_EQ(pref.RemoteConfigId(), 0);
}

// A record that cannot be read starts fresh, and the stored string survives beside it, even after the
// fresh record is saved.
TEST(RemotePrefTest, UnreadableRecordIsKeptAsideAndTheRecordStartsFresh) {
    const std::string key = "jQORkGnBbxIntEyv2MNwJg==";
    struct Case {
        const char* what;
        std::string stored;
    };
    // The cases fail at successive steps of the load: deciphering, Base64, JSON parsing, the check
    // for an object and the types of the fields. 4294967296 is 2 to the power of 32; cut down to
    // 32 bits it would become 0 and pass for a fresh count, so it has to be refused instead.
    const Case cases[] = {
        {"another passphrase", EncryptUtils::Encrypt(R"({"AccessToken":"old"})", "another-passphrase-01")},
        {"not Base64", "%%%"},
        {"not JSON", EncryptUtils::Encrypt("AccessToken=tok-123", kPassphrase)},
        {"not an object", EncryptUtils::Encrypt("[1,2]", kPassphrase)},
        {"a value of the wrong type", EncryptUtils::Encrypt(R"({"AccessToken":5})", kPassphrase)},
        {"a count beyond 32 bits", EncryptUtils::Encrypt(R"({"LaunchCount":4294967296})", kPassphrase)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PrefWorld p(dir.File("prefs.db"));
        p.store->SetString(key, c.stored);
        // Starts before Instance because the load, and with it the message, happens inside that
        // first call.
        log::Capture captured;
        RemotePref& pref = RemotePref::Instance(p.world);
        EXPECT_EQ(pref.AccessToken, "");
        EXPECT_EQ(pref.LaunchCount, 0);
        EXPECT_TRUE(captured.Contains("\"remote_pref\" cannot be read"));
        // Matters for the "not JSON" case, the one that holds this text: the JSON library's parse
        // errors quote what they last read, so passing such a message on to the log would reveal
        // deciphered content.
        EXPECT_FALSE(captured.Contains("tok-123"));  // the deciphered text is never quoted
        pref.LaunchCount = 1;
        ASSERT_TRUE(pref.Save());
        // Checked after Save, which writes the fresh record under the normal key; the copy beside
        // it must still hold the old string unchanged.
        EXPECT_EQ(p.store->GetString(key + ".unreadable"), c.stored);
    }
}

TEST(RemotePrefTest, WithoutPassphraseLivesInMemoryAndSavesNothing) {
    TempDir dir;
    PrefWorld p(dir.File("prefs.db"), "");
    log::Capture captured;
    RemotePref& pref = RemotePref::Instance(p.world);
    pref.AccessToken = "secret-token";
    // Save reports failure instead of falling back to plain text. The record itself stays usable
    // for the rest of the process.
    EXPECT_FALSE(pref.Save());
    EXPECT_EQ(p.store->Count(), 0u);
    EXPECT_TRUE(captured.Contains("no passphrase"));
    EXPECT_FALSE(captured.Contains("secret-token"));
}

TEST(SerializableDictionaryTest, ReadsTheTwoArraysAndWritesThemBack) {
    // Keys and values are paired by position and entered in order: a=1, b=2, then a=3 replaces the
    // 1, which leaves two entries.
    auto d = nlohmann::json::parse(R"({"m_keys":["a","b","a"],"m_values":["1","2","3"]})")
                 .get<StringStringDictionary>();
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(d["a"], "3");  // a repeated key keeps the later value
    EXPECT_EQ(d["b"], "2");

    const nlohmann::json written = d;
    ASSERT_EQ(written["m_keys"].size(), 2u);
    StringStringDictionary back = written.get<StringStringDictionary>();
    EXPECT_EQ(back.Keys().size(), 2u);
    // Contains compares the whole pair, so the right key with an older value does not count.
    EXPECT_TRUE(back.Contains({"a", "3"}));
    EXPECT_FALSE(back.Contains({"a", "1"}));
}

TEST(SerializableDictionaryTest, MalformedArraysLeaveTheDictionaryAsItWas) {
    const char* inputs[] = {
        R"({"m_keys":["x","y"],"m_values":["1"]})",  // unequal lengths
        R"({"m_keys":["x"]})",                       // values missing
        R"({"m_values":["1"]})",                     // keys missing
    };
    // get_to fills an existing object, so the entry added beforehand shows whether a refused input
    // has touched it. Arrays that do not match up are skipped without an exception.
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        StringStringDictionary d;
        d.Add("kept", "v");
        nlohmann::json::parse(text).get_to(d);
        EXPECT_EQ(d.Count(), 1u);
        EXPECT_EQ(d["kept"], "v");
    }
    StringStringDictionary d;
    d.Add("kept", "v");
    // The arrays match in length here, but a number is no string, so this one throws. The old
    // entry must survive that too, which means all values are converted before the dictionary
    // changes.
    EXPECT_THROW(nlohmann::json::parse(R"({"m_keys":["x"],"m_values":[1]})").get_to(d),
                 nlohmann::json::exception);
    EXPECT_EQ(d["kept"], "v");
}

TEST(SerializableDictionaryTest, BehavesAsADictionary) {
    StringStringDictionary d;
    d.Add("k", "v");
    // Add refuses a key that exists, while Set further down replaces its value. Reading a missing
    // key throws as well and, unlike std::map, inserts nothing.
    EXPECT_THROW(d.Add("k", "w"), std::invalid_argument);
    EXPECT_THROW((void)d["missing"], std::out_of_range);
    std::string value;
    EXPECT_FALSE(d.TryGetValue("missing", value));
    d.Set("k", "w");
    ASSERT_TRUE(d.TryGetValue("k", value));
    EXPECT_EQ(value, "w");
    std::vector<std::pair<std::string, std::string>> pairs;
    // The target is empty and there is one entry to copy: CopyTo writes into existing room only
    // and does not grow the vector.
    EXPECT_THROW(d.CopyTo(pairs, 0), std::out_of_range);
    EXPECT_TRUE(d.Remove("k"));
    EXPECT_FALSE(d.Remove("k"));
    EXPECT_EQ(d.Count(), 0u);
}

}  // namespace
}  // namespace zavrik::test
