// The mouse over the play field in play mode: clicks in the weapon menu, profiles of the players
// under a right click online, pending messages and chat lines of the players on the maps, and the hint
// with their names.
#pragma once
#include <QPoint>
#include <Qt>
#include <string>

class TGameView;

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
