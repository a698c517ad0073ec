/*
 * Turns level files into plain records and back, for a text form made of keyword lines and a
 * binary form made of consecutive sections. Reading runs in two stages: a ReadStored function
 * picks the format by position or keyword into stored entries, then AddStoredEntries parses link
 * words and decodes sign codes into the final records. The binary sections carry no lengths or
 * tags, so readers and writers must go through them in the same order. Writers append to the
 * caller's string, adjust values that would break the syntax and list those changes in the report.
 * The TEditorLevel methods at the end copy the editor's objects into these records for saving and
 * build new objects from them on loading.
 */
#include "ULevelFiles.h"

#include "UNPCScripts.h"

#include "UBoardCodec.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "USignCodec.h"
#include "UText.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Compares the whole magic, so a shorter piece of data never matches. The two V3 magics count as
// binary although the readers expect neither an NPC nor a chest section after them.
bool IsBinaryLevelMagic(std::string_view magic) {
    return magic == "OR-V1.00" || magic == "OR-V1.01" || magic == "OR-V1.02" || magic == "OR-V1.03" ||
           magic == "V3-V1.03" || magic == "V3-V1.04";
}

bool IsLevelMagic(std::string_view magic) { return magic == TextLevelMagic || IsBinaryLevelMagic(magic); }

// Data shorter than 8 bytes is compared as it is and gives false; substr from 0 does not throw,
// even on empty data.
bool IsTextLevel(std::string_view data) { return data.substr(0, 8) == TextLevelMagic; }

int BoardCodeBits(std::string_view magic) { return magic == "OR-V1.02" || magic == "OR-V1.03" ? 13 : 12; }

bool MagicHasNPCs(std::string_view magic) {
    return magic == "OR-V1.00" || magic == "OR-V1.01" || magic == "OR-V1.02" || magic == "OR-V1.03";
}

bool MagicHasChests(std::string_view magic) {
    return magic == "OR-V1.01" || magic == "OR-V1.02" || magic == "OR-V1.03";
}

// Bytes are swapped one for one, so the length stays the same. Line feeds already in the stored
// form stay too and can no longer be told from the converted separators.
std::string StoredScriptToLines(std::string_view stored) {
    std::string out(stored);
    std::replace(out.begin(), out.end(), ScriptLineSeparator, '\n');
    return out;
}

