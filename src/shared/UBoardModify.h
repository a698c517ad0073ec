// A change of a rectangle of a level's board, as the player makes it and the server hears of it.
#pragma once
#include <vector>

struct TBoardModify {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<int> Tiles;  // index column + width * row
};
