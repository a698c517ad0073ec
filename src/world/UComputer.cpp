/*
 * Gives a level's enemies their behaviour, from walking and attacking to dying, and also draws
 * them and exchanges them as property bytes. EnemiesTick calls Tick for the level's enemies, Tick
 * lets Behaviour choose a step by Mode, and that step moves the enemy and sets the next Mode and
 * Timer. Timer is shared by all of this: it ends phases, picks poses and opens the windows in
 * which some types can hurt or be hurt. Blows enter through CheckSwordHit and TryHit and meet in
 * TakeHit. Where the host does not run the enemies, Behaviour is skipped and their state comes in
 * through SetBaddyProps.
 */
#include "UComputer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGameRandom.h"
#include "UHelpers.h"
#include "UText.h"

// Indexed by Type, like BaddyPowers. An enemy without a picture name of its own takes this one,
// and OwnImageName sends it as an empty text.
const std::array<const char*, BaddyTypeCount> BaddyImages = {
    "baddygray.gif", "baddyblue.gif", "baddyred.gif",  "baddyblue.gif",     "baddygray.gif",
    "baddyhare.gif", "baddyoctopus.gif", "baddygold.gif", "baddylizardon.gif", "baddydragon.gif"};
const std::array<int, BaddyTypeCount> BaddyPowers = {2, 3, 4, 3, 2, 1, 1, 6, 12, 8};

namespace {

// A quarter tile per step for directions 0 up, 1 left, 2 down and 3 right. Callers multiply it by
// a speed, so a chase at speed 2 covers half a tile per step.
constexpr double StepVectors[4][2] = {{0, -0.25}, {-0.25, 0}, {0, 0.25}, {0.25, 0}};
// Indexed by the distance of Timer from 27: the top of the hop is at 27, the ground at 17 and 37.
constexpr double HopHeights[11] = {8.0, 7.8, 7.4, 6.9, 6.2, 5.4, 4.5, 3.6, 2.4, 1.2, 0.0};
// Turns added to Dir, each held for four steps. LookAroundStep reads the table from its end to its
// start, because Timer runs down.
constexpr int LookAround[11] = {1, 1, 0, -1, -1, 0, 1, 1, 0, -1, -1};
// Where archers' arrows start (eighths of a tile from the top-left), and the octopus's stones.
constexpr int ArrowStart[4][2] = {{12, -12}, {-10, 0}, {4, 3}, {11, 0}};
constexpr int StoneStart[4][2] = {{4, -3}, {-8, 5}, {4, 12}, {17, 5}};
// Where an archer wants to stand, relative to its target's centre. Facing right it aims with the
// same offset as facing left.
constexpr double AimOffsets[4][2] = {{-1, 11}, {11, 1}, {0, -11}, {11, 1}};
// Probe kinds: inside the 2 x 2 box, half a tile ahead, and just outside.
enum { ProbeInner = 0, ProbeAhead = 1, ProbeNear = 2 };
// Rows are probe kinds, columns are directions. The value is the offset of the probed line from X
// or Y: half a tile ahead of a body two tiles wide, facing right, is X + 2.5.
constexpr double ProbeEdge[3][4] = {{0.1, 0.1, 1.9, 1.9}, {-0.5, -0.5, 2.5, 2.5}, {-0.1, -0.1, 2.1, 2.1}};
constexpr double ProbeAcross[3] = {0.1, 1.0, 1.9};

// The direction of the larger component (vertical on a tie), and of the other one.
int MainDirection(double dx, double dy) {
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? 3 : 1;
    return dy > 0 ? 2 : 0;
}
// A component of zero still yields a direction: for dx 0 and dy 5 the main direction is 2 and this
// one is 3. Chase then scales that sideways move to nothing.
int SecondaryDirection(double dx, double dy) {
    if (std::fabs(dx) > std::fabs(dy)) return dy >= 0 ? 2 : 0;
    return dx >= 0 ? 3 : 1;
}

// A byte of value + 32 with the value kept in range.
char ValueByte(int value, int low, int high) { return static_cast<char>(std::clamp(value, low, high) + 32); }

// A text entry: its length byte and at most 223 bytes, line breaks as blanks.
std::string TextEntry(const std::string& text) {
    // 223 + 32 is 255, the largest length that fits the entry's single length byte.
    std::string t = text.substr(0, 223);
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    return std::string(1, static_cast<char>(t.size() + 32)) + t;
}

// These types can parry: CheckSwordHit tests a clash only for them.
bool IsSwordSoldier(int type) { return type == 0 || type == 1 || type == 2 || type == 7; }

}  // namespace

// Type is clamped first, since the tables and SetImage depend on it. The facing is settled before
// the switch, where type 6 replaces it with its own.
TComputer::TComputer(const TObjectHost* host, double x, double y, int type, int id, std::string verse1,
                     std::string verse2, std::string verse3, std::string_view image)
    : Type(std::clamp(type, 0, BaddyTypeCount - 1)), Id(id), Verse1(std::move(verse1)), Verse2(std::move(verse2)),
      Verse3(std::move(verse3)) {
    X = x;
    Y = y;
    HitPoints = BaddyPowers[static_cast<size_t>(Type)];
    const std::string bare = BareFileName(image);
    SetImage(bare.empty() ? BaddyImages[static_cast<size_t>(Type)] : bare);
    if (host) {
        const double px = host->HostX(), py = host->HostY();
        // Farther than 30 tiles (both distances added) an enemy faces up or down towards the
        // player. Nearer, or for type 1, it faces against the player's own direction: a player
        // facing 3 gives (3 + 2) mod 4 = 1.
        if (std::fabs(x - px) + std::fabs(y - py) > 30 && Type != 1) Dir = py > y ? 2 : 0;
        else Dir = FloorMod(host->HostDir() + 2, 4);
    }
    LookDir = Dir;
    switch (Type) {
        case 4:
            Mode = BaddySwamp;
            AniStep = 2;
            break;
        case 5: {
            Mode = BaddyHop;
            // The given place stays home and the enemy itself starts beside it; HopStep later
            // picks new spots around the same home.
            HomeX = x;
            HomeY = y;
            double dx = 0, dy = 0;
            DirectionVector(GameRandom().Below(4), dx, dy);
            Move(4 * dx, 4 * dy);
            break;
        }
        case 6:
            Dir = LookDir = 3;
            AniStep = 4;
            Timer = GameRandom().Between(20, 29);
            break;
        default: Timer = GameRandom().Between(40, 59); break;
    }
}

