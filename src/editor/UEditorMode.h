// The level editor's side of the main window: what start-up, the editor mode and closing ask of it.
#pragma once
#include <string>

// Empty editor lists and view offsets at the start of a game.
void SetupEditorState();
// Opens a level file in a new tab of the editor; false when it could not be read.
bool OpenEditorLevel(const std::string& path);
// Shows the editor's tool bar and panels (editor mode).
void ShowEditorControls();
// Closing the program: true once every open editor level was saved or given up.
bool EditorCloseQuery();
