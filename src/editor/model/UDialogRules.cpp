/*
 * Converts level objects to field texts and typed texts back to object values, and maps compiler
 * error positions to the script box. Numbers are parsed into local variables before an object is
 * touched, so a failed read leaves the value it was meant for unchanged. The error mapping works
 * on its own copy of the script, from which it removes one comment, separator or brace after
 * another while adding up their widths.
 */
#include "UDialogRules.h"

#include <algorithm>
#include <cmath>

#include "UComputer.h"
#include "ULevelFiles.h"
#include "UHelpers.h"
#include "UText.h"

// On failure value keeps what it had, because the text is read into a local first.
bool FieldToReal(std::string_view text, double& value) {
    double v = 0;
    if (!TextToReal(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// ---- links ----

TLinkFields LinkToFields(const TEditorLink& link) {
    return {link.LevelName, RealToText(link.X), RealToText(link.Y), RealToText(link.Width),
            RealToText(link.Height), link.NewX, link.NewY};
}

// The returns for bad input stand before the first write to link, which is what keeps a refused
// apply from changing half of it. NewX and NewY are stored as text without a number check.
bool ApplyLinkFields(const TLinkFields& fields, TEditorLink& link) {
    double x = 0, y = 0, w = 0, h = 0;
    if (!FieldToReal(fields.X, x) || !FieldToReal(fields.Y, y) || !FieldToReal(fields.Width, w) ||
        !FieldToReal(fields.Height, h))
        return false;
    // A name of blanks would be stored empty, and the writer drops a link without a level.
    const std::string level = Trim(fields.Level);
    if (level.empty()) return false;
    // Values outside the range are moved to its edge rather than refused: an X of 70 becomes 63
    // and a width of 0 becomes 1.
    link.X = std::clamp(RoundCoord(x), 0, BoardSize - 1);
    link.Y = std::clamp(RoundCoord(y), 0, BoardSize - 1);
    link.Width = std::clamp(RoundCoord(w), 1, BoardSize);
    link.Height = std::clamp(RoundCoord(h), 1, BoardSize);
    link.NewX = fields.NewX;
    link.NewY = fields.NewY;
    link.LevelName = level;
    return true;
}

std::vector<std::string> LinkRowTexts(const TEditorLink& link) {
    return {link.LevelName,          RealToText(link.X),      RealToText(link.Y), RealToText(link.Width),
            RealToText(link.Height), link.NewX, link.NewY};
}

// ---- signs ----

std::string SignRowText(int index, const TEditorSign& sign) {
    return "Sign" + IntToText(index) + " at (" + IntToText(sign.X) + ", " + IntToText(sign.Y) + ")";
}

// With a previous value of 12, "abc" gives 12 and "70" gives 63. The previous value passes through
// the clamp too.
int SignCoordinate(std::string_view text, int previous, bool emptyIsZero) {
    int v = previous;
    if (emptyIsZero && Trim(text).empty())
        v = 0;
    else if (!TextToInt(text, v))
        v = previous;
    return std::clamp(v, 0, BoardSize - 1);
}

// ---- chests ----

int ChestItemShown(TEditorChest& chest) {
    // Writes to the chest although the call looks like a read, so that a later store keeps the
    // item the dialog showed.
    if (chest.Item < 0 || chest.Item >= ItemCount) chest.Item = 0;
    return chest.Item;
}

std::string ApplyChestFields(TEditorChest& chest, int item, std::string_view signText) {
    // Stored before the sign text is read, so the item goes in even when the function returns a
    // message.
    chest.Item = std::clamp(item, 0, ItemCount - 1);
    int sign = 0;
    if (!TextToInt(signText, sign)) return "'" + std::string(signText) + "' is not a valid integer value.";
    chest.SignIndex = sign;
    return {};
}

// ---- baddies ----

bool BaddyVersesEnabled(int type) { return type < 4 || type > 6; }

void ApplyBaddyFields(TEditorBaddy& baddy, int type, std::string verse1, std::string verse2, std::string verse3) {
    baddy.Type = std::clamp(type, 0, BaddyTypeCount - 1);
    baddy.Verse1 = std::move(verse1);
    baddy.Verse2 = std::move(verse2);
    baddy.Verse3 = std::move(verse3);
}

// ---- flags ----

std::string FlagsToText(const std::vector<std::string>& flags) {
    std::string out;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (i) out += '\n';
        out += flags[i];
    }
    return out;
}

// "a\n\nb" gives three flags with an empty one in the middle; "a\n" gives one, and an empty text
// gives none.
std::vector<std::string> TextToFlags(std::string_view text) {
    std::vector<std::string> flags;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        flags.push_back(Trim(line));
        // Without a final line break this goes one past the end of the text, which also ends the
        // loop.
        start = end + 1;
    }
    return flags;
}

// ---- script box ----

int MapErrorPosition(std::string_view stored, int position, int lineBreakWidth) {
    std::string w(stored);
    long long p = position, add = 0;
    // 1-based positions, 0 for none, as the steps below count them.
    auto find = [&w](std::string_view what, size_t from = 0) -> size_t {
        const size_t at = w.find(what, from);
        return at == std::string::npos ? 0 : at + 1;
    };
    // Zero means not found, so a missing b counts as lying after a.
    auto before = [](size_t a, size_t b) { return b == 0 || a < b; };
    const std::string separator(1, ScriptLineSeparator);
    for (;;) {
        const size_t sep = find(separator), block = find("/*"), close = find("}"), line = find("//");
        if (sep && before(sep, block) && before(sep, close) && before(sep, line)) {
            if (p < static_cast<long long>(sep)) break;
            w.erase(sep - 1, 1);
            add += lineBreakWidth;
        } else if (block && before(block, close) && before(block, line)) {
            if (p < static_cast<long long>(block)) break;
            const size_t end = find("*/", block - 1);
            if (end) {
                const size_t k = end + 2 - block;
                // A line break inside the comment is as wide in the box as any other.
                const long long breaks = std::count(w.begin() + long(block - 1), w.begin() + long(block - 1 + k), ScriptLineSeparator);
                w.erase(block - 1, k);
                // k already counts a separator as one character, so just the extra width of the
                // breaks is added.
                add += static_cast<long long>(k) + breaks * (lineBreakWidth - 1);
            } else {
                // In a comment without an end, the opening marker alone is skipped and the text
                // after it is treated as code.
                w.erase(block - 1, 2);
                add += 2;
            }
        } else if ((line && before(line, close)) || !close) {
            // Also reached when no marker is left, and then ends the loop.
            if (!line || p < static_cast<long long>(line)) break;
            const size_t next = w.find(ScriptLineSeparator, line - 1);
            if (next == std::string::npos) {
                w.erase(line - 1);
            } else {
                add += static_cast<long long>(next - (line - 1));
                // The separator after the comment stays in w, and the next pass counts it as a
                // line break.
                w.erase(line - 1, next - (line - 1));
            }
        } else {
            if (p - 2 < static_cast<long long>(close)) break;
            w.erase(close - 1, 1);
            add += 1;
            // The compiled form has "};" where the box has "}", so p loses two and add gains one.
            // In "}b" the b is compiled position 3 and maps to 2.
            p -= 2;
        }
    }
    return static_cast<int>(std::clamp<long long>(p + add, 0, 1LL << 30));
}

void MapErrorRange(std::string_view stored, int position, int length, int lineBreakWidth, int& start, int& count) {
    const int first = MapErrorPosition(stored, position, lineBreakWidth);
    start = std::max(first - 1, 0);
    // Maps the last character, not the one after it: position 1 with length 2 in "ab§c" gives
    // start 0 and count 2.
    count = length > 0 ? std::max(MapErrorPosition(stored, position + length - 1, lineBreakWidth) - first + 1, 0) : 0;
}