TComputer::~TComputer() = default;

// The bow is a second picture that only types 3 and 4 carry. It follows the type here and in
// SetType, so both must agree on which types have it.
void TComputer::SetImage(const std::string& name) {
    TSurfaceOwner::SetImage(name);
    if (Type == 3 || Type == 4) {
        if (!BowImage) BowImage = std::make_unique<TSurfaceOwner>();
        BowImage->SetImage("wbow1.gif");
    } else {
        BowImage.reset();
    }
}

void TComputer::ReleaseImage() {
    TSurfaceOwner::ReleaseImage();
    if (BowImage) BowImage->ReleaseImage();
}

void TComputer::Say(int verse) {
    bool* pending = verse == 1 ? &Verse1Pending : verse == 2 ? &Verse2Pending : &Verse3Pending;
    // Each verse is spoken at most once: the flag is used up even when the text is empty. Draw
    // shows the text until Tick has counted SayingTimer below 0.
    if (!*pending) return;
    *pending = false;
    Saying = verse == 1 ? Verse1 : verse == 2 ? Verse2 : Verse3;
    SayingTimer = 20;
}

void TComputer::Move(double dx, double dy) {
    X += dx;
    Y += dy;
}

double TComputer::HopHeight() const {
    // The range check also keeps the index within the 11 heights. Timer 22 gives index 5, a height
    // of 5.4 tiles.
    if (Mode != BaddyHop || Timer < 17 || Timer > 37) return 0;
    return HopHeights[std::abs(Timer - 27)];
}

bool TComputer::ProbeBlocked(const TObjectHost& host, int kind, int dir) const {
    // Tests three points along one line parallel to the side that faces dir; one blocked point is
    // enough. For Y = 10, direction 0 and ProbeAhead they lie at y 9.5 and x X + 0.1, X + 1 and X
    // + 1.9.
    dir = FloorMod(dir, 4);
    const double edge = ProbeEdge[kind][dir];
    for (double across : ProbeAcross) {
        const bool vertical = dir == 0 || dir == 2;
        const double px = X + (vertical ? across : edge), py = Y + (vertical ? edge : across);
        if (host.IsBlockedForObjects(px, py)) return true;
    }
    return false;
}

void TComputer::PushOutOfWalls(const TObjectHost& host) {
    // Snaps down to the half-tile grid, then tries half a tile down, right, up and left, moving on
    // only while the side facing Dir is still inside a wall. The moves add up, so an enemy that
    // stays blocked throughout ends where the snap put it.
    X = std::floor(X * 2) / 2;
    Y = std::floor(Y * 2) / 2;
    static constexpr double Out[4][2] = {{0, 0.5}, {0.5, 0}, {0, -0.5}, {-0.5, 0}};
    for (const auto& v : Out)
        if (ProbeBlocked(host, ProbeInner, Dir)) Move(v[0], v[1]);
}

// ---- targets ----

int TComputer::ChooseTarget(const TObjectHost& host) {
    // Returns the direction to the chosen player and leaves the choice in TargetId and
    // TargetDistance. When nobody can be considered both keep their old values and Dir is
    // returned, so callers check with TargetCentre that the target still exists.
    double best = 1000;
    bool taken = false;
    int result = Dir;
    const double cx = X + 1, cy = Y + 1;
    auto consider = [&](int who, double px, double py) {
        const double tx = px + 1.5, ty = py + 2;
        const double dx = tx - cx, dy = ty - cy;
        // The larger of the two distances counts, not the straight line: 3 across and 8 down is a
        // distance of 8.
        const double distance = std::max(std::fabs(dx), std::fabs(dy));
        const int dir = MainDirection(dx, dy);
        if (!(distance < best)) return;
        // The first candidate is taken even if it cannot be reached; a nearer one replaces it only
        // if it can. A player 12 tiles away thus keeps the role against one 5 tiles away behind a
        // wall.
        if (taken && !host.CanReach(dir, who, tx, ty, cx, cy)) return;
        taken = true;
        best = distance;
        TargetId = who;
        TargetDistance = distance;
        result = dir;
    };
    if (host.Online())
        for (const TLevelPlayerPlace& p : host.OtherPlayerPlaces()) consider(p.Id, p.X, p.Y);
    // The id -1 stands for the local player, who is considered last and not at all in mode 1.
    if (host.HostMode() != 1) consider(-1, host.HostX(), host.HostY());
    return result;
}

bool TComputer::TargetCentre(const TObjectHost& host, double& tx, double& ty) const {
    // The target is looked up afresh at each call because players move, leave or change mode
    // between steps. On false, tx and ty are untouched.
    if (TargetId == -1) {
        if (host.HostMode() == 1) return false;
        tx = host.HostX() + 1.5;
        ty = host.HostY() + 2;
        return true;
    }
    if (!host.Online()) return false;
    for (const TLevelPlayerPlace& p : host.OtherPlayerPlaces())
        if (p.Id == TargetId) {
            tx = p.X + 1.5;
            ty = p.Y + 2;
            return true;
        }
    return false;
}

bool TComputer::CanReachTarget(const TObjectHost& host, int dir) const {
    double tx = 0, ty = 0;
    return TargetCentre(host, tx, ty) && host.CanReach(dir, TargetId, tx, ty, X + 1, Y + 1);
}

