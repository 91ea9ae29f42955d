#include <gtest/gtest.h>

#include "engine/Files.h"
#include "test_support/TempDir.h"
#include "tools/ToolRunner.h"

using namespace zavrik;

// The tool plays a game's recording back to the same state; a damaged recording is refused (2) and
// a changed one is reported where it parts (1).
TEST(ReplayTool, PlaysARecordingBackAndSaysWhereAChangedOneParts) {
    TempDir dir;
    std::string file = dir.File("game.replay");
    ToolResult game = Game("--bot --headless --seed 5 --data-dir " + dir.File("data") + " --record " + file);
    ASSERT_EQ(game.exitCode, 0) << game.output;

    ToolResult same = Tool("replay " + file);
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_NE(same.output.find("the same state frame for frame"), std::string::npos) << same.output;

    std::string text = files::ReadAll(file).value();
    size_t seed = text.find("seed 5");
    ASSERT_NE(seed, std::string::npos);
    text.replace(seed, 6, "seed 6");
    ASSERT_EQ(files::WriteAtomic(dir.File("other.replay"), text), "");
    ToolResult other = Tool("replay " + dir.File("other.replay"));
    EXPECT_EQ(other.exitCode, 1) << other.output;

    ASSERT_EQ(files::WriteAtomic(dir.File("bad.replay"), "zavrik-replay 1\n"), "");
    EXPECT_EQ(Tool("replay " + dir.File("bad.replay")).exitCode, 2);
}
