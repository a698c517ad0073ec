// The local player's keys: their states, polling and what each pressed key does.
#include "UPlayer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameInput.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UStatusLayout.h"
#include "UText.h"

namespace {

// Counts line breaks plus one, so a text ending in a break has one more, empty, line. The reading
// window uses this to find its last page.
int CountLines(const std::string& text) {
    if (text.empty()) return 0;
    int n = 1;
    for (char c : text)
        if (c == '\n') ++n;
    return n;
}

}  // namespace

// ---- keys ----

void TPlayer::SetKeyState(int action, bool down) {
    // Actions outside the table are ignored, so no caller can write past KeyStates.
    if (action >= 0 && action < ActionCount) KeyStates[action] = down ? 1 : 0;
}

void TPlayer::PollKeys() {
    PollInput();
    for (int a = 0; a < ActionCount; ++a) SetKeyState(a, ActionPressed(a));
}

// Compares the states before and after polling. Direction keys act on each call while held; the
// other keys act once, when they go down. A release returns the walking or grabbing player to
// idle.
void TPlayer::HandleKeys() {
    if (ModifierKeyDown) return;
    std::array<unsigned char, 11> prev = KeyStates;
    // Lets the reading window ignore keys until a poll began with none held, so the key that
    // opened it does not also turn or close it.
    KeysWereDown = std::any_of(prev.begin(), prev.end(), [](unsigned char c) { return c != 0; }) ? 1 : 0;
    PollKeys();
    bool dead = FMode == ModeDead;
    bool frozen = FreezeTimer >= 0;
    if (!dead && !frozen) {
        for (int d = 0; d < 4; ++d)
            if (prev[d] && !KeyStates[d]) {
                SetIdleAni();
                WalkCounter = 0;
                CheckSitSleep();
            }
        if (prev[ActionAction] && !KeyStates[ActionAction] && FStatus == StatusGrabbing) {
            SetStatus(StatusIdle);
            SetIdleAni();
            if (AniName() == "grab") SetAni("idle", "");
        }
    }
    for (int d = 0; d < 4; ++d) {
        bool menuOpen = FMode == ModeOverlay && OverlayMode == 2;
        // In the weapon menu a held direction counts once; outside it, holding repeats the step.
        if (!KeyStates[d] || (menuOpen && prev[d])) continue;
        // The menu stays usable while the player is frozen.
        if (menuOpen || !frozen) KeyPressed(d);
        if (ChatTimer == 61) ChatTimer = 60;
        EmoticonTimer = 0;
        // Links are tested after the step, with the new position.
        if (!menuOpen && !frozen) FollowLinks();
    }
    bool anyDirection = KeyStates[0] || KeyStates[1] || KeyStates[2] || KeyStates[3];
    if (!dead && !anyDirection && !(FMode == ModeOverlay && OverlayMode == 3)) {
        // With no direction held, -1 is passed on to WalkStep, so riding goes on while RideRamp is
        // still above zero.
        if (RideRamp > 0) KeyPressed(-1);
        else if (RideRamp == 0 && FStatus != StatusSword && AniName() != "ridestill") SetAni("ridestill", "");
    }
    // A frozen player's scan starts at ActionMap, so the keys that come before it have no effect.
    for (int k = frozen ? ActionMap : ActionItem; k <= ActionPause; ++k)
        if (KeyStates[k] && !prev[k]) KeyPressed(k);
}

