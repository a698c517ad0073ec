#include "UAdminHistory.h"

#include "UCommaList.h"
#include "USettingsStore.h"
#include "UText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace admin {

namespace {

// The lines of the bytes; a CR before each LF is dropped.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// The folder and any missing parents, each made private; false when it is not a folder in the end.
bool MakePrivateFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadFileTail(const std::string& path, size_t limit, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        const off_t size = st.st_size;
        const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
        out.assign(static_cast<size_t>(size - start), '\0');
        size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, start + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    return ok;
}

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

std::string HistoryTime(int64_t unixMs) {
    const time_t seconds = static_cast<time_t>(unixMs / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string HistoryBlock(std::string_view sender, std::string_view text, int64_t unixMs) {
    std::string block = std::string(sender) + " (" + HistoryTime(unixMs) + "):\r\n\r\n";
    for (const std::string& line : SplitCommaText(std::string(text))) block += (line == "---" ? "----" : line) + "\r\n";
    block += "\r\n---\r\n";
    return block;
}

std::vector<THistoryEntry> ParseHistory(std::string_view bytes) {
    const bool cut = bytes.size() > MaxHistoryRead;
    if (cut) bytes = bytes.substr(bytes.size() - MaxHistoryRead);
    std::vector<std::string_view> lines = Lines(bytes);
    size_t b = 0;
    if (cut) {
        // The part starts inside some block: read from the first block end on.
        while (b < lines.size() && lines[b] != "---") ++b;
        b = std::min(b + 1, lines.size());
    }
    std::vector<THistoryEntry> entries;
    while (lines.size() - b >= 5) {
        size_t i = b;
        while (i < lines.size() && lines[i] != "---") ++i;
        if (i == lines.size()) break;
        if (i >= b + 4) {
            std::vector<std::string> message(lines.begin() + b + 2, lines.begin() + i - 1);
            entries.push_back({std::string(lines[b]), JoinCommaText(message)});
        }
        b = i + 1;
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::string TAdminHistory::DefaultFolder() {
    const std::string ini = TSettingsStore::FilePath();
    return ini.substr(0, ini.rfind('/') + 1) + "Varnok/";
}

std::string TAdminHistory::FileOf(std::string_view account) const {
    if (FFolder.empty() || account.empty() || account.size() > MaxHistoryAccount) return {};
    std::string name(account);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) return {};
        if (c == ' ') c = '_';
    }
    return FFolder + "pms/messages_" + FromGameText(name).toUtf8().toStdString() + ".txt";
}

void TAdminHistory::Append(std::string_view account, std::string_view sender, std::string_view text,
                           int64_t unixMs) const {
    const std::string path = FileOf(account);
    if (path.empty() || Trim(text).empty()) return;
    if (!MakePrivateFolder(FFolder) || !MakePrivateFolder(FFolder + "pms")) return;
    const std::string block = HistoryBlock(sender, text, unixMs);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

std::vector<THistoryEntry> TAdminHistory::Read(std::string_view account) const {
    const std::string path = FileOf(account);
    std::string bytes;
    // One byte more than is read, so the parser sees that the file was longer.
    if (path.empty() || !ReadFileTail(path, MaxHistoryRead + 1, bytes)) return {};
    return ParseHistory(bytes);
}

std::vector<THistoryLine> HistoryLines(const std::vector<THistoryEntry>& entries, std::string_view adminAccount,
                                       std::string_view nickname) {
    std::vector<THistoryLine> lines;
    for (const THistoryEntry& e : entries) {
        THistoryLine header{true, THistoryColor::Red, "unknown:"};
        const std::string_view h = e.Header;
        if (h.starts_with("You:") || h.starts_with("You ")) {
            header.Color = THistoryColor::Purple;
            header.Text = std::string(adminAccount) + std::string(h.substr(3));
        } else if (h.starts_with("Opposite:") || h.starts_with("Opposite ")) {
            header.Text = std::string(nickname) + std::string(h.substr(8));
        }
        lines.push_back(std::move(header));
        for (std::string& line : SplitCommaText(e.Message)) lines.push_back({false, THistoryColor::Black, std::move(line)});
    }
    return lines;
}

std::string HistoryRtf(const std::vector<THistoryLine>& lines) {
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
    for (const THistoryLine& line : lines)
        text += (line.Header ? "" : "\t") + FromGameText(line.Text).toUtf8().toStdString() + "\n";
    return text;
}

}  // namespace admin
