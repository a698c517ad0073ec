// Where the animation editor finds the game's files: the game folder it indexes at start, and the
// lookup of images, sounds and animations by bare name.
#pragma once
#include <string>
#include <string_view>

namespace shop {

// The program's own folder (ends with "/"); the folder searched when the index has no entry.
const std::string& EditorProgramFolder();
// The indexed folder: the parent of the program's folder when that holds the game's program
// "Orlum", else the program's own folder (ends with "/").
const std::string& EditorGameFolder();

// Chooses the game folder for a program living in `programFolder` and indexes its whole tree.
void SetupGameFolder(const std::string& programFolder);

// The full path of a file named `name` (only its bare, lower-case name counts), or "":
// the folder of the open animation first (`currentFolder`, "" when none is open), then the index
// (dropping entries whose file has gone), then a search of the program folder's tree.
std::string FindEditorFile(std::string_view name, const std::string& currentFolder);

// The folder part of a path, ending with "/"; "" for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace shop
