// The status display's values of the local player, gathered in one place each frame from the model.
#pragma once
#include <vector>

#include "UStatusDisplay.h"

class TPlayer;
class TServerPlayer;

// Every value the status display shows for `player`.
THUDState GatherHUD(const TPlayer& player);

// The sign of a player's unread messages: mass and guild messages by how their text starts, else
// the staff's or the plain one; None without unread messages.
TMessageSign UnreadSignOf(const TServerPlayer& player);

// The other players and `player` itself, ordered by `compare` (the maps draw in this order).
std::vector<const TServerPlayer*> PlayersInMarkerOrder(const TPlayer& player,
                                                       int (*compare)(const TServerPlayer&, const TServerPlayer&));
