// zavrik-tool prefs: the preference store ("prefs.db" in the data folder) without the game.
//   show              every key with its type and value
//   get KEY           the value alone (exit code 1 when the key is not set)
//   set KEY VALUE     sets a value; its type is the key's own, or --type for a new key
//   reset KEY...      removes keys; --all removes every key
// The store is opened as the game opens it (a file that is not a usable store is set aside and a
// fresh one begins). Changes are on disk when the command ends, or it says why not.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "DataFolder.h"
#include "ToolCommand.h"
#include "engine/storage/PreferenceStore.h"

namespace zavrik::tool {
namespace {

namespace fs = std::filesystem;
using Type = PreferenceStore::Type;

constexpr const char* kStoreFileName = "prefs.db";
// How long a change waits for a game that holds the store's lock.
constexpr std::chrono::milliseconds kLockWait{2000};

std::string StorePath(const std::string& dataDir) {
    return (fs::path(DataFolderOrDefault(dataDir)) / kStoreFileName).string();
}

const char* TypeName(Type t) {
    switch (t) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    return "string";
}

std::optional<Type> ParseType(const std::string& s) {
    if (s == "int") return Type::Int;
    if (s == "float") return Type::Float;
    if (s == "string") return Type::String;
    return std::nullopt;
}

std::string ValueText(const PreferenceStore& store, const std::string& key, Type t) {
    switch (t) {
        case Type::Int:
            return std::to_string(store.GetInt(key));
        case Type::Float:
            return fmt::format("{}", store.GetFloat(key));
        case Type::String:
            return store.GetString(key);
    }
    return "";
}

// Opens an existing store; a missing one is said and not made (reading commands change nothing).
std::unique_ptr<PreferenceStore> OpenExisting(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::fprintf(stderr, "%s: there is no preference store (the game has not saved settings here)\n",
                     path.c_str());
        return nullptr;
    }
    return std::make_unique<PreferenceStore>(path);
}

// Makes the changes durable; false (said) when they could not reach the file.
bool Commit(PreferenceStore& store) {
    if (!store.IsPersistent()) {
        std::fprintf(stderr, "%s: the store cannot be written; nothing was changed\n", store.path().c_str());
        return false;
    }
    if (store.Flush(kLockWait)) return true;
    std::fprintf(stderr, "%s: the change could not be written (is the game running and holding the store?)\n",
                 store.path().c_str());
    return false;
}

int RunShow(const std::string& dataDir) {
    auto store = OpenExisting(StorePath(dataDir));
    if (!store) return 1;
    std::vector<std::string> keys = store->Keys();
    if (keys.empty()) {
        std::printf("%s: no keys\n", store->path().c_str());
        return 0;
    }
    size_t width = 0;
    for (const std::string& k : keys) width = std::max(width, k.size());
    for (const std::string& k : keys) {
        Type t = *store->TypeOf(k);
        std::printf("%-*s  %-6s  %s\n", int(width), k.c_str(), TypeName(t), ValueText(*store, k, t).c_str());
    }
    return 0;
}

int RunGet(const std::string& dataDir, const std::string& key) {
    auto store = OpenExisting(StorePath(dataDir));
    if (!store) return 1;
    std::optional<Type> t = store->TypeOf(key);
    if (!t) {
        std::fprintf(stderr, "%s: not set\n", key.c_str());
        return 1;
    }
    std::printf("%s\n", ValueText(*store, key, *t).c_str());
    return 0;
}

// The value text as the given type; an error text when it is not one.
std::string ParseValue(const std::string& text, Type t, int32_t& i, float& f) {
    const char* end = text.data() + text.size();
    if (t == Type::Int) {
        auto r = std::from_chars(text.data(), end, i);
        if (text.empty() || r.ec != std::errc() || r.ptr != end)
            return "expected a whole number from -2147483648 to 2147483647";
    } else if (t == Type::Float) {
        auto r = std::from_chars(text.data(), end, f);
        if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(f))
            return "expected a finite number";
    }
    return "";
}