void TComputer::LookForTarget(TObjectHost& host) {
    const int dir = ChooseTarget(host);
    // The reach is tested along LookDir, not along the direction to the target, so an enemy
    // notices only what lies where it is looking.
    if (!(TargetDistance < 20) || !CanReachTarget(host, LookDir)) return;
    Mode = BaddyAttack;
    // AttackStep counts this down to 5 before the enemy acts, which makes 11 steps of waiting.
    Timer = 16;
    Dir = LookDir = dir;
    Counter = 0;
    ApproachSteps = 0;
    Say(1);
}

// ---- behaviour ----

void TComputer::Tick(TObjectHost& host) {
    // Behaviour comes first so that the touch test sees this step's place and Mode. The touch test
    // runs even where the host does not run the enemies.
    if (Dead) return;
    if (host.RunsEnemies()) Behaviour(host);
    TouchTest(host);
    // Keeps the pose within the records of the type, whatever step set it: 2 or 3 for type 3, and
    // at least 4 for type 6.
    if (Type == 3) AniStep = FloorMod(AniStep, 2) + 2;
    if (Type == 6 && AniStep < 2) AniStep = FloorMod(AniStep, 2) + 4;
    // Die takes the enemy out of the level's list, but the object waits in DeadBaddies, so the
    // next line may still use it.
    if (Mode == BaddyDying && Timer < 0) Die(&host, true);
    if (SayingTimer >= 0) --SayingTimer;
}

void TComputer::Behaviour(TObjectHost& host) {
    switch (Mode) {
        case BaddyWalk: WalkStep(host); break;
        case BaddyLookAround: LookAroundStep(host); break;
        case BaddyAttack: AttackStep(host); break;
        case BaddyHurt:
        case BaddyClash: KnockedBackStep(host); break;
        case BaddyDying:
            // Stops at -1, the value at which Tick lets the enemy die.
            if (Timer >= 0) --Timer;
            break;
        case BaddySwamp: SwampStep(host); break;
        case BaddyHop: HopStep(host); break;
        case BaddyShooting: ShootingStep(host); break;
        default: break;
    }
}

void TComputer::WalkStep(TObjectHost& host) {
    // Dir and LookDir differ while the enemy turns round. It walks only when they agree; otherwise
    // it waits for an even Timer and then brings Dir round to LookDir.
    if (LookDir == Dir) {
        --Timer;
        if (Type != 6 && FloorMod(Timer, 5) == 0) host.PlaySound("steps", X + 1, Y + 1);
        if (Timer < 0) {
            if (Type == 6) {
                Mode = BaddyShooting;
                Timer = 13;
            } else {
                Mode = BaddyLookAround;
                Timer = 44;
            }
        } else {
            // Each of the two walking poses lasts two steps: Timer 7 and 6 give pose 1, 5 and 4
            // give pose 0.
            AniStep = FloorMod(Timer, 4) / 2 + (Type == 6 ? 4 : 0);
            if (ProbeBlocked(host, ProbeAhead, Dir)) {
                // LookDir turns back at once while Dir goes a quarter turn, so the enemy is seen
                // sideways in between. Type 6 turns in one go.
                LookDir = FloorMod(Dir + 2, 4);
                Dir = Type == 6 ? LookDir : FloorMod(Dir + 3, 4);
                // An odd Timer makes the sideways pose last: 20 becomes 19, the next step makes it
                // 18, and the one after completes the turn.
                if (FloorMod(Timer, 2) == 0) --Timer;
            } else {
                const double speed = Type == 6 || Type == 8 ? 2 : 1;
                const int d = FloorMod(Dir, 4);
                Move(StepVectors[d][0] * speed, StepVectors[d][1] * speed);
            }
        }
    } else if (FloorMod(Timer, 2) != 0) {
        --Timer;
    } else {
        Dir = LookDir;
    }
    // The Mode is checked again because the code above may have changed it. Type 6 never looks for
    // a target; it shoots when its walk ends.
    if (Type != 6 && (Mode == BaddyWalk || Mode == BaddyLookAround)) LookForTarget(host);
}

void TComputer::LookAroundStep(TObjectHost& host) {
    // From 44 the first step looks up 43 / 4 = 10, the last entry of the table. When the time is
    // up the enemy walks off in a random direction, unless it sees a target in this same step.
    if (--Timer < 0) {
        Dir = LookDir = GameRandom().Below(4);
        Mode = BaddyWalk;
        Timer = GameRandom().Between(40, 59);
    } else {
        LookDir = FloorMod(Dir + LookAround[std::clamp(Timer / 4, 0, 10)], 4);
    }
    LookForTarget(host);
}

void TComputer::AttackStep(TObjectHost& host) {
    // A Timer of 6 or more is a pause before acting. Chase and type 9 then keep it within 0 to 3,
    // so the pause returns only when something sets it high again: 12 gives 7 steps.
    if (Timer >= 6) {
        --Timer;
        if (!Blinking) AniStep = FloorMod(Timer, 2);
        return;
    }
    Blinking = false;
    if (Type == 3 || Type == 9) ApproachAndShoot(host);
    else Chase(host);
}

