// The local player: the one character the keyboard drives. Its values, creation and respawn; entering
// levels, warps, links and the 3 x 3 neighbourhood; walking and collision; the per-frame update and
// the handling of the eleven actions.
//
// What the renderer reads: X, Y (tiles, top-left of the 3-tile sprite box), GetDir(), the animation
// state (Ani, AniFrame and FrameParts()), Level, NeighbourLevels and the camera fields.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ULevelModel.h"
#include "UServerPlayer.h"

class TAdventureLevel;
class TArray;
class TPlayerRenderer;
struct TBoardModify;

class TInteger {
public:
    explicit TInteger(int v = 0) : Value(v) {}
    int Value;
};

class TDouble {
public:
    explicit TDouble(double v = 0) : Value(v) {}
    double Value;
};

struct TPos {
    double X = 0, Y = 0;
};

// Other players count as obstacles only while this is set (walking steps and a few actions).
extern unsigned char PlayersBlock;
// Levels the local player has loaded (offline too), found again by name.
extern const char* const TutorialLevel;

// Status and mode values.
enum TPlayerStatus {
    StatusIdle = 0, StatusPushing = 1, StatusJumping = 2, StatusHurt = 3, StatusLifting = 4, StatusGrabbing = 5,
    StatusSword = 6, StatusKicking = 8, StatusChoosingItem = 9, StatusSwimming = 10, StatusHorseEating = 11,
    StatusHorseFire = 12, StatusSpin = 13, StatusHidden = 14,
};
enum TPlayerMode { ModePlay = 0, ModeOverlay = 1, ModeDead = 2 };

class TPlayer : public TServerPlayer {
public:
    TPlayer();
    ~TPlayer() override;

    // The play field and frame of this player: made with it, freed with it.
    const std::unique_ptr<TPlayerRenderer> Renderer;

    unsigned char KeysWereDown = 0;
    unsigned char LoadFailed = 0;
    double CameraX = 0, CameraY = 0;
    double JumpStartX = 0;
    double EffectX = 0, EffectY = 0;
    double EntryX = 30.5, EntryY = 30;
    double RespawnX = 30.5, RespawnY = 30;
    double ScriptCameraX = -1, ScriptCameraY = -1;
    int TickCount = 0;
    int ChatTimer = 0;
    int NameTimer = 0;
    int OverlayMode = 0;
    int ReadingLine = 0;
    int LoadFailedTimer = 0;
    int EffectTimer = -1;
    int MapScrollX = 56, MapScrollY = 224;
    int RespawnDir = 2;
    int HUDFlags = 2047;
    int LavaCounter = 0;
    int SelectedWeapon = -1;
    int SleepCounter = 0;
    int HideSwordTimer = -1;
    int FreezeTimer = -1;
    int RideRamp = -1;
    int PauseCursor = 0;
    unsigned char Carrying = 0;
    std::string LevelFile;
    std::string CurrentLevelName;
    std::string RespawnLevel;
    std::string StatusWord;
    std::vector<TServerPlayer*> FollowingNPCs;  // the scripted NPCs that walk with the player
    std::vector<TPos> Trail;
    // (The looped sounds started in the level are kept by the sound module: PlayerLoopedSounds.)
    std::string ReadingText;
    std::array<unsigned char, 11> KeyStates{};
    std::array<TAdventureLevel*, 9> NeighbourLevels{};
    std::array<std::string, 9> NeighbourNames{};
    unsigned char WaitingForLevel = 0;
    int EmoticonTimer = 0;
    // The player's flags: bare names or name=value (opened chests, hearts taken, script flags).
    std::vector<std::string> PlayerFlags;
    // Option "dontconnectlevels": only the centre of the neighbourhood is filled.
    bool DontConnectLevels = false;
    // Where the last splash was made while pushing (no new splash at the same place).
    double LastSplashX = -1e9, LastSplashY = -1e9;

    // Values.
    int GetBombs() const { return FBombs; }
    void SetBombs(int v) { FBombs = v; }
    int GetRupees() const { return FRupees; }
    void SetRupees(int v) { FRupees = v < 0 ? 0 : v; }
    int GetDarts() const { return FDarts; }
    void SetDarts(int v) { FDarts = v; }
    int GetFullHearts() const { return FFullHearts; }
    void SetFullHearts(int v) { FFullHearts = v; }
    int GetGlovePower() const { return FGlovePower; }
    void SetGlovePower(int v) { FGlovePower = v; }
    int GetMP() const { return FMP; }
    void SetMP(int v) { FMP = v; }
    bool GetWeaponsEnabled() const { return FWeaponsEnabled; }
    void SetWeaponsEnabled(bool v) { FWeaponsEnabled = v; }
    bool GetSpinAttack() const { return FSpinAttack; }
    void SetSpinAttack(bool v) { FSpinAttack = v; }
    int GetItemChoice() const { return FItemChoice; }
    void SetItemChoice(int v) { FItemChoice = v; }
    bool GetNoPlayerKilling() const { return FNoPlayerKilling; }
    void SetNoPlayerKilling(bool v) { FNoPlayerKilling = v; }
    int GetStatus() const { return FStatus; }
    void SetStatus(int v);
    int GetHidePlayerTimer() const { return FHidePlayerTimer; }
    void SetHidePlayerTimer(int v) { FHidePlayerTimer = v; }
    int GetMode() const { return FMode; }
    void SetMode(int v) { FMode = v; }
    void SetX(double v) { X = v; }
    void SetY(double v) { Y = v; }
    bool IsCarrying() const { return CarriedNPC != nullptr || GetCarrySprite() >= 0; }

