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
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <memory>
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

// Whether the folder (ending in "/") is one of the cache folders of the program folder.
bool IsCacheFolder(const std::string& folder) {
    for (const std::string& c : CacheFolders())
        if (folder == ProgramFolder() + c) return true;
    return false;
}

void IndexFolderTree(const std::string& folder, int depth, bool skipCache) {
    if (depth > 64) return;
    for (const auto& e : SortedEntries(folder)) {
        const std::string name = e.path().filename().string();
        if (name == "." || name == "..") continue;
        std::error_code ec;
        if (IsRealFolder(e)) {
            const std::string sub = folder + name + "/";
            if (!skipCache || !IsCacheFolder(sub)) IndexFolderTree(sub, depth + 1, skipCache);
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

// The files of the cache folders in the order they were saved, with their sizes: built from the disk
// (by the time each file was last written there) the first time a file is saved, then kept up to date.
struct TCacheLedger {
    std::string Root;  // the program folder it was built for
    std::list<std::pair<std::string, uint64_t>> Files;
    std::unordered_map<std::string, std::list<std::pair<std::string, uint64_t>>::iterator> ByPath;
    uint64_t Total = 0;

    void Forget(const std::string& path) {
        auto it = ByPath.find(path);
        if (it == ByPath.end()) return;
        Total -= it->second->second;
        Files.erase(it->second);
        ByPath.erase(it);
    }
    void Add(const std::string& path, uint64_t size) {
        Forget(path);
        Files.emplace_back(path, size);
        ByPath[path] = std::prev(Files.end());
        Total += size;
    }
};
std::unique_ptr<TCacheLedger> gLedger;

TCacheLedger& Ledger() {
    if (gLedger && gLedger->Root == ProgramFolder()) return *gLedger;
    gLedger = std::make_unique<TCacheLedger>();
    gLedger->Root = ProgramFolder();
    struct TFound {
        std::string Path;
        uint64_t Size;
        int64_t Changed;
    };
    std::vector<TFound> found;
    auto scan = [&](const std::string& folder) {
        for (const auto& e : SortedEntries(folder)) {
            struct stat st {};
            const std::string path = folder + e.path().filename().string();
            // The change time is when the file was written here (its modification time is the server's).
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                found.push_back({path, static_cast<uint64_t>(st.st_size),
                                 static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec});
        }
    };
    for (const std::string& c : CacheFolders()) scan(ProgramFolder() + c);
    // The web-level cache: the files of each server's folder.
    const std::string webLevels = ProgramFolder() + std::string(WebLevelsFolderName);
    for (const auto& e : SortedEntries(webLevels)) {
        struct stat st {};
        const std::string folder = webLevels + e.path().filename().string();
        if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) scan(folder + "/");
    }
    std::stable_sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.Changed < b.Changed; });
    for (const TFound& f : found) gLedger->Add(f.Path, f.Size);
    return *gLedger;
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

void IndexFolder(std::string folder) { IndexFolderTree(WithSlash(std::move(folder)), 0, false); }

void IndexGameFolder() {
    IndexFolderTree(ProgramFolder(), 0, true);
    for (const std::string& c : CacheFolders()) IndexFolderTree(ProgramFolder() + c, 1, false);
}

void ClearFileIndex() {
    gEntries.clear();
    gByName.clear();
    gWithdrawn.clear();
    gLedger.reset();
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
    std::string sub;
    if (EndsWith(bare, ".wav"))
        sub = "sounds/";
    else if (StartsWith(bare, "bomy") || StartsWith(bare, "b_"))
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

const std::vector<std::string>& CacheFolders() {
    static const std::vector<std::string> folders = {"levels/bomys/",  "levels/heads/",   "levels/movas/",
                                                     "levels/shields/", "levels/sounds/", "levels/swords/",
                                                     "levels/webgifs/"};
    return folders;
}

bool IsCachePath(std::string_view path) {
    const std::string_view root = ProgramFolder();
    if (!path.starts_with(root)) return false;
    const std::string_view rest = path.substr(root.size());
    for (const std::string& c : CacheFolders())
        if (rest.starts_with(c) && rest.size() > c.size() && rest.substr(c.size()).find('/') == std::string_view::npos)
            return true;
    return false;
}

namespace {
// Whether the path is a file of a server's folder in the web-level cache.
bool IsWebLevelCachePath(std::string_view path) {
    const std::string root = ProgramFolder() + std::string(WebLevelsFolderName);
    if (!path.starts_with(root)) return false;
    const std::string_view rest = path.substr(root.size());
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && slash > 0 && rest.find('/', slash + 1) == std::string_view::npos &&
           rest.substr(0, slash) != "." && rest.substr(0, slash) != ".." && rest.size() > slash + 1;
}
}  // namespace

void KeepCacheWithin(const std::string& path, uint64_t size, uint64_t cacheLimit) {
    TCacheLedger& ledger = Ledger();
    ledger.Add(path, size);
    while (ledger.Total > cacheLimit && ledger.Files.size() > 1 && ledger.Files.front().first != path) {
        const std::string oldest = ledger.Files.front().first;
        ledger.Forget(oldest);
        if (IsCachePath(oldest) || IsWebLevelCachePath(oldest)) ::unlink(oldest.c_str());
    }
}

bool IsGameOwnFile(std::string_view bareName) {
    auto m = gByName.find(std::string(bareName));
    if (m == gByName.end()) return false;
    for (const auto& it : m->second)
        if (!IsCachePath(it->Path) && IsRegularFile(it->Path)) return true;
    return false;
}

bool ServerMaySupply(std::string_view key) { return EndsWith(key, ".mova") || !IsGameOwnFile(key); }

bool IsWebAddress(std::string_view name) {
    static constexpr std::string_view prefix = "http://";
    return name.size() >= prefix.size() && LowerCase(name.substr(0, prefix.size())) == prefix;
}

std::string WebPictureName(std::string_view url) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "web_";
    for (unsigned char c : url) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('_');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    // The picture's kind follows its extension, as for any other image file.
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    const size_t dot = path.find_last_of('.');
    const std::string ext = dot == std::string_view::npos ? std::string() : LowerCase(path.substr(dot));
    if (ext == ".gif" || ext == ".png" || ext == ".mng") out += ext;
    return out;
}

std::string ReceivedFileKey(std::string_view name) {
    return IsWebAddress(name) ? WebPictureName(name) : BareFileName(name);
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

bool TCachedStream::SaveToCache(uint64_t cacheLimit) {
    if (Stream.empty()) return false;
    try {
        std::string bare;
        std::string folder;
        if (IsWebAddress(FileName)) {
            // A picture named by a web address is kept under a name of its whole address.
            bare = WebPictureName(FileName);
            if (!IsAcceptableReceivedName(bare)) return false;
            folder = ProgramFolder() + CacheFolderFor(bare);
        } else {
            // The server names the file; only its bare name is ever used, and only inside the cache folders.
            const size_t cut = FileName.find_last_of("/\\");
            const std::string given = cut == std::string::npos ? FileName : FileName.substr(cut + 1);
            if (!IsAcceptableReceivedName(given)) return false;
            bare = LowerCase(given);
            folder = ProgramFolder() + CacheFolderFor(bare);
            // A path is only taken when it is the cache path this file was saved to before.
            if (given.size() != FileName.size() && FileName != folder + bare) return false;
        }
        // The game's own files are never replaced by what a server sends, nor shadowed by it.
        if (IsGameOwnFile(bare)) return false;
        std::error_code ec;
        fs::create_directories(fs::path(folder), ec);
        if (ec || !fs::is_directory(fs::path(folder), ec)) return false;
        const std::string target = folder + bare;
        // A link standing there is replaced, never followed.
        if (WriteFileReplacing(target, Stream, TLinkRule::ReplaceLink)) return false;
        if (FileTime != 0) SetFileUnixTime(target, FileTime);
        FileName = target;
        // A copy received before, of this name, gives way to the new one.
        AddToFileIndex(bare, target, true);
        // The cache keeps within its size: the files saved longest ago go first.
        KeepCacheWithin(target, Stream.size(), cacheLimit);
        return true;
    } catch (...) {
        return false;
    }
}