void TComputer::Chase(TObjectHost& host) {
    // Adding 3 modulo 4 counts down by one and wraps from 0 to 3; the step sound comes once per
    // round.
    Timer = FloorMod(Timer + 3, 4);
    AniStep = Timer / 2;
    if (Timer == 0) host.PlaySound("steps", X + 1, Y + 1);
    const int targetDir = ChooseTarget(host);
    double tx = 0, ty = 0;
    if (!TargetCentre(host, tx, ty)) return;
    const double dx = tx - (X + 1), dy = ty - (Y + 1);
    const bool reach = host.CanReach(targetDir, TargetId, tx, ty, X + 1, Y + 1);
    if (reach) {
        // Counter holds the steps in a row without reach, so one clear view starts the patience of
        // 40 steps anew.
        Counter = 0;
    } else if (++Counter > 40) {
        Mode = BaddyLookAround;
        Timer = 44;
        return;
    }
    const int first = MainDirection(dx, dy);
    const int secondary = SecondaryDirection(dx, dy);
    const double larger = std::max(std::fabs(dx), std::fabs(dy)), smaller = std::min(std::fabs(dx), std::fabs(dy));
    // The sideways move shrinks with the ratio, so the path points at the target: for dx 8, dy 2
    // and speed 2 it moves 0.5 across and 0.125 down. The test avoids dividing by zero on the very
    // spot.
    const double ratio = larger > 0 ? smaller / larger : 0;
    int main = first;
    // Close to a target it cannot reach, the enemy keeps its direction to get round the obstacle,
    // rather than turning to and fro. If that way is blocked too, it falls back to the direct one.
    if (std::fabs(dx) < 2 && std::fabs(dy) < 2 && !reach) main = FloorMod(Dir, 4);
    bool mainBlocked = ProbeBlocked(host, ProbeAhead, main);
    bool secondaryBlocked = ProbeBlocked(host, ProbeNear, secondary);
    if (main != first && mainBlocked) {
        main = first;
        mainBlocked = ProbeBlocked(host, ProbeAhead, main);
        secondaryBlocked = ProbeBlocked(host, ProbeNear, secondary);
    }
    Dir = LookDir = main;
    const double speed = Type == 8 ? 3 : 2;
    const double mx = StepVectors[main][0] * speed, my = StepVectors[main][1] * speed;
    const double sx = StepVectors[secondary][0] * speed, sy = StepVectors[secondary][1] * speed;
    // With one way blocked the enemy slides along the other at full speed; with both blocked it
    // stays. A blocked main way also gets it pushed out of the wall, which relies on Dir being set
    // to main above.
    if (!mainBlocked && secondaryBlocked) Move(mx, my);
    else if (mainBlocked && !secondaryBlocked) Move(sx, sy);
    else if (!mainBlocked && !secondaryBlocked) Move(mx + sx * ratio, my + sy * ratio);
    if (mainBlocked) PushOutOfWalls(host);
}

void TComputer::ApproachAndShoot(TObjectHost& host) {
    if (Type == 9) {
        Timer = FloorMod(Timer + 3, 4);
        AniStep = Timer / 2;
    } else {
        AniStep = 2;
    }
    // Counter is the pause of 15 steps that Shoot sets. As it ends, Timer 12 adds the waiting of
    // AttackStep before the enemy decides again.
    if (Counter > 0) {
        if (Counter-- == 1) Timer = 12;
        return;
    }
    const int targetDir = ChooseTarget(host);
    double tx = 0, ty = 0;
    if (!TargetCentre(host, tx, ty)) return;
    Dir = LookDir = targetDir;
    const double aimX = tx + AimOffsets[Dir][0], aimY = ty + AimOffsets[Dir][1];
    // HasShot also hides the arrow in Draw, so clearing it shows the next arrow laid on. If the
    // target can be reached after a shot, the enemy goes to look around, from where LookForTarget
    // may start a new attack.
    if (HasShot) {
        HasShot = false;
        if (host.CanReach(Dir, TargetId, tx, ty, X + 1, Y + 1)) {
            Mode = BaddyLookAround;
            Timer = 44;
            return;
        }
    }
    // It shoots within a tile of its aiming place on both axes, or from wherever it stands after
    // more than 40 steps of approach.
    if ((std::fabs(X + 1 - aimX) <= 1 && std::fabs(Y + 1 - aimY) <= 1) || ApproachSteps > 40) {
        Shoot(host);
        return;
    }
    ++ApproachSteps;
    host.PlaySound("steps", X + 1, Y + 1);
    const double dx = aimX - (X + 1), dy = aimY - (Y + 1);
    const int main = MainDirection(dx, dy), secondary = SecondaryDirection(dx, dy);
    const bool mainBlocked = ProbeBlocked(host, ProbeAhead, main);
    const bool secondaryBlocked = ProbeBlocked(host, ProbeNear, secondary);
    // The distance still to go on the axis of a direction. A move of half a tile is made only when
    // at least one tile is left, so the enemy does not step past its aiming place.
    auto along = [&](int dir) { return dir == 0 || dir == 2 ? std::fabs(dy) : std::fabs(dx); };
    bool moved = false;
    if (!mainBlocked && along(main) >= 1) {
        Move(StepVectors[main][0] * 2, StepVectors[main][1] * 2);
        moved = true;
    }
    if (!secondaryBlocked && along(secondary) >= 1) {
        Move(StepVectors[secondary][0] * 2, StepVectors[secondary][1] * 2);
        moved = true;
    }
    if (mainBlocked) PushOutOfWalls(host);
    // Measured again after the moves. It shoots early when it could not move, or when it is lined
    // up within a tile and its aiming place is still 11 or more tiles off along its facing.
    const double ndx = std::fabs(aimX - (X + 1)), ndy = std::fabs(aimY - (Y + 1));
    const bool sideways = Dir == 1 || Dir == 3;
    if (!moved || (sideways && ndy < 1 && ndx >= 11) || (!sideways && ndx < 1 && ndy >= 11)) Shoot(host);
}

void TComputer::Shoot(TObjectHost& host) {
    Counter = 15;
    HasShot = true;
    const int d = FloorMod(Dir, 4);
    // The start table is in eighths of a tile: facing up, the arrow begins 1.5 tiles right of and
    // 1.5 above the enemy's corner.
    host.EnemyShoots(FirstArrowSprite + d, Type == 9 ? 2 : 0, X + ArrowStart[d][0] / 8.0, Y + ArrowStart[d][1] / 8.0, d);
    ApproachSteps = 0;
}