// Works line by line: "a \r\nb " becomes "a§b ", as only a line that ends in a line feed loses its
// trailing blanks.
std::string LinesToStoredScript(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        std::string line(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        // Done before the trim below, so the carriage return of a CR LF pair turns into a trailing
        // blank and is trimmed away with the rest.
        std::replace(line.begin(), line.end(), '\r', ' ');
        // The piece after the last line feed gets no separator. Text that ends in a line feed has
        // an empty last piece here, so its stored form ends in exactly one separator.
        if (lf == std::string_view::npos) {
            out += line;
            break;
        }
        // Every byte up to 32 counts as blank. The unsigned cast keeps bytes of 128 and more,
        // which a signed char would show as negative, from being trimmed.
        size_t n = line.size();
        while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= 32) --n;
        out.append(line, 0, n);
        out += ScriptLineSeparator;
        start = lf + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Reading

namespace {

// Inverse of Base64Chars: the result is the character's index there, 0 to 63, or -1 for a
// character outside the alphabet. Callers must test for -1 before combining two digits.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

constexpr char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string NotAnInteger(std::string_view word) { return "'" + std::string(word) + "' is not a valid integer value"; }

// Needs at least one word: begin() + 1 on an empty list would be out of range. Callers have
// already matched words[0].
std::vector<std::string> WordsAfterKeyword(const std::vector<std::string>& words) {
    return std::vector<std::string>(words.begin() + 1, words.end());
}

}  // namespace

// A line machine with one open block at most. Outside a block the first word selects the action
// and unknown words are ignored, which is also how the magic line is passed over. Inside a block
// nothing but that block's own end word is recognised, so sign or script text may contain lines
// that look like keywords.
TLevelReadResult ReadStoredTextLevel(std::string_view data, TBoard& board, TStoredLevelEntries& into) {
    enum class TBlock { None, Sign, NPC, Baddy } block = TBlock::None;
    // False when the block's opening line had too few words. The block is still consumed to its
    // end word, so its text is not read as level lines, but it yields no entry.
    bool blockGivesEntry = false;
    std::string blockText;
    TEditorSign sign;
    TNPCRecord npc;
    size_t pos = 0;
    while (pos < data.size()) {
        // Taken before the read below moves pos, since the end test needs to know how much was
        // left when this line began.
        const size_t remaining = data.size() - pos;
        std::string line = ReadStreamLine(data, pos);
        if (line.empty() && remaining <= 1) break;
        if (block != TBlock::None) {
            // The end word may have blanks around it but must match in case. DefuseBlockEnd relies
            // on this when it writes such a line in lower case.
            const std::string trimmed = Trim(line);
            if (block == TBlock::Sign && trimmed == "SIGNEND") {
                if (blockGivesEntry) {
                    sign.Text = TrimLineEnd(blockText);
                    into.Signs.push_back(sign);
                }
                block = TBlock::None;
            } else if (block == TBlock::NPC && trimmed == "NPCEND") {
                if (blockGivesEntry) {
                    // blockText has a line feed after its last line too, so a block with the lines
                    // "a" and "b" is stored as "a§b§".
                    npc.Script = LinesToStoredScript(blockText);
                    into.NPCs.push_back(npc);
                }
                block = TBlock::None;
            } else if (block == TBlock::Baddy && trimmed == "BADDYEND") {
                // Baddy blocks produce nothing; they are tracked so that their verse lines are
                // skipped.
                block = TBlock::None;
            } else if (block != TBlock::Baddy) {
                // The untrimmed line is kept, so indentation in signs and scripts survives.
                blockText += line;
                blockText += '\n';
            }
            continue;
        }
        if (line.empty()) continue;
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;
        const std::string& keyword = words[0];
        if (keyword == "BOARD") {
            // The words are the keyword, x, y, width, a fifth one that is not looked at, and the
            // tiles. A line with fewer is skipped without an error.
            if (words.size() < 6) continue;
            int x = 0, y = 0, width = 0;
            if (!TextToInt(words[1], x)) return {false, NotAnInteger(words[1])};
            if (!TextToInt(words[2], y)) return {false, NotAnInteger(words[2])};
            if (!TextToInt(words[3], width)) return {false, NotAnInteger(words[3])};
            const std::string& tiles = words[5];
            // A well-formed line that does not fit the board is skipped, not reported. The width
            // is compared with BoardSize - x after x has been checked, so the test cannot overflow
            // as x + width could. Each tile takes two characters, hence 2 * width.
            if (x < 0 || x >= BoardSize || y < 0 || y >= BoardSize || width <= 0 || width > BoardSize - x ||
                tiles.size() < static_cast<size_t>(2 * width))
                continue;
            for (int i = 0; i < width; ++i) {
                int hi = Base64Value(tiles[2 * i]), lo = Base64Value(tiles[2 * i + 1]);
                if (hi < 0 || lo < 0) break;  // the tiles before a foreign character stay
                // Two base 64 digits, high one first, make a tile: "AB" is 0 * 64 + 1 = 1 and "//"
                // is 63 * 64 + 63 = 4095. The index runs row by row.
                board.SetTile(x + i + y * BoardSize, hi * 64 + lo);
            }
        } else if (keyword == "LINK") {
            // Kept as bare words; AddStoredEntries parses them later, so a link with bad fields
            // does not stop the reading here.
            into.LinkFields.push_back(WordsAfterKeyword(words));
        } else if (keyword == "SIGN") {
            block = TBlock::Sign;
            blockText.clear();
            blockGivesEntry = words.size() >= 3;
            // Starts from a fresh record, so nothing of the previous sign carries over.
            sign = TEditorSign();
            if (blockGivesEntry) {
                // A coordinate that is not a number falls back to 0, whereas a bad number in a
                // BOARD line ends the whole reading.
                sign.X = TextToIntDef(words[1], 0);
                sign.Y = TextToIntDef(words[2], 0);
            }
        } else if (keyword == "CHEST") {
            // A conversion error costs only this chest; the push comes after the parsing, so no
            // half-filled record is added.
            try {
                TEditorChest chest;
                chest.ParseFields(WordsAfterKeyword(words));
                into.Chests.push_back(chest);
            } catch (const TConversionError&) {
            }
        } else if (keyword == "BADDY") {
            block = TBlock::Baddy;
        } else if (keyword == "NPC") {
            block = TBlock::NPC;
            blockText.clear();
            // The keyword, image, x and y are all needed. This is why the writer puts "-" for a
            // missing image instead of leaving the word out.
            blockGivesEntry = words.size() >= 4;
            npc = TNPCRecord();
            if (blockGivesEntry) {
                if (words[1] != "-") npc.Image = words[1];
                npc.X = TextToRealDef(words[2], 0);
                npc.Y = TextToRealDef(words[3], 0);
            }
        }
    }
    // A sign or NPC whose block was not closed is dropped.
    return {};
}

// Reads board, links, baddies, NPCs, chests and signs in that order. Each loop leaves pos where
// the next section starts, so a section has to be walked through even when its entries are not
// wanted.
void ReadStoredBinaryLevel(std::string_view data, TBoard& board, TStoredLevelEntries& into, bool entries,
                           const std::function<void()>& afterBoard) {
    const std::string_view magic = data.substr(0, 8);
    // For data shorter than a magic this is the data's own length, so pos never starts past the
    // end.
    size_t pos = magic.size();
    DecodeBoard(data, pos, board, BoardCodeBits(magic));
    // Runs before any entry is read, so the callback sees the finished board but none of the links
    // or other records. An empty function is skipped.
    if (afterBoard) afterBoard();
    // Goes through unsigned char to give 0 to 255; with a signed char, bytes from 128 up would
    // come out negative and break the end test and the coordinates.
    auto byteAt = [](std::string_view s, size_t i) { return static_cast<int>(static_cast<unsigned char>(s[i])); };

    // Links, up to "#" or an empty line.
    while (pos < data.size()) {
        std::string line = ReadStreamLine(data, pos);
        if (line.empty() || line == "#") break;
        into.LinkFields.push_back(SplitWords(line));
    }

    // Baddies: a line feed among a record's first three bytes is data (x, y or type 10).
    while (pos < data.size()) {
        std::string record;
        while (pos < data.size()) {
            char c = data[pos++];
            if (c == '\n' && record.size() >= 3) break;
            record += c;
        }
        // The section normally ends at the record of three 0xFF bytes, whose first byte is 255. A
        // record cut off before its third byte ends it as well.
        if (record.size() < 3 || byteAt(record, 0) >= 128) break;
        // Skips only the storing; the bytes have been consumed, so pos still reaches the next
        // section.
        if (!entries) continue;
        TEditorBaddy baddy;
        baddy.X = byteAt(record, 0);
        baddy.Y = byteAt(record, 1);
        baddy.Type = byteAt(record, 2);
        // The rest is three verses parted by backslashes: "hi\yo\bye" gives "hi", "yo" and "bye",
        // and further backslashes stay in the third. With a single separator, as in "hi\yo", only
        // the first verse is kept.
        std::string_view rest = std::string_view(record).substr(3);
        size_t first = rest.find('\\');
        if (first == std::string_view::npos) {
            // no separator: all three verses stay empty
        } else {
            baddy.Verse1 = std::string(rest.substr(0, first));
            size_t second = rest.find('\\', first + 1);
            if (second != std::string_view::npos) {
                baddy.Verse2 = std::string(rest.substr(first + 1, second - first - 1));
                baddy.Verse3 = std::string(rest.substr(second + 1));
            }
        }
        into.Baddies.push_back(std::move(baddy));
    }

    // For a magic without this section the next bytes already belong to the signs, and reading
    // NPCs here would swallow them.
    if (MagicHasNPCs(magic)) {
        while (pos < data.size()) {
            std::string line = ReadStreamLine(data, pos);
            // The whole line must be "#". An NPC at x 3 also begins with that character (3 + 32 =
            // 35), but its line goes on with y and so is not taken for the end.
            if (line.empty() || line == "#") break;
            if (!entries || line.size() < 2) continue;
            TNPCRecord npc;
            // Bytes 0 to 255 give -32 to 223, so positions off the board are possible;
            // LoadFromStream clamps them, other callers get them as they are.
            npc.X = byteAt(line, 0) - 32;
            npc.Y = byteAt(line, 1) - 32;
            std::string_view rest = std::string_view(line).substr(2);
            // The first "#" ends the image name and later ones belong to the script. Without any,
            // the whole rest is the image and the script stays empty.
            size_t hash = rest.find('#');
            npc.Image = std::string(rest.substr(0, hash));
            if (hash != std::string_view::npos) npc.Script = std::string(rest.substr(hash + 1));
            into.NPCs.push_back(std::move(npc));
        }
    }

    if (MagicHasChests(magic)) {
        while (pos < data.size()) {
            std::string line = ReadStreamLine(data, pos);
            if (line.empty() || line == "#") break;
            // A chest needs its four bytes; anything after them on the line is ignored.
            if (!entries || line.size() < 4) continue;
            TEditorChest chest;
            chest.X = byteAt(line, 0) - 32;
            chest.Y = byteAt(line, 1) - 32;
            chest.Item = byteAt(line, 2) - 32;
            // Byte 31 gives -1, the value WriteChestSection uses for no sign.
            chest.SignIndex = byteAt(line, 3) - 32;
            into.Chests.push_back(chest);
        }
    }

    // Signs are read whatever `entries` says. As the last section they have no "#" line; an empty
    // line or the end of the data finishes them.
    while (pos < data.size()) {
        std::string line = ReadStreamLine(data, pos);
        if (line.empty()) break;
        if (line.size() < 2) continue;
        TEditorSign sign;
        sign.X = byteAt(line, 0) - 32;
        sign.Y = byteAt(line, 1) - 32;
        // Still in sign code; AddStoredEntries decodes it when told that the signs are coded.
        sign.Text = line.substr(2);
        into.Signs.push_back(std::move(sign));
    }
}

namespace {

// The records of the stored entries: links by the game's link line, sign codes decoded.
void AddStoredEntries(TStoredLevelEntries& stored, bool signsCoded, TLevelFileContents& into) {
    // A link whose fields do not convert is dropped and the next one is tried. The records are
    // moved out, so `stored` should not be used after this function.
    for (const std::vector<std::string>& fields : stored.LinkFields) {
        try {
            TEditorLink link;
            link.ParseFields(fields);
            into.Links.push_back(std::move(link));
        } catch (const TConversionError&) {
        }
    }
    for (TEditorBaddy& b : stored.Baddies) into.Baddies.push_back(std::move(b));
    for (TNPCRecord& n : stored.NPCs) into.NPCs.push_back(std::move(n));
    for (TEditorChest& c : stored.Chests) into.Chests.push_back(c);
    for (TEditorSign& s : stored.Signs) {
        // Set for binary levels only. A text level's signs are plain text already and must not go
        // through the decoder.
        if (signsCoded) s.Text = DecodeSignText(s.Text);
        into.Signs.push_back(std::move(s));
    }
}

}  // namespace

TLevelReadResult ReadTextLevel(std::string_view data, TLevelFileContents& into) {
    TStoredLevelEntries stored;
    // The entries are handed over below even when this failed, so the caller gets everything that
    // came before the bad board line.
    const TLevelReadResult result = ReadStoredTextLevel(data, into.Board, stored);
    AddStoredEntries(stored, false, into);
    return result;
}

void ReadBinaryLevel(std::string_view data, TLevelFileContents& into, bool entries) {
    ReadBinaryLevel(data, into, entries, {});
}

void ReadBinaryLevel(std::string_view data, TLevelFileContents& into, bool entries,
                     const std::function<void()>& afterBoard) {
    TStoredLevelEntries stored;
    ReadStoredBinaryLevel(data, into.Board, stored, entries, afterBoard);
    AddStoredEntries(stored, true, into);
}

// ---------------------------------------------------------------------------------------------------
// Writing

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Num(double v) { return RealToText(v); }

// Tiles above 4095 do not fit the files' 12 bits; they are written masked, with one report line.
TBoard FileBoard(const TBoard& board, TLevelWriteReport& report) {
    // Works on a copy, so saving does not alter the caller's tiles.
    TBoard out = board;
    // Only the first changed tile is remembered, with the total count, to keep the report to one
    // line. Index 130 on a board 64 wide is shown as (2, 2), and tile 4097 would be shown as
    // becoming 1.
    int count = 0, firstIndex = -1, firstTile = 0;
    for (int i = 0; i < BoardTiles; ++i)
        if (out.Tiles[i] > MaxFileTile) {
            if (count++ == 0) {
                firstIndex = i;
                firstTile = out.Tiles[i];
            }
            out.Tiles[i] &= MaxFileTile;
        }
    if (count > 0)
        report.Changes.push_back(IntToText(count) + " tile(s) above 4095 written as their low 12 bits (the first, tile " +
                                 IntToText(firstTile) + " at (" + IntToText(firstIndex % BoardSize) + ", " +
                                 IntToText(firstIndex / BoardSize) + "), became " +
                                 IntToText(firstTile & MaxFileTile) + ").");
    return out;
}

// A link as it can be stored: a bare level name without blanks or commas, arrival coordinates without
// blanks. nullopt when no level name is left.
std::optional<TEditorLink> FileLink(const TEditorLink& link, size_t number, TLevelWriteReport& report) {
    // `number` counts from 1 and is used only in the report. A caller must leave out the link when
    // nullopt comes back.
    TEditorLink out = link;
    const std::string what = "Link " + IntToText(static_cast<long long>(number)) + ": ";
    std::string name = BareFileName(link.LevelName);
    // Link lines are split into words when read, so a blank inside the name would shift all fields
    // after it.
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; }),
               name.end());
    std::replace(name.begin(), name.end(), ',', '.');
    // Tested after the cleaning, so a name made of nothing but blanks is refused too.
    if (name.empty()) {
        report.Changes.push_back(what + "has no level name and was not written.");
        return std::nullopt;
    }
    if (name != link.LevelName)
        report.Changes.push_back(what + "level name " + Quoted(link.LevelName) + " written as " + Quoted(name) + ".");
    out.LevelName = name;
    // Cleans one arrival coordinate by the same rules as the name: " 3,5" becomes "3.5" and is
    // reported. A value left empty takes the fallback word, because a missing word would shift the
    // fields behind it.
    auto arrival = [&](const std::string& value, const char* fallback, const char* axis) {
        std::string v = value;
        v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; }), v.end());
        std::replace(v.begin(), v.end(), ',', '.');
        if (v.empty()) v = fallback;
        // "-1" reads back as "playerx"/"playery", which is what it means.
        if (v != value && !(value == "-1" && v == "-1"))
            report.Changes.push_back(what + "new " + axis + " " + Quoted(value) + " written as " + Quoted(v) + ".");
        return v;
    };
    out.NewX = arrival(link.NewX, "playerx", "x");
    out.NewY = arrival(link.NewY, "playery", "y");
    return out;
}

