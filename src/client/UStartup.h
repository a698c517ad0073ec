// The program entry of the game client, split so that tests can run start-up without the message loop.
#pragma once
#include <QApplication>

#include <string>
#include <vector>

// Creates the windows in their fixed order and shows the start screen (or the editor when args names
// a level file). False when start-up failed: Terminating is set, ExitCode is non-zero, and the caller
// must not run the message loop.
bool StartGameClient(const std::vector<std::string>& args);
// Frees every window and what the run held (the file index, the heads, the built-in pictures).
void ShutdownGameClient();
// The options, the language, the identity and the stores back to their start (tests; the settings
// file of the current environment is removed).
void ResetClientSettings();
// Start-up, the message loop, shutdown. Returns the program's exit code.
int RunGameClient(QApplication& app, const std::vector<std::string>& args);
