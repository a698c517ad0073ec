// The two level file formats: the text level ("QLEVNW01") and the binary level ("OR-V1.00" to
// "OR-V1.03", the old "V3-V1.03" and "V3-V1.04"). Readers and writers work on plain records, which the
// editor level, the running level and the web-level cache turn into their own entries.
#pragma once
#include "ULevelModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view TextLevelMagic = "QLEVNW01";
inline constexpr std::string_view BinaryLevelMagic = "OR-V1.03";

// One of the seven magics level files begin with.
bool IsLevelMagic(std::string_view magic);
bool IsBinaryLevelMagic(std::string_view magic);
// The first 8 bytes are "QLEVNW01".
bool IsTextLevel(std::string_view data);
// 13 for "OR-V1.02" and "OR-V1.03", 12 for every other binary magic.
int BoardCodeBits(std::string_view magic);
bool MagicHasNPCs(std::string_view magic);    // "OR-V1.00" to "OR-V1.03"
bool MagicHasChests(std::string_view magic);  // "OR-V1.01" to "OR-V1.03"

// The entries of one level file, in file order within each kind.
struct TLevelFileContents {
    TBoard Board;  // the reader writes into what the caller put here
    std::vector<TEditorLink> Links;
    std::vector<TEditorBaddy> Baddies;
    std::vector<TNPCRecord> NPCs;
    std::vector<TEditorChest> Chests;
    // As stored: a binary file gives x and y as byte - 32 and the decoded code, character codes
    // not yet expanded.
    std::vector<TEditorSign> Signs;
};

// A level file's entries as stored, before its link lines and sign codes are read into records: a
// reader with forms of its own for those two (the level generator's) starts from here.
struct TStoredLevelEntries {
    std::vector<std::vector<std::string>> LinkFields;  // the words of each link line
    std::vector<TEditorBaddy> Baddies;
    std::vector<TNPCRecord> NPCs;                      // a binary file's x and y as byte - 32
    std::vector<TEditorChest> Chests;
    std::vector<TEditorSign> Signs;  // a text level's sign text; a binary level's stored sign code
};
TLevelReadResult ReadStoredTextLevel(std::string_view data, TBoard& board, TStoredLevelEntries& into);
void ReadStoredBinaryLevel(std::string_view data, TBoard& board, TStoredLevelEntries& into, bool entries = true,
                           const std::function<void()>& afterBoard = {});

// Reads a text level from its start. A board line whose x, y or width is not an integer ends the
// reading with an error; what was read before stays in `into`.
TLevelReadResult ReadTextLevel(std::string_view data, TLevelFileContents& into);

// Reads a binary level (magic included). Without `entries`, baddies, NPCs and chests are passed over
// (the web-level cache keeps only the board, links and signs). Unknown magics read as 12-bit boards
// without NPC and chest sections. Never fails: a damaged file gives what could be read.
void ReadBinaryLevel(std::string_view data, TLevelFileContents& into, bool entries = true);
// The same, after the board: `afterBoard` runs once the board is read (the running level sets up its
// animated tiles there).
void ReadBinaryLevel(std::string_view data, TLevelFileContents& into, bool entries, const std::function<void()>& afterBoard);

// Writers. Values that the format cannot hold as they stand are written as the nearest value that
// reads back, and each such change is listed in the report; nothing is changed without a line there.
void WriteTextLevel(const TLevelFileContents& level, std::string& out, TLevelWriteReport& report);
void WriteBinaryLevel(const TLevelFileContents& level, std::string& out, TLevelWriteReport& report);

// The sections of a binary level after the board, for writers that assemble their own file.
void WriteLinkSection(const std::vector<TEditorLink>& links, std::string& out, TLevelWriteReport& report);
void WriteBaddySection(const std::vector<TEditorBaddy>& baddies, std::string& out, TLevelWriteReport& report);
// Positions as whole tiles (FloorCoord) within 0..63.
void WriteNPCSection(const std::vector<TNPCRecord>& npcs, std::string& out, TLevelWriteReport& report);
void WriteChestSection(const std::vector<TEditorChest>& chests, std::string& out, TLevelWriteReport& report);
void WriteSignSection(const std::vector<TEditorSign>& signs, std::string& out, TLevelWriteReport& report);

// Script text forms: "§" (byte 0xA7) between lines when stored, line feeds when written as lines.
inline constexpr char ScriptLineSeparator = '\xA7';
std::string StoredScriptToLines(std::string_view stored);
// Every carriage return becomes a blank; every line before a line feed is right-trimmed and the line
// feed becomes "§"; the part after the last line feed stays as it is.
std::string LinesToStoredScript(std::string_view text);
