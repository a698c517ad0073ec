// The player's flags for the whole run of the client: opened chests, script flags, the server's flags
// and the scripts' string variables (lines name=value), in the order they were set. Lines compare
// without regard to letter case; an index of the folded lines and names keeps a flag test from reading
// the whole list. The index views the stored lines, so a line is kept once however long it is.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every way a flag is set (a script, the server, the flag editor, a chest) shares one bound: the lines
// together cost at most MaxFlagBytes, each counted as its text and FlagLineCost for keeping it, so that
// neither a few huge lines nor very many tiny ones fill the memory. A line past the bound is refused.
inline constexpr size_t MaxFlagBytes = size_t(8) << 20;
inline constexpr size_t FlagLineCost = 64;

class TFlagList {
public:
    TFlagList() = default;
    TFlagList(const TFlagList&) = delete;
    TFlagList& operator=(const TFlagList&) = delete;

    bool Has(std::string_view line) const;
    // The first line equal to the text (letter case ignored), or -1.
    int IndexOf(std::string_view line) const;
    // The first line of the form name=value whose name equals (letter case ignored), or -1.
    int IndexOfName(std::string_view name) const;
    // Whether a line of that length may be added (or replace one of `replaced` bytes) within the bound.
    bool HasRoom(size_t length, size_t replaced = 0, bool replacing = false) const;
    // Adds the line; false (and nothing added) past the bound.
    bool Add(std::string line);
    void Delete(int index);
    // Replaces the line at the index; false (and the old line kept) past the bound.
    bool Replace(int index, std::string line);
    void Clear();
    // A copy of the lines in order.
    std::vector<std::string> Lines() const;
    // The line at the index (an empty text outside the list).
    const std::string& Line(int index) const;
    int Count() const { return static_cast<int>(FLines.size()); }
    // What the lines cost together, as counted against MaxFlagBytes.
    size_t Bytes() const { return FBytes; }

    // The name of a line: the text before its first "="; false for a line without one.
    static bool LineName(std::string_view line, std::string_view& name);

private:
    struct TFoldHash {
        size_t operator()(std::string_view text) const;
    };
    struct TFoldEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    // Folded text (a view into one of the stored lines holding it) -> number of such lines.
    using TFoldCount = std::unordered_map<std::string_view, int, TFoldHash, TFoldEqual>;
    static size_t Cost(size_t length) { return length + FlagLineCost; }
    void Count(TFoldCount& map, std::string_view key, const std::string& owner, int delta, bool names);
    void Tally(const std::string& line, int delta);

    // Each line lives in its own allocation, so the index's views stay valid as the list changes.
    std::vector<std::unique_ptr<const std::string>> FLines;
    TFoldCount FLineCount;
    TFoldCount FNameCount;
    size_t FBytes = 0;
};

// The one flag list of the client.
extern TFlagList PlayerFlags;
