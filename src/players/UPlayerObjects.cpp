// The objects the local player puts into its level (leaps, shots, bombs, balls, horses, explosions in
// a cross or a line) and takes out again, what of that goes to the other players, the frame's steps of
// the level's objects and enemies, and what those objects ask of the player.
#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UComputer.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"

namespace {

struct TStep {
    double X, Y;
};
constexpr TStep ExplosionProbe[4] = {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}};
// Per arm up, left, down, right: step, middle piece, end piece.
struct TArm {
    TStep Step;
    int Middle, End;
};
constexpr TArm ExplosionCross[4] = {{{0, -2}, 1, 0}, {{-2, 0}, 3, 2}, {{0, 2}, 5, 6}, {{2, 0}, 7, 8}};
// Per direction: step, first piece, middle piece, end piece.
struct TLine {
    TStep Step;
    int First, Middle, End;
};
// A line opens with the end piece of the opposite arm: the upward line starts with 6, the end of
// the cross's down arm, so both tips are closed.
constexpr TLine ExplosionLine[4] = {{{0, -2}, 6, 1, 0}, {{-2, 0}, 8, 3, 2}, {{0, 2}, 0, 5, 6}, {{2, 0}, 2, 7, 8}};
constexpr int MaxCrossLength = 15;

}  // namespace

TAdventureClient* OnlineClient() { return IsOnline() ? CurrentClient() : nullptr; }

// ---- objects ----

void TPlayer::AddLeap(int kind, double x, double y) {
    if (!Level) return;
    auto leap = std::make_unique<TAdventureLeap>();
    leap->Kind = kind;
    leap->X = x;
    leap->Y = y;
    PlaySound(kind == 5 ? "water" : "crush", x + 1, y + 1);
    AddLevelObject(Level->Leaps, std::move(leap));
}

// The names shift on the way in: kind becomes Sprite, value becomes Kind and weaponMark becomes
// Own. Shooter is left to ShootFlying. The result is null without a level, so a caller has to test
// it.
TAdventureFlying* TPlayer::CreateFlying(int kind, int weaponMark, double vx, double vy, double x, double y, int value) {
    if (!Level) return nullptr;
    auto shot = std::make_unique<TAdventureFlying>();
    shot->Sprite = kind;
    shot->Own = weaponMark;
    shot->DX = vx;
    shot->DY = vy;
    shot->X = x;
    shot->Y = y;
    shot->Kind = value;
    PlaySound("arrow", x + 0.5, y + 0.5);
    return AddLevelObject(Level->Flying, std::move(shot));
}

TAdventureFlying* TPlayer::ShootFlying(int kind, int weaponMark, bool send, double speed, double x, double y, int dir,
                                       int value) {
    double dx = 0, dy = 0;
    DirectionVector(dir, dx, dy);
    TAdventureFlying* shot = CreateFlying(kind, weaponMark, dx * speed, dy * speed, x, y, value);
    // A shot with mark 1 carries the local PlayerId as its Shooter and goes out with the owned
    // flag set; other marks leave Shooter untouched here.
    if (shot && weaponMark == 1) shot->Shooter = PlayerId;
    if (send)
        if (TAdventureClient* c = OnlineClient()) c->SendArrowAdd(x, y, FloorMod(dir, 4), false, weaponMark == 1, kind, value);
    return shot;
}

// Takes out the shots that fly against dir, on the same half-tile line and at or beyond the given
// place. With dir 0 at (10.7, 20.2) the place becomes (10.5, 20), and downward shots in column
// 10.5 with a rounded y of 20 or less go.
void TPlayer::RemoveFlying(int dir, int kind, double x, double y) {
    if (!Level) return;
    const bool arrow = IsArrowSprite(kind);
    const double hx = std::floor(x * 2) / 2, hy = std::floor(y * 2) / 2;
    std::erase_if(Level->Flying, [&](const std::unique_ptr<TAdventureFlying>& f) {
        if (f->FlightDirection() != (FloorMod(dir, 4) + 2) % 4) return false;
        if (arrow ? !IsArrowSprite(f->Sprite) : f->Sprite != kind) return false;
        const double fx = std::floor(f->X * 2) / 2, fy = std::floor(f->Y * 2) / 2;
        switch (FloorMod(dir, 4)) {
            case 0: return fx == hx && fy <= hy;
            case 1: return fy == hy && fx <= hx;
            case 2: return fx == hx && fy >= hy;
            default: return fy == hy && fx >= hx;
        }
    });
}

