#include <gtest/gtest.h>

#include "USignCodec.h"

namespace {
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}
}  // namespace

TEST(SignCodec, ByteExamples) {
    EXPECT_EQ(EncodeSignText("Hi #A"), Bytes({39, 66, 121, 123}));
    EXPECT_EQ(DecodeSignText(Bytes({39, 66, 121, 123})), "Hi #A");
    EXPECT_EQ(EncodeSignText("%"), EncodeSignText("#K(37)"));
    EXPECT_EQ(EncodeSignText("a\n"), EncodeSignText("a"));
    EXPECT_EQ(EncodeSignText("line\nnext"), Bytes({69, 66, 71, 62, 128, 71, 62, 81, 77}));
}

TEST(SignCodec, RoundTrips) {
    struct Case {
        const char *text, *decoded;
    };
    const Case cases[] = {
        {"Hello, World! (1-2.3) \"x\" 'y': a/b~c&d <e> f;g?", nullptr},
        {"#A#B#X#Y#u#d#l#r#h#x#y#z#4#.", nullptr},
        {"##", nullptr},
        {"#Q and #", "#Q and"},  // a final "#" stands for nothing
        {"trailing  \r\n\n", "trailing"},
        {"two\nlines", nullptr},
        {"#h#4end", nullptr},
    };
    for (const Case& c : cases) {
        const std::string expected = c.decoded ? c.decoded : c.text;
        EXPECT_EQ(DecodeSignText(EncodeSignText(c.text)), expected) << c.text;
    }
    // Characters without a glyph come back through their character codes.
    const std::string foreign = "50% \t caf\xE9";
    const std::string decoded = DecodeSignText(EncodeSignText(foreign));
    EXPECT_EQ(decoded, "50#K(37) #K(9) caf#K(233)");
    EXPECT_EQ(ReplaceCharCodes(decoded), foreign);
}

// Whatever a code decodes to encodes to that same code again, so a saved level reads back unchanged.
TEST(SignCodec, EncodedTextsAreStable) {
    for (const char* text : {"Hi# #", "Hi # #", "a### #", "a## #", "x#\n#", "# #", "#A #", "#h #\n \n#", "a#  #"}) {
        const std::string code = EncodeSignText(text);
        EXPECT_EQ(EncodeSignText(DecodeSignText(code)), code) << text;
    }
}

TEST(SignCodec, DecodeIgnoresBytesWithoutGlyph) {
    EXPECT_EQ(DecodeSignText(Bytes({31, 33, 129, 200, 0, 10, 34})), "BC");
    // A two-glyph escape skips its partner without looking at it, also at the end.
    EXPECT_EQ(DecodeSignText(Bytes({74 + 32, 33})), "#h");
    EXPECT_EQ(DecodeSignText(Bytes({87 + 32})), "#4");
    EXPECT_EQ(DecodeSignText(Bytes({86 + 32, 75 + 32, 88 + 32})), "###");
}

TEST(SignCodec, ReplaceCharCodes) {
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"#K(65)#K(66)", "AB"},
        {"#K(321)", "A"},
        {"#K(x)y", "y"},
        {"a#K(65", "a#K(65"},             // no closing bracket: the rest stays
        {"#K(65)#K(66", "A#K(66"},
        {"#K((1))z", "z"},                // not an integer
        {"#K(35)K(65)", "A"},             // a replaced "#" starts a new code
        {"##K(75)(66)", "B"},             // a replaced "K" completes one before it
        {"no codes", "no codes"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceCharCodes(c.in), c.out) << c.in;
}

TEST(SignCodec, SignRecord) {
    TEditorSign sign;
    sign.Setup(3, 60, "Hi");
    std::string out;
    WriteSignRecord(sign, out);
    EXPECT_EQ(out, Bytes({35, 92, 39, 66, 10}));
}
