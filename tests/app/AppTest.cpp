/*
 * Checks how command-line words become AppOptions and what a headless run made from them leaves
 * behind. Each test hands its words to one helper, which returns the parser's verdict together
 * with its exit code and error text. The options accepted in the first test go on into
 * RunHeadless, so the parsed seconds come back as a frame count. A false verdict has two meanings,
 * told apart by the code: a bad argument gives a non-zero code and a reason, a help request gives
 * 0 and no error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {
bool Parse(std::vector<std::string> args, AppOptions& o, int& code, std::string& err) {
    args.insert(args.begin(), "zavrik");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change after this loop.
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream e;
    bool ok = ParseAppOptions(int(argv.size()), argv.data(), o, code, e);
    err = e.str();
    return ok;
}
}  // namespace

TEST(App, ParsesTheHeadlessOptions) {
    AppOptions o;
    int code = 0;
    std::string err;
    ASSERT_TRUE(Parse({"--headless", "--seconds", "2.5", "--seed", "9"}, o, code, err));
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 9u);
    TempDir dir;
    o.dataDir = dir.path;
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(o, out), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("user.dino"))) << "the profile is saved on quit";
    // 2.5 seconds at 60 frames a second make 150 frames.
    EXPECT_NE(out.str().find("150 frames"), std::string::npos) << out.str();
}

TEST(App, RejectsBadArgumentsWithAReason) {
    // The larger seed is 2^64, one more than 64 bits hold; the accepted case after the loop uses
    // 2^64 - 1.
    for (auto args : std::vector<std::vector<std::string>>{{"--seconds", "-1"},
                                                           {"--seconds", "abc"},
                                                           {"--bogus"},
                                                           {"--seed", "-1"},
                                                           {"--seed", "18446744073709551616"},
                                                           {"--size", "720x1280x3"},
                                                           {"--size", "100x100"},
                                                           {"--size", "720x"},
                                                           {"--assets", "/no/such/folder"},
                                                           {"--open", "../../etc/passwd"},
                                                           {"--open", ""}}) {
        AppOptions o;
        int code = 0;
        std::string err;
        EXPECT_FALSE(Parse(args, o, code, err));
        EXPECT_NE(code, 0);
        EXPECT_FALSE(err.empty()) << args[0];
    }
    AppOptions o;
    int code = 0;
    std::string err;
    ASSERT_TRUE(Parse({"--size", "1280x720", "--seed", "18446744073709551615"}, o, code, err)) << err;
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.seed, 18446744073709551615u);
}

TEST(App, HelpGoesToStandardOutput) {
    AppOptions o;
    // Starts at -1 so that the 0 expected below can only come from the parser.
    int code = -1;
    std::string err;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Parse({"--help"}, o, code, err));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("--headless"), std::string::npos);
    EXPECT_TRUE(err.empty()) << err;
}