void TComputer::KnockedBackStep(TObjectHost& host) {
    // TakeHit sets Timer 8, so up to six pushes follow, at 8 down to 3. A push that ends in a wall
    // on any side is taken back whole.
    if (Timer > 2) {
        Move(PushX, PushY);
        bool blocked = false;
        for (int d = 0; d < 4 && !blocked; ++d) blocked = ProbeBlocked(host, ProbeInner, d);
        if (blocked) Move(-PushX, -PushY);
    }
    --Timer;
    // Type 6 dies from any blow or clash, whatever hit points it has left.
    if (Type == 6 && Timer <= 3) {
        Mode = BaddyDying;
        Timer = 9;
        return;
    }
    if (Timer > 0) return;
    if (HitPoints <= 0) {
        Mode = BaddyDying;
        Timer = 14;
        return;
    }
    if (Mode == BaddyHurt) {
        Say(2);
        // After a blow the greeting verse is given up, which also lets TouchTest use verse 3 from
        // then on.
        Verse1Pending = false;
    }
    // Blinking stays on until the pause in AttackStep is over.
    Mode = BaddyAttack;
    Timer = 12;
    LookDir = ChooseTarget(host);
    Counter = 0;
}

void TComputer::SwampStep(TObjectHost& host) {
    // A cycle of 43 steps that the enemy leaves only by dying. It turns to its target at 22,
    // shoots at 25 and faces down again from 33.
    Timer = FloorMod(Timer + 1, 43);
    switch (Timer) {
        case 11: Dir = 2; break;
        case 17: host.AddLeap(0, std::floor(X), std::floor(Y)); break;
        case 22: Dir = ChooseTarget(host); break;
        case 25: {
            // It shoots like an archer; its counter stays the pause after a hit.
            HasShot = true;
            const int d = FloorMod(Dir, 4);
            host.EnemyShoots(FirstArrowSprite + d, 0, X + ArrowStart[d][0] / 8.0, Y + ArrowStart[d][1] / 8.0, d);
            break;
        }
        case 33:
            Dir = 2;
            HasShot = false;
            break;
        default: break;
    }
    LookDir = Dir;
    // TakeHit sets Counter to 8 here instead of pushing the enemy away. Death waits until that has
    // run out.
    if (Counter > 0 && --Counter == 0) {
        Blinking = false;
        if (HitPoints <= 0) {
            Mode = BaddyDying;
            Timer = 14;
        }
    }
}

void TComputer::HopStep(TObjectHost& host) {
    Timer = FloorMod(Timer + 1, 46);
    // Every second round the enemy moves, so it hops twice at each spot. It returns home before
    // the offset is added, or it would drift across the level.
    if (Timer == 0 && FloorMod(++Counter, 2) == 0) {
        X = HomeX;
        Y = HomeY;
        double dx = 0, dy = 0;
        DirectionVector(GameRandom().Below(4), dx, dy);
        Move(4 * dx, 4 * dy);
    }
    if (Timer == 16) host.PlaySound("frog", X + 1, Y + 1);
}

void TComputer::ShootingStep(TObjectHost& host) {
    // From 13 down: pose 6 at 10, the shot with pose 7 at 6, the resting pose at 2, and at 0 a
    // walk in a random direction.
    --Timer;
    if (Timer == 10) AniStep = 6;
    if (Timer == 6) {
        AniStep = 7;
        const int d = FloorMod(Dir, 4);
        host.EnemyShoots(StoneShotSprite, 0, X + StoneStart[d][0] / 8.0, Y + StoneStart[d][1] / 8.0, d);
    }
    if (Timer == 2) AniStep = 4;
    if (Timer <= 0) {
        Dir = LookDir = GameRandom().Below(4);
        Mode = BaddyWalk;
        Timer = GameRandom().Between(20, 29);
    }
}

void TComputer::TouchTest(TObjectHost& host) {
    if (Mode == BaddyHurt || Mode == BaddyClash || Mode == BaddyDying || Mode == BaddyDead) return;
    // Two types touch only in part of their cycle: type 4 while it is up and not recovering from a
    // blow, type 5 while it hops.
    if (Mode == BaddySwamp && !(Counter == 0 && Timer >= 22 && Timer <= 36)) return;
    if (Mode == BaddyHop && !(Timer >= 17 && Timer <= 37)) return;
    if (!host.CanBeHurt()) return;
    // The hop height lifts the touched point, so a player on the ground is met mainly near the
    // start and the end of a hop.
    const double bx = X + 1, by = Y + 1 - HopHeight();
    const double px = host.HostX() + 1.5, py = host.HostY() + 2;
    if (!(std::fabs(bx - px) < 1 && std::fabs(by - py) < 1)) return;
    // The vector points from the enemy to the player.
    host.Hurt(px - bx, py - by, Type == 7 ? 1 : 0.5);
    if (!Verse1Pending) Say(3);
}

// ---- blows ----

bool TComputer::SwordWindowOpen() const {
    // The first gate for both kinds of blow. An enemy already knocked back takes no second one
    // until it has recovered.
    if (Dead || Mode == BaddyHurt || Mode == BaddyClash || Mode == BaddyDying || Mode == BaddyDead) return false;
    if (Mode == BaddySwamp && !(Counter < 1 && Timer > 16)) return false;
    if (Mode == BaddyHop && !(Timer >= 17 && Timer <= 37)) return false;
    return true;
}

