// Message histories as both programs keep them: one file per other account, a run of blocks of a
// header line (sender and time), an empty line, the message lines, an empty line and "---". The game
// client and Varnok keep their files apart; the block layout, the reader and the way headers are shown
// are the same.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TMessageLogEntry {
    std::string Header;   // "You (2024-05-01 12:00:00):"
    std::string Message;  // its lines as a comma list
};

// Only the newest part of a larger history file is read.
inline constexpr size_t MaxMessageLogRead = 1 << 20;

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string MessageLogTime(int64_t unixMs);
// The bytes one message adds: a line that is exactly "---" is written as "----" so the block holds.
std::string MessageLogBlock(std::string_view sender, const std::vector<std::string>& lines, int64_t unixMs);
// The blocks of a file's bytes, newest first. Only the last `limit` bytes count; when the bytes were
// longer, reading starts after the first "---" line of that part. A last block without its "---" is
// read when `unendedLastBlock` is set (its last line is taken as the empty line before the separator),
// else dropped.
std::vector<TMessageLogEntry> ParseMessageLog(std::string_view bytes, bool unendedLastBlock,
                                              size_t limit = MaxMessageLogRead);

// How a history is shown: headers in bold colour, message lines after a tab. Headers from "You" name
// `youName` (purple), those from "Opposite" `oppositeName` (red); any other header is a red "unknown:".
enum class THistoryColor { Black, Purple, Red };
struct THistoryLine {
    bool Header = false;
    THistoryColor Color = THistoryColor::Black;
    std::string Text;  // game text (Windows-1252)
};
std::vector<THistoryLine> MessageLogLines(const std::vector<TMessageLogEntry>& entries, std::string_view youName,
                                          std::string_view oppositeName);

// The folder and any missing parents, each made private (0700); false when it is not a folder in the end.
bool MakePrivateFolder(const std::string& folder);
// At most the last `limit` bytes of a regular file (a symbolic link is not followed); false when it
// cannot be read.
bool ReadFileTail(const std::string& path, size_t limit, std::string& out);
// The history files of one folder ("messages_" ... ".txt") together stay within the limit: the files
// written to longest ago are deleted first; `keep` (the file just written) never is.
inline constexpr uint64_t MaxMessageLogFolderBytes = 32ull << 20;
void KeepMessageLogsWithin(const std::string& folder, const std::string& keep,
                           uint64_t limit = MaxMessageLogFolderBytes);
// Appends the bytes with one write (the file is made 0600 when missing; a symbolic link is refused).
bool AppendToFile(const std::string& path, std::string_view bytes);
