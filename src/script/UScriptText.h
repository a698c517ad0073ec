// Script text: its stored form with "§" line breaks, the preprocessor, and the bracket-aware searches
// and splits the compilers cut a script into pieces with. Scripts are bytes (Windows-1252) from file to
// compiled text: "§" is the byte 0xA7. Positions are 1-based, 0 meaning "not found", as in the error
// record that the script editor shows.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UScriptCode.h"

inline constexpr char ScriptLineBreak = '\xA7';

std::string StoredToLFText(std::string_view text);
std::string StoredToCRLFText(std::string_view text);
// CR becomes a blank; each line but the last is right-trimmed and ends in "§".
std::string TextToStored(std::string_view text);
// Comments out, lines joined, ";" after every "}". No pass knows quoted text ("http://" starts a comment).
std::string PreprocessScript(std::string_view text);

// First position of ch at or after start (1-based), 0 when none or start is beyond the end.
int CharPosFrom(int start, char ch, std::string_view text);
// The text begins with an opening bracket: the position of its match, 0 when unmatched. "[" pairs with
// "]", "(" with ")", anything else with "}"; only that one pair is counted.
int MatchBracket(std::string_view text);
// The first / last position of the token outside every pair of parentheses and square brackets.
int PosOutsideBrackets(std::string_view token, std::string_view text);
int LastPosOutsideBrackets(std::string_view token, std::string_view text);
// Pieces of a text along a pattern such as "(S)S" ("S" a piece, other characters must stand outside
// brackets), with their 1-based positions; nothing when the text does not fit.
std::optional<TStringPosList> SplitBySignature(std::string_view text, std::string_view pattern);
// The same pieces as views into the text.
struct TTextPiece {
    std::string_view Text;
    int Pos;
};
bool SplitBySignatureViews(std::string_view text, std::string_view pattern, std::vector<TTextPiece>& pieces);
// The tokens of an operand with their 1-based positions in the text; records an error (positions from
// `base`, the position of the text's first character) and gives an empty list on a blank outside
// brackets or an unmatched bracket.
TStringPosList SplitNameExpression(std::string_view text, int base);
// Between the first "(" and the next ")"; empty when either is missing.
std::string TextInBrackets(std::string_view text);
// 0-based forms of the bracket-aware searches (npos when not found), and a trim that moves a position
// along with the text's start.
size_t FindOutsideBrackets(std::string_view text, std::string_view token);
size_t FindLastOutsideBrackets(std::string_view text, std::string_view token);
// The last position of any of the characters outside brackets.
size_t FindLastOfOutsideBrackets(std::string_view text, std::string_view chars);
size_t MatchIndex(std::string_view text, size_t open);
// The index of the ")" that closes each "(" of the text (npos for the unmatched and other bytes).
std::vector<size_t> ParenthesisMatches(std::string_view text);
std::string_view TrimViewAt(std::string_view text, int& pos);