// Expects lo <= hi; with the bounds swapped it returns lo.
int ClampInt(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Replaces every occurrence of a byte, reporting when any was there.
bool ReplaceByte(std::string& s, char from, char to) {
    // Changes the string in place and keeps its length.
    bool any = false;
    for (char& c : s)
        if (c == from) {
            c = to;
            any = true;
        }
    return any;
}

// A text line that would end its block early is written in lower case.
bool DefuseBlockEnd(std::string& text, std::string_view endWord) {
    // Each line is compared trimmed, exactly as the reader does it, so an indented end word is
    // caught as well. The reader's match is case-sensitive, and the lower-case line therefore
    // stays ordinary text.
    bool changed = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string::npos ? text.size() : lf;
        if (Trim(std::string_view(text).substr(start, end - start)) == endWord) {
            // Lower-casing replaces bytes without moving any, so the line positions found above
            // remain valid.
            for (size_t k = start; k < end; ++k)
                text[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
            changed = true;
        }
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return changed;
}

// Reports count from 1: index 0 gives "Sign 1: ".
std::string Ordinal(const char* kind, size_t index) { return std::string(kind) + " " + IntToText(static_cast<long long>(index + 1)) + ": "; }

}  // namespace

void WriteLinkSection(const std::vector<TEditorLink>& links, std::string& out, TLevelWriteReport& report) {
    // The report number is the place in the list, so links that are left out do not renumber those
    // after them.
    for (size_t i = 0; i < links.size(); ++i)
        if (auto link = FileLink(links[i], i + 1, report)) {
            out += link->FormatLine();
            out += '\n';
        }
    // Written even when there are no links; without it the reader would take the baddy records for
    // links.
    out += "#\n";
}

void WriteSignSection(const std::vector<TEditorSign>& signs, std::string& out, TLevelWriteReport& report) {
    // No closing "#" follows the signs, as the reader takes them up to an empty line or the end of
    // the data.
    for (size_t i = 0; i < signs.size(); ++i) {
        TEditorSign sign = signs[i];
        const std::string what = Ordinal("Sign", i);
        // A sign off the board keeps its place (the running level reads it as written); only a value its
        // byte cannot hold is drawn into the range the editor reads signs back in.
        int x = FitsByteField(sign.X) ? sign.X : ClampInt(sign.X, 0, 62);
        int y = FitsByteField(sign.Y) ? sign.Y : ClampInt(sign.Y, 0, 62);
        if (x != sign.X || y != sign.Y)
            report.Changes.push_back(what + "position (" + IntToText(sign.X) + ", " + IntToText(sign.Y) +
                                     ") written as (" + IntToText(x) + ", " + IntToText(y) + ").");
        sign.X = x;
        sign.Y = y;
        const std::string code = EncodeSignText(sign.Text);
        // Checks the encoding by a full round trip through decoding and character codes. A
        // difference is only reported; the code is written all the same.
        if (ReplaceCharCodes(DecodeSignText(code)) != TrimLineEnd(sign.Text))
            report.Changes.push_back(what + "text reads back as " + Quoted(ReplaceCharCodes(DecodeSignText(code))) +
                                     " (a final \"#\" or a typed \"#K(n)\" code does not keep its form).");
        out += static_cast<char>(sign.X + 32);
        out += static_cast<char>(sign.Y + 32);
        out += code;
        out += '\n';
    }
}

void WriteBaddySection(const std::vector<TEditorBaddy>& baddies, std::string& out, TLevelWriteReport& report) {
    for (size_t i = 0; i < baddies.size(); ++i) {
        const TEditorBaddy& b = baddies[i];
        const std::string what = Ordinal("Baddy", i);
        // A first byte of 128 or more ends the baddy section.
        int x = ClampInt(b.X, 0, 127), y = ClampInt(b.Y, 0, 255), type = ClampInt(b.Type, 0, 255);
        if (x != b.X || y != b.Y || type != b.Type)
            report.Changes.push_back(what + "x, y, type (" + IntToText(b.X) + ", " + IntToText(b.Y) + ", " +
                                     IntToText(b.Type) + ") written as (" + IntToText(x) + ", " + IntToText(y) +
                                     ", " + IntToText(type) + ").");
        out += static_cast<char>(x);
        out += static_cast<char>(y);
        out += static_cast<char>(type);
        // These types get a line with just the two separators, which reads back as three empty
        // verses.
        if (type >= 4 && type <= 6) {
            if (!b.Verse1.empty() || !b.Verse2.empty() || !b.Verse3.empty())
                report.Changes.push_back(what + "baddies of type " + IntToText(type) + " keep no verses; its verses were not written.");
            out += "\\\\\n";
            continue;
        }
        std::string v1 = b.Verse1, v2 = b.Verse2, v3 = b.Verse3;
        bool changed = false;
        // After the first three bytes a line feed ends the record, so one inside a verse would cut
        // it short and make the remainder look like another baddy.
        for (std::string* v : {&v1, &v2, &v3}) changed |= ReplaceByte(*v, '\n', ' ');
        // The third verse runs to the line end, so only the first two may not hold the separator.
        changed |= ReplaceByte(v1, '\\', '/');
        changed |= ReplaceByte(v2, '\\', '/');
        if (changed)
            report.Changes.push_back(what + "verses written with line feeds as blanks and \"\\\" as \"/\" in the first two.");
        out += v1 + '\\' + v2 + '\\' + v3 + '\n';
    }
    // The first byte, 255, is outside the 0 to 127 allowed for x and so cannot be mistaken for a
    // baddy.
    out += "\xFF\xFF\xFF\n";
}

void WriteNPCSection(const std::vector<TNPCRecord>& npcs, std::string& out, TLevelWriteReport& report) {
    for (size_t i = 0; i < npcs.size(); ++i) {
        const TNPCRecord& npc = npcs[i];
        const std::string what = Ordinal("NPC", i);
        // Whole tiles, off the board too: a snapshot plays back with everyone where they stood. Only a
        // value its byte cannot hold is drawn onto the board.
        int x = FloorCoord(npc.X), y = FloorCoord(npc.Y);
        if (!FitsByteField(x)) x = ClampInt(x, 0, 63);
        if (!FitsByteField(y)) y = ClampInt(y, 0, 63);
        // Compares whole numbers with the original doubles, so a lost fraction is reported too:
        // 12.5 is written as 12, stored as byte 44.
        if (x != npc.X || y != npc.Y)
            report.Changes.push_back(what + "position (" + Num(npc.X) + ", " + Num(npc.Y) + ") written as (" +
                                     IntToText(x) + ", " + IntToText(y) + ").");
        std::string image = BareFileName(npc.Image);
        // The reader cuts the image at the first "#" and the record at a line feed, so neither may
        // stay in the name. The script may keep its "#" characters.
        image.erase(std::remove_if(image.begin(), image.end(), [](char c) { return c == '#' || c == '\n'; }), image.end());
        if (image != npc.Image)
            report.Changes.push_back(what + "image " + Quoted(npc.Image) + " written as " + Quoted(image) + ".");
        std::string script = npc.Script;
        // A bare line feed would end the NPC record in the middle of its script.
        if (ReplaceByte(script, '\n', ScriptLineSeparator))
            report.Changes.push_back(what + "line feeds in the script written as line separators.");
        out += static_cast<char>(x + 32);
        out += static_cast<char>(y + 32);
        out += image;
        out += '#';
        out += script;
        out += '\n';
    }
    out += "#\n";
}

void WriteChestSection(const std::vector<TEditorChest>& chests, std::string& out, TLevelWriteReport& report) {
    for (size_t i = 0; i < chests.size(); ++i) {
        const TEditorChest& c = chests[i];
        const std::string what = Ordinal("Chest", i);
        int x = FloorCoord(c.X), y = FloorCoord(c.Y);
        if (!FitsByteField(x)) x = ClampInt(x, 0, 63);
        if (!FitsByteField(y)) y = ClampInt(y, 0, 63);
        if (x != c.X || y != c.Y)
            report.Changes.push_back(what + "position (" + Num(c.X) + ", " + Num(c.Y) + ") written as (" +
                                     IntToText(x) + ", " + IntToText(y) + ").");
        int item = ClampInt(c.Item, 0, ItemCount - 1);
        if (item != c.Item)
            report.Changes.push_back(what + "item " + IntToText(c.Item) + " written as " + IntToText(item) + ".");
        // A sign index that does not fit is not clamped like the other values, since the nearest
        // index would tie the chest to some unrelated sign.
        int signIndex = FitsByteField(c.SignIndex) ? c.SignIndex : -1;
        if (signIndex != c.SignIndex)
            report.Changes.push_back(what + "sign index " + IntToText(c.SignIndex) + " written as -1 (no sign).");
        out += static_cast<char>(x + 32);
        out += static_cast<char>(y + 32);
        out += static_cast<char>(item + 32);
        out += static_cast<char>(signIndex + 32);
        out += '\n';
    }
    out += "#\n";
}

// The order of the calls is the file layout and must match ReadStoredBinaryLevel. For this magic
// the reader expects both the NPC and the chest section, so their end lines are written even when
// the lists are empty.
void WriteBinaryLevel(const TLevelFileContents& level, std::string& out, TLevelWriteReport& report) {
    out += BinaryLevelMagic;
    EncodeBoard(out, FileBoard(level.Board, report));
    WriteLinkSection(level.Links, out, report);
    WriteBaddySection(level.Baddies, out, report);
    WriteNPCSection(level.NPCs, out, report);
    WriteChestSection(level.Chests, out, report);
    WriteSignSection(level.Signs, out, report);
}

void WriteTextLevel(const TLevelFileContents& level, std::string& out, TLevelWriteReport& report) {
    out += TextLevelMagic;
    out += '\n';
    // The masking also keeps the digit lookup below in range: the highest tile, 4095, gives 63 and
    // 63.
    const TBoard board = FileBoard(level.Board, report);
    for (int y = 0; y < BoardSize; ++y) {
        out += "BOARD 0 ";
        out += IntToText(y);
        out += " 64 0 ";
        for (int x = 0; x < BoardSize; ++x) {
            int t = board.Tiles[x + y * BoardSize];
            // High digit first, as the reader combines them: tile 130 is 2 * 64 + 2 and is written
            // "CC".
            out += Base64Chars[t / 64];
            out += Base64Chars[t % 64];
        }
        out += '\n';
    }
    for (size_t i = 0; i < level.Links.size(); ++i)
        if (auto link = FileLink(level.Links[i], i + 1, report)) out += "LINK " + link->FormatLine() + '\n';
    for (size_t i = 0; i < level.Signs.size(); ++i) {
        const TEditorSign& sign = level.Signs[i];
        // Trimmed before the block is assembled, because "\nSIGNEND" supplies the line break after
        // the last line of text.
        std::string text = TrimLineEnd(sign.Text);
        if (DefuseBlockEnd(text, "SIGNEND"))
            report.Changes.push_back(Ordinal("Sign", i) + "a line \"SIGNEND\" in its text was written in lower case.");
        out += "SIGN " + IntToText(sign.X) + ' ' + IntToText(sign.Y) + '\n' + text + "\nSIGNEND\n";
    }
    for (size_t i = 0; i < level.Chests.size(); ++i) {
        TEditorChest chest = level.Chests[i];
        // Chest positions are read back as whole numbers.
        int x = FloorCoord(chest.X), y = FloorCoord(chest.Y);
        if (x != chest.X || y != chest.Y)
            report.Changes.push_back(Ordinal("Chest", i) + "position (" + Num(chest.X) + ", " + Num(chest.Y) +
                                     ") written as (" + IntToText(x) + ", " + IntToText(y) + ").");
        chest.X = x;
        chest.Y = y;
        out += "CHEST " + chest.FormatLine() + '\n';
    }
    if (!level.Baddies.empty())
        report.Changes.push_back(IntToText(static_cast<long long>(level.Baddies.size())) +
                                 " baddy(s) written, but text levels are read without baddies: save as a binary level to keep them.");
    for (const TEditorBaddy& b : level.Baddies) {
        // Never read back, but kept inside their block so that no verse is taken for a level line.
        std::string verses[3] = {b.Verse1, b.Verse2, b.Verse3};
        out += "BADDY " + IntToText(b.X) + ' ' + IntToText(b.Y) + ' ' + IntToText(b.Type) + '\n';
        for (std::string& v : verses) {
            // Done first, so each verse takes exactly one line and the end word test below sees
            // that line as the reader will.
            ReplaceByte(v, '\n', ' ');
            DefuseBlockEnd(v, "BADDYEND");
            out += v + '\n';
        }
        out += "BADDYEND\n";
    }
    for (size_t i = 0; i < level.NPCs.size(); ++i) {
        const TNPCRecord& npc = level.NPCs[i];
        const std::string what = Ordinal("NPC", i);
        std::string image = npc.Image;
        // The NPC line is split at blanks, so a blank in the image name would push the coordinates
        // out of place.
        image.erase(std::remove_if(image.begin(), image.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; }),
                    image.end());
        // An image really named "-" could not be told from the mark for no image, so it is cleared
        // and the change is reported.
        if (image == "-") image.clear();
        if (image != npc.Image)
            report.Changes.push_back(what + "image " + Quoted(npc.Image) + " written as " +
                                     Quoted(image) + ".");
        std::string script = npc.Script;
        if (script.find_first_of("\r\n") != std::string::npos)
            report.Changes.push_back(what + "line feeds and carriage returns in the script become line breaks and blanks.");
        // Separators have to become real lines before the end word test, or an "NPCEND" between
        // two separators would be missed.
        script = TrimLineEnd(StoredScriptToLines(script));
        if (DefuseBlockEnd(script, "NPCEND"))
            report.Changes.push_back(what + "a script line \"NPCEND\" was written in lower case.");
        // Positions are written with 7 significant digits; say so when that is not the exact value.
        const std::string x = RealToText(npc.X), y = RealToText(npc.Y);
        // Reads the shortened text back and compares it with the original, so a position that
        // survives exactly is not reported.
        if (TextToRealDef(x, 0) != npc.X || TextToRealDef(y, 0) != npc.Y)
            report.Changes.push_back(what + "position (" + RealToFullText(npc.X) + ", " + RealToFullText(npc.Y) +
                                     ") written as (" + x + ", " + y + ").");
        out += "NPC " + (image.empty() ? std::string("-") : image) + ' ' + x + ' ' + y +
               '\n' + script + "\nNPCEND\n";
    }
}

