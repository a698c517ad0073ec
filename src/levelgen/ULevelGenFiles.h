// The level generator's own level records and files. They read and write the game's level formats, but
// links keep real numbers (a link 1.5 tiles wide stays 1.5), NPC positions are written truncated toward
// zero, and sign texts use the generator's sign code, in which "##" is one glyph.
#pragma once
#include "ULevelFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace LevelGen {

// What a new level's board holds before the terrain is stamped.
inline constexpr int NewLevelTile = 2047;

// "0" within 0.0001 of zero, else the shortest text of at most 15 significant digits, "." as separator.
std::string RealText(double value);

// The sign font's glyphs as bytes (glyph + 32). Escapes are "#" and one of "ABXYudlrhxyz#4.": "##" is
// the one "#" glyph. "#" before any other character drops both, a final "#" is dropped, and so is every
// character the font lacks. Bytes that stand for no glyph decode to nothing.
std::string EncodeSignText(std::string_view text);
std::string DecodeSignText(std::string_view code);

struct TEditorLink {
    std::string LevelName;
    double X = 0, Y = 0, Width = 0, Height = 0;
    std::string NewX = "playerx", NewY = "playery";  // a number, "playerx" or "playery"

    // The game's edge link, with the same rectangle and landing place.
    static TEditorLink FromGameLink(const ::TEditorLink& link);
    // From the words target, x, y, width, height[, new x[, new y]]; a number may have a decimal comma,
    // and one that does not convert reads 0. False ("Wrong link data!") with fewer than five words.
    bool ParseFields(const std::vector<std::string>& words);
    // Target, the four numbers and the landing place without blanks, every "," after the target a ".".
    std::string FormatLine() const;
    bool operator==(const TEditorLink&) const = default;
};

struct TEditorNPC {
    double X = 0, Y = 0;
    std::string Image;   // empty for none
    std::string Script;  // stored form: "§" between lines
    bool operator==(const TEditorNPC&) const = default;
};

class TEditorLevel {
public:
    explicit TEditorLevel(std::string fileName) : FileName(std::move(fileName)) { Board.Fill(NewLevelTile); }

    std::string FileName;  // the bare level name
    TBoard Board;
    std::vector<TEditorLink> Links;
    std::vector<TEditorBaddy> Baddies;
    std::vector<TEditorSign> Signs;
    std::vector<TEditorNPC> NPCs;
    // A text level's chests stay too: a designer's chest is not lost by stamping terrain onto its level.
    std::vector<TEditorChest> Chests;

    // Reads a text ("QLEVNW01") or binary ("OR-V1.00" to "OR-V1.03", "V3-V1.03", "V3-V1.04") level into
    // the empty level. Binary NPC positions come within 0..63. False, with the reason, for any other magic
    // and for a text board line whose numbers are not integers.
    TLevelReadResult Load(std::string_view data);
    // The binary level, "OR-V1.03". What the format cannot hold as it stands is written as the nearest
    // value that reads back, with a line in the report.
    void SaveBinary(std::string& out, TLevelWriteReport& report) const;
};

}  // namespace LevelGen
