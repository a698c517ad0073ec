/*
 * Checks the helpers for coordinates, number text, five-character integers, dates, file times,
 * view size and game text, mostly against tables of expected results. Conversions with an inverse
 * are also run both ways. Tests that change globals, the C locale or a temporary file reset or
 * remove them at the end, so later tests are not affected.
 */
#include "UHelpers.h"
#include "UGlobals.h"
#include "UText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

TEST(Helpers, FloorRoundFracTable) {
    struct Case { double x; int floor, round; };
    // Floor forgives a tiny shortfall: 2.99995 gives 3, but 2.9998 gives 2. Halves round upwards,
    // so 2.5 gives 3 and -2.5 gives -2. Values beyond int are clamped and NaN gives 0.
    const Case cases[] = {
        {0.0, 0, 0},     {-0.5, -1, 0},   {2.99995, 3, 3},  {2.9998, 2, 3},   {2.5, 2, 3},
        {-2.5, -3, -2},  {29.99999, 30, 30}, {-0.00005, 0, 0}, {63.4, 63, 63}, {-1.0, -1, -1},
        {1e300, 2147483647, 2147483647}, {-1e300, -2147483647 - 1, -2147483647 - 1},
        {HUGE_VAL, 2147483647, 2147483647}, {-HUGE_VAL, -2147483647 - 1, -2147483647 - 1}, {NAN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorCoord(c.x), c.floor) << c.x;
        EXPECT_EQ(RoundCoord(c.x), c.round) << c.x;
    }
    EXPECT_NEAR(FracCoord(30.25), 0.25, 1e-12);
    // The fraction is measured from the floor: -0.25 - (-1) = 0.75.
    EXPECT_NEAR(FracCoord(-0.25), 0.75, 1e-12);
}

TEST(Helpers, RealToTextTable) {
    struct Case { double x; const char* text; };
    // Seven significant digits are kept, so 123456.75 becomes 123456.8. Magnitudes under 0.0001
    // become a plain 0 without a sign.
    const Case cases[] = {
        {0.0, "0"},         {0.00005, "0"},        {-0.00009, "0"},   {0.0001, "0.0001"}, {30.5, "30.5"},
        {1.0 / 3.0, "0.3333333"}, {-2.0, "-2"},    {123456.75, "123456.8"}, {64, "64"},  {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(RealToText(c.x), c.text) << c.x;
}

TEST(Helpers, Int5Table) {
    EXPECT_EQ(EncodeInt5(0), "     ");
    // Four characters are too few and decode to 0; below, characters after the fifth are ignored.
    EXPECT_EQ(DecodeInt5("    "), 0u);
    EXPECT_EQ(DecodeInt5("     extra"), 0u);
    const std::string max = EncodeInt5(0xFFFFFFFFu);
    // Read as unsigned char, because bytes above 127 would be negative where char is signed.
    for (unsigned char c : max) {
        EXPECT_GE(c, 32);
        EXPECT_LE(c, 159);
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = rng();
        const std::string e = EncodeInt5(v);
        ASSERT_EQ(e.size(), 5u);
        EXPECT_EQ(e.find('\n'), std::string::npos);
        EXPECT_EQ(DecodeInt5(e), v);
        EXPECT_EQ(DecodeInt5(e + "zz"), v);
    }
    // Each character carries seven bits as its code minus 32, highest first. 0x21 is 1, so the
    // first adds 1 << 28 and the last adds 1.
    EXPECT_EQ(DecodeInt5(std::string("\x21\x20\x20\x20\x21", 5)), (1u << 28) + 1u);
}

TEST(Helpers, TimeTable) {
    EXPECT_EQ(DateToDayNumber(1970, 1, 1), 2440588);
    struct Case { int y, m, d, h, mi, s; int64_t unix; };
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2000, 2, 29, 12, 0, 0, 951825600},
        {2038, 1, 19, 3, 14, 7, 2147483647},
        {1969, 12, 31, 23, 59, 59, -1},
        {2024, 12, 31, 23, 59, 59, 1735689599},
    };
    for (const auto& c : cases) {
        TSystemTime t;
        // The 999 milliseconds must be cut off, not rounded up into the next second.
        t.Year = c.y; t.Month = c.m; t.Day = c.d; t.Hour = c.h; t.Minute = c.mi; t.Second = c.s; t.Milliseconds = 999;
        EXPECT_EQ(SystemTimeToUnix(t), c.unix) << c.y << "-" << c.m << "-" << c.d;
        const TSystemTime back = UnixToSystemTime(c.unix);
        EXPECT_EQ(back.Year, c.y);
        EXPECT_EQ(back.Month, c.m);
        EXPECT_EQ(back.Day, c.d);
        EXPECT_EQ(back.Hour, c.h);
        EXPECT_EQ(back.Minute, c.mi);
        EXPECT_EQ(back.Second, c.s);
        EXPECT_EQ(back.Milliseconds, 0);
    }
    for (int64_t n = 2400000; n < 2500000; n += 997) {
        int y, m, d;
        DayNumberToDate(n, y, m, d);
        EXPECT_EQ(DateToDayNumber(y, m, d), n);
    }
    EXPECT_GE(SecondsOfDay(), 0);
    EXPECT_LT(SecondsOfDay(), 86400);
    EXPECT_GT(UnixTimeNow(), 1700000000);
}

