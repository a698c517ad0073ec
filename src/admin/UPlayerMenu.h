// The player menu of the player list (for the selected player) and of the chat window (for the player
// whose account is selected there).
#pragma once
#include <QPoint>
#include <vector>

#include "UAdminWindows.h"

class QMenu;
class QWidget;

namespace admin {

// The menu for one player; "&Private Message" goes to `recipients` (the player alone when empty).
// The caller owns the menu.
QMenu* BuildPlayerMenu(TAdminWindows& windows, int playerId, std::vector<int> recipients, QWidget* parent);
// Builds it and shows it at the place, for as long as it is open.
void ShowPlayerMenu(TAdminWindows& windows, int playerId, std::vector<int> recipients, QWidget* parent,
                    const QPoint& globalPos);

}  // namespace admin