// A chain of modes from the most to the least urgent: chat, reading, weapon menu, death, pause,
// map, item choice, then play. Each mode uses up the key and returns, so the order decides who
// gets it.
void TPlayer::KeyPressed(int k) {
    if (!Level) return;
    if (k == ActionSwitchToChat) {
        GameWindows().ToggleChatLine();
        return;
    }
    if (GameWindows().ChatLineActive()) return;
    auto event = [](const char* e) { NPCScripts().SendEventToNPCs(e); };
    if (FMode == ModeOverlay && OverlayMode == 3) {
        if (KeysWereDown) return;
        if (k == ActionMap) {
            FMode = ModePlay;
            event("playerendsreading");
        } else if (k == ActionUp) {
            // Pages are 3 lines long, and the first page cannot be turned back.
            if (ReadingLine > 2) {
                ReadingLine -= 3;
                PlayAtFeet("nextpage");
            }
        } else if (CountLines(ReadingText) < ReadingLine + 3) {
            // Reached on the last page: with 7 lines and ReadingLine at 6, 7 is below 9 and the
            // window closes; at 3 the text turns to 6 instead.
            FMode = ModePlay;
            event("playerendsreading");
        } else {
            ReadingLine += 3;
            PlayAtFeet("nextpage");
        }
        return;
    }
    bool menuOpen = FMode == ModeOverlay && OverlayMode == 2;
    if (k == ActionItemList) {
        if (menuOpen) {
            FMode = ModePlay;
        } else if (FMode == ModePlay || FMode == ModeOverlay) {
            // The menu also replaces another open overlay, such as the map.
            FMode = ModeOverlay;
            OverlayMode = 2;
        }
        return;
    }
    if (menuOpen) {
        NavigateWeaponMenu(k);
        return;
    }
    if (FMode == ModeDead) {
        // The dead player can come back only after the counter has passed 27.
        if (StatusCounter > 27) Respawn(false);
        return;
    }
    bool sparring = Level->SparringZone;
    if (k == ActionPause) {
        if (FStatus == StatusHorseEating) return;
        if (FMode == ModeOverlay) {
            FMode = ModePlay;
            GameWindows().HideServerMessage();
            CheckWater();
        } else if (FMode == ModePlay && !sparring) {
            FMode = ModeOverlay;
            OverlayMode = 0;
            PauseCursor = 0;
            if (FStatus == StatusChoosingItem) SetStatus(StatusIdle);
        }
        return;
    }
    if (k == ActionMap) {
        if (FMode == ModeOverlay && OverlayMode == 1) {
            FMode = ModePlay;
            GameWindows().ReleaseMapHint();
            CheckWater();
        } else {
            FMode = ModeOverlay;
            OverlayMode = 1;
            const int width = Renderer->Field.ViewWidth, height = Renderer->Field.ViewHeight;
            if (BigMapMarkerX >= 0 && BigMapMarkerY >= 0) {
                // Marker positions count 128 to a level, which is 56 pixels wide on the map.
                // Marker 256 lies at 112, and subtracting half the view centres it.
                MapScrollX = BigMapMarkerX * 56 / 128 - width / 2;
                MapScrollY = BigMapMarkerY * 56 / 128 - height / 2;
            } else {
                MapScrollX = (56 * BigMapColumns - width) / 2;
                MapScrollY = (56 * BigMapRows - height) / 2;
            }
            ClampMapScroll();
        }
        return;
    }
    if (FMode == ModeOverlay && OverlayMode == 1) {
        // Scroll steps by direction: up, left, down, right.
        static const int sx[4] = {0, -8, 0, 8}, sy[4] = {-8, 0, 8, 0};
        if (k >= 0 && k < 4) {
            MapScrollX += sx[k];
            MapScrollY += sy[k];
            ClampMapScroll();
        }
        return;
    }
    if (FMode == ModeOverlay && OverlayMode == 0) {
        if (k == ActionDown) PauseCursor = 1;
        else if (k == ActionUp) PauseCursor = 0;
        else if (k > 3 && PauseCursor == 1) {
            // The frame loop ends the program once the local player is gone.
            Gone = true;
        }
        return;
    }
    if (FStatus == StatusChoosingItem) {
        // A key other than action cancels the choice. Action with attack held steps to the next
        // kind, and action alone lays the chosen one.
        if (k != ActionAction) {
            SetStatus(StatusIdle);
            CheckWater();
        } else if (KeyStates[ActionAttack]) {
            NextItemChoice();
            PlayAtFeet("item2");
        } else {
            LayChosenItem(FItemChoice);
            SetStatus(StatusIdle);
            CheckWater();
        }
        return;
    }
    if (FMode != ModePlay) return;
    bool hurtLong = FStatus == StatusHurt && StatusCounter >= 30;
    if (hurtLong || FStatus == StatusJumping || FStatus == StatusLifting || FStatus == StatusHorseEating ||
        FStatus == StatusHorseFire)
        return;
    // A swing or spin on foot holds the player in place, but a rider can still move.
    if (!((FStatus == StatusSword || FStatus == StatusSpin) && !Riding())) WalkStep(k);
    if (k >= ActionItem && k <= ActionAction) ActionKey(k);
    if (!Riding()) CheckWater();
}

void TPlayer::ClampMapScroll() {
    MapScrollX = ClampMapScrollAxis(MapScrollX, 56 * BigMapColumns, Renderer->Field.ViewWidth);
    MapScrollY = ClampMapScrollAxis(MapScrollY, 56 * BigMapRows, Renderer->Field.ViewHeight);
}
