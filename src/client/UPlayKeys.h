// The main window's keys in play mode: one key filter for the whole application sees every key of the
// main window before its controls do. The window's own keys come first (quitting, the function keys that
// open the other windows, the weapon menu's keys, emoticons, the Alt tools); the rest go to the player's
// input or, while chatting, to the chat line. Movement and action keys are not handled here: the player
// polls them through the input object.
#pragma once
#include <Qt>

class TPlayer;

// The windows the function keys and the Help window open. Each returns quietly when its condition
// fails (the debugger online against another server, the server list offline, a refused load).
void ShowDebugger();
// The debugger window shown over the game: in full screen shrunk to the view when larger, centred and
// on top.
void ShowDebuggerWindow();
void ShowPlayerList();
void ShowServerList();
void ShowLoadLevel();

// The main window's keys, seen before any of its controls. Returns whether the key was used up (it
// then goes neither to the focused control nor to the player).
bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
void FormKeyUp(int key);
// Installs the key filter for the main window and its children (once) and follows the chat line's
// and the play field's focus.
void InstallPlayKeys();

// The weapon menu is open over the play field.
bool WeaponMenuShown(const TPlayer* p);
