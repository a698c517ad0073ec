// Game texts are single bytes (Windows-1252); the user interface speaks QString. This is the one
// place where the two meet, plus the locale-free number conversions every layer uses.
#pragma once
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Windows-1252 bytes -> QString (the five unassigned bytes map to the C1 control of the same value).
QString FromGameText(std::string_view text);
// QString -> Windows-1252 bytes; a character the code page lacks becomes "?".
std::string ToGameText(const QString& text);
// The Unicode code point of one Windows-1252 byte.
char16_t GameCharToUnicode(unsigned char c);

// ASCII-only case mapping (byte texts keep their upper half untouched).
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive equality
// The one letter-case fold of texts the game compares without regard to case (flags, chat tests,
// string variables): A-Z and the Windows-1252 capitals (0xC0-0xDE but the multiplication sign, and
// 0x8A, 0x8C, 0x8E, 0x9F) become their small letters; every other byte stays.
char FoldChar(char c);
std::string FoldCase(std::string_view text);
bool SameFolded(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
// Removes bytes <= 32 at both ends (as the class library's Trim does).
std::string Trim(std::string_view text);
// The same in place, for a text of the caller's own that need not be copied again.
void TrimInPlace(std::string& text);
// The words of a text: runs of bytes above 32, separated by blanks and control bytes.
std::vector<std::string> WordsOf(std::string_view text);

// Numbers to text and back, never through the locale; the decimal separator is always ".".
std::string IntToText(long long value);
// Whole text (blanks around it allowed), optional sign, decimal digits. False on anything else or overflow.
bool TextToInt(std::string_view text, int& value);
bool TextToInt64(std::string_view text, long long& value);
int TextToIntDef(std::string_view text, int fallback);
// Whole text (blanks around it allowed), "." as separator, exponent allowed. False on anything else.
bool TextToReal(std::string_view text, double& value);
double TextToRealDef(std::string_view text, double fallback);
// Shortest round-trip text of a real, "." as separator (RealToText in UHelpers is the game's 7-digit form).
std::string RealToFullText(double value);
