// The sign text code: every glyph of the sign font as one byte (glyph + 32, 32..128), picture glyphs
// written in texts as "#" escapes, other characters as character codes "#K(n)".
#pragma once
#include "ULevelModel.h"

#include <string>
#include <string_view>

// The sign font: 97 glyphs, each stored as glyph + 32.
inline constexpr int SignGlyphCount = 97;
// The character a glyph stands for; 0 for a picture glyph and for numbers outside the font.
char SignGlyphCharacter(int glyph);
// The first glyph that stands for the character, -1 when the font has none.
int SignGlyphOf(char c);

// The picture escapes of sign texts: "#" and a letter stand for one glyph or a pair of glyphs.
struct TSignEscape {
    char Letter;
    int First, Second;  // Second -1 for one-glyph escapes
};
// The glyph of a "#" that begins no escape.
inline constexpr int LoneHashGlyph = 86;
// The escape of that letter, or the one that begins with that glyph; nullptr for none.
const TSignEscape* SignEscapeForLetter(char c);
const TSignEscape* SignEscapeForGlyph(int glyph);

std::string EncodeSignText(std::string_view text);
// Bytes outside 32..128 stand for no glyph and give nothing.
std::string DecodeSignText(std::string_view code);
// Every "#K(" n ")" becomes the character whose code is the low byte of n, or nothing when n is not a
// decimal integer; a code without its closing bracket ends the replacing.
std::string ReplaceCharCodes(std::string_view text);
// The character a character code stands for: the low byte of its decimal integer, "" for anything else.
std::string CharCodeCharacter(std::string_view number);
// A byte field of the binary level formats holds value + 32 and may not become a line feed.
inline bool FitsByteField(int v) { return v >= -32 && v <= 223 && v != '\n' - 32; }
// x + 32, y + 32, the sign's code and a line feed.
void WriteSignRecord(const TEditorSign& sign, std::string& out);
