#include "UGameFiles.h"

#include "UFileWrite.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {
std::string gProgramFolder = "./";
std::string gLevelFolder = "./";

struct TIndexEntry {
    std::string Name;
    std::string Path;
};
// Index order for enumeration plus a lookup by name; list iterators stay valid across edits.
std::list<TIndexEntry> gEntries;
std::unordered_map<std::string, std::vector<std::list<TIndexEntry>::iterator>> gByName;
// Names taken out of the index for good: never found again, not even on the disk.
std::unordered_set<std::string> gWithdrawn;


std::string WithSlash(std::string folder) {
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// Entries of one folder sorted by name; no errors escape.
std::vector<fs::directory_entry> SortedEntries(const std::string& folder) {
    std::vector<fs::directory_entry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), fs::directory_options::skip_permission_denied,
                              ec);
    if (ec) return out;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        out.push_back(*it);
    }
    std::sort(out.begin(), out.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    return out;
}

// A real folder (a symbolic link to a folder is not one: no loops, no leaving the tree).
bool IsRealFolder(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_directory(ec) && !e.is_symlink(ec);
}

void IndexFolderTree(const std::string& folder, int depth) {
    if (depth > 64) return;
    for (const auto& e : SortedEntries(folder)) {
        const std::string name = e.path().filename().string();
        if (name == "." || name == "..") continue;
        std::error_code ec;
        if (IsRealFolder(e)) {
            IndexFolderTree(folder + name + "/", depth + 1);
        } else if (e.is_regular_file(ec)) {
            AddToFileIndex(BareFileName(name), folder + name);
        }
    }
}

std::string SearchTree(const std::string& folder, const std::string& lowerName, int depth) {
    if (depth > 64) return "";
    auto entries = SortedEntries(folder);
    std::error_code ec;
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (LowerCase(name) == lowerName && !IsRealFolder(e) && e.is_regular_file(ec)) return folder + name;
    }
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (name == "." || name == ".." || !IsRealFolder(e)) continue;
        std::string r = SearchTree(folder + name + "/", lowerName, depth + 1);
        if (!r.empty()) return r;
    }
    return "";
}
}  // namespace

std::string BareFileName(std::string_view name) {
    const size_t p = name.find_last_of("/\\");
    return LowerCase(p == std::string_view::npos ? name : name.substr(p + 1));
}

std::string BareNameWithoutGif(std::string_view name) {
    std::string b = BareFileName(name);
    const size_t p = b.find(".gif");
    if (p != std::string::npos) b.resize(p);
    return b;
}

int ImageNameNumber(std::string_view imageName, std::string_view prefix) {
    std::string bare = BareFileName(imageName);
    size_t dot = bare.rfind('.');
    if (dot != std::string::npos) bare = bare.substr(0, dot);
    std::string p = LowerCase(prefix);
    if (!StartsWith(bare, p) || bare.size() <= p.size()) return -1;
    std::string rest = bare.substr(p.size());
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    int n = 0;
    return TextToInt(rest, n) ? n : -1;
}

std::string BareNameWithoutExt(std::string_view name) {
    std::string b = BareFileName(name);
    const size_t p = b.find('.');
    if (p != std::string::npos) b.resize(p);
    return b;
}

const std::string& ProgramFolder() { return gProgramFolder; }
void SetProgramFolder(std::string folder) { gProgramFolder = WithSlash(std::move(folder)); }
const std::string& LevelFolder() { return gLevelFolder; }
void SetLevelFolder(std::string folder) { gLevelFolder = WithSlash(std::move(folder)); }

void IndexFolder(std::string folder) { IndexFolderTree(WithSlash(std::move(folder)), 0); }

void IndexGameFolder() { IndexFolder(ProgramFolder()); }

void ClearFileIndex() {
    gEntries.clear();
    gByName.clear();
    gWithdrawn.clear();
}

void AddToFileIndex(std::string_view bareName, std::string_view path, bool atFront) {
    std::string name(bareName);
    if (atFront) {
        // A file received again replaces its own entry instead of piling up copies.
        auto m = gByName.find(name);
        if (m != gByName.end())
            for (auto it = m->second.begin(); it != m->second.end();) {
                if ((*it)->Path == path) {
                    gEntries.erase(*it);
                    it = m->second.erase(it);
                } else {
                    ++it;
                }
            }
    }
    auto it = atFront ? gEntries.insert(gEntries.begin(), TIndexEntry{name, std::string(path)})
                      : gEntries.insert(gEntries.end(), TIndexEntry{name, std::string(path)});
    auto& named = gByName[name];
    if (atFront)
        named.insert(named.begin(), it);
    else
        named.push_back(it);
}

void RemoveFromFileIndex(std::string_view bareName) {
    gWithdrawn.insert(std::string(bareName));
    auto m = gByName.find(std::string(bareName));
    if (m == gByName.end()) return;
    for (auto it : m->second) gEntries.erase(it);
    gByName.erase(m);
}

std::vector<std::pair<std::string, std::string>> FileIndexEntries() {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(gEntries.size());
    for (const auto& e : gEntries) out.emplace_back(e.Name, e.Path);
    return out;
}