int RunSet(const std::string& dataDir, const std::string& key, const std::string& value,
           const std::string& typeName) {
    std::optional<Type> given = typeName.empty() ? std::nullopt : ParseType(typeName);
    std::string path = StorePath(dataDir);
    // Parse everything before the store is touched: a wrong value changes nothing.
    std::optional<Type> type = given;
    if (!type) {
        // The key's own type; reading the store for it leaves the file as it is.
        std::error_code ec;
        if (fs::exists(path, ec)) type = PreferenceStore(path).TypeOf(key);
    }
    if (!type) {
        std::fprintf(stderr, "%s is not set yet; give its type with --type int, float or string\n",
                     key.c_str());
        return 2;
    }
    int32_t i = 0;
    float f = 0;
    if (std::string why = ParseValue(value, *type, i, f); !why.empty()) {
        std::fprintf(stderr, "%s (%s): %s: %s\n", key.c_str(), TypeName(*type), value.c_str(), why.c_str());
        return 2;
    }
    fs::create_directories(fs::path(path).parent_path());
    PreferenceStore store(path);
    if (*type == Type::Int) store.SetInt(key, i);
    if (*type == Type::Float) store.SetFloat(key, f);
    if (*type == Type::String) store.SetString(key, value);
    if (!Commit(store)) return 1;
    std::printf("%s (%s) = %s\n", key.c_str(), TypeName(*type), ValueText(store, key, *type).c_str());
    return 0;
}

int RunReset(const std::string& dataDir, const std::vector<std::string>& keys, bool all) {
    auto store = OpenExisting(StorePath(dataDir));
    if (!store) return 1;
    if (all) {
        size_t n = store->Count();
        store->DeleteAll();
        if (!Commit(*store)) return 1;
        std::printf("removed every key (%zu)\n", n);
        return 0;
    }
    std::vector<std::string> removed;
    for (const std::string& k : keys) {
        if (!store->HasKey(k)) {
            std::printf("%s: not set\n", k.c_str());
            continue;
        }
        store->DeleteKey(k);
        removed.push_back(k);
    }
    if (!Commit(*store)) return 1;
    for (const std::string& k : removed) std::printf("removed %s\n", k.c_str());
    return 0;
}

ToolCommandRegistration reg{
    "prefs", "Shows and changes the game's preference store without the game",
    [](CLI::App& cmd, int& exitCode) {
        cmd.require_subcommand(1);
        auto dir = std::make_shared<std::string>();
        AddDataDirOption(cmd, *dir);

        CLI::App* show = cmd.add_subcommand("show", "Lists every key with its type and value");
        AddDataDirOption(*show, *dir);
        show->callback([dir, &exitCode] { exitCode = RunShow(*dir); });

        CLI::App* get =
            cmd.add_subcommand("get", "Prints the value of a key (exit code 1 when it is not set)");
        auto getKey = std::make_shared<std::string>();
        get->add_option("KEY", *getKey, "The key")->required();
        AddDataDirOption(*get, *dir);
        get->callback([dir, getKey, &exitCode] { exitCode = RunGet(*dir, *getKey); });

        CLI::App* set = cmd.add_subcommand("set", "Sets the value of a key");
        auto setKey = std::make_shared<std::string>();
        auto setValue = std::make_shared<std::string>();
        auto setType = std::make_shared<std::string>();
        set->add_option("KEY", *setKey, "The key")->required();
        set->add_option("VALUE", *setValue, "The value")->required();
        set->add_option("--type", *setType, "int, float or string (default: the key's own type)")
            ->check(CLI::IsMember({"int", "float", "string"}));
        AddDataDirOption(*set, *dir);
        set->callback([=, &exitCode] { exitCode = RunSet(*dir, *setKey, *setValue, *setType); });

        CLI::App* reset = cmd.add_subcommand("reset", "Removes keys, or every key with --all");
        auto keys = std::make_shared<std::vector<std::string>>();
        auto all = std::make_shared<bool>(false);
        auto* keysOpt = reset->add_option("KEY", *keys, "The keys to remove");
        auto* allOpt = reset->add_flag("--all", *all, "Remove every key");
        keysOpt->excludes(allOpt);
        AddDataDirOption(*reset, *dir);
        reset->callback([=, &exitCode] {
            if (keys->empty() && !*all) {
                std::fprintf(stderr, "prefs reset: name the keys to remove, or give --all\n");
                exitCode = 2;
                return;
            }
            exitCode = RunReset(*dir, *keys, *all);
        });
    }};

}  // namespace
}  // namespace zavrik::tool
