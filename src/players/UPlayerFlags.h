// The player's flags for the whole run of the client: opened chests, script flags and the scripts'
// string variables (lines name=value), in the order they were set. Lines compare without regard to
// letter case; an index of the folded lines and names keeps a flag test from reading the whole list.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TFlagList {
public:
    bool Has(std::string_view line) const;
    // The first line equal to the text (letter case ignored), or -1.
    int IndexOf(std::string_view line) const;
    // The first line of the form name=value whose name equals (letter case ignored), or -1.
    int IndexOfName(std::string_view name) const;
    void Add(std::string line);
    void Delete(int index);
    void Replace(int index, std::string line);
    void Clear();
    const std::vector<std::string>& Lines() const { return FLines; }
    int Count() const { return static_cast<int>(FLines.size()); }
    // The bytes of all lines together.
    size_t Bytes() const { return FBytes; }

    // The name of a line: the text before its first "="; false for a line without one.
    static bool LineName(std::string_view line, std::string_view& name);

private:
    void Tally(const std::string& line, int delta);

    std::vector<std::string> FLines;
    std::unordered_map<std::string, int> FLineCount;  // folded line -> number of such lines
    std::unordered_map<std::string, int> FNameCount;  // folded name -> number of name=value lines
    size_t FBytes = 0;
};

// The one flag list of the client.
extern TFlagList PlayerFlags;
