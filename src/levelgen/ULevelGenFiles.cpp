#include "ULevelGenFiles.h"

#include "UBoardCodec.h"
#include "USignCodec.h"
#include "UText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace LevelGen {

std::string RealText(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 0.0001) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

namespace {

// The generator's sign code knows the game's escapes and one more: "##" is the lone hash glyph.
constexpr TSignEscape HashKey{'#', LoneHashGlyph, -1};

const TSignEscape* KeyOfLetter(char c) { return c == '#' ? &HashKey : SignEscapeForLetter(c); }

const TSignEscape* KeyOfGlyph(int glyph) { return glyph == LoneHashGlyph ? &HashKey : SignEscapeForGlyph(glyph); }

char GlyphByte(int glyph) { return static_cast<char>(glyph + 32); }

void RemoveBlanks(std::string& s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' '; }), s.end());
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Ordinal(const char* kind, size_t index) { return std::string(kind) + " " + IntToText(static_cast<long long>(index + 1)) + ": "; }

}  // namespace

std::string EncodeSignText(std::string_view text) {
    const std::string s = TrimLineEnd(text);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#') {
            // "#" and the next character go together: a key, or nothing at all.
            if (i + 1 < s.size())
                if (const TSignEscape* key = KeyOfLetter(s[i + 1])) {
                    out += GlyphByte(key->First);
                    if (key->Second >= 0) out += GlyphByte(key->Second);
                }
            ++i;
            continue;
        }
        const int glyph = SignGlyphOf(s[i]);
        if (glyph >= 0) out += GlyphByte(glyph);
    }
    // Characters left out can leave blanks and line breaks at the end ("a \t"), which reading the code
    // back and writing it again would drop: they go now, so that what is written is written the same again.
    while (!out.empty() && (out.back() == GlyphByte(SignGlyphOf(' ')) || out.back() == GlyphByte(SignGlyphOf('\n'))))
        out.pop_back();
    return out;
}

std::string DecodeSignText(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size(); ++i) {
        const int glyph = static_cast<unsigned char>(code[i]) - 32;
        if (glyph < 0 || glyph >= SignGlyphCount) continue;  // no glyph has this byte
        if (const char c = SignGlyphCharacter(glyph)) {
            out += c;
        } else if (const TSignEscape* key = KeyOfGlyph(glyph)) {
            out += '#';
            out += key->Letter;
            if (key->Second >= 0 && i + 1 < code.size() && code[i + 1] == GlyphByte(key->Second)) ++i;
        }
        // A picture glyph that begins no key gives nothing.
    }
    return out;
}

TEditorLink TEditorLink::FromGameLink(const ::TEditorLink& link) {
    TEditorLink out;
    out.LevelName = link.LevelName;
    out.X = link.X;
    out.Y = link.Y;
    out.Width = link.Width;
    out.Height = link.Height;
    out.NewX = link.NewX;
    out.NewY = link.NewY;
    return out;
}

bool TEditorLink::ParseFields(const std::vector<std::string>& words) {
    if (words.size() < 5) return false;
    LevelName = words[0];
    double* fields[4] = {&X, &Y, &Width, &Height};
    for (int i = 0; i < 4; ++i) {
        std::string number = words[size_t(1 + i)];
        std::replace(number.begin(), number.end(), ',', '.');
        *fields[i] = TextToRealDef(number, 0);
    }
    NewX = words.size() >= 6 && words[5] != "-1" ? words[5] : "playerx";
    NewY = words.size() >= 7 && words[6] != "-1" ? words[6] : "playery";
    return true;
}

