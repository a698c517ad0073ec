// Game files by bare name: the index of the program folder tree, the finder, received files and the
// folders they are kept in. Paths use "/"; folder texts end with "/".
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The part after the last "/" or "\", lower-cased (ASCII).
std::string BareFileName(std::string_view name);
// BareFileName cut before the first ".gif".
std::string BareNameWithoutGif(std::string_view name);
// BareFileName cut before its first ".".
std::string BareNameWithoutExt(std::string_view name);
// The number after the prefix in the image's bare name without extension ("head12.gif", "head" -> 12);
// -1 when it does not parse.
int ImageNameNumber(std::string_view imageName, std::string_view prefix);

// The folder of the program file (ends with "/"). Set once at start-up; tests point it at a fixture.
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);
// Folder of the last level opened in the editor; the program folder until one is opened.
const std::string& LevelFolder();
void SetLevelFolder(std::string folder);

// Adds every file of the folder tree to the index. Each folder is read in sorted name order and
// sub-folders are indexed depth first where they stand; symbolic links to folders are not followed.
void IndexFolder(std::string folder);
// The program folder tree, called once by the main window at start-up: the game's own files first,
// then the folders of received files, so a received copy never stands before a file of the game.
void IndexGameFolder();
// Empties the index (program end, tests).
void ClearFileIndex();
// Adds one entry; at the front when it must win over entries already there (a received copy).
void AddToFileIndex(std::string_view bareName, std::string_view path, bool atFront = false);
// Removes every entry of a bare name for good: FindGameFile never finds that name again until the
// index is cleared (language files that are never offered).
void RemoveFromFileIndex(std::string_view bareName);
// The index in its order, as (bare name, full path) pairs.
std::vector<std::pair<std::string, std::string>> FileIndexEntries();
size_t FileIndexSize();

// Searches the folder tree for a file of that name (compared without regard to ASCII case):
// the folder itself first, then its sub-folders in sorted order. Full path or "".
std::string SearchFolderForFile(std::string folder, std::string_view name);
// The index alone: the first entry of that bare name whose file still exists (entries of vanished
// files are dropped on the way), or "".
std::string FindIndexedFile(std::string_view bareName);
// The one way every part of the game opens a game file by name: full path or "". Only the index is
// looked in, and offline the level folder (whose hit is added to the index); online a name missing
// from the index gives "" without touching the disk.
std::string FindGameFile(std::string_view name);
bool GameFileExists(std::string_view name);

// The bytes up to the next line feed (consumed, not returned; a carriage return stays in the text);
// at the end whatever was read, possibly nothing.
// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);
std::string ReadStreamLine(std::istream& stream);
std::string ReadStreamLine(std::string_view data, size_t& pos);

// The bytes the cache folders of received files and the web-level cache may hold together; past it the
// files saved longest ago are deleted.
inline constexpr uint64_t MaxCacheBytes = 128ull << 20;
// The web-level cache (relative to the program folder): a sub-folder per server, its levels in it.
inline constexpr std::string_view WebLevelsFolderName = "weblevels/";
// Counts a file just written into a cache folder or the web-level cache against `cacheLimit`
// (MaxCacheBytes); the files saved longest ago are deleted until the caches fit again (never this one).
void KeepCacheWithin(const std::string& path, uint64_t size, uint64_t cacheLimit = MaxCacheBytes);

// A file received from the server or downloaded over HTTP, on its way to the disk and to its users.
class TCachedStream {
public:
    std::string Stream;    // the file's bytes
    std::string FileName;  // as it arrived (bare name or web address); the full path once saved
    int64_t FileTime = 0;  // Unix seconds of its last change; 0 = unknown

    // Saves the bytes into the server file cache under the program folder (see CacheFolderFor).
    // Only a validated bare name (or a web address, kept as WebPictureName) is ever written; anything
    // else is refused, and so is a name of the game's own files. True when written.
    // The cache folders then keep within `cacheLimit` bytes (MaxCacheBytes).
    bool SaveToCache(uint64_t cacheLimit = MaxCacheBytes);
};

// The cache folder (relative to the program folder, ending in "/") that a received file of that bare
// name goes into: "levels/" + "sounds/" for ".wav", else "bomys/", "movas/", "heads/", "swords/",
// "shields/" or "webgifs/". These folders hold received files only; the game's own sounds stay apart.
std::string CacheFolderFor(std::string_view bare);
// Every cache folder, relative to the program folder.
const std::vector<std::string>& CacheFolders();
// Whether the path lies directly in one of the cache folders of the program folder.
bool IsCachePath(std::string_view path);
// Whether the game itself has a file of that bare name: an indexed file outside the cache folders.
// A file the server sends under such a name never replaces it nor is found before it.
bool IsGameOwnFile(std::string_view bareName);
// Whether a file the server sends under that name (ReceivedFileKey) is used at all: any name the game
// has no file of, and animations (".mova"), whose newer version the game asks the server for and plays
// for the run from the received bytes without keeping it. Any other file of the game's own stays.
bool ServerMaySupply(std::string_view key);
// The name a picture named by a web address is kept and found under: "web_" and the whole address,
// every byte but a lower-case letter, digit or "-" written as "_" and two hex digits, then the
// picture's extension. Two addresses never share a name, and none is the name of a game file.
std::string WebPictureName(std::string_view url);
// Whether the name is a web address ("http://", any letter case).
bool IsWebAddress(std::string_view name);
// The name a received file or a picture is known by: WebPictureName for a web address, else the
// bare name.
std::string ReceivedFileKey(std::string_view name);
// Whether a name the server sent may be saved: a bare name without "/", "\", "..", control bytes,
// that does not name a program, configuration, language or data file of the game.
bool IsAcceptableReceivedName(std::string_view name);

