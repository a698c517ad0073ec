// The short-lived objects play puts on a level: items on the ground, leaps and splashes, bombs,
// explosions, rolling balls, shots, thrown objects and horses. Each draws itself in depth order with
// the other drawables, and four of them step once per frame on the local client.
//
// What they ask of the local player goes through TObjectHost (its place, the tile tests, hurting it,
// the objects its operations make, messages and sounds); they draw onto the TLevelCanvas that the
// play field passes them while it draws. Owners, shooters and throwers are player ids, never
// pointers: a player may leave while its bomb still lies.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UImageHolder.h"
#include "ULevelCanvas.h"
#include "ULevelModel.h"
#include "USurfaceOwner.h"

class TAdventureLevel;
class TAdventureBomb;
class TAdventureFlying;
class TLevelNPC;
class TBaddyColumns;

// No player: objects made by the level, a script or an enemy.
inline constexpr int NoOwner = 0;

// Another player standing in the level, as enemies see it.
struct TLevelPlayerPlace {
    int Id = 0;
    double X = 0, Y = 0;  // sprite box top-left in tiles
};

// What objects and enemies ask of the local player whose level holds them.
class TObjectHost {
public:
    virtual ~TObjectHost() = default;

    // The local player: sprite-box top-left, direction, id (owners), play mode (0 play, 1 overlay, 2
    // dead), hearts, shield, animation and tick counter.
    virtual double HostX() const = 0;
    virtual double HostY() const = 0;
    virtual int HostDir() const = 0;
    virtual int HostId() const = 0;
    virtual int HostMode() const = 0;
    virtual double HostHearts() const = 0;
    virtual int HostShieldDir() const = 0;
    virtual int HostShieldPower() const = 0;
    virtual bool HostIdleOrWalking() const = 0;
    virtual int HostTick() const = 0;
    virtual const TAdventureLevel* HostLevel() const = 0;
    // Online at all, and whether this client runs the enemies (offline, or the level's leader).
    virtual bool Online() const = 0;
    virtual bool RunsEnemies() const = 0;
    virtual bool NoPlayerKilling() const = 0;
    // The other players of the level (online), candidates for enemies' attacks.
    virtual std::vector<TLevelPlayerPlace> OtherPlayerPlaces() const = 0;

    // Tile tests in the coordinates of the player's level.
    virtual bool IsBlocked(double x, double y) const = 0;
    virtual bool IsBlockedForObjects(double x, double y) const = 0;
    virtual bool IsBlockedForFlying(double x, double y) const = 0;
    virtual bool IsWaterAt(double x, double y) const = 0;
    // Whether the way from (fx, fy) to the target (tx, ty) in the direction is free; who is -1 for the
    // local player, an id for another player.
    virtual bool CanReach(int dir, int who, double tx, double ty, double fx, double fy) const = 0;

    // Hurting the local player.
    virtual bool CanBeHurt() const = 0;
    virtual void Hurt(double dx, double dy, double damage) = 0;
    // The short effect (shield, clash) at a place in tiles.
    virtual void ShowEffect(double x, double y) = 0;

    // Objects the player's operations make (with their sounds and messages).
    virtual void AddLeap(int kind, double x, double y) = 0;
    virtual void AddExplosionCross(int length, int power, double x, double y, int owner) = 0;
    // A shot of an enemy (an arrow or a stone) flies off in a direction at one tile a tick.
    virtual void EnemyShoots(int sprite, int value, double x, double y, int direction) = 0;
    // A thrown NPC lands: it goes back into the player's level. The NPC where it now lies; nullptr when
    // it found no level and was freed.
    virtual TLevelNPC* PutNPCIntoLevel(std::unique_ptr<TLevelNPC> npc) = 0;
    virtual void EventToLevelNPCs(std::string_view event) = 0;

    virtual void PlaySound(std::string_view name, double x, double y) = 0;

    // Messages (nothing offline).
    virtual void SendKilledBy(int playerId) = 0;
    virtual void SendArrow(const TAdventureFlying& shot, int direction, bool replace, bool owned) = 0;
    virtual void SendBombAdd(const TAdventureBomb& bomb, bool owned) = 0;
    virtual void SendHitBaddy(int baddyId, double dx, double dy, int power) = 0;
    virtual void SendBaddyProps(const std::string& props) = 0;
};

// Sprite numbers and tables the objects share.
inline constexpr int ShadowSprite = 0;
inline constexpr int BombSprite = 65;
inline constexpr int BallSprite = 68;
inline constexpr int StoneShotSprite = 131;
inline constexpr int FirstArrowSprite = 107;  // 107..110: arrows by direction
bool IsArrowSprite(int sprite);
bool IsBombLikeSprite(int sprite);
// Sprites 347 and 348 come from "bomb2.png", the other bomb-like ones from "bomb1.png".
TSheet BombSheetOf(int sprite);
// The carried object's name by its carry sprite ("bush", "sign", ...); "" for none.
std::string_view CarriedObjectName(int sprite);
// The unit push vector of a direction 0..3 (up, left, down, right); (0, 0) otherwise.
void DirectionVector(int dir, double& dx, double& dy);
// Floored modulo: the result lies in 0 .. m - 1 for every a.
int FloorMod(int a, int m);
// Sprite size in tiles from the sprite table (0 for an unknown sprite).
double SpriteWidthTiles(int sprite);
double SpriteHeightTiles(int sprite);

