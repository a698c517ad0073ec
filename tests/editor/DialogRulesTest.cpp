// The dialogs' rules without widgets: link, sign, chest, baddy and flag fields, and the mapping of a
// compiler error back into the script box.
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UDialogRules.h"
#include "UNPC.h"
#include "UText.h"

TEST(LinkFields, ClampsRoundsAndAppliesAllOrNothing) {
    struct Row {
        const char *X, *W;
        int WantX, WantW;
    };
    const Row rows[] = {{"70", "5", 63, 5}, {"-1", "0", 0, 1}, {"2.5", "99", 3, 64}, {" 4 ", "1e1", 4, 10}};
    for (const Row& r : rows) {
        TEditorLink link;
        TLinkFields f{"next.orlum", r.X, "1", r.W, "2", "playerx+10", "playery"};
        ASSERT_TRUE(ApplyLinkFields(f, link)) << r.X;
        EXPECT_EQ(link.X, r.WantX) << r.X;
        EXPECT_EQ(link.Width, r.WantW) << r.W;
        EXPECT_EQ(link.NewX, "playerx+10");
        EXPECT_EQ(link.LevelName, "next.orlum");
    }
    TEditorLink link;
    link.ParseLine("old.orlum 5 6 7 8 1 2");
    const TEditorLink before = link;
    // A good X with a bad Y, a comma decimal, NaN, infinity, a blank name: nothing changes.
    const TLinkFields bad[] = {{"new.orlum", "3", "y", "1", "1", "0", "0"},
                               {"new.orlum", "3,5", "1", "1", "1", "0", "0"},
                               {"new.orlum", "nan", "1", "1", "1", "0", "0"},
                               {"new.orlum", "3", "inf", "1", "1", "0", "0"},
                               {"   ", "3", "1", "1", "1", "0", "0"}};
    for (const TLinkFields& f : bad) {
        EXPECT_FALSE(ApplyLinkFields(f, link)) << f.X << "/" << f.Y;
        EXPECT_EQ(link, before);
    }
    EXPECT_EQ(LinkRowTexts(before), (std::vector<std::string>{"old.orlum", "5", "6", "7", "8", "1", "2"}));
}

TEST(SignFields, CoordinatesClampAndKeepWhatIsNotANumber) {
    struct Row {
        const char* Text;
        int Previous, Want;
    };
    const Row rows[] = {{"-5", 9, 0}, {"64", 9, 63}, {"", 9, 0}, {"abc", 9, 9}, {"12", 9, 12}, {"7x", 4, 4}};
    for (const Row& r : rows) EXPECT_EQ(SignCoordinate(r.Text, r.Previous), r.Want) << r.Text;
    // Applying on hide: an empty field is not a number there, so the sign keeps its place.
    EXPECT_EQ(SignCoordinate("", 9, false), 9);
    TEditorSign sign;
    sign.Setup(3, 4, "a");
    EXPECT_EQ(SignRowText(2, sign), "Sign2 at (3, 4)");
}

TEST(ObjectIndex, FollowsTheObjectNotAPosition) {
    std::vector<std::unique_ptr<TEditorSign>> signs;
    for (int i = 0; i < 3; ++i) signs.push_back(std::make_unique<TEditorSign>());
    TEditorSign* third = signs[2].get();
    signs.erase(signs.begin() + 1);
    EXPECT_EQ(IndexOfObject(signs, third), 1);
    signs.erase(signs.begin() + 1);
    EXPECT_EQ(IndexOfObject(signs, third), -1);
    EXPECT_EQ(IndexOfObject<TEditorSign>(signs, nullptr), -1);
}

TEST(ChestFields, ItemsAndSignIndexes) {
    TEditorChest chest;
    chest.Item = 30;
    EXPECT_EQ(ChestItemShown(chest), 0);
    EXPECT_EQ(chest.Item, 0);
    chest.SignIndex = 2;
    EXPECT_EQ(ApplyChestFields(chest, 5, "-1"), "");
    EXPECT_EQ(chest.Item, 5);
    EXPECT_EQ(chest.SignIndex, -1);
    // Letters: the item goes in, the sign index stays, and the message quotes the text.
    EXPECT_EQ(ApplyChestFields(chest, 7, "ab"), "'ab' is not a valid integer value.");
    EXPECT_EQ(chest.Item, 7);
    EXPECT_EQ(chest.SignIndex, -1);
    EXPECT_EQ(ApplyChestFields(chest, 7, ""), "'' is not a valid integer value.");
}

TEST(BaddyFields, SilentTypesStillStoreTheirVerses) {
    for (int type = 0; type < 10; ++type) EXPECT_EQ(BaddyVersesEnabled(type), type < 4 || type > 6) << type;
    TEditorBaddy baddy;
    ApplyBaddyFields(baddy, 5, "a", "b", "c");
    EXPECT_EQ(baddy.Type, 5);
    EXPECT_EQ(baddy.Verse1 + baddy.Verse2 + baddy.Verse3, "abc");
}

TEST(FlagBox, LinesBecomeFlags) {
    EXPECT_EQ(TextToFlags("a\n\n  b=1 \r\nc\n"), (std::vector<std::string>{"a", "", "b=1", "c"}));
    EXPECT_TRUE(TextToFlags("").empty());
    EXPECT_EQ(FlagsToText({"a", "", "b"}), "a\n\nb");
    EXPECT_EQ(TextToFlags(FlagsToText({"a", "", "b"})), (std::vector<std::string>{"a", "", "b"}));
}

namespace {
// The text the box selects for the compiler's error, the box showing line breaks `width` wide.
std::string SelectedToken(const std::string& stored, int width) {
    TEditorNPC npc;
    npc.Script = stored;
    npc.CheckScript();
    if (!ScriptErrorRecorded()) return "(none)";
    const std::string box = width == 1 ? StoredToLFText(stored) : StoredToCRLFText(stored);
    int start = 0, count = 0;
    MapErrorRange(stored, ScriptErrorPos, ScriptErrorLen, width, start, count);
    if (size_t(start + count) > box.size()) return "(outside)";
    return box.substr(size_t(start), size_t(count));
}
}  // namespace

TEST(MapErrorPosition, SelectsTheOffendingTokenInTheBox) {
    TFakeScriptWorld world;
    world.Files = {"known.wav"};
    const std::string s = "\xA7";
    const char* const scripts[] = {
        "// a comment\xA7play missing.wav;",
        "/* one */ x = 1; /* two\xA7 lines */ play missing.wav;",
        "x = 1;/*\xA7play missing.wav;",
        "if (a) {\xA7  x = 1;\xA7}\xA7if (b) { y = 2; }\xA7play missing.wav;",
        "x = 1;\xA7\xA7  y = 2; // note\xA7  play missing.wav;",
    };
    for (const char* script : scripts)
        for (int width : {1, 2}) EXPECT_EQ(SelectedToken(script, width), "missing.wav") << StoredToLFText(script) << " at " << width;
    EXPECT_EQ(SelectedToken("play known.wav;", 1), "(none)");
    // The bracket check reports the opening brace.
    EXPECT_EQ(SelectedToken("// c\xA7if (a) {\xA7  x = 1;", 1), "{");
}

TEST(ScriptBox, EveryByteRoundTripsThroughTheBox) {
    std::string stored;
    for (int c = 0x20; c <= 0xFF; ++c) stored += char(c);
    // What the box shows (one character per byte, "§" as a line break) and what it gives back.
    const QString box = FromGameText(StoredToLFText(stored));
    EXPECT_EQ(box.size(), qsizetype(stored.size()));
    EXPECT_EQ(TextToStored(ToGameText(box)), stored);
}
