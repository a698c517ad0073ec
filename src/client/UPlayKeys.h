// The main window in play mode: the window's own keys (quitting, the function keys that open the other
// windows, the Alt tools, emoticons, the weapon menu's keys), the chat line with its history, and the
// mouse over the play field (profiles, pending messages, the names of players on the maps). Movement
// and action keys are not handled here: the player polls them through the input object.
#pragma once
#include <QPoint>
#include <Qt>
#include <memory>
#include <string>

class TGameView;
class TPlayer;
class TSurface;

// The play field's zoom (Alt+8 and Alt+9), 1.0 to 16.0; the zoom picture exists while it is above 1.0.
extern double Zoom;
extern std::unique_ptr<TSurface> ZoomImage;
constexpr double ZoomStep = 1.125;
constexpr double MaxZoom = 16.0;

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
// A key in the chat line; true when it was used up (Enter, and Up or Down when they moved).
bool Edit1KeyDown(int key);
// The chat line takes the keyboard (only while it is shown), or gives it back to the play field.
void EnterChatLine();
void LeaveChatLine();
// Installs the key preview for the main window and its children (once) and follows the chat line's
// and the play field's focus.
void InstallPlayKeys();
// Connects the game view's mouse to play mode (once per view).
void AttachPlayMouse(TGameView* view);

// The play field's mouse (points in play-field pixels).
void PlayMouseDown(QPoint point, Qt::MouseButton button);
void PlayMouseMove(QPoint point);
// The names of the players whose map markers lie near the point: the nearest first, one per line; on
// the mini-map at most ten and then "...". Empty when none.
std::string MapPlayersHint(int x, int y);
// A click on the map near players: their unread message, else their last chat line in the status word.
void MapClick(int x, int y);
// The status word shows "name: text", the nickname cut before its "(" and to 8 characters.
void SetMapChatLine(const std::string& nickname, const std::string& text);
// Online: the profile of the player under the point.
void ShowProfileAt(QPoint point);
// The hint over the maps is hidden and freed.
void ReleaseMapHint();
// The hint's text while it is shown ("" when hidden): for tests.
std::string MapHintText();

// One frame of the player's play field onto the back buffer, zoomed while Zoom is above 1.0.
void DrawPlayField(TPlayer& player);
