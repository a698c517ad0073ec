// Name=Value text files as bytes: the game client's "orlumconfig.txt", the administration client's
// "controlconfig.txt" and the language files. One entry per line; the name is everything before the
// line's first "=". Names are compared without regard to ASCII case, and of several lines with the
// same name the first counts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A larger file is not a settings or language file of ours; it counts as missing.
inline constexpr size_t MaxConfigFileSize = 1 << 20;

class TConfigFile {
public:
    // Replaces the entries with those of the bytes: lines end at LF, a CR before the LF is dropped,
    // and a line without "=" is no entry.
    void Parse(std::string_view bytes);
    // Parses the file. False, with no entries, when it is missing, unreadable or over MaxConfigFileSize.
    bool Load(const std::string& path);
    void Clear();

    // The value of the first entry of that name; "" when there is none.
    std::string Value(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // The entries in file order, as (name, value).
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return FEntries; }

private:
    std::vector<std::pair<std::string, std::string>> FEntries;
    std::unordered_map<std::string, size_t> FFirst;  // lower-cased name -> its first entry
};

// Writes the lines, each followed by LF, replacing the file whole (WriteFileReplacing). False when
// anything fails; the old file then stays as it was.
bool WriteConfigFile(const std::string& path, const std::vector<std::string>& lines);

// Booleans of the settings files: written "true" or "false"; true only for "true" in any letter case.
std::string BoolToText(bool value);
bool TextIsTrue(std::string_view text);
