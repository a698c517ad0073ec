/*
 * Formats, stores, prunes and reads back message histories, each step a free function that passes
 * plain strings and keeps no state between calls. On the way out, MessageLogBlock makes text in
 * the layout that AppendToFile can add to a file, and KeepMessageLogsWithin trims the folder by
 * file age. On the way back, ReadFileTail yields the end of a file, ParseMessageLog cuts it into
 * entries and MessageLogLines turns those into coloured lines. Writer and parser must agree on the
 * "---" line, which is the sole mark between blocks.
 */
#include "UMessageLog.h"

#include "UCommaList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lines of the bytes; a CR before each LF is dropped.
std::vector<std::string_view> Lines(std::string_view bytes) {
    // The views point into the caller's bytes, so they hold only as long as that buffer does.
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // After a last line without LF, pos ends up one past the size, which also stops the loop.
        // A final LF adds no empty line: "a\n" gives one line.
        pos = end + 1;
    }
    return lines;
}

}  // namespace

std::string MessageLogTime(int64_t unixMs) {
    const time_t seconds = static_cast<time_t>(unixMs / 1000);
    // localtime_r fills this local struct, where localtime would use a buffer shared between
    // threads.
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string MessageLogBlock(std::string_view sender, const std::vector<std::string>& lines, int64_t unixMs) {
    std::string block = std::string(sender) + " (" + MessageLogTime(unixMs) + "):\r\n\r\n";
    // Unchanged, such a line would end the block early in ParseMessageLog. Reading does not turn
    // "----" back.
    for (const std::string& line : lines) block += (line == "---" ? "----" : line) + "\r\n";
    block += "\r\n---\r\n";
    return block;
}

std::vector<TMessageLogEntry> ParseMessageLog(std::string_view bytes, bool unendedLastBlock, size_t limit) {
    const bool cut = bytes.size() > limit;
    if (cut) bytes = bytes.substr(bytes.size() - limit);
    const std::vector<std::string_view> lines = Lines(bytes);
    size_t b = 0;
    // When nothing was cut, the first line is already a header, so skipping would lose a whole
    // block.
    if (cut) {
        // The part starts inside some block: read from the first block end on.
        while (b < lines.size() && lines[b] != "---") ++b;
        b = std::min(b + 1, lines.size());
    }
    std::vector<TMessageLogEntry> entries;
    // A block with one message line has five: header, empty, text, empty, "---". b stays at or
    // below the line count, so the unsigned subtraction cannot wrap.
    while (lines.size() - b >= 5) {
        size_t i = b;
        while (i < lines.size() && lines[i] != "---") ++i;
        if (i == lines.size() && !unendedLastBlock) break;
        if (i >= b + 4) {
            std::vector<std::string> message(lines.begin() + static_cast<ptrdiff_t>(b + 2),
                                             lines.begin() + static_cast<ptrdiff_t>(i - 1));
            entries.push_back({std::string(lines[b]), JoinCommaText(message)});
        }
        b = std::min(i + 1, lines.size());
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<THistoryLine> MessageLogLines(const std::vector<TMessageLogEntry>& entries, std::string_view youName,
                                          std::string_view oppositeName) {
    std::vector<THistoryLine> lines;
    for (const TMessageLogEntry& e : entries) {
        THistoryLine header{true, THistoryColor::Red, "unknown:"};
        const std::string_view h = e.Header;
        // The colon or blank is part of the test, so a sender whose name merely begins with "You"
        // stays unknown. For youName "Hero", "You (2024-05-01 12:00:00):" becomes "Hero
        // (2024-05-01 12:00:00):".
        if (h.starts_with("You:") || h.starts_with("You ")) {
            header.Color = THistoryColor::Purple;
            header.Text = std::string(youName) + std::string(h.substr(3));
        } else if (h.starts_with("Opposite:") || h.starts_with("Opposite ")) {
            header.Text = std::string(oppositeName) + std::string(h.substr(8));
        }
        lines.push_back(std::move(header));
        for (std::string& line : SplitCommaText(e.Message)) lines.push_back({false, THistoryColor::Black, std::move(line)});
    }
    return lines;
}

bool MakePrivateFolder(const std::string& folder) {
    // The search starts at 1 so that a leading "/" makes no empty name. Failures here are ignored,
    // since parents usually exist; the last mkdir decides.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // EEXIST also comes for a plain file, hence the check. lstat looks at a link itself, so a link
    // to a folder gives false.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadFileTail(const std::string& path, size_t limit, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // Asking the open descriptor ensures that the file checked is the file read. On false, out
    // keeps its old content.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        const off_t size = st.st_size;
        const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
        out.assign(static_cast<size_t>(size - start), '\0');
        size_t got = 0;
        // pread may return less than asked, so it is repeated from the new offset. If the file
        // shrank meanwhile, the resize below removes the unfilled zeros.
        while (got < out.size()) {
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

bool AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    // A short write continues with the remainder. After a failure the bytes already written stay
    // in the file, though the result is false.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == bytes.size();
}

void KeepMessageLogsWithin(const std::string& folder, const std::string& keep, uint64_t limit) {
    struct TLog {
        std::string Path;
        uint64_t Size;
        int64_t Written;
    };
    std::vector<TLog> logs;
    uint64_t total = 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (!name.starts_with("messages_") || !name.ends_with(".txt")) continue;
        const std::string path = base + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Nanoseconds keep files written within the same second in order.
        logs.push_back({path, static_cast<uint64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        total += static_cast<uint64_t>(st.st_size);
    }
    ::closedir(dir);
    if (total <= limit) return;
    std::sort(logs.begin(), logs.end(), [](const TLog& a, const TLog& b) { return a.Written < b.Written; });
    for (const TLog& log : logs) {
        if (total <= limit) break;
        // Compared as text, so keep must be spelled as folder, "/" and file name, just as path is
        // built above.
        if (log.Path == keep) continue;
        // A file that cannot be deleted still counts, so the next oldest goes as well.
        if (::unlink(log.Path.c_str()) == 0) total -= log.Size;
    }
}