// An item lying on the ground.
class TAdventureExtra : public TDrawableObject {
public:
    int Sprite = 0;
    int Timer = 0;       // lifetime in ticks
    bool Low = false;    // laid with a lifetime below 100: shown only, never taken
    int Power = 0;       // of a laid sword or shield
    std::unique_ptr<TSurfaceOwner> Image;  // own picture of a laid bomb, sword or shield
    double GetDepth() override { return Low ? Y + 3.5 : Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
};

// A short effect: leaves, grass bits, shards, wood chips, sparks or a splash.
class TAdventureLeap : public TDrawableObject {
public:
    int Kind = 0;    // 0..5; 5 = splash in water
    int Frame = -1;  // -1: not started
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
    // One frame on; true when the kind's frames are over (a kind without frames ends at once).
    bool Tick();
};

class TAdventureBomb : public TDrawableObject {
public:
    int Sprite = BombSprite;
    int Timer = 0;      // ticks to the explosion
    int Power = 1;
    bool Lying = true;  // on the ground, not carried
    int Owner = NoOwner;
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
};
// The two sprites of a bomb of a power that alternate while its fuse runs out (power 1's row outside 1..3).
int BombSpriteOf(int power, int phase);

// One cell of an explosion cross.
class TAdventureExplosion : public TDrawableObject {
public:
    double DepthBase = 0;
    int Sprite = 0;
    int Part = 4;     // 0..8: which piece of the cross
    int Timer = 11;
    int Power = 1;    // 1..3
    int Owner = NoOwner;
    double GetDepth() override { return DepthBase + 2 + Timer / 50.0; }
    void Draw(TLevelCanvas& canvas) override;
    // One step; true when finished.
    bool Tick(TObjectHost& host, TAdventureLevel& level);
    // The same, with the level's baddies sorted along x when the step of all explosions began (none
    // moves sideways during it), so that a blow passes over the baddies it cannot reach.
    bool Tick(TObjectHost& host, TAdventureLevel& level, const TBaddyColumns* baddies);
};
// The sprite of an explosion piece 0..8 at frame 0..3.
int ExplosionSpriteOf(int part, int frame);
// The push direction of an explosion piece.
int ExplosionPartDirection(int part);

class TAdventureBall : public TDrawableObject {
public:
    int Sprite = BallSprite;
    int Step = 0;
    double DX = 0, DY = 0;
    int Speed = 0;  // 0: at rest
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
    void Tick(TObjectHost& host);
};

// How far right in the sprites image a shot of this kind finds its picture: 32 pixels a kind, the
// arrow's own place for kind 0 and any kind outside 0..3.
inline int ShotPictureShift(int kind) { return kind >= 1 && kind <= 3 ? 32 * kind : 0; }

// An arrow, fireball or other shot.
class TAdventureFlying : public TDrawableObject {
public:
    int Sprite = FirstArrowSprite;
    double DX = 0, DY = 0;  // tiles per tick
    int Own = 0;            // 1: shot by the local player
    int Deflected = -1;     // counts down after a deflection
    int Kind = 0;           // 0..3: arrow, fireball, fireblast, nuke
    int Shooter = NoOwner;
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
    // One step; true when finished.
    bool Tick(TObjectHost& host, TAdventureLevel& level);
    // The flight direction: the larger of |DX| and |DY| decides.
    int FlightDirection() const;
};

// A thrown object in flight. It owns the bomb it carries and the NPC being thrown; the level takes
// the NPC back when the object is freed before it lands (TAdventureLevel::FreeMovingObjects).
class TAdventureCarry : public TDrawableObject {
public:
    TAdventureCarry();
    ~TAdventureCarry() override;
    int Sprite = -1;
    double GroundY = 0;
    int Ticks = 9;
    int Direction = 2;
    std::unique_ptr<TLevelNPC> NPC;
    std::unique_ptr<TAdventureBomb> Bomb;
    int Thrower = NoOwner;
    bool ThrownByMe = false;
    // The character NPC that threw it: the flight starts inside its box and must not stop there.
    // Only compared, never followed (the NPC may be gone before it lands).
    const TLevelNPC* ThrowerNPC = nullptr;
    double GetDepth() override { return GroundY + 2; }
    void Draw(TLevelCanvas& canvas) override;
    // One step; true when finished (landed or hit something).
    bool Tick(TObjectHost& host, TAdventureLevel& level);
};

class TAdventureHorse : public TPictureHolder {
public:
    int Bushes = 0;       // 0..6: speed; lowered when the rider is hurt
    int FireCharges = 0;  // breaths of fire left; the horse does not eat while it has some
    int FirePower = 1;
    int Direction = 2;
    bool InWater = false; // put down in water: it swims
    int EatX = 0, EatY = 0;  // top-left of the bush being eaten
    double GetDepth() override { return Y + 3; }
    void Draw(TLevelCanvas& canvas) override;
    // Whether the decoded picture is opaque at a pixel of the sprites' layout.
    bool IsOpaqueAt(int px, int py) const;
};

// A blow of an object at (x, y): the living baddies of the level are tried in list order, all of them
// or up to the first hit; the armoured types (8, 9) only when `armoured` is set. True when one was hit.
bool TryHitBaddies(TObjectHost& host, TAdventureLevel& level, int dir, int power, double x, double y, bool firstOnly,
                   bool armoured = true);

// The steps of the player's frame over a level's lists: each object steps and the finished ones are freed.
void ExplosionsTick(TObjectHost& host, TAdventureLevel& level);
void BallsTick(TObjectHost& host, TAdventureLevel& level);
void LeapsTick(TAdventureLevel& level);
void FlyingObjectsTick(TObjectHost& host, TAdventureLevel& level);
void CarriedObjectsTick(TObjectHost& host, TAdventureLevel& level);
