// The status display's values of the local player, gathered in one place each frame from the model.
#pragma once
#include "UStatusDisplay.h"

class TPlayer;

// Every value the status display shows for `player`.
THUDState GatherHUD(const TPlayer& player);
