#include "USignCodec.h"

#include "UText.h"

#include <array>

namespace {

// The sign font's glyphs 0..96 and their characters; 0 marks a picture glyph.
constexpr char GlyphChars[SignGlyphCount] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
    'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
    'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7',
    '8', '9', '!', '?', '-', '.', ',', 0,   '>', '(', ')', 0,   0,   0,   0,   0,   '"', 0,   0,   0,
    0,   '\'', ':', '/', '~', '&', 0,   0,   0,   ' ', '<', 0,   0,   0,   0,   ';', '\n'};

constexpr TSignEscape Escapes[] = {{'A', 91, -1}, {'B', 92, -1}, {'X', 93, -1}, {'Y', 94, -1}, {'u', 77, -1},
                                   {'d', 78, -1}, {'l', 79, -1}, {'r', 80, -1}, {'h', 74, 75}, {'x', 71, -1},
                                   {'y', 72, -1}, {'z', 73, -1}, {'4', 87, 88}, {'.', 67, -1}};

// Character -> glyph (its first occurrence), -1 for characters the font lacks.
struct TGlyphIndex {
    std::array<int, 256> Glyph;
    TGlyphIndex() {
        Glyph.fill(-1);
        for (int g = 96; g >= 0; --g)
            if (GlyphChars[g] != 0) Glyph[static_cast<unsigned char>(GlyphChars[g])] = g;
    }
};
const TGlyphIndex& GlyphIndex() {
    static const TGlyphIndex index;
    return index;
}

void PutGlyph(std::string& out, int glyph) { out += static_cast<char>(glyph + 32); }

}  // namespace

char SignGlyphCharacter(int glyph) { return glyph >= 0 && glyph < SignGlyphCount ? GlyphChars[glyph] : 0; }

int SignGlyphOf(char c) { return GlyphIndex().Glyph[static_cast<unsigned char>(c)]; }

const TSignEscape* SignEscapeForLetter(char c) {
    for (const TSignEscape& e : Escapes)
        if (e.Letter == c) return &e;
    return nullptr;
}

const TSignEscape* SignEscapeForGlyph(int glyph) {
    for (const TSignEscape& e : Escapes)
        if (e.First == glyph) return &e;
    return nullptr;
}

std::string EncodeSignText(std::string_view text) {
    const TGlyphIndex& index = GlyphIndex();
    const std::string s = TrimLineEnd(text);
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '#') {
            if (i + 1 >= s.size()) break;  // a final "#" stands for nothing
            char next = s[i + 1];
            if (const TSignEscape* e = SignEscapeForLetter(next)) {
                PutGlyph(out, e->First);
                if (e->Second >= 0) PutGlyph(out, e->Second);
                i += 2;
            } else if (next == '#') {
                PutGlyph(out, LoneHashGlyph);
                PutGlyph(out, LoneHashGlyph);
                i += 2;
            } else {
                PutGlyph(out, LoneHashGlyph);
                ++i;
            }
            continue;
        }
        int glyph = index.Glyph[static_cast<unsigned char>(c)];
        if (glyph >= 0) {
            PutGlyph(out, glyph);
            ++i;
            continue;
        }
        // A character the font lacks travels as its character code "#K(n)": the "#" before "K" is the
        // lone-hash glyph, the rest are glyphs of their own.
        PutGlyph(out, LoneHashGlyph);
        for (char k : "K(" + IntToText(static_cast<unsigned char>(c)) + ")") PutGlyph(out, index.Glyph[static_cast<unsigned char>(k)]);
        ++i;
    }
    // A final "#" stands for nothing; the blanks and line breaks before it go the way of every
    // trailing blank, so that the code always decodes to a text without them. Dropping them can leave
    // a lone "#" glyph at the end (of "a# #"), which would decode to a final "#" and so stand for
    // nothing the next time: it goes too, so that what is written always reads back the same.
    const char blank = static_cast<char>(89 + 32), lineBreak = static_cast<char>(96 + 32);
    const char hash = static_cast<char>(LoneHashGlyph + 32);
    while (true) {
        while (!out.empty() && (out.back() == blank || out.back() == lineBreak)) out.pop_back();
        // "#" glyphs pair up from the left ("##" is two), so an odd run at the end ends with a lone one.
        const size_t run = out.size() - (out.find_last_not_of(hash) + 1);
        if (run % 2 == 0) break;
        out.pop_back();
    }
    return out;
}

std::string DecodeSignText(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size(); ++i) {
        int glyph = static_cast<unsigned char>(code[i]) - 32;
        if (glyph < 0 || glyph > 96) continue;  // no glyph has this byte
        if (GlyphChars[glyph] != 0) {
            out += GlyphChars[glyph];
        } else if (const TSignEscape* e = SignEscapeForGlyph(glyph)) {
            out += '#';
            out += e->Letter;
            if (e->Second >= 0) ++i;  // the escape's second glyph
        } else {
            out += '#';
        }
    }
    return out;
}

std::string CharCodeCharacter(std::string_view number) {
    long long n = 0;
    if (!TextToInt64(number, n)) return "";
    return std::string(1, static_cast<char>(static_cast<unsigned char>(n & 0xFF)));
}

std::string ReplaceCharCodes(std::string_view text) {
    // The text is worked in place: `s` holds the unread rest from `r` on, `out` what is final. A
    // replaced character can complete a new code with up to two characters before it, so those are
    // handed back to the unread rest, which is what searching again from the start would find.
    std::string s(text);
    std::string out;
    out.reserve(s.size());
    size_t r = 0;
    while (true) {
        size_t at = s.find("#K(", r);
        if (at == std::string::npos) break;
        // The matching ")" of the "(" at + 2; only round brackets count.
        size_t close = std::string::npos;
        int depth = 0;
        for (size_t k = at + 2; k < s.size(); ++k) {
            if (s[k] == '(') {
                ++depth;
            } else if (s[k] == ')') {
                if (--depth == 0) {
                    close = k;
                    break;
                }
            }
        }
        if (close == std::string::npos) break;
        out.append(s, r, at - r);
        const std::string replacement = CharCodeCharacter(std::string_view(s).substr(at + 3, close - at - 3));
        size_t back = std::min<size_t>(2, out.size());
        std::string rebuilt = out.substr(out.size() - back) + replacement;
        out.resize(out.size() - back);
        // The code took at least four bytes (at .. close), room for the at most three rebuilt ones.
        r = close + 1 - rebuilt.size();
        s.replace(r, rebuilt.size(), rebuilt);
    }
    out.append(s, r, std::string::npos);
    return out;
}

void WriteSignRecord(const TEditorSign& sign, std::string& out) {
    // The byte of x + 32 (callers keep positions within what a byte holds).
    out += static_cast<char>(static_cast<unsigned>(sign.X) + 32u);
    out += static_cast<char>(static_cast<unsigned>(sign.Y) + 32u);
    out += EncodeSignText(sign.Text);
    out += '\n';
}