bool TComputer::CheckSwordHit(TObjectHost& host, const TSwordBlow& sword) {
    if (!SwordWindowOpen()) return false;
    const int d = FloorMod(sword.Dir, 4);
    // o and u are the centre of the one striking, r and v that of the enemy, raised by its hop.
    // The ranges below compare these two points.
    const double o = sword.X + 1.5, r = X + 1, u = sword.Y + 2, v = Y + 1 - HopHeight();
    bool clash = false;
    // A soldier facing the blow parries it from more than 2 up to 5 tiles away. With d = 0, the
    // enemy at (20, 30) facing down and the striker at (19, 33), 32 < 33 <= 35 holds and the
    // swords clash; at (19, 31) it would be a hit.
    if (IsSwordSoldier(Type) && Dir == (d + 2) % 4) {
        switch (d) {
            case 0: clash = v + 2 < u && u <= v + 5 && std::fabs(o - r) <= 2 && o < r + 0.5; break;
            case 1: clash = r + 2 < o && o <= r + 5 && std::fabs(u - v) <= 2 && v - 0.5 < u; break;
            case 2: clash = v - 5 <= u && u < v - 2 && std::fabs(o - r) <= 2 && o > r - 0.5; break;
            default: clash = r - 5 <= o && o < r - 2 && std::fabs(u - v) <= 2 && v - 0.5 < u; break;
        }
    }
    bool hit = false;
    if (!clash) {
        switch (d) {
            case 0: hit = v <= u && u <= v + 4 && std::fabs(o - r) <= 2; break;
            case 1: hit = r <= o && o <= r + 4 && std::fabs(u - v) <= 2; break;
            case 2: hit = v - 4 <= u && u <= v && std::fabs(o - r) <= 2; break;
            default: hit = r - 4 <= o && o <= r && std::fabs(u - v) <= 2; break;
        }
    }
    if (!clash && !hit) return false;
    // The vector runs from the enemy to the striker; TakeHit turns it round to push the enemy
    // away.
    TakeHit(host, hit, clash, sword.X, sword.Y, v, o - r, u - v, sword.Power, sword.ByNPC);
    // Where the enemies run elsewhere, the blow has to be sent to count there. A clash is not
    // sent.
    if (hit && host.Online() && !host.RunsEnemies()) host.SendHitBaddy(Id, o - r, u - v, sword.Power);
    return true;
}

bool TComputer::TryHit(TObjectHost& host, int dir, int power, double x, double y) {
    if (!SwordWindowOpen()) return false;
    // Narrower than the sword's window, which opens for this type at 17.
    if (Mode == BaddySwamp && (Counter > 0 || Timer < 22 || Timer > 36)) return false;
    const double hop = HopHeight();
    // The box is two tiles wide and three high, starting a tile above Y, and rises with the hop.
    if (!(X <= x && x <= X + 2 && Y - 1 - hop <= y && y <= Y + 2 - hop)) return false;
    double dx = 0, dy = 0;
    DirectionVector(dir, dx, dy);
    // The negated direction makes TakeHit push the enemy the way the shot was flying.
    TakeHit(host, true, false, x, y, Y + 1 - hop, -dx, -dy, power);
    if (host.Online() && !host.RunsEnemies()) host.SendHitBaddy(Id, -dx, -dy, power);
    return true;
}

void TComputer::TakeHit(TObjectHost& host, bool damage, bool clash, double attackerX, double attackerY, double baseY,
                        double vectorX, double vectorY, int power, bool byNPC) {
    if (Dead) return;
    // Here the blow is only shown ahead: HitPending makes SetBaddyProps hold back other modes
    // until the hurt mode arrives.
    if (!host.RunsEnemies()) {
        if (damage) {
            HitPoints -= power;
            Mode = BaddyHurt;
            HitPending = true;
        }
        return;
    }
    double speed = 0;
    if (clash) {
        Mode = BaddyClash;
        speed = 0.8;
        host.PlaySound("swordon", attackerX + 1.5, attackerY + 2);
        if (!byNPC) host.ShowEffect(attackerX, attackerY);
        Blinking = false;
    } else if (damage) {
        Blinking = true;
        HitPoints -= power;
        if (Type == 4) {
            Counter = 8;
            return;
        }
        // One blow kills this type whatever its power. Both callers pass the raised centre as
        // baseY, so the dying picture appears at the height of the hop.
        if (Type == 5) {
            Mode = BaddyDying;
            Timer = 9;
            Y = baseY - 1;
            return;
        }
        Mode = BaddyHurt;
        speed = 2;
    } else {
        return;
    }
    Timer = 8;
    // Only the direction of the vector counts, its length is divided out: (-3, 4) becomes (6, -8)
    // of length 10 and, at speed 2, a push of (1.2, -1.6). A zero or endless vector pushes to the
    // left.
    double px = -2 * vectorX, py = -2 * vectorY;
    const double length = std::hypot(px, py);
    if (length > 0 && std::isfinite(length)) {
        PushX = px / length * speed;
        PushY = py / length * speed;
    } else {
        PushX = -speed;
        PushY = 0;
    }
}

void TComputer::Die(TObjectHost* host, bool withSound) {
    // A second call does nothing, so the sound and the event come once.
    if (Dead) return;
    Dead = true;
    Mode = BaddyDead;
    // It leaves its level's baddies at once: counts, indexes and ids no longer see it, and the server's
    // properties for its id make a new one.
    if (Level) {
        auto& list = Level->Baddies;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& b) { return b.get() == this; });
        if (it != list.end()) {
            // The object is moved out before its slot is erased; erasing first would free it while
            // this method is still running.
            std::unique_ptr<TComputer> self = std::move(*it);
            list.erase(it);
            Level->BuryBaddy(std::move(self));
        }
    }
    if (!host) return;
    if (withSound) host->PlaySound("compudead", X + 1, Y + 1);
    // Counted after the removal, so 0 means that this was the last one. The event is raised only
    // when the host stands in the same level.
    if (Level && host->HostLevel() == Level && Level->LivingBaddies() == 0) host->EventToLevelNPCs("compusdied");
}

// ---- drawing ----