    // Creation and respawn.
    void Respawn(bool keepPlace);
    void RememberRespawnPoint();

    // Levels.
    TAdventureLevel* CurrentLevel() const { return Level; }
    void WarpToLevel(std::string_view levelFile, double x, double y);
    void LoadLevel(const std::string* data, TAdventureLevel* loaded);
    void EnterLevel(const std::string& previousLevelName);
    void FindNeighbourLevels();
    void FollowLinks();
    void ReopenChests();
    // The one way tiles are written: a block given as columns (width = number of columns, height =
    // length of the first column) at (x, y) of the current (or receiving) level; cells off the board
    // are skipped. Returns whether any tile changed.
    bool ModifyBoard(int x, int y, bool send, const std::vector<std::vector<int>>& columns);
    // The same with a block of arrays.dat (an object array of integer columns).
    bool ModifyBoard(int x, int y, bool send, const TArray* columns);
    void SendBoardRect(int x, int y, int width, int height);
    // The level the board writes go to when not the current one (online level transfer).
    TAdventureLevel* ReceivingLevel = nullptr;
    // Column and row (0..2) of a level among the neighbours; false when it is none of them.
    bool LevelCell(const TAdventureLevel* level, int& column, int& row) const;

    // Tiles and places.
    TNeighbourBoards NeighbourBoards() const;
    int TileAt(int tx, int ty) const;
    bool TileInSet(const TArray* set, bool acrossLevels, double x, double y) const;
    bool IsWaterAt(double x, double y) const;
    bool IsLavaAt(double x, double y) const;
    bool IsChairAt(double x, double y) const;
    bool IsBedAt(double x, double y) const;
    bool BlocksObjectsAt(double x, double y) const;
    int OtherPlayerAt(double x, double y) const;
    bool IsSelfAt(double x, double y) const;
    bool IsBlocked(double x, double y) const;
    bool IsFreeWaterAt(double x, double y) const;
    bool IsBlockedForObjects(double x, double y) const;
    bool IsBlockedForFlying(double x, double y) const;
    bool CanGrabInFront() const;
    bool IsFreeInFront() const;
    bool LedgeInFront() const;
    bool CanReach(int dir, int who, double tx, double ty, double fx, double fy) const;

    // Movement.
    double WalkSpeed() const;
    void WalkStep(int d);
    void CheckWater();
    void JumpTick();
    void CheckSitSleep();
    void SetIdleAni();
    void LavaTick();
    void StatusTick();

    // Frame and keys.
    void Tick();
    void SetKeyState(int action, bool down);
    void PollKeys();
    void HandleKeys();
    void KeyPressed(int k);
    void UpdateTrail();

    // Online: the values last sent to the server are forgotten, so that every property goes out with
    // the next update (a new login). Nothing is kept yet: the property stream comes with online play.
    void ForgetSentProps();

    // Flags.
    bool HasFlag(std::string_view flag) const;
    void SetFlag(std::string_view flag);
    void DeleteFlag(std::string_view flag);

    // Events that the frame reports to tests and the status display.
    bool WalkedThisFrame = false;

    // Actions and objects in front of the player (UPlayerActions.cpp).
    bool PushInFront();
    bool PullInFront();
    void ReadSignInFront();
    void OpenChestInFront();
    void MountHorseInFront();
    void KickBall();
    void ActionKey(int key);
    void Throw();
    // Status work of the statuses that belong to fighting and riding (3, 6, 11, 12, 13).
    void FightStatusTick();
    void MakeLeap(int kind, double x, double y);
    void ChangeHearts(double amount, bool force);
    void NavigateWeaponMenu(int action);
    void LayChosenItem(int choice);
    void NextItemChoice();
    // The horse ridden: its bushes eaten (speed) and whether it swims.
    int HorseBushes() const;
    bool HorseSwims() const;
    // Online.
    void EnterLevelOnline(const std::string& level, double x, double y);
    void SendChangedProps();
    void SendEmptyChat();

private:
    void PlayAtFeet(std::string_view soundName);
    std::shared_ptr<TAdventureLevel> LoadLevelFileOffline(const std::string& bareName);
    void ApplyLink(const std::string& target, double ax, double ay);
    double LinkCoordinate(const std::string& text, double own) const;
    bool Paused() const;

    int FBombs = 10, FRupees = 0, FDarts = 5, FFullHearts = 3, FGlovePower = 1, FMP = 0;
    bool FWeaponsEnabled = true, FSpinAttack = false;
    int FItemChoice = 0;
    bool FNoPlayerKilling = false;
    int FStatus = 0;
    int FHidePlayerTimer = -1;
    int FMode = 0;
};

// The one local player while a game runs (nullptr otherwise); the session sets it. It is also the
// listener of the sounds. A player that is freed while it is the local player leaves the place empty.
extern TPlayer* LocalPlayer;
void SetLocalPlayer(TPlayer* player);