TAdventureBomb* TPlayer::PutBomb(int power, int fuse, bool owned, bool send, double x, double y) {
    if (!Level) return nullptr;
    TAdventureClient* c = send ? OnlineClient() : nullptr;
    if (IsWaterAt(x + 1, y + 1)) {
        // Only a splash here; the others are told all the same, so that they splash too.
        AddLeap(5, x, y);
        if (c) c->SendBombAdd(x, y, power, owned, fuse);
        return nullptr;
    }
    PlaySound("put", x + 1, y + 1);
    auto bomb = std::make_unique<TAdventureBomb>();
    bomb->X = x;
    bomb->Y = y;
    bomb->Timer = fuse;
    bomb->Power = power;
    bomb->Owner = owned ? PlayerId : NoOwner;
    bomb->Sprite = BombSpriteOf(power, 0);
    // The others get a fuse shorter by 5 ticks, but one of 5 or less goes out unchanged: 55 is
    // sent as 50, 6 as 1 and 5 as 5.
    if (c) c->SendBombAdd(x, y, power, owned, fuse > 5 ? fuse - 5 : fuse);
    return AddLevelObject(Level->Bombs, std::move(bomb));
}

// Places are compared in rounded half tiles, so small differences in the coordinates still match.
// Several bombs on one spot go together, yet sent lets a single message out, and that carries the
// requested place rather than the bomb's own.
void TPlayer::RemoveBomb(bool send, double x, double y) {
    if (!Level) return;
    bool sent = false;
    std::erase_if(Level->Bombs, [&](const std::unique_ptr<TAdventureBomb>& b) {
        if (RoundCoord(2 * b->X) != RoundCoord(2 * x) || RoundCoord(2 * b->Y) != RoundCoord(2 * y)) return false;
        if (send && !sent)
            if (TAdventureClient* c = OnlineClient()) c->SendBombDel(x, y);
        sent = true;
        return true;
    });
}

int TPlayer::AddBall(double x, double y) {
    if (!Level) return -1;
    auto ball = std::make_unique<TAdventureBall>();
    ball->X = x;
    ball->Y = y;
    if (!AddLevelObject(Level->Balls, std::move(ball))) return -1;
    return static_cast<int>(Level->Balls.size()) - 1;
}

TAdventureHorse* TPlayer::AddHorse(std::string_view image, int dir, bool send, double x, double y) {
    if (!Level) return nullptr;
    // Clearing the spot first means that a horse announced twice replaces itself instead of
    // standing there double.
    Level->RemoveHorsesAt(x, y);
    auto horse = std::make_unique<TAdventureHorse>();
    horse->X = x;
    horse->Y = y;
    horse->Direction = FloorMod(dir, 4);
    horse->InWater = IsWaterAt(x + 1.5, y + 2);
    horse->Bushes = horse->InWater ? 5 : 0;
    // Only a bare name reaches the shared images: a message cannot start a download.
    const std::string bare = BareFileName(image);
    horse->SetImage(bare);
    // The message reads the horse's direction, so it has to go out before the move below empties
    // this pointer.
    if (send)
        if (TAdventureClient* c = OnlineClient()) c->SendHorseAdd(x, y, horse->Direction, 0, bare);
    return AddLevelObject(Level->Horses, std::move(horse));
}

// ---- explosions ----