void TComputer::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    if (Dead) return;
    const int tick = c->ViewerTick();
    auto drawPart = [&](const TSpritePart& p, double hop) {
        int sprite = p.Sprite;
        // These sprites follow LookDir while the rest of the record follows Dir, which is how a
        // glance aside is shown.
        if (sprite >= 48 && sprite <= 51 && Type != 5) sprite = 48 + FloorMod(LookDir, 4);
        if (IsArrowSprite(sprite) && HasShot) return;
        if (Type == 9 && sprite >= 64) return;
        // On odd ticks the parts with these sprites are left out, so a blinking enemy flickers.
        if (Blinking && sprite >= 1 && sprite <= 106 && tick % 2 != 0) return;
        const double x = X + p.DX / 8.0, y = Y + p.DY / 8.0 - hop;
        if ((sprite >= 48 && sprite <= 63) || (sprite >= 104 && sprite <= 106) || (sprite >= 117 && sprite <= 130))
            c->DrawOwnSprite(*this, sprite, x, y);
        else if (sprite >= 111 && sprite <= 114) {
            if (BowImage) c->DrawOwnSprite(*BowImage, sprite, x, y);
        } else
            c->DrawSprite(TSheet::Sprites, sprite, x, y);
    };
    // A missing set, a negative index or a record of another kind draws nothing. skipFirst leaves
    // out the leading parts.
    auto drawRecord = [&](const TArray* set, int index, int skipFirst) {
        const TArray* parts = set && index >= 0 ? set->GetItem(index) : nullptr;
        if (!parts || !parts->IsIntegerArray()) return;
        for (int k = skipFirst; k < parts->Count(); ++k) drawPart(SpritePartFromCell(parts->GetValue(k)), 0);
    };
    // Four records per pose, one for each direction: pose 2 facing right is record 11.
    const int bodyRecord = AniStep * 4 + FloorMod(Dir, 4);
    // The body vanishes for the last steps of dying. The dying records at the end of this method
    // begin at Timer 9, so both are seen from 9 down to 4.
    if (!(Mode == BaddyDying && Timer <= 3)) {
        if (Type == 4) {
            if (Timer >= 11 && Timer <= 16) drawRecord(SwampSoldierFrames, FloorMod(Timer - 11, 2), 0);
            else if ((Timer >= 17 && Timer <= 21) || Timer == 33 || Timer == 34) drawRecord(SwampSoldierFrames, 2, 0);
            else if (Timer == 35 || Timer == 36) drawRecord(SwampSoldierFrames, 3, 0);
            else if (Timer >= 22 && Timer <= 32) {
                // The body goes without its first part, and the mud is drawn after it so that it
                // lies on top.
                drawRecord(BaddyFrames, bodyRecord, 1);
                const TArray* mud = SwampSoldierFrames ? SwampSoldierFrames->GetItem(0) : nullptr;
                if (mud && mud->IsIntegerArray() && mud->Count() > 0) drawPart(SpritePartFromCell(mud->GetValue(0)), 0);
            }
        } else if (Type == 5) {
            if (Mode != BaddyDying && Timer >= 11) {
                if (Timer < 17 || Timer > 37) {
                    drawPart({22 + FloorMod(Timer, 2), 0, 8}, 0);
                } else {
                    drawPart({48, 0, 0}, HopHeight());
                    drawPart({22, 0, 8}, 0);
                }
            }
        } else {
            drawRecord(BaddyFrames, bodyRecord, 0);
        }
    }
    // The ground overlay is taken from the tile under the feet and drawn after the body, over its
    // lower half.
    if (Type != 4 && Type != 5)
        if (const TAdventureLevel* level = c->CellLevel()) {
            int overlay = -1;
            switch (level->GroundTypeAt(X + 1, Y + 2)) {
                case 0: overlay = 22 + FloorMod(Timer, 2); break;
                case 1: overlay = 352 + FloorMod(Timer, 2); break;
                case 2: overlay = 150 + (tick / 2) % 2; break;
                case 3: overlay = 354 + (tick / 2) % 2; break;
                default: break;
            }
            if (overlay >= 0) c->DrawSprite(TSheet::Sprites, overlay, X, Y + 1);
        }
    if (SayingTimer >= 0 && !Saying.empty()) c->DrawShadowText(Saying, X + 1, Y - 2);
    if (Mode == BaddyDying && Timer >= 0 && Timer <= 9) drawRecord(BaddyDyingFrames, 4 - Timer / 2, 0);
}

// ---- property stream ----

std::string TComputer::OwnImageName() const {
    // An empty text stands for the type's own picture; SetBaddyProps turns it back into that name
    // by the Type it holds then.
    const std::string own = BareFileName(ImageName);
    return own == BareFileName(BaddyImages[static_cast<size_t>(Type)]) ? std::string() : own;
}

std::string TComputer::GetBaddyProp(int id) const {
    // Numbers are clamped to fit one byte after adding 32. Places are sent in half tiles: X 30.5
    // becomes 61, byte 93. Directions share a byte: Dir 2 and LookDir 3 become 11, read back as 11
    // / 4 and 11 % 4.
    switch (id) {
        case 0: return std::string(1, ValueByte(Id, 0, 223));
        case 1: return std::string(1, ValueByte(RoundCoord(2 * X), 0, 127));
        case 2: return std::string(1, ValueByte(RoundCoord(2 * Y), 0, 127));
        case 3: return std::string(1, ValueByte(Type, 0, BaddyTypeCount - 1));
        case 4: return std::string(1, ValueByte(HitPoints, 0, 223)) + TextEntry(OwnImageName());
        case 5: return std::string(1, ValueByte(Mode, 0, 9));
        case 6: return std::string(1, ValueByte(Timer, -1, 223));
        case 7: return std::string(1, ValueByte(FloorMod(Dir, 4) * 4 + FloorMod(LookDir, 4), 0, 15));
        case 8: return TextEntry(Verse1);
        case 9: return TextEntry(Verse2);
        case 10: return TextEntry(Verse3);
        default: return {};
    }
}

std::array<std::string, BaddyPropCount> TComputer::GetAllBaddyProps() const {
    std::array<std::string, BaddyPropCount> all;
    for (int id = 0; id < BaddyPropCount; ++id) all[static_cast<size_t>(id)] = GetBaddyProp(id);
    return all;
}