// ---------------------------------------------------------------------------------------------------
// The editor level

namespace {

// Copies the objects behind the level's pointers into plain records, so the writers can work
// without touching the level that is being edited.
TLevelFileContents EditorContents(const TEditorLevel& level) {
    TLevelFileContents c;
    c.Board = level.Board;
    for (const auto& l : level.Links) c.Links.push_back(*l);
    for (const auto& b : level.Baddies) c.Baddies.push_back(*b);
    for (const auto& n : level.NPCs) c.NPCs.push_back(n->Record());
    for (const auto& ch : level.Chests) c.Chests.push_back(*ch);
    for (const auto& s : level.Signs) c.Signs.push_back(*s);
    return c;
}

// Replaces the board but appends the entries to those the level already holds. The records are
// moved from, so `c` is used up. Baddies are not taken over, as the text reader yields none.
void AddTextEntries(TEditorLevel& level, TLevelFileContents& c) {
    level.Board = c.Board;
    for (auto& l : c.Links) level.Links.push_back(std::make_unique<TEditorLink>(std::move(l)));
    for (auto& s : c.Signs) level.Signs.push_back(std::make_unique<TEditorSign>(std::move(s)));
    for (auto& ch : c.Chests) level.Chests.push_back(std::make_unique<TEditorChest>(ch));
    for (auto& n : c.NPCs) level.NPCs.push_back(NPCScripts().MakeLevelNPC(n, nullptr));
}

}  // namespace