size_t FileIndexSize() { return gEntries.size(); }

std::string SearchFolderForFile(std::string folder, std::string_view name) {
    const std::string lower = LowerCase(name);
    if (lower.empty() || lower.find('/') != std::string::npos || lower.find('\\') != std::string::npos) return "";
    folder = WithSlash(std::move(folder));
    if (IsRegularFile(folder + std::string(name))) return folder + std::string(name);
    return SearchTree(folder, lower, 0);
}

std::string FindIndexedFile(std::string_view bareName) {
    auto m = gByName.find(std::string(bareName));
    while (m != gByName.end() && !m->second.empty()) {
        auto it = m->second.front();
        if (IsRegularFile(it->Path)) return it->Path;
        // The file vanished: drop the entry and try the next one of the same name.
        gEntries.erase(it);
        m->second.erase(m->second.begin());
    }
    if (m != gByName.end()) gByName.erase(m);
    return "";
}

std::string FindGameFile(std::string_view name) {
    const std::string bare = BareFileName(name);
    if (bare.empty() || bare == "." || bare == ".." || gWithdrawn.count(bare)) return "";
    if (std::string indexed = FindIndexedFile(bare); !indexed.empty()) return indexed;
    if (IsOnline()) return "";  // the caller asks the server instead
    // Offline the folder of the level opened in the editor may hold files the index does not, and so
    // may the program folder: its index is of the start, not of files added since. The process's
    // working folder is never looked at.
    std::string found = SearchFolderForFile(LevelFolder(), bare);
    if (found.empty() && LevelFolder() != ProgramFolder()) found = SearchFolderForFile(ProgramFolder(), bare);
    if (!found.empty()) AddToFileIndex(bare, found);
    return found;
}

bool GameFileExists(std::string_view name) { return !FindGameFile(BareFileName(name)).empty(); }

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

std::string ReadStreamLine(std::istream& stream) {
    std::string line;
    std::getline(stream, line, '\n');
    return line;
}

std::string ReadStreamLine(std::string_view data, size_t& pos) {
    if (pos >= data.size()) {
        pos = data.size();
        return "";
    }
    const size_t nl = data.find('\n', pos);
    std::string line(data.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    pos = nl == std::string_view::npos ? data.size() : nl + 1;
    return line;
}

std::string CacheFolderFor(std::string_view bare) {
    if (EndsWith(bare, ".wav")) return "sounds/";
    std::string sub;
    if (StartsWith(bare, "bomy") || StartsWith(bare, "b_"))
        sub = "bomys/";
    else if (EndsWith(bare, ".mova"))
        sub = "movas/";
    else if (bare.find("head") != std::string_view::npos)
        sub = "heads/";
    else if (bare.find("sword") != std::string_view::npos)
        sub = "swords/";
    else if (bare.find("shield") != std::string_view::npos)
        sub = "shields/";
    else
        sub = "webgifs/";
    return "levels/" + sub;
}

bool IsAcceptableReceivedName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
    if (name.find("..") != std::string_view::npos || name == ".") return false;
    const std::string lower = LowerCase(name);
    // Files that are not game content: the programs, settings, language texts and start-up data.
    static const char* const kProtected[] = {
        "orlum", "varnok", "orlumshop", "orlumlevelgen", "orlum.exe", "varnok.exe", "orlumshop.exe",
        "orlumlevelgen.exe", "orlumconfig.txt", "controlconfig.txt", "arrays.dat", "objects.dat",
        "headsconfig.txt"};
    for (const char* p : kProtected)
        if (lower == p) return false;
    if (lower == LowerCase(GameFontFile)) return false;
    if (StartsWith(lower, "language") && EndsWith(lower, ".txt")) return false;
    return true;
}

bool TCachedStream::SaveToCache() {
    if (Stream.empty()) return false;
    try {
        // The server names the file; only its bare name is ever used, and only inside the cache folders.
        const size_t cut = FileName.find_last_of("/\\");
        const std::string given = cut == std::string::npos ? FileName : FileName.substr(cut + 1);
        if (!IsAcceptableReceivedName(given)) return false;
        const std::string bare = LowerCase(given);
        const std::string folder = ProgramFolder() + CacheFolderFor(bare);
        // A path is only taken when it is a web address or the cache path this file was saved to before.
        if (given.size() != FileName.size() && FileName.find("://") == std::string::npos &&
            FileName != folder + bare)
            return false;
        std::error_code ec;
        fs::create_directories(fs::path(folder), ec);
        if (ec || !fs::is_directory(fs::path(folder), ec)) return false;
        const std::string target = folder + bare;
        // A link standing there is replaced, never followed.
        if (WriteFileReplacing(target, Stream, TLinkRule::ReplaceLink)) return false;
        if (FileTime != 0) SetFileUnixTime(target, FileTime);
        FileName = target;
        // The new copy is the one found next, before any older file of the same name.
        AddToFileIndex(bare, target, true);
        return true;
    } catch (...) {
        return false;
    }
}
