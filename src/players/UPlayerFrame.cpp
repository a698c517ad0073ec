// One frame of the local player: the trail, the pause and the tick that drives everything else.
#include "UPlayer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"

// ---- frame and keys ----

bool TPlayer::Paused() const { return FMode != ModePlay && !(Level && Level->SparringZone); }

// Records the player's position whenever it changed and places the following NPCs on older points
// of that record. A point is added only on movement, so the followers halt when the player does.
void TPlayer::UpdateTrail() {
    if (Trail.empty() || Trail.back().X != X || Trail.back().Y != Y) Trail.push_back({X, Y});
    // One point is dropped per call at most, so after a follower leaves, the trail shortens
    // gradually.
    size_t limit = 4 * FollowingNPCs.size() + 5;
    if (Trail.size() > limit) Trail.erase(Trail.begin());
    // Each following NPC walks the trail a few steps behind the one before it.
    for (size_t a = 0; a < FollowingNPCs.size(); ++a) {
        TServerPlayer* npc = FollowingNPCs[a];
        if (!npc) continue;
        // With two followers a full trail holds 13 points: the first takes index 4, the second
        // index 0, which is 8 and 12 moves behind the newest. The sum is signed so that a short
        // trail gives a negative value, raised to 0 below.
        long long at = static_cast<long long>(Trail.size()) - 4 * static_cast<long long>(a) - 9;
        const TPos& e = Trail[static_cast<size_t>(std::max(0LL, at))];
        int w = 0, h = 0;
        if (npc->ShownImageSize(w, h)) {
            // The image is centred on e.X + 1.5 with its lower edge at e.Y + 3, at 16 pixels to a
            // tile: 32 by 48 pixels land at (e.X + 0.5, e.Y).
            npc->X = e.X + 1.5 - w / 32.0;
            npc->Y = e.Y + 3 - h / 16.0;
        } else if (npc->ShownAsCharacter()) {
            // The step is measured before the position is overwritten; its longer axis picks the
            // direction, and a tie counts as vertical.
            double dx = e.X - npc->X, dy = e.Y - npc->Y;
            npc->X = e.X;
            npc->Y = e.Y;
            bool water = IsWaterAt(npc->X + 1.5, npc->Y + 2);
            if (dx != 0 || dy != 0) {
                if (std::abs(dx) > std::abs(dy)) npc->SetDir(dx >= 0 ? 3 : 1);
                else npc->SetDir(dy >= 0 ? 2 : 0);
                if (npc->AniName() != (water ? "swim" : "walk")) npc->SetAni(water ? "swim" : "walk", npc->AniParams);
            } else {
                // A follower standing exactly on the player turns with it, as it has no step of
                // its own to face along.
                if (npc->X == X && npc->Y == Y) npc->SetDir(GetDir());
                if (npc->AniName() != (water ? "swim" : "idle")) npc->SetAni(water ? "swim" : "idle", npc->AniParams);
            }
        } else {
            npc->X = e.X + 1.5;
            npc->Y = e.Y + 3;
        }
    }
}