void TPlayer::AddExplosion(int part, int power, double depthOffset, double x, double y, int owner) {
    if (!Level) return;
    // Tiles and bombs are dealt with before the piece itself is added. ExplodeBomb comes back here
    // through AddExplosionCross, and the recursion ends because it takes its bomb out of the level
    // before it adds any blast.
    for (const TStep& p : ExplosionProbe) {
        const double px = x + p.X, py = y + p.Y;
        // A bomb under the blast goes off too.
        if (int b = Level->FindBombAt(px, py); b >= 0) ExplodeBomb(Level->Bombs[static_cast<size_t>(b)].get());
        const int tx = FloorCoord(px), ty = FloorCoord(py);
        if (tx < 0 || tx >= BoardSize || ty < 0 || ty >= BoardSize) continue;
        const int tile = Level->Board.GetTile(tx + ty * BoardSize);
        int j = 0, k = 0;
        bool done = false;
        // j and k are the tile's place inside its block, so tx - j and ty - k give the block's top
        // left corner: a hit on tile (11, 21) with j and k both 1 replaces the block from (10,
        // 20). The first match sets done and ends both searches for this point.
        for (int group = 0; group < 2 && !done; ++group)
            if (FindTileInBlock(CuttableTiles, group, tile, j, k)) {
                ModifyBoard(tx - j, ty - k, true, CutReplaceTiles ? CutReplaceTiles->GetItem(group) : nullptr);
                AddLeap(group, tx - j, ty - k);
                done = true;
            }
        // Signs, vases and stones break; bushes are cut above and the black stone withstands it.
        for (int group = 1; group <= 3 && !done; ++group)
            if (FindTileInBlock(LiftableTiles, group, tile, j, k)) {
                ModifyBoard(tx - j, ty - k, true, LiftReplaceTiles ? LiftReplaceTiles->GetItem(group) : nullptr);
                AddLeap(group == 1 ? 3 : 2, tx - j, ty - k);
                done = true;
            }
    }
    // With the list full the piece is not shown, but its tiles are already broken and its bombs
    // already set off.
    if (Level->Explosions.size() >= static_cast<size_t>(MaxLevelObjects)) return;
    auto e = std::make_unique<TAdventureExplosion>();
    e->X = x;
    e->Y = y;
    e->DepthBase = y + depthOffset;
    e->Part = std::clamp(part, 0, 8);
    e->Sprite = ExplosionSpriteOf(e->Part, 0);
    e->Power = std::clamp(power, 1, 3);
    e->Owner = owner;
    Level->Explosions.push_back(std::move(e));
}

// The pointer is compared with the level's bombs before anything is read through it, so a bomb
// that a chain has already removed, and thereby destroyed, is ignored. BombsTick depends on this.
void TPlayer::ExplodeBomb(TAdventureBomb* bomb) {
    if (!Level || !bomb) return;
    auto it = std::find_if(Level->Bombs.begin(), Level->Bombs.end(),
                           [bomb](const std::unique_ptr<TAdventureBomb>& b) { return b.get() == bomb; });
    if (it == Level->Bombs.end()) return;
    const double x = bomb->X, y = bomb->Y;
    const int power = bomb->Power, owner = bomb->Owner;
    Level->Bombs.erase(it);
    PlaySound(power == 3 ? "thunder" : "bomb", x + 1, y + 1);
    // Power 2 lays four crosses of 9 pieces at the diagonals and one of 17 in the middle, 53 calls
    // of AddExplosion together; the other powers lay a single cross of 9.
    if (power == 2) {
        for (const TStep& d : {TStep{-2, -2}, TStep{2, -2}, TStep{-2, 2}, TStep{2, 2}})
            AddExplosionCross(2, power, x + d.X, y + d.Y, owner);
        AddExplosionCross(4, power, x, y, owner);
    } else {
        AddExplosionCross(2, power, x, y, owner);
    }
}

// A cross has 1 + 4 * length pieces. With length 2 the up arm has a middle piece at y - 2 and its
// end at y - 4; length 1 gives ends without middles, and 0 or less leaves just the centre.
void TPlayer::AddExplosionCross(int length, int power, double x, double y, int owner) {
    length = std::min(length, MaxCrossLength);
    AddExplosion(4, power, 0, x, y, owner);
    if (length < 1) return;
    for (const TArm& arm : ExplosionCross) {
        for (int e = 1; e < length; ++e) AddExplosion(arm.Middle, power, 0, x + e * arm.Step.X, y + e * arm.Step.Y, owner);
        AddExplosion(arm.End, power, 0, x + length * arm.Step.X, y + length * arm.Step.Y, owner);
    }
}

// The first piece is not counted in length: direction 3 and length 3 from x = 10 give piece 2 at
// 10, piece 7 at 12 and 14, and piece 8 at 16. The pieces get a depth offset of 1, where those of
// a cross get 0.
void TPlayer::AddExplosionLine(int dir, int length, double x, double y, int power, int owner) {
    const TLine& line = ExplosionLine[FloorMod(dir, 4)];
    length = std::min(length, MaxCrossLength);
    AddExplosion(line.First, power, 1, x, y, owner);
    if (length >= 1) {
        for (int h = 1; h < length; ++h) AddExplosion(line.Middle, power, 1, x + h * line.Step.X, y + h * line.Step.Y, owner);
        AddExplosion(line.End, power, 1, x + length * line.Step.X, y + length * line.Step.Y, owner);
    }
    PlaySound("fire", x + 1, y + 1);
}

