/*
 * Pins down the byte coding of player properties in both directions. An entry is one id byte
 * followed by its payload, and numbers travel with 32 added to each byte. The formatters build
 * payloads, PlayerPropEntry puts the id in front, the reader splits a stream back into entries,
 * and the Parse and Prop functions turn payloads into values. Literal bytes are checked first,
 * then streams cut short, then random values sent both ways.
 */
#include "UPlayerProps.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Plain numbers avoid hex escapes, which would swallow a following letter from a to f as another
// digit.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}
}  // namespace

TEST(PlayerProps, EncodedEntriesTable) {
    struct Case {
        std::string entry, expected;
    };
    // Larger numbers are split into 7-bit digits, high one first: 1000 is 0, 7, 104, since 7 * 128
    // + 104 = 1000, and travels as 32, 39, 136. A rating shares three digits with its deviation:
    // 1500 * 512 + 350 = 768350 gives 46, 114, 94. A standard sword image sends its own number in
    // place of a nonzero power; another image sends 30 plus the power, then the length and name
    // without .gif. Shields add 10 to a power of at most 3, and named heads add 100 to the name's
    // length. Coordinates count in halves, so 30.5 becomes 61.
    const Case cases[] = {
        {PlayerPropEntry(PlayerPropRupees, FormatInt3Prop(1000)), Bytes({'#', 32, 39, 136})},
        {PlayerPropEntry(PlayerPropRating, FormatRatingProp(1500, 350)), Bytes({'D', 78, 146, 126})},
        {PlayerPropEntry(PlayerPropIPAddress, FormatIPAddressProp(0xC0A8010Au)), Bytes({'>', 44, 37, 64, 34, 42})},
        {PlayerPropEntry(PlayerPropUDPPort, FormatInt3Prop(14900)), Bytes({'?', 32, 148, 84})},
        {PlayerPropEntry(PlayerPropSprite, FormatSpriteProp(2, SpriteCodeHurt)), Bytes({'1', 162})},
        {PlayerPropEntry(PlayerPropId, FormatInt2Prop(300)), Bytes({'.', 34, 76})},
        {PlayerPropEntry(PlayerPropSword, FormatSwordProp(1, "sword1.gif")), "(!"},
        {PlayerPropEntry(PlayerPropSword, FormatSwordProp(2, "katana.gif")), "(@" + Bytes({38}) + "katana"},
        {PlayerPropEntry(PlayerPropSword, FormatSwordProp(3, "sword1.gif")), "(!"},
        {PlayerPropEntry(PlayerPropSword, FormatSwordProp(0, "katana.gif")), "( "},
        {PlayerPropEntry(PlayerPropSword, FormatSwordProp(1, "sword4.gif")), "($"},
        {PlayerPropEntry(PlayerPropShield, FormatShieldProp(7, "buckler.gif")), ")-" + Bytes({39}) + "buckler"},
        {PlayerPropEntry(PlayerPropShield, FormatShieldProp(0, "buckler.gif")), ") "},
        {PlayerPropEntry(PlayerPropShield, FormatShieldProp(2, "")), "), "},  // no image loaded: an empty name
        {PlayerPropEntry(PlayerPropHead, FormatHeadProp("head12.gif")), "+,"},
        {PlayerPropEntry(PlayerPropHead, FormatHeadProp("myhead.png")), "+" + Bytes({142}) + "myhead.png"},
        {PlayerPropEntry(PlayerPropHead, FormatHeadProp("")), "+ "},
        {PlayerPropEntry(PlayerPropHead, FormatHeadProp("my\nhead\x1c.png")), "+" + Bytes({142}) + "myhead.png"},
        {PlayerPropEntry(PlayerPropCarrySprite, FormatCarryProp(265)), Bytes({'3', 37})},
        {PlayerPropEntry(PlayerPropCarrySprite, FormatCarryProp(66)), Bytes({'3', 232})},
        {PlayerPropEntry(PlayerPropCarrySprite, FormatCarryProp(CarryNone)), Bytes({'3', 31})},
        {PlayerPropEntry(PlayerPropEffectColors, FormatEffectColorsProp(std::nullopt)), "7 "},
        {PlayerPropEntry(PlayerPropEffectColors, FormatEffectColorsProp(std::array<int, 4>{1, 2, 63, 64})),
         "7!!\"_ "},
        // Clamps: nothing wraps into another value.
        {PlayerPropEntry(PlayerPropDarts, FormatByteProp(300)), Bytes({'$', 255})},
        {PlayerPropEntry(PlayerPropDarts, FormatByteProp(-4)), "$ "},
        {PlayerPropEntry(PlayerPropRupees, FormatInt3Prop(9999999)), Bytes({'#', 159, 159, 159})},
        {PlayerPropEntry(PlayerPropX, FormatCoordProp(200)), Bytes({'/', 255})},
        {PlayerPropEntry(PlayerPropX, FormatCoordProp(30.5)), Bytes({'/', 93})},
        {PlayerPropEntry(PlayerPropNickname, FormatTextProp(std::string(300, 'n'), PropNicknameMax)),
         " " + Bytes({232}) + std::string(200, 'n')},
        {PlayerPropEntry(PlayerPropAni, FormatTextProp(std::string(300, 'a'))), "*" + Bytes({255}) + std::string(223, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.entry, c.expected);

    // The first synchronisation of a fresh player, entry by entry.
    const std::string first = PlayerPropEntry(PlayerPropNickname, FormatTextProp("Al", PropNicknameMax)) +
                              PlayerPropEntry(PlayerPropHead, FormatHeadProp("head3.gif")) +
                              PlayerPropEntry(PlayerPropColors, FormatColorsProp({2, 0, 10, 4, 18})) +
                              PlayerPropEntry(PlayerPropStatus, FormatByteProp(16)) +
                              PlayerPropEntry(PlayerPropUDPPort, FormatInt3Prop(14900)) +
                              PlayerPropEntry(PlayerPropOptions, FormatByteProp(0));
    // The bytes 32, 34, 65, 108 are id 0, length 2 and the letters of Al; 43, 35 is id 11 with
    // head 3. The two 50s side by side are the last colour, 18, and the status id, also 18: no
    // separator stands between entries, so a reader must know each payload's length.
    EXPECT_EQ(first, Bytes({32, 34, 65, 108, 43, 35, 45, 34, 32, 42, 36, 50, 50, 48, 63, 32, 148, 84, 65, 32}));
}

TEST(PlayerProps, DecodedPayloads) {
    EXPECT_EQ(ParseSwordProp(" ").Power, 0);
    EXPECT_EQ(ParseSwordProp(" ").Image, "");
    EXPECT_EQ(ParseSwordProp("'").Image, "");  // power 7: no standard image
    EXPECT_EQ(ParseSwordProp("\"").Image, "sword2.gif");
    // The at sign is 64, which is 32 after the offset, and 32 - 30 gives power 2. The 38 is a name
    // length of 6, and katana gets back the .gif that the formatter took off.
    const TPropWeapon custom = ParseSwordProp("@" + Bytes({38}) + "katana");
    EXPECT_EQ(custom.Power, 2);
    EXPECT_EQ(custom.Image, "katana.gif");
    EXPECT_EQ(ParseSwordProp("@" + Bytes({38}) + "Katana").Image, "Katana");  // not its own bare name
    EXPECT_EQ(ParseShieldProp("-" + Bytes({39}) + "a.png").Image, "a.png");
    EXPECT_EQ(ParseShieldProp("-" + Bytes({39}) + "a.png").Power, 3);

    // The second argument is the head to fall back on: 31 decodes to -1 and keeps it. 0 to 99
    // number the standard heads, 100 is an empty name, and 136 gives 104, a name of 4 letters.
    EXPECT_EQ(ParseHeadProp(Bytes({31}), "first.gif"), "first.gif");
    EXPECT_EQ(ParseHeadProp(Bytes({131}), "first.gif"), "head99.gif");
    EXPECT_EQ(ParseHeadProp(Bytes({132}), "first.gif"), "");
    EXPECT_EQ(ParseHeadProp(Bytes({136}) + "mine", "first.gif"), "mine.gif");

    // These arguments have the 32 already taken off: 5 is byte 37 and 200 is byte 232 in the
    // encoding table.
    EXPECT_EQ(CarrySpriteOfValue(5), 265);
    EXPECT_EQ(CarrySpriteOfValue(2), 261);
    EXPECT_EQ(CarrySpriteOfValue(-1), CarryNone);
    EXPECT_EQ(CarrySpriteOfValue(200), 66);

    const TPropRating r = ParseRatingProp(Bytes({78, 146, 126}));
    EXPECT_EQ(r.Rating, 1500);
    EXPECT_EQ(r.Deviation, 350);
    EXPECT_EQ(ParseIPAddressProp(Bytes({44, 37, 64, 34, 42})), 0xC0A8010Au);
    EXPECT_EQ(ParseSpriteProp(Bytes({162})).Code, SpriteCodeHurt);
    EXPECT_EQ(ParseSpriteProp(Bytes({162})).Direction, 2);
    EXPECT_FALSE(ParseEffectColorsProp(" "));
}

// Every id's entry cut at every length: the reader never hands out a short entry and never reads
// beyond the stream.
TEST(PlayerProps, ReaderStopsAtShortOrUnknownEntries) {
    const std::string entries[] = {
        PlayerPropEntry(PlayerPropNickname, FormatTextProp("Bob")),
        PlayerPropEntry(PlayerPropRupees, FormatInt3Prop(5)),
        PlayerPropEntry(PlayerPropSword, FormatSwordProp(2, "katana.gif")),
        PlayerPropEntry(PlayerPropHead, FormatHeadProp("myhead.png")),
        PlayerPropEntry(PlayerPropColors, FormatColorsProp({1, 2, 3, 4, 5})),
        PlayerPropEntry(PlayerPropEffectColors, FormatEffectColorsProp(std::array<int, 4>{1, 2, 3, 4})),
        PlayerPropEntry(PlayerPropIPAddress, FormatIPAddressProp(1)),
        PlayerPropEntry(PlayerPropAPCounter, FormatInt2Prop(7)),
    };
    for (const std::string& e : entries) {
        // Cutting starts at 1, so the id byte is present and it is the payload that falls short.
        for (size_t cut = 1; cut < e.size(); ++cut) {
            TPlayerPropReader reader(std::string_view(e).substr(0, cut));
            TPlayerPropEntry entry;
            EXPECT_FALSE(reader.Next(entry)) << e << " cut at " << cut;
        }
        const std::string followed = e + "z";
        TPlayerPropReader reader(followed);
        TPlayerPropEntry entry;
        ASSERT_TRUE(reader.Next(entry)) << e;
        // The payload is everything after the id byte, length bytes included: the katana entry has
        // 9 bytes and a payload of 8.
        EXPECT_EQ(entry.Payload.size(), e.size() - 1);
        EXPECT_FALSE(reader.Next(entry));  // "z" is id 90: no coding
        // The refused entry is still in Rest with its id byte, so a caller can see where reading
        // stopped.
        EXPECT_EQ(reader.Rest(), "z");
    }
    const std::string controlByte = Bytes({10, 'a'});
    TPlayerPropReader control(controlByte);
    TPlayerPropEntry entry;
    EXPECT_FALSE(control.Next(entry));
}

TEST(PlayerProps, RandomValuesRoundTrip) {
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 500; ++i) {
        // 16383 is 127 * 128 + 127, the largest number that two digits hold.
        const int b = pick(0, PropByteMax), n3 = pick(0, PropInt3Max), n2 = pick(0, 16383);
        EXPECT_EQ(PropByte(FormatByteProp(b)), b);
        EXPECT_EQ(PropInt3(FormatInt3Prop(n3)), n3);
        EXPECT_EQ(PropInt2(FormatInt2Prop(n2)), n2);
        // 4095 and 511 are the full 12 and 9 bits, which together fill the 21 bits of three
        // digits.
        const int rating = pick(0, 4095), deviation = pick(0, 511);
        const TPropRating r = ParseRatingProp(FormatRatingProp(rating, deviation));
        EXPECT_EQ(r.Rating, rating);
        EXPECT_EQ(r.Deviation, deviation);
        const uint32_t address = static_cast<uint32_t>(rng());
        EXPECT_EQ(ParseIPAddressProp(FormatIPAddressProp(address)), address);
        const int power = pick(0, 20);
        const TPropWeapon sword = ParseSwordProp(FormatSwordProp(power, "blade.gif"));
        EXPECT_EQ(sword.Power, power == 0 ? 0 : power);
        // Power 0 sends no image, so the name can't come back.
        EXPECT_EQ(sword.Image, power == 0 ? "" : "blade.gif");
        const std::string head = "head" + std::to_string(pick(0, 99)) + ".gif";
        EXPECT_EQ(ParseHeadProp(FormatHeadProp(head), ""), head);
    }
    // Beyond their range values come back clamped, never wrapped.
    EXPECT_EQ(PropInt3(FormatInt3Prop(-5)), 0);
    EXPECT_EQ(PropInt2(FormatInt2Prop(20000)), 16383);
    EXPECT_EQ(ParseRatingProp(FormatRatingProp(5000, 600)).Rating, 4095);
    EXPECT_EQ(ParseSwordProp(FormatSwordProp(40, "blade.gif")).Power, 20);
}

// Spaces around a name are ignored but its case is not, and -1 marks a name without a slot, the
// empty one included.
TEST(PlayerColours, NamesOfTheColourSlots) {
    EXPECT_EQ(ColorIndex("white"), 0);
    EXPECT_EQ(ColorIndex("black"), 18);
    EXPECT_EQ(ColorIndex(" white "), 0);
    EXPECT_EQ(ColorIndex("transparent"), 19);
    EXPECT_EQ(ColorIndex("Black"), -1);
    EXPECT_EQ(ColorIndex(""), -1);
}
