// How the main window shows the game: in a window or on the whole screen (Alt+Enter, maximising),
// the game view's size in each, resizing, the surfaces made again after the display restarts, and
// the drawing of one frame (the loading screen of an online start, the play field, the status text).
#pragma once
#include <string>
#include <vector>

class TAdventure;

// The window's bounds or the display mode are being changed by the program itself.
extern bool ChangingDisplay;
// The status text "b:" with the bytes of the last second is shown (Alt+4 online).
extern bool ShowBytesPerSecond;

// Looks a full-screen mode name up in the mode table: FullScreenWidth and FullScreenHeight become
// its size. False (nothing changes) for a name in no row.
bool ApplyFullScreenModeName(const std::string& name);

// The options window's mode list after the display was probed: names of supported modes are added
// (in table order) and those of unsupported ones removed; an unsupported chosen mode falls back to
// the nearest lower supported one (row 0 when none is). Returns true when `chosen` changed (the
// configuration is then saved by the caller).
bool FitScreenModes(std::vector<std::string>& modeBox, std::string& chosen);

void SetWindowBounds();
void SetDisplaySize();
void RecenterView();
void ToggleFullScreen();
void RestoreSurfaces();
void DisplayFinalize();
void FormResize();
void DrawFrame();

// Connects the display to the main window once it exists: Alt+Enter, resizing and maximising.
void AttachDisplayToWindow();
