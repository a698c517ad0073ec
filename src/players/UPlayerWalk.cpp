// The local player's movement: walking, swimming, jumping, sitting and the timed states.
#include "UPlayer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"

namespace {

struct TVec {
    double X, Y;
};

// Directions run up, left, down, right in all these tables. A step at speed 1 is half a tile.
const TVec WalkVectors[4] = {{0, -0.5}, {-0.5, 0}, {0, 0.5}, {0.5, 0}};
// Points on the leading edge of the body, which spans 0.5 to 2.5 across and 1 to 3 down from X, Y.
// Points 0 to 3 lie along the edge and can block; 4 and 5 lie just past its ends and tell whether
// there is room to slide round a corner.
const TVec ProbePoints[4][6] = {
    {{0.6, 1.0}, {1.4, 1.0}, {1.6, 1.0}, {2.4, 1.0}, {2.525, 1.0}, {0.475, 1.0}},
    {{0.5, 1.1}, {0.5, 1.9}, {0.5, 2.1}, {0.5, 2.9}, {0.5, 3.025}, {0.5, 0.975}},
    {{0.6, 3.0}, {1.4, 3.0}, {1.6, 3.0}, {2.4, 3.0}, {2.525, 3.0}, {0.475, 3.0}},
    {{2.5, 1.1}, {2.5, 1.9}, {2.5, 2.1}, {2.5, 2.9}, {2.5, 3.025}, {2.5, 0.975}},
};
// The first entry slides right or down, the second left or up, by an eighth of a tile at speed 1.
const TVec CornerSlide[4][2] = {
    {{0.125, 0}, {-0.125, 0}}, {{0, 0.125}, {0, -0.125}}, {{0.125, 0}, {-0.125, 0}}, {{0, 0.125}, {0, -0.125}}};
// Jump offsets in tiles from the starting point, one entry per tick, not steps from the previous
// position.
const double JumpUpY[8] = {1.5, 2.7, 3.8, 4.5, 5.0, 5.2, 5.2, 5.0};
const double JumpDownY[8] = {-0.2, 0.2, 0.5, 1.5, 2.8, 4.0, 5.4, 7.0};
const double JumpSideX[8] = {1.0, 2.0, 3.0, 3.8, 4.5, 5.2, 5.8, 6.5};
const double JumpSideY[8] = {-0.2, -0.5, 0.0, 0.5, 1.1, 1.7, 2.3, 3.0};

}  // namespace

// ---- movement ----

void TPlayer::PlayAtFeet(std::string_view soundName) { PlaySoundHere(GameSoundPath(soundName), X + 1.5, Y + 2); }

double TPlayer::WalkSpeed() const {
    if (Riding()) {
        int bushes = HorseBushes();
        // Five bushes give the horse its full bonus. With 2 bushes and a ramp of 30 the speed is
        // 0.8 + 0.6 x 0.4 = 1.04; the top is 1.95.
        double f = std::min(1.0, bushes / 5.0);
        double speed = 0.8;
        if (RideRamp >= 45) speed += 1.15 * f;
        else if (RideRamp >= 30) speed += 0.6 * f;
        else if (RideRamp >= 15) speed += 0.2 * f;
        return speed;
    }
    if (FStatus == StatusHidden) return 0.2;
    if (AniName() == "sleep") return 0.4;
    if (GetShieldPower() > 2) return 1.2;
    return 1.0;
}

