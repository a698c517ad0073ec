// The main window in play mode: the window's own keys (quitting, the function keys that open the other
// windows, the Alt tools, emoticons, the weapon menu's keys), the chat line with its history, and the
// mouse over the play field (profiles, pending messages, the names of players on the maps). Movement
// and action keys are not handled here: the player polls them through the input object.
#pragma once
#include <string>

// The mini-map and its markers are shown (Alt+3).
extern bool ShowMiniMap;

// The windows the function keys and the Help window open. Each returns quietly when its condition
// fails (the debugger online against another server, the server list offline, a refused load).
void ShowDebugger();
void ShowPlayerList();
void ShowServerList();
void ShowLoadLevel();
