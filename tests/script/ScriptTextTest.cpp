// Script text: stored form, the preprocessor and the bracket-aware text functions of the compilers.
#include <gtest/gtest.h>

#include <random>

#include "UNPC.h"

namespace {

// The preprocessor as its rules read: search again from the start after every removal.
std::string LiteralPreprocess(std::string s) {
    for (size_t p; (p = s.find("/*")) != std::string::npos;) {
        const size_t q = s.find("*/", p + 2);
        s.erase(p, q == std::string::npos ? 2 : q + 2 - p);
    }
    for (size_t p; (p = s.find("//")) != std::string::npos;) {
        const size_t q = s.find('\xA7', p);
        s.erase(p, q == std::string::npos ? std::string::npos : q - p);
    }
    std::string out;
    for (char c : s) {
        if (c == '\xA7') continue;
        out += c;
        if (c == '}') out += ';';
    }
    return out;
}

}  // namespace

TEST(ScriptText, StoredForm) {
    EXPECT_EQ(TextToStored("a \r\nb"), "a\xA7" "b");
    EXPECT_EQ(TextToStored("x  \n\n  \ny "), "x\xA7\xA7\xA7y ");  // the last line keeps its blanks
    EXPECT_EQ(StoredToCRLFText("a\xA7\xA7" "b"), "a\r\n\r\nb");
    EXPECT_EQ(StoredToLFText("a\xA7" "b"), "a\nb");
}

TEST(ScriptText, PreprocessorCases) {
    const std::pair<const char*, const char*> cases[] = {
        {"a;// note\xA7" "b;", "a;b;"},
        {"if (x) {\xA7y;\xA7}", "if (x) {y;};"},
        {"a /* open", "a  open"},               // no "*/": only the "/*" goes
        {"a/* x */b", "ab"},
        {"//*\xA7x", "/x"},                      // block comments go first: "/*" here, then no "//" is left
        {"/*/x*/y", "y"},                        // "/*/" does not close itself
        {"//**/", "/"},
        {"/*a*//*b*/c", "c"},
        {"//**//*x*/*/", "/"},                   // a "/*" formed where a comment was removed
        {"openurl http://site;", "openurl http:"},  // comments know no quotes
        {"a}b}", "a};b};"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(PreprocessScript(in), LiteralPreprocess(in)) << in;
        EXPECT_EQ(PreprocessScript(in), out) << in;
    }
}

TEST(ScriptText, PreprocessorMatchesTheRepeatedSearchOnRandomTexts) {
    // Texts of comment characters, line breaks, statement ends, braces and letters, where removing one
    // comment often forms the next one.
    const std::string alphabet = "/*/*\xA7;{}ab ";
    std::mt19937 rng(12);
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 24, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        ASSERT_EQ(PreprocessScript(s), LiteralPreprocess(s)) << s;
    }
}

TEST(ScriptText, BracketFunctions) {
    EXPECT_EQ(PosOutsideBrackets(",", "f(a,b),c"), 7);
    EXPECT_EQ(LastPosOutsideBrackets("-", "a-(b-c)-d"), 8);
    EXPECT_EQ(PosOutsideBrackets(",", "(a,b"), 0);         // an unmatched bracket hides the rest
    EXPECT_EQ(LastPosOutsideBrackets("-", "a-(b-c"), 2);    // ... and ends the walk with what was found
    EXPECT_EQ(PosOutsideBrackets(")", "(a))"), 4);
    EXPECT_EQ(PosOutsideBrackets(";", "x[1;2];y"), 7);
    EXPECT_EQ(PosOutsideBrackets("+", "a"), 0);
    EXPECT_EQ(MatchBracket("(a(b)c)d"), 7);
    EXPECT_EQ(MatchBracket("(a"), 0);
    EXPECT_EQ(MatchBracket("[a(]"), 4);  // only the pair of the opening bracket counts
    EXPECT_EQ(MatchBracket("{a{}}"), 5);
    EXPECT_EQ(CharPosFrom(2, 'a', "abca"), 4);
    EXPECT_EQ(CharPosFrom(5, 'a', "abca"), 0);
    EXPECT_EQ(TextInBrackets("x (ab) (c)"), "ab");
    EXPECT_EQ(TextInBrackets("x (ab"), "");
}

TEST(ScriptText, SplitBySignature) {
    auto pieces = SplitBySignature(" (x) y;", "(S)S");
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->Names, (std::vector<std::string>{"x", " y;"}));
    EXPECT_EQ(pieces->Positions, (std::vector<int>{3, 5}));
    pieces = SplitBySignature("(i=0;i<3;i++) a;", "(S;S;S)S");
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->Names, (std::vector<std::string>{"i=0", "i<3", "i++", " a;"}));
    pieces = SplitBySignature("(a(b)) c", "(S)S");
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->Names[0], "a(b)");
    EXPECT_FALSE(SplitBySignature("x (a) b", "(S)S"));  // text before the "(" must be blank
    EXPECT_FALSE(SplitBySignature("(a b", "(S)S"));
    EXPECT_FALSE(SplitBySignature("(a)", ""));
}

TEST(ScriptText, SplitNameExpression) {
    ScriptErrorText.clear();
    TStringPosList t = SplitNameExpression("npcs[3].x", 1);
    EXPECT_EQ(t.Names, (std::vector<std::string>{"npcs", "[", "3", "]", ".x"}));
    t = SplitNameExpression(" random(1, 5)", 1);
    EXPECT_EQ(t.Names, (std::vector<std::string>{"random", "(", "1", ",", " 5", ")"}));
    EXPECT_EQ(t.Positions, (std::vector<int>{2, 8, 9, 10, 11, 13}));
    EXPECT_TRUE(ScriptErrorText.empty());

    t = SplitNameExpression("  a b", 10);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(ScriptErrorText, "Flags and variables cannot contain spaces!");
    EXPECT_EQ(ScriptErrorPos, 12);
    EXPECT_EQ(ScriptErrorLen, 3);
    ScriptErrorText.clear();
    t = SplitNameExpression("f(a", 5);
    EXPECT_EQ(ScriptErrorText, "Missing bracket end: )");
    EXPECT_EQ(ScriptErrorPos, 6);
    EXPECT_EQ(ScriptErrorLen, 1);
    ScriptErrorText.clear();
}

TEST(ScriptText, Variables) {
    TAdventureVariable v("a");
    EXPECT_EQ(v.GetItem(5), 0);  // a scalar has no elements
    v.Value = 4;
    v.SetLength(3);
    EXPECT_TRUE(v.IsArray);
    v.SetItem(2, 7);
    v.SetItem(3, 9);  // outside: ignored
    v.SetLength(10001);
    v.SetLength(-1);
    EXPECT_EQ(v.Length(), 3);
    v.SetLength(5);
    EXPECT_EQ(v.GetItem(2), 7);
    EXPECT_EQ(v.GetItem(4), 0);
    v.SetLength(0);
    EXPECT_FALSE(v.IsArray);
    EXPECT_EQ(v.Value, 4);
}