std::string TEditorLink::FormatLine() const {
    // The reader trims control bytes off the line's two ends, so none may stand at a word's end either:
    // the level would not read back as it was written.
    std::string newX = NewX, newY = NewY;
    RemoveBlanks(newX);
    RemoveBlanks(newY);
    newX = Trim(newX);
    newY = Trim(newY);
    std::string rest = ' ' + RealText(X) + ' ' + RealText(Y) + ' ' + RealText(Width) + ' ' + RealText(Height) + ' ' +
                       (newX.empty() ? "playerx" : newX) + ' ' + (newY.empty() ? "playery" : newY);
    // A landing place typed with a decimal comma is stored with a point; the target keeps its name.
    std::replace(rest.begin(), rest.end(), ',', '.');
    return Trim(LevelName) + rest;
}

TLevelReadResult TEditorLevel::Load(std::string_view data) {
    TStoredLevelEntries stored;
    const bool text = IsTextLevel(data);
    TLevelReadResult result;
    if (text) {
        result = ReadStoredTextLevel(data, Board, stored);
    } else if (IsBinaryLevelMagic(data.substr(0, 8))) {
        ReadStoredBinaryLevel(data, Board, stored);
    } else {
        return {false, "it is not a level file"};
    }
    for (const std::vector<std::string>& fields : stored.LinkFields) {
        TEditorLink link;
        if (link.ParseFields(fields)) Links.push_back(std::move(link));
    }
    Baddies = std::move(stored.Baddies);
    for (const TNPCRecord& n : stored.NPCs) {
        TEditorNPC npc{n.X, n.Y, n.Image, n.Script};
        if (!text) {
            npc.X = std::clamp(npc.X, 0.0, 63.0);
            npc.Y = std::clamp(npc.Y, 0.0, 63.0);
        }
        NPCs.push_back(std::move(npc));
    }
    Chests = std::move(stored.Chests);
    Signs = std::move(stored.Signs);
    if (!text)
        for (TEditorSign& sign : Signs) sign.Text = DecodeSignText(sign.Text);
    return result;
}

void TEditorLevel::SaveBinary(std::string& out, TLevelWriteReport& report) const {
    out += BinaryLevelMagic;
    EncodeBoard(out, Board);
    for (const TEditorLink& link : Links) out += link.FormatLine() + '\n';
    out += "#\n";
    WriteBaddySection(Baddies, out, report);

    // Position bytes hold the whole part of a position, truncated toward zero, within the 0..63 that the
    // generator reads back.
    std::vector<TNPCRecord> records;
    for (size_t i = 0; i < NPCs.size(); ++i) {
        const TEditorNPC& npc = NPCs[i];
        const double x = std::clamp(std::trunc(npc.X), 0.0, 63.0), y = std::clamp(std::trunc(npc.Y), 0.0, 63.0);
        if (x != npc.X || y != npc.Y)
            report.Changes.push_back(Ordinal("NPC", i) + "position (" + RealText(npc.X) + ", " + RealText(npc.Y) +
                                     ") written as (" + RealText(x) + ", " + RealText(y) + ").");
        records.push_back({x, y, npc.Image, npc.Script});
    }
    WriteNPCSection(records, out, report);
    WriteChestSection(Chests, out, report);

    for (size_t i = 0; i < Signs.size(); ++i) {
        const TEditorSign& sign = Signs[i];
        const std::string what = Ordinal("Sign", i);
        // Within what the game reads back (0..62), which also keeps each byte clear of a line feed.
        const int x = std::clamp(sign.X, 0, 62), y = std::clamp(sign.Y, 0, 62);
        if (x != sign.X || y != sign.Y)
            report.Changes.push_back(what + "position (" + IntToText(sign.X) + ", " + IntToText(sign.Y) +
                                     ") written as (" + IntToText(x) + ", " + IntToText(y) + ").");
        const std::string code = EncodeSignText(sign.Text);
        if (DecodeSignText(code) != TrimLineEnd(sign.Text))
            report.Changes.push_back(what + "text written as " + Quoted(DecodeSignText(code)) +
                                     " (characters the sign font lacks, and \"#\" before no escape letter, are left out).");
        out += GlyphByte(x);
        out += GlyphByte(y);
        out += code;
        out += '\n';
    }
}

}  // namespace LevelGen