void TComputer::SetType(int type) {
    // Hit points and the main picture stay as they are; they have a property of their own, number
    // 4, which follows the type in ascending order.
    Type = type;
    if (type == 4) AniStep = 2;
    if (type == 6) AniStep = 4;
    if (type == 3 || type == 4) {
        if (!BowImage) BowImage = std::make_unique<TSurfaceOwner>();
        BowImage->SetImage("wbow1.gif");
    } else {
        BowImage.reset();
    }
}

void TComputer::SetBaddyProps(std::string_view s, TObjectHost* host) {
    auto byte = [&](size_t at) { return static_cast<int>(static_cast<unsigned char>(s[at])) - 32; };
    size_t pos = 0;
    // Two bytes are an id and at least one byte of value, so single values are read without a
    // further check. Texts check their length themselves and end the reading when cut short.
    while (s.size() - pos >= 2) {
        const int id = byte(pos);
        size_t at = pos + 1;
        bool applied = true;
        switch (id) {
            // The enemy's own id is skipped over, never changed.
            case 0: ++at; applied = false; break;
            case 1:
            case 2: {
                const double v = std::clamp(byte(at++) / 2.0, 0.0, 63.0);
                // Home moves along, or HopStep would take the enemy back to its old place.
                if (id == 1) X = HomeX = v;
                else Y = HomeY = v;
                break;
            }
            case 3: {
                const int type = byte(at++);
                if (type >= 0 && type < BaddyTypeCount) SetType(type);
                else applied = false;
                break;
            }
            case 4: {
                if (s.size() - at < 2) return;
                const int power = byte(at);
                const size_t length = static_cast<size_t>(std::max(0, byte(at + 1)));
                at += 2;
                if (s.size() - at < length) return;
                std::string name = BareFileName(s.substr(at, length));
                at += length;
                HitPoints = power;
                if (name.empty()) name = BaddyImages[static_cast<size_t>(Type)];
                // The picture is set again only when none is loaded or the name differs, since
                // this property also arrives for hit points alone.
                if (!GetAnimation() || BareFileName(ImageName) != name) SetImage(name);
                break;
            }
            case 5: {
                const int mode = byte(at++);
                if (mode < 0 || mode > 9) {
                    applied = false;
                    break;
                }
                if (mode == BaddyHurt) {
                    HitPending = false;
                    Blinking = true;
                } else {
                    Blinking = false;
                }
                // While a blow struck here waits for its answer, other modes are dropped; the hurt
                // mode has just cleared the flag above.
                if (HitPending) break;
                Mode = mode;
                if (mode == BaddyAttack) Say(1);
                if (mode == BaddyHurt) Say(2);
                // The object lives on in DeadBaddies, so the properties after this one can still
                // be read.
                if (mode == BaddyDead) Die(host, true);
                break;
            }
            case 6: Timer = byte(at++); break;
            case 7: {
                const int v = byte(at++);
                if (v < 0 || v / 4 > 3) {
                    applied = false;
                    break;
                }
                Dir = v / 4;
                LookDir = v % 4;
                break;
            }
            case 8:
            case 9:
            case 10: {
                const size_t length = static_cast<size_t>(std::max(0, byte(at)));
                ++at;
                if (s.size() - at < length) return;
                std::string text(s.substr(at, length));
                at += length;
                (id == 8 ? Verse1 : id == 9 ? Verse2 : Verse3) = std::move(text);
                break;
            }
            // The length of an unknown property cannot be told, so the rest is given up.
            default: return;
        }
        // Records what was received as already sent; otherwise ChangedBaddyProps would report it
        // back as a change.
        if (applied && LastSentProps) (*LastSentProps)[static_cast<size_t>(id)] = GetBaddyProp(id);
        pos = at;
    }
}

std::string TComputer::ChangedBaddyProps() {
    std::array<std::string, BaddyPropCount> now = GetAllBaddyProps();
    if (!LastSentProps) {
        // The first call only takes the starting state and sends nothing.
        LastSentProps = std::move(now);
        return {};
    }
    std::string message;
    for (int id = 0; id < BaddyPropCount; ++id) {
        const size_t i = static_cast<size_t>(id);
        // Ids go out in ascending order, so a new type precedes the picture that depends on it.
        // Timer going from 20 to 19 adds the bytes 38 and 51.
        if (now[i] != (*LastSentProps)[i]) message += static_cast<char>(id + 32) + now[i];
    }
    LastSentProps = std::move(now);
    // Ids from 224 on do not fit the stream's id byte.
    if (message.empty() || Id < 0 || Id > 223) return {};
    return static_cast<char>(Id + 32) + message;
}

void TComputer::SendChangedBaddyProps(TObjectHost& host) {
    if (Dead) return;
    const std::string message = ChangedBaddyProps();
    if (!message.empty()) host.SendBaddyProps(message);
}

std::unique_ptr<TComputer> MakeLevelBaddy(const TEditorBaddy& record, int id, const TObjectHost* host,
                                          TAdventureLevel& level) {
    // A type out of range makes no enemy, whereas the constructor would clamp it to a valid one.
    // The caller owns the result and puts it into the level's list.
    if (record.Type < 0 || record.Type >= BaddyTypeCount) return nullptr;
    auto baddy = std::make_unique<TComputer>(host, record.X, record.Y, record.Type, id, record.Verse1, record.Verse2,
                                             record.Verse3);
    baddy->Level = &level;
    return baddy;
}

void EnemiesTick(TObjectHost& host, TAdventureLevel& level) {
    // A baddy that dies in its step leaves the list: the next one then stands where it stood.
    for (size_t i = 0; i < level.Baddies.size();) {
        TComputer* b = level.Baddies[i].get();
        b->Tick(host);
        // Only the address is compared, so this holds even if b has just left the list.
        if (i < level.Baddies.size() && level.Baddies[i].get() == b) ++i;
    }
    // Freed only after the loop, when no enemy's step is running. The changes are sent last, so
    // they hold the state after all the steps.
    level.DeadBaddies.clear();
    for (const auto& b : level.Baddies) b->SendChangedBaddyProps(host);
}
