// Process-wide state that every layer reads, and the one way a message box is shown.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "UShell.h"

// The program is shutting down or start-up has failed. Only ever goes from false to true while the
// program runs (tests reset it through ResetGlobals).
extern bool Terminating;
// The exit code the program returns: 0 after a normal end, non-zero after a fatal start-up problem.
extern int ExitCode;

// Asks the application to end (Shell().EndApplication) and records that it was asked.
void RequestApplicationEnd();
bool ApplicationEndRequested();
// A fatal start-up problem: Terminating, a non-zero exit code, and the end requested.
void FatalStartupEnd();

// Online state: the network layer's connection sets it while a game-server connection exists.
bool IsOnline();
void SetOnline(bool online);
// Relay mode (all actions also go through the server) and the login stage 0..6; owned by the network layer.
extern bool RelayMode;
extern int LoginStage;
// The game was started with "Start Online".
extern bool OnlineSession;
// The program is the active one (a player in another program shows as paused to the others).
extern bool ApplicationActive;

// Bytes received by all sockets since the last count (the network code adds to it) and the last
// whole second's count (the main window's counter timer moves one into the other).
extern int64_t ReceivedBytes;
extern int64_t BytesPerSecond;

// Display size state read by ViewWidth/ViewHeight; the display code keeps it current.
extern bool IsFullScreen;
extern int FullScreenWidth, FullScreenHeight;
extern int WindowViewWidth, WindowViewHeight;

// Keep received files on disk (configuration value "saveimages", default true).
extern bool SaveImages;

// Position recorder: x, y (tiles) and direction of the player per frame, three entries per sample.
extern bool RecordingPositions;
extern std::deque<double> RecordedPositions;
extern std::string RecordingStartScript;

// World grid, filled when a game starts; a server-list entry or a script may replace parts of it.
struct TMapScale {
    int X, Y;  // 1/128 units
};
extern std::string BigMapImageName, BigMapFileName, MiniMapImageName, MiniMapFileName;
extern std::vector<std::string> BigMapLevels, MiniMapLevels;
extern int BigMapColumns, BigMapRows, MiniMapColumns, MiniMapRows;
extern TMapScale BigMapScale, MiniMapScale;

// Message boxes and language texts of every layer, through the program's shell (UShell.h).
TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons = TMsgButtons::Ok,
                          TMsgIcon icon = TMsgIcon::Warning);
std::string LanguageText(std::string_view key, std::string_view fallback);
// The "File not found" box of a missing start-up file: caption "File not found", text
// "The file " + name + " has not been found in the Orlum folder!" (language keys
// "MainWindow-FileNotFound0" to "-FileNotFound2"), error icon.
void ShowFileNotFound(std::string_view fileName);

// The game's font: a free font shipped in the game folder, registered for this process only.
inline constexpr const char* GameFontFile = "DejaVuSans-Bold.ttf";
inline constexpr const char* GameFontFamily = "DejaVu Sans";

// Puts every global of this module back to its start value (tests and a fresh start in-process).
void ResetGlobals();