void TPlayer::BombsTick() {
    if (!Level) return;
    // The bombs whose fuse ran out, then each one that no chain has taken yet goes off.
    std::vector<TAdventureBomb*> due;
    // The blasts wait for a second loop because ExplodeBomb erases from this list, possibly
    // several bombs in a chain, which would invalidate the iterators in use here.
    for (const auto& b : Level->Bombs) {
        if (!b->Lying) continue;
        --b->Timer;
        if (b->Timer < 30) b->Sprite = BombSpriteOf(b->Power, b->Timer);
        // Zero still waits: a fuse of 2 counts 1, 0, -1 and goes off on the third tick.
        if (b->Timer < 0) due.push_back(b.get());
    }
    for (TAdventureBomb* b : due) ExplodeBomb(b);
}

// ---- the frame's steps ----

void TPlayer::LevelObjectsTick(bool dead) {
    if (!Level) return;
    if (!dead) LaidItemsTick();
    if (!Level) return;
    // Bombs step first, so the explosions and leaps they add are already in the lists when
    // ExplosionsTick and LeapsTick run in the same frame.
    BombsTick();
    ExplosionsTick(*this, *Level);
    BallsTick(*this, *Level);
    LeapsTick(*Level);
    for (auto& npc : Level->NPCs) npc->StepTimers();
    FlyingObjectsTick(*this, *Level);
    CarriedObjectsTick(*this, *Level);
}

void TPlayer::EnemiesTick() {
    // The leading :: picks the free function; without it the name would resolve to this member.
    if (Level) ::EnemiesTick(*this, *Level);
}

// ---- what objects and enemies ask ----

bool TPlayer::HostIdleOrWalking() const {
    const std::string& ani = AniName();
    return ani == "idle" || ani == "walk";
}

bool TPlayer::Online() const { return IsOnline(); }

bool TPlayer::RunsEnemies() const {
    const TAdventureClient* c = OnlineClient();
    return !c || c->IsLeader;
}

std::vector<TLevelPlayerPlace> TPlayer::OtherPlayerPlaces() const {
    std::vector<TLevelPlayerPlace> places;
    if (!IsOnline()) return places;
    // Empty entries, the player itself and players on a different level are passed over, since
    // coordinates on another board would mislead the caller.
    for (const TServerPlayer* p : LevelPlayers)
        if (p && p != this && p->Level == Level) places.push_back({p->PlayerId, p->X, p->Y});
    return places;
}

void TPlayer::ShowEffect(double x, double y) {
    EffectX = x;
    EffectY = y;
    EffectTimer = 4;
}

// Mark 0 keeps the local player from being entered as Shooter and sends the shot as not owned.
void TPlayer::EnemyShoots(int sprite, int value, double x, double y, int direction) {
    ShootFlying(sprite, 0, true, 1, x, y, direction, value);
}

void TPlayer::PlaySound(std::string_view name, double x, double y) {
    PlayPlayerSound(GameSoundPath(name), Level, x, y);
}

void TPlayer::SendKilledBy(int playerId) {
    if (TAdventureClient* c = OnlineClient()) c->SendKilledBy(playerId);
}

void TPlayer::SendArrow(const TAdventureFlying& shot, int direction, bool replace, bool owned) {
    if (TAdventureClient* c = OnlineClient()) c->SendArrowAdd(shot.X, shot.Y, direction, replace, owned, shot.Sprite, shot.Kind);
}

// The timer goes out as it stands, without the 5 ticks that PutBomb takes off.
void TPlayer::SendBombAdd(const TAdventureBomb& bomb, bool owned) {
    if (TAdventureClient* c = OnlineClient()) c->SendBombAdd(bomb.X, bomb.Y, bomb.Power, owned, bomb.Timer);
}

void TPlayer::SendHitBaddy(int baddyId, double dx, double dy, int power) {
    if (TAdventureClient* c = OnlineClient()) c->SendHitBaddy(baddyId, dx, dy, power);
}

void TPlayer::SendBaddyProps(const std::string& props) {
    if (TAdventureClient* c = OnlineClient()) c->SendBaddyProps(props);
}
