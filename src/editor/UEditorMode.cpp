#include "UEditorMode.h"

// Nothing yet: the level editor comes with its own issue. Until then no level is ever open.
void SetupEditorState() {}
bool OpenEditorLevel(const std::string& path) { return false; }
void ShowEditorControls() {}
bool EditorCloseQuery() { return true; }
