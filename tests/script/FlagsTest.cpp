// The player's flags and the scripts' string variables, offline and online with a recording connection.
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UFlags.h"
#include "UPlayerFlags.h"

namespace {

using Lines = std::vector<std::string>;

class Flags : public ::testing::TestWithParam<bool> {
protected:
    TFakeScriptWorld World;
    void SetUp() override { World.IsOnline = GetParam(); }
    // What went to the server: nothing offline.
    Lines Sent(Lines online) const { return GetParam() ? online : Lines{}; }
};

}  // namespace

TEST_P(Flags, SetAndUnset) {
    SetFlag("gotkey", true);
    SetFlag("gotkey", true);
    SetFlag("GotKey", true);  // letter case is ignored
    SetFlag("score=4", true);
    SetFlag("score=5", true);  // a second line: replacing a value is SetStringVar's work
    SetFlag("#co#3#4#cave.orlum", false);
    EXPECT_EQ(PlayerFlags.Lines(), (Lines{"gotkey", "score=4", "score=5", "#co#3#4#cave.orlum"}));
    EXPECT_TRUE(HasFlag("GOTKEY"));
    UnsetFlag("missing", true);
    UnsetFlag("GotKey", true);
    UnsetFlag("#co#3#4#cave.orlum", false);
    EXPECT_FALSE(HasFlag("gotkey"));
    // Collected items under the flag go also offline.
    EXPECT_EQ(World.Sent, GetParam() ? (Lines{"set gotkey", "set score=4", "set score=5", "del GotKey", "items GotKey"})
                                     : Lines{"items GotKey"});
}

TEST_P(Flags, StringVariables) {
    SetFlag("score", false);  // a bare flag is no string variable
    EXPECT_EQ(GetStringVar("score"), "");
    SetStringVar("score", "5");
    SetFlag("other", false);
    SetStringVar("score", "5");  // unchanged online; moved to the end offline
    EXPECT_EQ(PlayerFlags.Lines(), GetParam() ? (Lines{"score", "score=5", "other"}) : (Lines{"score", "other", "score=5"}));
    SetStringVar("SCORE", "6");
    EXPECT_EQ(GetStringVar("score"), "6");
    SetStringVar("score", "");
    EXPECT_EQ(GetStringVar("score"), "");
    EXPECT_TRUE(HasFlag("score"));
    SetStringVar("na\x01me", "a\nb\x1f");  // control bytes would make a line the transport refuses
    EXPECT_EQ(GetStringVar("name"), "ab");
    EXPECT_EQ(World.Sent, Sent({"set score=5", "del score=5", "set SCORE=6", "set name=ab"}));
}

TEST_P(Flags, FoldedNamesFindEachOther) {
    SetFlag("\xC4PFEL", false);
    EXPECT_TRUE(HasFlag("\xE4pfel"));
    SetFlag("\xE4pfel", true);
    EXPECT_EQ(PlayerFlags.Count(), 1);
    SetStringVar("\xC4rger", "1");
    EXPECT_EQ(GetStringVar("\xE4RGER"), "1");
    UnsetFlag("\xE4PFEL", false);
    EXPECT_EQ(PlayerFlags.Lines(), Lines{"\xC4rger=1"});
}

INSTANTIATE_TEST_SUITE_P(OfflineAndOnline, Flags, ::testing::Bool());

// The index views the stored lines: when the line it views goes, an equal line left behind is still
// found (under the address sanitizer a stale view would be a use after free).
TEST(FlagList, TheIndexFollowsEqualLinesWhenOneGoes) {
    TFlagList flags;
    for (const char* line : {"Key", "KEY", "name=1", "NAME=2", "x"}) ASSERT_TRUE(flags.Add(line));
    flags.Delete(0);
    EXPECT_TRUE(flags.Has("key"));
    EXPECT_EQ(flags.IndexOf("key"), 0);
    flags.Delete(flags.IndexOfName("name"));
    EXPECT_EQ(flags.Line(flags.IndexOfName("Name")), "NAME=2");
    ASSERT_TRUE(flags.Replace(flags.IndexOfName("name"), "other=3"));
    EXPECT_EQ(flags.IndexOfName("name"), -1);
    EXPECT_EQ(flags.IndexOfName("OTHER"), 1);
    flags.Delete(flags.IndexOf("key"));
    EXPECT_FALSE(flags.Has("KEY"));
    EXPECT_EQ(flags.Lines(), (Lines{"other=3", "x"}));
    EXPECT_EQ(flags.Bytes(), 7 + 1 + 2 * FlagLineCost);
}