// The file name alone decides, in any letter case: "A.NW" is saved as text, and every other name,
// an empty one included, as binary.
TLevelWriteReport TEditorLevel::SaveToStream(std::string& out) const {
    return EndsWith(LowerCase(FileName), ".nw") ? SaveNW(out) : SaveBinary(out);
}

TLevelWriteReport TEditorLevel::SaveNW(std::string& out) const {
    TLevelWriteReport report;
    WriteTextLevel(EditorContents(*this), out, report);
    return report;
}

TLevelWriteReport TEditorLevel::SaveBinary(std::string& out) const {
    TLevelWriteReport report;
    WriteBinaryLevel(EditorContents(*this), out, report);
    return report;
}

TLevelReadResult TEditorLevel::LoadNW(std::string_view data) {
    TLevelFileContents c;
    // Starts from the present board, so tiles that no BOARD line covers keep their value.
    c.Board = Board;
    TLevelReadResult result = ReadTextLevel(data, c);
    // Runs on failure too, so a level with a bad board line is loaded up to that line while the
    // error is returned.
    AddTextEntries(*this, c);
    return result;
}

// The format is chosen by the data's magic, not by the file name. Entries are added to the lists
// without clearing them first, so loading into a filled level joins both.
TLevelReadResult TEditorLevel::LoadFromStream(std::string_view data) {
    if (IsTextLevel(data)) return LoadNW(data);
    TLevelFileContents c;
    c.Board = Board;
    ReadBinaryLevel(data, c);
    Board = c.Board;
    for (auto& l : c.Links) Links.push_back(std::make_unique<TEditorLink>(std::move(l)));
    for (auto& b : c.Baddies) Baddies.push_back(std::make_unique<TEditorBaddy>(std::move(b)));
    for (auto& n : c.NPCs) {
        // Stored bytes can place an NPC anywhere from -32 to 223; the editor brings it onto the
        // board, so 168 becomes 63.
        n.X = std::clamp(n.X, 0.0, 63.0);
        n.Y = std::clamp(n.Y, 0.0, 63.0);
        NPCs.push_back(NPCScripts().MakeLevelNPC(n, nullptr));
    }
    for (auto& ch : c.Chests) Chests.push_back(std::make_unique<TEditorChest>(ch));
    for (auto& s : c.Signs) {
        s.X = std::clamp(s.X, 0, 62);
        s.Y = std::clamp(s.Y, 0, 62);
        // The character codes are expanded only now, after the sign code has been decoded; the
        // record from the reader still holds them unexpanded.
        s.Text = ReplaceCharCodes(s.Text);
        Signs.push_back(std::make_unique<TEditorSign>(std::move(s)));
    }
    return {};
}
