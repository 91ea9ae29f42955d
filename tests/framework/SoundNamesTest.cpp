// Every sound the game names, in its code (PlaySound / PlaySound3D / PlayMusic with a literal name)
// and in its layer templates (any field whose name mentions a sound or music), has a recipe and a
// synthesised clip where the audio service looks for it. A missing one would simply play nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRepo = fs::path(ZAVRIK_TEST_DATA_DIR) / ".." / "..";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// name -> the first place that names it.
using Names = std::map<std::string, std::string>;

void CollectFromCode(Names& out) {
    static const std::regex call(R"(\bPlay(?:Sound|Sound3D|Music)\s*\(\s*"([^"]*)\")");
    for (const auto& e : fs::recursive_directory_iterator(kRepo / "src")) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = ReadFile(e.path());
        if (text.find("Play") == std::string::npos) continue;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            out.emplace((*it)[1].str(), fs::relative(e.path(), kRepo).string());
    }
}

void CollectFromJson(const nlohmann::json& j, const std::string& where, Names& out) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            std::string k = key;
            for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
            const bool names = k.find("sound") != std::string::npos || k.find("music") != std::string::npos;
            if (names && value.is_string()) out.emplace(value.get<std::string>(), where);
            if (names && value.is_array())
                for (auto& v : value)
                    if (v.is_string()) out.emplace(v.get<std::string>(), where);
            CollectFromJson(value, where, out);
        }
    } else if (j.is_array()) {
        for (auto& v : j) CollectFromJson(v, where, out);
    }
}

void CollectFromTemplates(Names& out) {
    for (const auto& e : fs::recursive_directory_iterator(kRepo / "assets" / "ui")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(ReadFile(e.path()), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << e.path();
        CollectFromJson(j, fs::relative(e.path(), kRepo).string(), out);
    }
}

}  // namespace

TEST(SoundNames, EverySoundTheGameNamesHasARecipeAndAClip) {
    Names names;
    CollectFromCode(names);
    CollectFromTemplates(names);
    // The scan itself works: the message box's sounds and the menu music are among them.
    for (const char* known : {"done", "buttonclick_1", "bgm_menu"})
        ASSERT_TRUE(names.count(known)) << known << " was not found by the scan";

    auto recipes = nlohmann::json::parse(ReadFile(kRepo / "assets" / "sounds" / "recipes.json"));
    zavrik::Resources generated;
    generated.SetRoots({std::string(ZAVRIK_BINARY_DIR) + "/assets"});
    for (const auto& [name, where] : names) {
        EXPECT_TRUE(recipes["clips"].contains(name))
            << where << " names \"" << name << "\", which has no recipe";
        EXPECT_TRUE(generated.Resolve("Sounds/" + name, {".wav"}))
            << where << " names \"" << name << "\", which was not synthesised into the build's assets";
    }
}