// Takes one step in direction d. A negative d means no direction is asked for: a horse with ramp
// left then coasts on the way it faces, and otherwise nothing happens.
void TPlayer::WalkStep(int d) {
    if (GetHearts() <= 0) return;
    double speed = WalkSpeed();
    for (int i = 0; i < 4; ++i) {
        if (!(i == d || (d < 0 && RideRamp > 0 && i == GetDir()))) continue;
        WalkedThisTick = true;
        WalkedThisFrame = true;
        if (FStatus == StatusGrabbing) {
            // Pulling needs the direction opposite to the one faced: facing up (0), the match is
            // down, (2 + 2) % 4 = 0.
            if (StatusCounter == 1 && GetDir() == (i + 2) % 4) {
                StatusCounter = 2;
                SetAni("pull", "");
            }
            // StatusTick runs the counter round from 2 to 19, so a held pull tries once every 18
            // ticks.
            if (StatusCounter == 19 && PullInFront())
                PlayAtFeet(VoiceFlag ? "lift" : "lift2");
            break;
        }
        bool horseSwims = Riding() && HorseSwims();
        bool inWater = IsWaterAt(X + 1.5, Y + 2);
        if (RideRamp == 0 || (!Riding() && !KeysWereDown)) PlayAtFeet(inWater ? "water" : "steps");
        SetDir(i);
        double nx = X + WalkVectors[i].X * speed, ny = Y + WalkVectors[i].Y * speed;
        bool b[6] = {};
        // Raised just for the six probes below and dropped right after them.
        PlayersBlock = 1;
        for (int k = 0; k < 6; ++k) {
            double px = nx + ProbePoints[i][k].X, py = ny + ProbePoints[i][k].Y;
            // For a swimming horse the test is turned round: whatever is not free water blocks it.
            if (horseSwims) b[k] = !IsFreeWaterAt(px, py);
            else if (Riding()) b[k] = IsBlockedForObjects(px, py);
            else b[k] = IsBlocked(px, py);
        }
        PlayersBlock = 0;
        bool slid = false;
        // Just the near corner is caught and the far side is free, so the step bends away from it:
        // walking up with point 0 blocked slides right. The next case mirrors this for the other
        // corner.
        if (b[0] && !b[2] && !b[3] && !b[4]) {
            nx += CornerSlide[i][0].X * speed;
            ny += CornerSlide[i][0].Y * speed;
            slid = true;
        } else if (!b[0] && !b[1] && !b[5] && b[3]) {
            nx += CornerSlide[i][1].X * speed;
            ny += CornerSlide[i][1].Y * speed;
            slid = true;
        }
        bool pushed = false;
        if (b[0] || b[1] || b[2] || b[3]) {
            if (FStatus != StatusHidden && FStatus != StatusHurt) {
                if (FStatus != StatusPushing) StatusCounter = 0;
                SetStatus(StatusPushing);
                // The push comes after 28 blocked steps in a row; sliding sets the counter back to
                // 0.
                if (!slid && StatusCounter == 28 && PushInFront()) {
                    PlayAtFeet("stonemove");
                    pushed = true;
                }
            }
            // The forward part is taken back, but a slide stays in.
            nx -= WalkVectors[i].X * speed;
            ny -= WalkVectors[i].Y * speed;
            // A whole step may not fit where part of one does, so the body is moved up to the tile
            // edge ahead: going up from 5.3 ends at 5, going down at 6. Sideways the edge is at X
            // + 0.5, so going left from 4.7 ends at 4.5.
            switch (i) {
                case 0: if (FracCoord(ny) != 0) ny = FloorCoord(ny); break;
                case 1: if (FracCoord(nx + 0.5) != 0) nx = FloorCoord(nx + 0.5) - 0.5; break;
                case 2: if (FracCoord(ny) != 0) ny = FloorCoord(ny + 1); break;
                case 3: if (FracCoord(nx + 0.5) != 0) nx = FloorCoord(nx + 1.5) - 0.5; break;
            }
            double fy = FracCoord(ny);
            // Within a sixteenth of a tile the position snaps to the grid, so 4.95 and 5.03 both
            // become 5 and small remainders don't pile up.
            if (fy < 0.0625 || fy > 0.9375) ny = FloorCoord(ny + 0.0625);
            double fx = FracCoord(nx + 0.5);
            if (fx < 0.0625 || fx > 0.9375) nx = FloorCoord(nx + 0.5 + 0.0625) - 0.5;
            // While hurt the counter is left alone, as the knockback is still running.
            if (FStatus != StatusHurt) StatusCounter = slid ? 0 : StatusCounter + 1;
        } else if (FStatus != StatusSwimming && FStatus != StatusSword && FStatus != StatusHidden &&
                   FStatus != StatusKicking && FStatus != StatusHurt) {
            SetStatus(StatusIdle);
        }
        // A rider's step is dropped if it would cross between land and water, and the step that
        // moves a stone leaves the player in place.
        if (!pushed && (!Riding() || IsWaterAt(nx + 1.5, ny + 2) == inWater)) {
            X = nx;
            Y = ny;
        }
        if (FStatus == StatusPushing) {
            // The counter loops through 18 to 37, so a held push tries the stone again every 20
            // steps and the ledge at the start of each round.
            if (StatusCounter > 37) StatusCounter = 18;
            if (StatusCounter == 18 && LedgeInFront()) {
                SetStatus(StatusJumping);
                // JumpTick counts down from 8 and places the player relative to this saved start.
                StatusCounter = 8;
                JumpStartX = X;
                JumpStartY = Y;
                PlayAtFeet("jump");
            }
        }
        if (Riding()) {
            SetAni("ride", "");
        } else if (FStatus != StatusSwimming && FStatus != StatusKicking) {
            if (Carrying) SetAni("carry", "");
            else if (FStatus == StatusPushing && StatusCounter > 17) SetAni("push", "");
            else if (FStatus != StatusJumping) SetAni("walk", "");
        }
        WalkCounter = (WalkCounter + 1) % 2;
        // Coasting takes 9 off per step, so a full ramp of 45 lasts five steps, or 23 in water at
        // 2 each. Walking adds 1 per step up to 45.
        if (d < 0 && RideRamp > 0) RideRamp = std::max(0, RideRamp - (horseSwims ? 2 : 9));
        else if (d >= 0 && RideRamp >= 0 && RideRamp <= 44) RideRamp += 1;
        inWater = IsWaterAt(X + 1.5, Y + 2);
        if (RideRamp < 45 || speed < 1.2) {
            if (Riding()) {
                if (TickCount % 8 == 0) PlayAtFeet(inWater ? "water" : "horse2");
            } else if (TickCount % 5 == 0 && (FStatus == StatusIdle || FStatus == StatusSwimming)) {
                if (!inWater) PlayAtFeet("steps2");
                else if (TickCount % 15 == 0) PlayAtFeet("water");
            }
        } else {
            // Hoofbeats come closer together with speed: every 16 ticks at 1.95, every 26 at 1.2.
            int every = static_cast<int>(std::floor(32 / speed));
            if (every > 0 && TickCount % every == 0) PlayAtFeet(inWater ? "water" : "horse");
        }
        // Signs and chests respond to walking up, towards their front.
        if (i == 0) {
            ReadSignInFront();
            OpenChestInFront();
        }
        // Touches, mounting, the ball and links are tested after the move, at the position
        // reached.
        NPCScripts().CheckTouch();
        if (!Riding()) {
            MountHorseInFront();
            KickBall();
        }
        FollowLinks();
        break;
    }
}

