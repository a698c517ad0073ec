// What a game needs of the main window to run: the shared pictures, the world grids, the one local
// player with its renderer, its frame and the keys that reach it. Installs the main window's hooks
// that no other subsystem has installed (a hook already set is left alone).
#pragma once
#include <string>
#include <vector>

// Called once by the program before start-up.
void InstallSessionHooks();
// Connects the keys and the session's end to the main window once it exists.
void AttachSessionToWindow();
// Frees the world-map picture, so that the next game loads its server's.
void FreeWorldMapPicture();

// A comma text: entries separated by commas or blanks; an entry in double quotes may hold both
// (a doubled quote inside stands for one).
std::vector<std::string> SplitCommaText(const std::string& line);
// The lines of a file up to the first empty one, split as comma texts into one list; `rowWidth` is
// the number of entries of the first line. False when the file cannot be read.
bool LoadTextListFile(const std::string& path, std::vector<std::string>& list, int& rowWidth);
// Index of a colour name ("white" .. "transparent"), -1 when none.
int ColorIndex(const std::string& name);
