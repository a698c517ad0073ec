// What a step up or into something opens or moves: a board chest or a chest object in front, and a
// ball at the feet.
#include <string>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"

using namespace PlayerActions;

namespace {

// The opened-chest flag of a level: "#co#" x "#" y "#" level.
std::string ChestFlag(int x, int y, const std::string& level) {
    return "#co#" + std::to_string(x) + "#" + std::to_string(y) + "#" + level;
}

}  // namespace

void TPlayer::OpenChestInFront() {
    if (!Level) return;
    // The probed point lies 1.5 right of and 0.5 below (X, Y): from (10.2, 20.7) it falls in tile
    // (11, 21).
    const int tx = FloorCoord(X + 1.5), ty = FloorCoord(Y + 0.5);
    if (!OnBoard(tx, ty)) return;
    const std::string levelName = BareFileName(Level->FileName);
    const int tile = Level->Board.GetTile(tx + ty * BoardSize);
    if (ChestTiles && (tile == ChestTiles->GetValue(2) || tile == ChestTiles->GetValue(3))) {
        // Values 2 and 3 are taken as the left and right tile of the chest's lower row, so either
        // one leads to the same corner: value 3 hit at (11, 21) gives left 10 and top 20, and the
        // flag begins "#co#10#20#".
        const int left = tile == ChestTiles->GetValue(2) ? tx : tx - 1, top = ty - 1;
        ModifyBoard(left, top, false, OpenChestTiles);
        if (TAdventureClient* c = OnlineClient()) c->SendOpenChest(left, top);
        else SetFlag(ChestFlag(left, top, levelName));
        PlayAtFeet("chest");
        return;
    }
    const int index = Level->FindChestAt(X + 1.5, Y + 0.5);
    if (index < 0) return;
    TEditorChest& chest = *Level->Chests[size_t(index)];
    if (chest.Opened) return;
    PlayAtFeet("chest");
    const int item = chest.Item;
    LayItem(item, 24, false, chest.X, chest.Y - 1);
    chest.Opened = true;
    // Position and sign index are copied out here, so nothing after the calls below reads the
    // chest again; Level is tested anew before its sign is shown.
    const int cx = FloorCoord(chest.X), cy = FloorCoord(chest.Y);
    const int sign = chest.SignIndex;
    if (TAdventureClient* c = OnlineClient()) {
        c->SendOpenChest(cx, cy);
    } else {
        // Only offline is the item given and the flag set here; online the server is just told of
        // the opening.
        GiveItem(item);
        SetFlag(ChestFlag(cx, cy, levelName));
    }
    if (Level && sign >= 0 && sign < static_cast<int>(Level->Signs.size())) ShowReadingText(Level->Signs[size_t(sign)]->Text);
}

void TPlayer::KickBall() {
    if (!Level || Riding()) return;
    const int index = Level->FindBallAt(GetDir(), X + 1.5, Y + 2);
    if (index < 0) return;
    TAdventureBall& ball = *Level->Balls[size_t(index)];
    // The ball leaves along the line from the player to it, unscaled: with X = 10 and the ball at
    // 12.5, DX is 2.
    ball.DX = ball.X - (X + 0.5);
    ball.DY = ball.Y - (Y + 1);
    ball.Speed = 3;
    ball.Step = 0;
    SetStatus(StatusKicking);
    StatusCounter = 10;
    SetAni("kick", "");
}