void TPlayer::CheckWater() {
    if (FStatus == StatusSword || FreezeTimer >= 0 || FStatus == StatusJumping) return;
    if (IsWaterAt(X + 1.5, Y + 2)) {
        if (FStatus != StatusSwimming) {
            // Swimming against a wall switches between pushing and swimming, so without this test
            // the same spot would splash again and again.
            bool samePlace = FStatus == StatusPushing && X == LastSplashX && Y == LastSplashY;
            if (!samePlace) {
                AddLeap(5, X + 0.5, Y + 1);
                if (FStatus != StatusPushing) {
                    AddLeap(5, X + 0.3, Y + 1.2);
                    AddLeap(5, X + 0.7, Y + 1.2);
                }
            }
            LastSplashX = X;
            LastSplashY = Y;
        }
        SetStatus(StatusSwimming);
        // Lava is handled as water here and differs in the animation.
        SetAni(IsLavaAt(X + 1.5, Y + 2) ? "lava" : "swim", "");
    } else if (FStatus == StatusSwimming) {
        AddLeap(5, X + 0.5, Y + 1);
        SetStatus(StatusIdle);
    }
}

void TPlayer::JumpTick() {
    // Counter 8 gives entry 0 and counter 1 gives entry 7, so a jump takes eight ticks.
    int i = std::clamp(8 - StatusCounter, 0, 7);
    double sx = JumpStartX, sy = JumpStartY;
    switch (GetDir()) {
        case 0: X = sx, Y = sy - JumpUpY[i]; break;
        case 1: X = sx - JumpSideX[i], Y = sy + JumpSideY[i]; break;
        case 2: X = sx, Y = sy + JumpDownY[i]; break;
        case 3: X = sx + JumpSideX[i], Y = sy + JumpSideY[i]; break;
    }
    StatusCounter -= 1;
    if (StatusCounter <= 0) {
        StatusCounter = 0;
        SetStatus(StatusIdle);
        // This must follow the change to idle, because CheckWater ignores a jumping player.
        CheckWater();
    }
}

