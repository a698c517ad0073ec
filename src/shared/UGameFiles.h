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
// IndexFolder(ProgramFolder()); called once by the main window at start-up.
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

// A file received from the server or downloaded over HTTP, on its way to the disk and to its users.
class TCachedStream {
public:
    std::string Stream;    // the file's bytes
    std::string FileName;  // as it arrived (bare name or web address); the full path once saved
    int64_t FileTime = 0;  // Unix seconds of its last change; 0 = unknown

    // Saves the bytes into the server file cache under the program folder (see CacheFolderFor).
    // Only a validated bare name is ever written; anything else is refused. True when written.
    bool SaveToCache();
};

// The cache folder (relative to the program folder, ending in "/") that a received file of that bare
// name goes into: "sounds/" for ".wav", else "levels/" + "bomys/", "movas/", "heads/", "swords/",
// "shields/" or "webgifs/".
std::string CacheFolderFor(std::string_view bare);
// Whether a name the server sent may be saved: a bare name without "/", "\", "..", control bytes,
// that does not name a program, configuration, language or data file of the game.
bool IsAcceptableReceivedName(std::string_view name);

