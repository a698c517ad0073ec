/*
 * Reads settings text into an ordered list of entries with an index by lower-cased name, and
 * writes such text back from finished lines. Load collects the bytes and hands them to Parse;
 * lookups go through FFirst into FEntries, so the two are always cleared and filled together.
 */
#include "UConfigFile.h"

#include "UFileWrite.h"
#include "UText.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

void TConfigFile::Clear() {
    FEntries.clear();
    FFirst.clear();
}

void TConfigFile::Parse(std::string_view bytes) {
    Clear();
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Later equals signs belong to the value: "a=b=c" is a with the value "b=c". Blanks around
        // name and value are kept.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(line.substr(0, eq));
        // emplace leaves an existing name alone, which makes the first line win. The size is taken
        // before the entry is appended, so it is that entry's index.
        FFirst.emplace(LowerCase(name), FEntries.size());
        FEntries.emplace_back(std::move(name), std::string(line.substr(eq + 1)));
    }
}

bool TConfigFile::Load(const std::string& path) {
    Clear();
    std::error_code ec;
    // Directories and pipes are turned away here, before open, which could block on a pipe.
    if (!fs::is_regular_file(path, ec)) return false;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > MaxConfigFileSize) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string bytes;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        // The file may have grown since its size was taken.
        if (bytes.size() > MaxConfigFileSize) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) return false;
    Parse(bytes);
    return true;
}

std::string TConfigFile::Value(std::string_view name) const {
    auto it = FFirst.find(LowerCase(name));
    return it == FFirst.end() ? std::string() : FEntries[it->second].second;
}

// Tells a missing name from one with an empty value, which Value cannot.
bool TConfigFile::Contains(std::string_view name) const { return FFirst.count(LowerCase(name)) != 0; }

bool WriteConfigFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    // The result of WriteFileReplacing tests true on failure, hence the negation.
    return !WriteFileReplacing(path, bytes);
}

std::string BoolToText(bool value) { return value ? "true" : "false"; }

bool TextIsTrue(std::string_view text) { return SameText(text, "true"); }
