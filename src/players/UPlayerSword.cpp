// The local player's sword: the swing and the spin, cutting what grows in front, the NPC a swing reaches,
// and the swing's work each tick (enemies tested, the spin cutting as it turns).
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UComputer.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"

using namespace PlayerActions;

void TPlayer::SwingSword() {
    // A swimmer can't swing unless riding, and a running spin can't be interrupted.
    if (!FWeaponsEnabled || (FStatus == StatusSwimming && !Riding()) || GetSwordPower() == 0 || FStatus == StatusSpin)
        return;
    StatusCounter = 0;
    // A second swing during the first becomes a spin if the player has that attack and is on foot.
    if (FStatus == StatusSword && FSpinAttack && !Riding()) SetStatus(StatusSpin);
    else SetStatus(StatusSword);
    SetAni(Riding() ? "ridesword" : FStatus == StatusSpin ? "spin" : "sword", "");
    ResendAnimation();
    CutBushInFront();
}

void TPlayer::CutBushInFront() {
    if (!Level) return;
    // Wrapped to 0..3 so that it can index the offsets.
    const int d = FloorMod(GetSwordDir(), 4);
    const int tx = FloorCoord(X + FrontOffsets[size_t(d)].X), ty = FloorCoord(Y + FrontOffsets[size_t(d)].Y);
    if (!OnBoard(tx, ty)) return;
    const int tile = Level->Board.GetTile(tx + ty * BoardSize);
    int j = 0, k = 0;
    for (int group = 0; group < 2; ++group)
        if (FindTileInBlock(CuttableTiles, group, tile, j, k)) {
            // j and k are the hit tile's place inside its block, so subtracting them gives the
            // block's corner: a hit at 10, 7 with j = 1 and k = 0 changes the block at 9, 7.
            ModifyBoard(tx - j, ty - k, true, CutReplaceTiles ? CutReplaceTiles->GetItem(group) : nullptr);
            AddLeap(group, tx - j, ty - k);
            return;
        }
}

void TPlayer::SwordHitNPCAt(double x, double y) {
    if (!Level) return;
    const TOffset points[4][2] = {{{x - 0.5, y - 2.5}, {x + 0.5, y - 2.5}},
                                  {{x - 2.5, y - 0.5}, {x - 2.5, y + 0.5}},
                                  {{x - 0.5, y + 2.5}, {x + 0.5, y + 2.5}},
                                  {{x + 2.5, y - 0.5}, {x + 2.5, y + 0.5}}};
    // Two points one tile apart are tried across the sword's direction; the first NPC found gets
    // the event and the search ends.
    for (const TOffset& p : points[FloorMod(GetSwordDir(), 4)])
        if (int n = Level->FindNPCAt(false, p.X, p.Y); n >= 0) {
            Level->NPCs[size_t(n)]->AddEvent("washit");
            return;
        }
}

void TPlayer::SwordTick() {
    // A swing works through counters 0 to 4 and a spin through 0 to 12. Enemies are tested at 1, 2
    // and 3, but an NPC is hit just at 1, so one swing sends one event.
    if (StatusCounter > (FStatus == StatusSword ? 4 : 12)) {
        SetStatus(StatusIdle);
        return;
    }
    if (FStatus == StatusSpin) CutBushInFront();
    if (Level && StatusCounter >= 1 && StatusCounter <= 3) {
        const TSwordBlow blow{X, Y, GetSwordDir(), GetSwordPower(), false};
        for (size_t i = 0; i < Level->Baddies.size(); ++i) Level->Baddies[i]->CheckSwordHit(*this, blow);
    }
    if (StatusCounter == 1) SwordHitNPCAt(X + 1.5, Y + 2);
    ++StatusCounter;
}
