// Varnok's message history: one file per player account, "pms/messages_<account>.txt" in Varnok's own
// per-user folder, kept apart from the game client's histories (same names, another layout). A file is
// a run of blocks: a header line (sender and time), an empty line, the message lines, an empty line and
// "---". The history window shows the blocks newest first; it can be saved as RTF or plain text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "UMessageLog.h"

namespace admin {

using THistoryEntry = TMessageLogEntry;
using ::THistoryColor;
using ::THistoryLine;

inline constexpr size_t MaxHistoryRead = MaxMessageLogRead;
inline constexpr size_t MaxHistoryAccount = 200;

inline std::string HistoryTime(int64_t unixMs) { return MessageLogTime(unixMs); }
// The bytes one message (a comma list of lines) adds to a file.
std::string HistoryBlock(std::string_view sender, std::string_view text, int64_t unixMs);
// The entries of a file's bytes, newest first; a last block without its "---" is not read.
std::vector<THistoryEntry> ParseHistory(std::string_view bytes);

class TAdminHistory {
public:
    // `folder` ends with "/"; an empty folder keeps no history.
    explicit TAdminHistory(std::string folder) : FFolder(std::move(folder)) {}
    // $XDG_CONFIG_HOME/Orlum/Varnok/ (made 0700 when written to).
    static std::string DefaultFolder();

    // The file of an account; "" when the account has none (empty, over 200 bytes, or holding "/", "\"
    // or control bytes). Blanks become "_", and the name is UTF-8 of the account's bytes.
    std::string FileOf(std::string_view account) const;
    // Adds a block; nothing for a text that is empty after trimming. Errors are ignored.
    void Append(std::string_view account, std::string_view sender, std::string_view text, int64_t unixMs) const;
    std::vector<THistoryEntry> Read(std::string_view account) const;

private:
    std::string FFolder;
};

// Headers from "You" name the administrator's account, those from "Opposite" the player's nickname.
inline std::vector<THistoryLine> HistoryLines(const std::vector<THistoryEntry>& entries,
                                              std::string_view adminAccount, std::string_view nickname) {
    return MessageLogLines(entries, adminAccount, nickname);
}
// The lines as an RTF document (code page 1252) and as UTF-8 plain text.
std::string HistoryRtf(const std::vector<THistoryLine>& lines);
std::string HistoryPlainText(const std::vector<THistoryLine>& lines);

}  // namespace admin
