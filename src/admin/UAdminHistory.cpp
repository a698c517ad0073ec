/*
 * Stores messages in one file per account and turns them into text for export. Append and Read
 * both get their path from FileOf, and an empty path makes them do nothing. The export functions
 * work on lines already prepared for display and touch no file.
 */
#include "UAdminHistory.h"

#include "UCommaList.h"
#include "USettingsStore.h"
#include "UText.h"

namespace admin {

namespace {

// Escapes what RTF would take as markup, and writes control and high bytes in hex: byte 0xE9
// becomes \'e9. The unsigned copy matters, since a negative char would index outside the digits.
std::string RtfEscaped(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += ch;
        } else if (c >= 128 || c < 32) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

std::string HistoryBlock(std::string_view sender, std::string_view text, int64_t unixMs) {
    return MessageLogBlock(sender, SplitCommaText(std::string(text)), unixMs);
}

std::vector<THistoryEntry> ParseHistory(std::string_view bytes) { return ParseMessageLog(bytes, false); }

std::string TAdminHistory::DefaultFolder() {
    const std::string ini = TSettingsStore::FilePath();
    // Keeps the settings path up to its last slash: "/a/b.ini" gives "/a/Varnok/". Without a
    // slash, npos + 1 wraps to 0 and the result is just "Varnok/".
    return ini.substr(0, ini.rfind('/') + 1) + "Varnok/";
}

std::string TAdminHistory::FileOf(std::string_view account) const {
    // The limit counts the account's own bytes, before the conversion to UTF-8 that can lengthen
    // the name.
    if (FFolder.empty() || account.empty() || account.size() > MaxHistoryAccount) return {};
    std::string name(account);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The account becomes part of a path, so a separator in it could lead out of the folder.
        if (c == '/' || c == '\\' || u < 32 || u == 127) return {};
        if (c == ' ') c = '_';
    }
    return FFolder + "pms/messages_" + FromGameText(name).toUtf8().toStdString() + ".txt";
}

void TAdminHistory::Append(std::string_view account, std::string_view sender, std::string_view text,
                           int64_t unixMs) const {
    const std::string path = FileOf(account);
    if (path.empty() || Trim(text).empty()) return;
    // The outer folder comes first because "pms" lies inside it. If either can't be made, the
    // message is not stored.
    if (!MakePrivateFolder(FFolder) || !MakePrivateFolder(FFolder + "pms")) return;
    (void)AppendToFile(path, HistoryBlock(sender, text, unixMs));
    // The histories of every account together stay within their bound, the ones written to longest ago going first.
    KeepMessageLogsWithin(FFolder + "pms/", path);
}

std::vector<THistoryEntry> TAdminHistory::Read(std::string_view account) const {
    const std::string path = FileOf(account);
    std::string bytes;
    // One byte more than is read, so the parser sees that the file was longer.
    if (path.empty() || !ReadFileTail(path, MaxHistoryRead + 1, bytes)) return {};
    return ParseHistory(bytes);
}

std::string HistoryRtf(const std::vector<THistoryLine>& lines) {
    // The colour table starts with an empty entry for the default colour, so purple is \cf1, red
    // is \cf2, and \cf0 ends a header's colour.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Sans;}}\r\n"
        "{\\colortbl ;\\red128\\green0\\blue128;\\red255\\green0\\blue0;}\r\n"
        "\\pard\\tx600\\f0\\fs22\r\n";
    for (const THistoryLine& line : lines) {
        if (line.Header)
            rtf += std::string("\\cf") + (line.Color == THistoryColor::Purple ? "1" : "2") + "\\b " +
                   RtfEscaped(line.Text) + "\\b0\\cf0\\par\r\n";
        else
            rtf += "\\tab " + RtfEscaped(line.Text) + "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

std::string HistoryPlainText(const std::vector<THistoryLine>& lines) {
    std::string text;
    // Headers start at the margin and message lines after a tab, matching the RTF layout without
    // its colours.
    for (const THistoryLine& line : lines)
        text += (line.Header ? "" : "\t") + FromGameText(line.Text).toUtf8().toStdString() + "\n";
    return text;
}

}  // namespace admin
