/*
 * Checks the reader that turns RTF into runs of equally formatted text, and how it copes with
 * damaged or oversized input. ReadRichText yields the runs and RichTextPlain joins their text, so
 * the damage cases compare only the plain result.
 */
#include "URichText.h"

#include <gtest/gtest.h>

namespace {
std::string Plain(std::string_view rtf) { return RichTextPlain(ReadRichText(rtf)).toStdString(); }
}  // namespace

TEST(RichText, MessageOfTheDayGivesItsRuns) {
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\*\\generator Writer 1.0;}{\\info{\\title Hidden}}"
        "\\pard\\fs28 Welcome to \\b Aldmoor\\b0 !\\par\n"
        "\\cf1 Red \\cf2\\i blue\\i0\\cf0  plain\\line B\\'e4r \\u8364? \\u-4064? x\\tab y\\par\n"
        "{\\pict\\pngblip 89504e470d0a1a0a}\\ul under\\ulnone  \\{braces\\} \\\\ }";
    const std::vector<TRichRun> runs = ReadRichText(rtf);
    // A raw line break in the source gives nothing; par gives the newline and line gives U+2028.
    // One space ends a control word, so of the two after cf0 one remains. A negative code is taken
    // modulo 65536: -4064 becomes 61472, which is U+F020, and the question mark behind it is the
    // skipped fallback.
    EXPECT_EQ(RichTextPlain(runs).toStdString(),
              "Welcome to Aldmoor!\nRed blue plain\u2028B\u00e4r \u20ac \uf020 x\ty\nunder {braces} \\ ");
    auto runOf = [&](const char* text) -> const TRichRun* {
        // The text has to equal a whole run, so one that was split or joined in the wrong place
        // isn't found.
        for (const TRichRun& r : runs)
            if (r.Text == QString::fromUtf8(text)) return &r;
        return nullptr;
    };
    const TRichRun* bold = runOf("Aldmoor");
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->Bold);
    EXPECT_EQ(bold->HalfPoints, 28);
    const TRichRun* red = runOf("Red ");
    ASSERT_TRUE(red);
    EXPECT_TRUE(red->HasColor);
    EXPECT_EQ(red->Color, 0xFF0000u);
    const TRichRun* blue = runOf("blue");
    ASSERT_TRUE(blue);
    EXPECT_TRUE(blue->Italic);
    // The colour table's leading semicolon makes an empty entry 0, so cf2 is the blue one.
    EXPECT_EQ(blue->Color, 0x0000FFu);
    const TRichRun* under = runOf("under");
    ASSERT_TRUE(under);
    EXPECT_TRUE(under->Underline);
    EXPECT_FALSE(under->HasColor);  // colour 0 of the table is "auto"
}

TEST(RichText, LimitsAndDamage) {
    // The uc word sets how many fallback characters follow a u code: with 0 the B after code 66 is
    // text as well, with 2 the x and y are skipped.
    struct {
        std::string Rtf;
        std::string Text;
    } cases[] = {
        // Past 100 groups deep the text is dropped; the text around it stays.
        {"{a" + std::string(120, '{') + "deep" + std::string(120, '}') + "b}", "ab"},
        {"{a" + std::string(99, '{') + "kept" + std::string(99, '}') + "b}", "akeptb"},
        // Unbalanced, cut short or damaged input still reads what it can.
        {"}}}text{{", "text"},
        {"{\\b bold", "bold"},
        {"x\\'4", "x"},
        {"x\\'zz y", "xzz y"},
        {"x\\", "x"},
        {"\\" + std::string(40, 'a') + " long word ignored", "long word ignored"},
        {"\\b12345678901 too many digits", "too many digits"},
        {"\\u99999999 ?big\\u65 A", "bigA"},  // a code past U+FFFF shows nothing, its fallback neither
        {"\\uc0\\u66 B\\uc2 \\u67 xyC", "BBCC"},
        {"{\\*\\unknown secret} shown", " shown"},
        {"{\\object{\\objdata 0102}} {\\stylesheet{x}}ok", " ok"},
        {"\\bin4 abcdtext", "text"},
        {"\\cf9 no such colour", "no such colour"},
    };
    for (const auto& c : cases) EXPECT_EQ(Plain(c.Rtf), c.Text) << c.Rtf.substr(0, 60);
    EXPECT_EQ(ReadRichText(std::string(2 << 20, 'a'))[0].Text.size(), qsizetype(MaxRichTextSize));
    // A flood of format changes keeps every letter but no more runs than the bound.
    std::string flood;
    // Bold and italic alternate, so neighbours can't merge and each letter would need a run of its
    // own.
    for (int i = 0; i < 60000; ++i) flood += i % 2 ? "{\\b x}" : "{\\i y}";
    const std::vector<TRichRun> runs = ReadRichText(flood);
    EXPECT_EQ(runs.size(), MaxRichTextRuns);
    EXPECT_EQ(RichTextPlain(runs).size(), 60000);
}