TEST(Helpers, FileTimes) {
    const std::string path = std::filesystem::temp_directory_path() / ("orlum_time_" + std::to_string(::getpid()));
    EXPECT_EQ(GetFileUnixTime(path), 0);
    SetFileUnixTime(path, 1000);  // missing: nothing happens
    EXPECT_FALSE(std::filesystem::exists(path));
    std::ofstream(path) << "x";
    SetFileUnixTime(path, 1234567890);
    EXPECT_EQ(GetFileUnixTime(path), 1234567890);
    std::filesystem::remove(path);
}

TEST(Helpers, ViewSize) {
    ResetGlobals();
    EXPECT_EQ(ViewWidth(), 640);
    EXPECT_EQ(ViewHeight(), 480);
    IsFullScreen = true;
    FullScreenWidth = 1024;
    FullScreenHeight = 768;
    EXPECT_EQ(ViewWidth(), 1024);
    EXPECT_EQ(ViewHeight(), 768);
    ResetGlobals();
}

TEST(Text, Windows1252RoundTrip) {
    std::string all;
    // Zero is left out, which leaves 255 bytes. The range includes the few that Windows-1252
    // assigns no character, and they must survive the round trip too.
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    const QString q = FromGameText(all);
    EXPECT_EQ(q.size(), 255);
    EXPECT_EQ(ToGameText(q), all);
    EXPECT_EQ(FromGameText("\xA7"), QString(QChar(0x00A7)));  // the script line separator
    EXPECT_EQ(FromGameText("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(ToGameText(QString::fromUtf8("\xE2\x82\xAC")), "\x80");
    // The literal is split because the b would otherwise be read as part of the hex escape.
    EXPECT_EQ(ToGameText(QString::fromUtf8("a\xE4\xB8\xAD" "b")), "a?b");
    // This character takes two QChar units but must give a single question mark.
    EXPECT_EQ(ToGameText(QString::fromUtf8("\xF0\x9F\x98\x80")), "?");
}

TEST(Text, NumbersWithoutLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale must not matter
    int i = 0;
    double d = 0;
    EXPECT_TRUE(TextToInt(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(TextToInt("-7", i));
    EXPECT_EQ(i, -7);
    EXPECT_FALSE(TextToInt("4x", i));
    EXPECT_FALSE(TextToInt("", i));
    EXPECT_FALSE(TextToInt("99999999999", i));
    EXPECT_EQ(TextToIntDef("nope", 5), 5);
    EXPECT_TRUE(TextToReal("30.5", d));
    EXPECT_DOUBLE_EQ(d, 30.5);
    EXPECT_FALSE(TextToReal("30,5", d));
    EXPECT_FALSE(TextToReal("nan", d));
    EXPECT_EQ(RealToText(30.5), "30.5");
    EXPECT_EQ(IntToText(-12), "-12");
    std::setlocale(LC_ALL, "C");
    // Only ASCII letters change here; FoldCase also handles the code page's capitals.
    EXPECT_EQ(LowerCase("AbC\xC4"), "abc\xC4");
    EXPECT_TRUE(SameText("Head1.PNG", "head1.png"));
    EXPECT_EQ(Trim("\t a b \r"), "a b");
    for (const char* text : {"\t a b \r", "a b", " \n "}) {
        std::string own = text;
        TrimInPlace(own);
        EXPECT_EQ(own, Trim(text)) << text;
    }
}

TEST(Helpers, FoldCaseCoversTheCodePageCapitals) {
    // Capitals of Windows-1252 fold to their small letters; the multiplication sign, the small
    // letters themselves and other bytes stay.
    EXPECT_EQ(FoldCase("GotKey \xC4PFEL \x8A\x8C\x8E\x9F \xC0\xDE"), "gotkey \xE4pfel \x9A\x9C\x9E\xFF \xE0\xFE");
    // The punctuation borders the ASCII letter ranges. \xD7 and \xF7 lie 0x20 apart like a letter
    // pair, but are the multiplication and division signs.
    EXPECT_EQ(FoldCase("\xD7\xDF\xE4\xFF@[`{"), "\xD7\xDF\xE4\xFF@[`{");
    EXPECT_TRUE(SameFolded("\xC4PFEL", "\xE4pfel"));
    EXPECT_FALSE(SameFolded("\xD7", "\xF7"));
    EXPECT_FALSE(SameFolded("a", "ab"));
    EXPECT_EQ(RealToText(HUGE_VAL), "inf");
    EXPECT_EQ(RealToText(-HUGE_VAL), "-inf");
    // Ten million needs eight digits, one more than is kept, so the exponent form appears.
    EXPECT_EQ(RealToText(1e7), "1e+07");
}
