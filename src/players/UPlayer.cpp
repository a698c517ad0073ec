#include "UServerPlayer.h"

void LevelCellOfLocal(const TAdventureLevel*, int& column, int& row) { column = row = 1; }
bool TServerPlayer::IsNearLocalPlayer() const { return true; }