// Runs one frame in a fixed order: timers, animation, keys, status, level objects, enemies,
// followers, scripts, then sending and drawing. Waiting for a level, being dead or a script held
// by the debugger each end the tick early.
void TPlayer::Tick() {
    // While the debugger holds a script the game stands still, but that script's run goes on each frame:
    // it acts on the step the debugger's buttons chose, or stays where it is.
    if (NPCScripts().DebuggerPaused()) {
        if (Level) NPCScripts().RunLevelScripts(true, true);
        return;
    }
    WalkedThisTick = false;
    WalkedThisFrame = false;
    TickCount += 1;
    bool wasDead = FMode == ModeDead;
    // Only values from 0 to 60 count down, so a timer above 60 keeps the chat text up until
    // something else changes it.
    if (ChatTimer >= 0 && ChatTimer <= 60) ChatTimer -= 1;
    if (NameTimer >= 0) NameTimer -= 1;
    if (ChatTimer <= 0) {
        // Sent before the text is cleared, so the non-empty test lets it happen once per text.
        if (!ChatText.empty() && IsOnline()) SendEmptyChat();
        ChatText.clear();
    }
    if (EmoticonImage) {
        // An emoticon whose name ends in "stay" (before its extension) stays until replaced.
        const std::string bare = BareFileName(EmoticonImage->ImageName);
        // The 8 characters are "stay" plus a four character extension: in "smilestay.png" the
        // comparison starts at position 5. The size test keeps the subtraction from wrapping.
        const bool stays = bare.size() > 7 && bare.compare(bare.size() - 8, 4, "stay") == 0;
        EmoticonImage->X = X + 2;
        EmoticonImage->Y = Riding() ? Y - 6.7 : Y - 5;
        if (EmoticonTimer > 0 && !stays) EmoticonTimer -= 1;
        if (EmoticonTimer <= 0) EmoticonImage.reset();
    } else if (EmoticonTimer > 0) {
        EmoticonTimer -= 1;
    }
    if (WaitingForLevel) return;
    // Taken once, so a mode change later in this tick does not alter which of the steps below run.
    bool paused = Paused();
    if (paused) {
        FreezeTimer = -1;
    } else {
        if (FreezeTimer >= 0) {
            FreezeTimer -= 1;
            if (FreezeTimer < 0 && AniName() == "def") AniFrame = 0;
        }
        if (HideSwordTimer >= 0) HideSwordTimer -= 1;
        if (FHidePlayerTimer >= 0) FHidePlayerTimer -= 1;
    }
    for (TAdventureLevel* l : NeighbourLevels) {
        if (!l) continue;
        for (TServerPlayer* p : l->Players)
            if (p && p != this) p->StepAni();
    }
    if (FMode == ModeDead) {
        // Death starts this counter at 0, and keys are ignored until it reaches 30.
        if (StatusCounter < 30) StatusCounter += 1;
        StepAni();
        if (StatusCounter >= 30) {
            HandleKeys();
            if (WalkedThisTick) CheckSitSleep();
        }
        if (IsOnline()) SendChangedProps();
        return;
    }
    if (!paused) StepAni();
    HandleKeys();
    if (WalkedThisTick) CheckSitSleep();
    // The level is tested again after the keys, since everything below works on it.
    if (!Level) return;
    const TAdventureClient* client = CurrentClient();
    bool leader = client && client->IsLeader;
    if (!paused) StatusTick();
    if (LoadFailedTimer > 0) LoadFailedTimer -= 1;
    if (LoadFailedTimer <= 0) LoadFailed = 0;
    if (!paused) {
        LevelObjectsTick(FMode == ModeDead);
        // The characters among the NPCs around the player animate.
        for (TAdventureLevel* l : NeighbourLevels) {
            if (!l) continue;
            for (auto& npc : l->NPCs)
                if (auto* sp = dynamic_cast<TServerPlayer*>(npc.get())) sp->StepAni();
        }
    }
    // A client that is leader keeps enemies and level scripts going during its own pause; enemies
    // move on every second tick.
    if ((!paused || leader) && TickCount % 2 == 0) EnemiesTick();
    UpdateTrail();
    if (AniName() == "sleep") {
        // Each 101st tick asleep in a row gives half a heart; any other animation starts the count
        // over.
        if (++SleepCounter > 100) {
            SleepCounter = 0;
            ChangeHearts(0.5, false);
        }
    } else {
        SleepCounter = 0;
    }
    if (!paused) LavaTick();
    bool diedNow = !wasDead && FMode == ModeDead;
    if (!diedNow) NPCScripts().RunLevelScripts(!paused || leader, !paused);
    // A script may have been halted during the run just made, and then the rest of the frame is
    // left out as well.
    if (NPCScripts().DebuggerPaused()) return;
    if (FreezeTimer >= 0) FollowLinks();
    if (IsOnline() && TickCount % 2 == 0) SendChangedProps();
    UpdateMapMarker(true);
    UpdateMapMarker(false);
    Renderer->UpdateCamera();
    Renderer->ScrollViewBuffer();
    if (TickCount % 3 == 0 && Level) {
        Level->AdvanceAnimatedTiles();
        // Board indexes run row by row, 64 to a row: 130 is column 2, row 2.
        for (int index : Level->AnimatedTiles) Renderer->RedrawRect(index % 64, index / 64, 1, 1);
    }
    if (FMode == ModePlay && GameWindows().ServerMessageVisible() &&
        !(Level && Level->SparringZone)) {
        FMode = ModeOverlay;
        OverlayMode = 0;
    }
}
