// Enemies: the computer-controlled baddies of a level (soldiers, archers, the swamp soldier, the hare,
// the octopus and the three stronger kinds), their behaviour step, how blows reach them, how they
// are drawn, and the baddy property stream by which the leader of a level tells the others.
//
// A baddy keeps no pointer to the local player: the frame passes the host to each step and hit test.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "UImageHolder.h"
#include "ULevelObjects.h"

class TAdventureLevel;
struct TEditorBaddy;

inline constexpr int BaddyTypeCount = 10;
// The type's default sheet and hit points.
extern const std::array<const char*, BaddyTypeCount> BaddyImages;
extern const std::array<int, BaddyTypeCount> BaddyPowers;

enum TBaddyMode {
    BaddyWalk = 0, BaddyLookAround = 1, BaddyAttack = 2, BaddyHurt = 3, BaddyClash = 4, BaddyDying = 5,
    BaddySwamp = 6, BaddyHop = 7, BaddyShooting = 8, BaddyDead = 9,
};

// Number of entries of the property stream (ids 0 to 10).
inline constexpr int BaddyPropCount = 11;

// A sword as it meets a baddy: the attacker's sprite-box top-left, its sword direction and power, and
// whether it is a character NPC (then the local player shows no clash effect).
struct TSwordBlow {
    double X = 0, Y = 0;
    int Dir = 0;
    int Power = 1;
    bool ByNPC = false;
};

class TComputer : public TPictureHolder {
public:
    // `host` may be nullptr (then the baddy faces down); `image` "" means the type's default.
    TComputer(const TObjectHost* host, double x, double y, int type, int id, std::string verse1, std::string verse2,
              std::string verse3, std::string_view image = "");
    ~TComputer() override;

    int Mode = BaddyWalk;
    int Dir = 2;
    int LookDir = 2;
    int AniStep = 0;
    int Type = 0;
    int HitPoints = 0;
    int TargetId = -1;  // -1: the local player
    int Timer = 0;
    int Counter = 0;
    int Id = 0;
    double PushX = 0, PushY = 0;
    double HomeX = 0, HomeY = 0;
    double TargetDistance = 0;
    bool Blinking = false;
    bool HasShot = false;
    bool HitPending = false;
    std::unique_ptr<TSurfaceOwner> BowImage;
    std::string Verse1, Verse2, Verse3;
    std::string Saying;
    bool Verse1Pending = true, Verse2Pending = true, Verse3Pending = true;
    int SayingTimer = -1;
    int ApproachSteps = 0;
    TAdventureLevel* Level = nullptr;
    // The encoded entries last sent or received; empty until the first send.
    std::optional<std::array<std::string, BaddyPropCount>> LastSentProps;

    // Marked by Die: skipped by hits, touches, drawing and sending until the frame frees it.
    bool Dead = false;
    bool IsDead() const { return Dead; }

    void SetImage(const std::string& name) override;
    void ReleaseImage() override;
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;

    // One behaviour step (only where this client runs the enemies), the touch test and the timers.
    void Tick(TObjectHost& host);
    // A sword against the baddy; true when it clashed or hit.
    bool CheckSwordHit(TObjectHost& host, const TSwordBlow& sword);
    // A blow of an explosion, shot or thrown object in a direction at (x, y); true when it hit.
    bool TryHit(TObjectHost& host, int dir, int power, double x, double y);
    // Applies a hit: a clash pushes it back, damage costs hit points.
    void TakeHit(TObjectHost& host, bool damage, bool clash, double attackerX, double attackerY, double baseY,
                 double vectorX, double vectorY, int power, bool byNPC = false);
    // Marks it dead ("compusdied" to the level's NPCs when it was the last living one of the player's
    // level); the frame frees it after the enemies' step.
    void Die(TObjectHost* host, bool withSound);

    // The hop height of a hare in its hop window, else 0.
    double HopHeight() const;

    // Property stream.
    std::string GetBaddyProp(int id) const;
    std::array<std::string, BaddyPropCount> GetAllBaddyProps() const;
    void SetBaddyProps(std::string_view stream, TObjectHost* host = nullptr);
    // The entries changed since the last call, behind the id byte; "" for none (and on the first call,
    // which only records them).
    std::string ChangedBaddyProps();
    void SendChangedBaddyProps(TObjectHost& host);

    // The bare image name when it differs from the type's default, else "".
    std::string OwnImageName() const;

private:
    void Say(int verse);
    void SetType(int type);
    void Behaviour(TObjectHost& host);
    void WalkStep(TObjectHost& host);
    void LookAroundStep(TObjectHost& host);
    void AttackStep(TObjectHost& host);
    void Chase(TObjectHost& host);
    void ApproachAndShoot(TObjectHost& host);
    void KnockedBackStep(TObjectHost& host);
    void SwampStep(TObjectHost& host);
    void HopStep(TObjectHost& host);
    void ShootingStep(TObjectHost& host);
    void LookForTarget(TObjectHost& host);
    void TouchTest(TObjectHost& host);
    void Shoot(TObjectHost& host);
    // Chooses the target among the players; returns its direction (else Dir). False when the target is
    // the local player with an overlay open, or an online player no longer in the level.
    int ChooseTarget(const TObjectHost& host);
    bool TargetCentre(const TObjectHost& host, double& tx, double& ty) const;
    bool CanReachTarget(const TObjectHost& host, int dir) const;
    bool ProbeBlocked(const TObjectHost& host, int kind, int dir) const;
    void PushOutOfWalls(const TObjectHost& host);
    void Move(double dx, double dy);
    bool SwordWindowOpen() const;
};

// Makes the enemy of a level-file entry (nullptr for a type outside 0..9).
std::unique_ptr<TComputer> MakeLevelBaddy(const TEditorBaddy& record, int id, const TObjectHost* host,
                                          TAdventureLevel& level);

// The frame's enemy step for the player's level: every living baddy steps in list order; then the
// dead ones are freed and the others send what changed.
void EnemiesTick(TObjectHost& host, TAdventureLevel& level);