void TPlayer::CheckSitSleep() {
    bool free = (FStatus == StatusIdle || FStatus == StatusPushing) && !IsCarrying() && !Carrying && !Riding();
    if (IsChairAt(X + 1.5, Y + 2)) {
        if (free) SetAni("sit", "");
        return;
    }
    bool left = IsBedAt(X + 1, Y) || IsBedAt(X + 1, Y + 0.5);
    bool right = IsBedAt(X + 1.8, Y) || IsBedAt(X + 1.8, Y + 0.5);
    // Both sides of the body must be over a bed, so standing half beside one doesn't count.
    if (left && right && free) {
        SetAni("sleep", "");
        // If just the lower points hit, Y moves down before rounding: 4.6 becomes 5.1 and then 5,
        // the bed's row, where rounding alone would give 4.
        if (!IsBedAt(X + 1, Y) && !IsBedAt(X + 1.8, Y)) Y += 0.5;
        Y = FloorCoord(Y);
    }
}

// Swaps a moving animation for its still one when walking stops; any other animation is left as it
// is.
void TPlayer::SetIdleAni() {
    const std::string n = AniName();
    if (n == "walk" || n == "walkslow" || n == "push") {
        SetAni("idle", "");
        // Letting go of the key in mid-air must not end the jump.
        if (FStatus != StatusJumping) SetStatus(StatusIdle);
    } else if (n == "carry") {
        SetAni("carrystill", "");
    } else if (n == "hidden") {
        SetAni("hiddenstill", "");
    } else if (n == "ride") {
        SetAni("ridestill", "");
    } else if (n == "pull") {
        SetAni("grab", "");
        // WalkStep starts a pull from counter 1, so the next one begins afresh.
        if (StatusCounter >= 2) StatusCounter = 1;
    }
}

void TPlayer::LavaTick() {
    if (IsLavaAt(X + 1.5, Y + 2)) {
        // Half a heart goes on the 101st tick in a row over lava; stepping off starts the count
        // again.
        if (++LavaCounter > 100) {
            ChangeHearts(-0.5, true);
            LavaCounter = 0;
        }
    } else {
        LavaCounter = 0;
    }
}

// StatusCounter is shared by the states, each with its own meaning, so whoever enters a timed
// state must set it.
void TPlayer::StatusTick() {
    NPCSwordsTick();
    switch (FStatus) {
        case StatusJumping: JumpTick(); break;
        case StatusLifting:
            if (--StatusCounter < 1) {
                Carrying = 1;
                SetStatus(StatusIdle);
            }
            break;
        case StatusGrabbing:
            // Counter 1 means holding without pulling and stays; from 2 on it steps up to 19 and
            // returns to 2.
            if (StatusCounter > 1) StatusCounter = (StatusCounter - 1) % 18 + 2;
            break;
        case StatusKicking:
            // A kick ends when the counter drops below 0, so a start of 3 lasts four ticks.
            if (StatusCounter >= 0) StatusCounter -= 1;
            if (StatusCounter < 0) SetStatus(StatusIdle);
            break;
        case StatusHurt: KnockbackTick(); break;
        case StatusSword:
        case StatusSpin: SwordTick(); break;
        case StatusHorseEating: HorseEatTick(); break;
        case StatusHorseFire: HorseFireTick(); break;
        default: break;
    }
    // Stops at -1, which RenderFrame takes as no effect to draw.
    if (EffectTimer >= 0) EffectTimer -= 1;
}
