// The local player: the one character the keyboard drives. Its values, creation and respawn; entering
// levels, warps, links and the 3 x 3 neighbourhood; walking and collision; the per-frame update and
// the handling of the eleven actions.
//
// What the renderer reads: X, Y (tiles, top-left of the 3-tile sprite box), GetDir(), the animation
// state (Ani, AniFrame and FrameParts()), Level, NeighbourLevels and the camera fields.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ULevelModel.h"
#include "ULevelObjects.h"
#include "UPlayerFlags.h"
#include "UServerPlayer.h"
#include "UWeapons.h"
#include "UShownImages.h"

class TAdventureLevel;
class TArray;
class TAdventureClient;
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
// The levels on which a ball lies at (31, 31) when they are entered.
extern const std::array<std::string_view, 3> BallLevels;

// Status and mode values.
enum TPlayerStatus {
    StatusIdle = 0, StatusPushing = 1, StatusJumping = 2, StatusHurt = 3, StatusLifting = 4, StatusGrabbing = 5,
    StatusSword = 6, StatusKicking = 8, StatusChoosingItem = 9, StatusSwimming = 10, StatusHorseEating = 11,
    StatusHorseFire = 12, StatusSpin = 13, StatusHidden = 14,
};
enum TPlayerMode { ModePlay = 0, ModeOverlay = 1, ModeDead = 2 };

class TPlayer : public TServerPlayer, public TObjectHost {
public:
    TPlayer();
    ~TPlayer() override;

    // The play field and frame of this player: made with it, freed with it.
    const std::unique_ptr<TPlayerRenderer> Renderer;

    unsigned char KeysWereDown = 0;
    unsigned char LoadFailed = 0;
    double CameraX = 0, CameraY = 0;
    double JumpStartX = 0;
    // The push of the last hurt, one step a tick while knocked back (scripts read it as playerhurtdx
    // and playerhurtdy).
    double HurtDX = 0, HurtDY = 0;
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
    // The world map's scroll kept inside the map (centred on an axis where the map is smaller than
    // the play field).
    void ClampMapScroll();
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
    // The collected items: scripted NPCs put there under a flag (toinventory), shown on the status display.
    // One item per flag, and at most MaxHUDItems (each is a whole NPC with its script).
    static constexpr size_t MaxHUDItems = 256;
    std::vector<std::unique_ptr<TLevelNPC>> HUDItems;
    std::vector<TPos> Trail;
    // (The looped sounds started in the level are kept by the sound module: PlayerLoopedSounds.)
    std::string ReadingText;
    std::array<unsigned char, 11> KeyStates{};
    std::array<TAdventureLevel*, 9> NeighbourLevels{};
    std::array<std::string, 9> NeighbourNames{};
    unsigned char WaitingForLevel = 0;
    int EmoticonTimer = 0;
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
    bool IsCarrying() const { return CarriedNPC() != nullptr || GetCarrySprite() >= 0; }

    // Creation and respawn.
    void Respawn(bool keepPlace);
    void RememberRespawnPoint();

    // Levels.
    TAdventureLevel* CurrentLevel() const { return Level; }
    void WarpToLevel(std::string_view levelFile, double x, double y);
    void LoadLevel(const std::string* data, TAdventureLevel* loaded);
    void EnterLevel(const std::string& previousLevelName);
    void FindNeighbourLevels();
    // Online: the levels past MaxOnlineLevels that are neither the player's nor its neighbours nor the
    // one being described are let go, the least recently used first (LetGoOfOnlineLevel).
    void LetGoOfFarLevels();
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
    bool IsWaterAt(double x, double y) const override;
    bool IsLavaAt(double x, double y) const;
    bool IsChairAt(double x, double y) const;
    bool IsBedAt(double x, double y) const;
    bool BlocksObjectsAt(double x, double y) const;
    int OtherPlayerAt(double x, double y) const;
    bool IsSelfAt(double x, double y) const;
    bool IsBlocked(double x, double y) const override;
    bool IsFreeWaterAt(double x, double y) const;
    bool IsBlockedForObjects(double x, double y) const override;
    bool IsBlockedForFlying(double x, double y) const override;
    bool CanGrabInFront() const;
    bool IsFreeInFront() const;
    bool LedgeInFront() const;
    bool CanReach(int dir, int who, double tx, double ty, double fx, double fy) const override;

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
    // the next update (a new login).
    void ForgetSentProps();
    // Online: the animation goes to the server with the next update even when its name did not change
    // (a second sword swing, a script setting the same animation again).
    void ResendAnimation();

    // Flags, on the one list of the run (PlayerFlags) that the scripts read and set as well.
    bool HasFlag(std::string_view flag) const;
    void SetFlag(std::string_view flag);
    void DeleteFlag(std::string_view flag);

    // Events that the frame reports to tests and the status display.
    bool WalkedThisFrame = false;

    // ---- Weapons and items (UWeapons.cpp, UPlayerItems.cpp) ----
    TWeaponList Weapons;
    // The name of the selected weapon, or the weapon menu's current folder entry.
    std::string WeaponPath;
    // Selects the weapon of that index; the path names it, or is empty outside the list.
    void SelectWeapon(int index);
    // Delete in the weapon menu: the selected weapon goes away, unless it is one of the server's ("*").
    void DeleteSelectedWeapon();
    // Whether an item of the kind can be laid, and what laying and picking up do to the values.
    bool HasItem(int kind) const;
    // The next kind in the laying order that can be laid (the choice moves on); -1 when none.
    int NextItemChoice();
    void GiveItem(int kind);
    void TakeItem(int kind);
    // A kind with a built-in weapon brings that weapon unless the player has it (and selects it).
    void AddItemWeapon(int kind, bool send);
    TAdventureExtra* LayItem(int kind, int lifetime, bool send, double x, double y);
    void RemoveLaidItem(bool send, double x, double y);
    void LaidItemsTick();
    // The chosen item goes down in front of the player.
    void LayChosenItem(int kind);
    // A weapon the server adds: a length byte and the name, then the NPC's property stream.
    void AddServerWeapon(std::string_view data);

    // ---- Objects the player puts into its level (UPlayerObjects.cpp) ----
    std::unique_ptr<TAdventureBomb> CarriedBomb;
    void AddLeap(int kind, double x, double y) override;
    TAdventureFlying* ShootFlying(int kind, int weaponMark, bool send, double speed, double x, double y, int dir,
                                  int value);
    TAdventureFlying* CreateFlying(int kind, int weaponMark, double vx, double vy, double x, double y, int value);
    void RemoveFlying(int dir, int kind, double x, double y);
    TAdventureBomb* PutBomb(int power, int fuse, bool owned, bool send, double x, double y);
    void RemoveBomb(bool send, double x, double y);
    int AddBall(double x, double y);
    TAdventureHorse* AddHorse(std::string_view image, int dir, bool send, double x, double y);
    void AddExplosion(int part, int power, double depthOffset, double x, double y, int owner);
    void ExplodeBomb(TAdventureBomb* bomb);
    void AddExplosionCross(int length, int power, double x, double y, int owner) override;
    void AddExplosionLine(int dir, int length, double x, double y, int power, int owner);
    void BombsTick();
    // The frame's steps of the level's objects (laid items not while dead) and of its enemies.
    void LevelObjectsTick(bool dead);
    void EnemiesTick();

    // ---- Hits (UPlayerHits.cpp) ----
    bool CanBeHurt() const override;
    void Hurt(double dx, double dy, double damage) override;
    // The same without asking CanBeHurt (a script's hitplayer hurts even a swimming player).
    void ApplyHurt(double dx, double dy, double damage);
    void ChangeHeartsBy(bool force, double delta);
    void ChangeHearts(double amount, bool force = false) { ChangeHeartsBy(force, amount); }
    void KnockbackTick();
    void NPCSwordsTick();
    void NPCSwordsHitNPCs();
    void TestSwordHit(int sprite, int swordDir, double power, double attackerX, double attackerY);
    void SwordHitsNPCs(const TServerPlayer* attacker, int sprite, int swordDir, double power, double attackerX,
                       double attackerY);

    // ---- Actions (UPlayerActions.cpp; by family UPlayerSword, UPlayerCarry, UPlayerPushPull, UPlayerHorse,
    // UPlayerChests) ----
    void ReadSignInFront();
    void ActionKey(int key);
    void SwingSword();
    void CutBushInFront();
    bool LiftInFront();
    void Throw();
    bool PushInFront();
    bool PullInFront();
    void MoveNPC(TLevelNPC& npc, double dx, double dy);
    void SwordHitNPCAt(double x, double y);
    void OpenChestInFront();
    void MountHorseInFront();
    void DismountHorse(int dir, bool free);
    bool HorseEatInFront();
    void KickBall();
    // The per-tick work of a swing or spin, and of the horse eating or breathing fire (StatusTick).
    void SwordTick();
    void HorseEatTick();
    void HorseFireTick();
    void ShowEmoticon(char c);
    // The weapon menu's keys, laid out for the player's play field.
    void NavigateWeaponMenu(int action);
    // A click of the mouse at play-field pixels while the menu is shown; true when a weapon was selected.
    bool ClickWeaponMenu(int x, int y);
    // The horse ridden: its bushes eaten (speed) and whether it swims.
    int HorseBushes() const;
    bool HorseSwims() const;
    // The NPC leaves the player's level and a pass of the scripts in progress (nullptr when the level
    // does not hold it).
    std::unique_ptr<TLevelNPC> RemoveNPCFromLevel(TLevelNPC* npc);
    // A text read like a sign's (a chest's sign).
    void ShowReadingText(const std::string& text);
    std::unique_ptr<TDisplayedNPCImg> EmoticonImage;

    // ---- What level objects and enemies ask of the player (UPlayerObjects.cpp) ----
    double HostX() const override { return X; }
    double HostY() const override { return Y; }
    int HostDir() const override { return GetDir(); }
    int HostId() const override { return PlayerId; }
    int HostMode() const override { return FMode; }
    double HostHearts() const override { return GetHearts(); }
    int HostShieldDir() const override { return GetShieldDir(); }
    int HostShieldPower() const override { return GetShieldPower(); }
    bool HostIdleOrWalking() const override;
    int HostTick() const override { return TickCount; }
    const TAdventureLevel* HostLevel() const override { return Level; }
    bool Online() const override;
    bool RunsEnemies() const override;
    bool NoPlayerKilling() const override { return FNoPlayerKilling; }
    std::vector<TLevelPlayerPlace> OtherPlayerPlaces() const override;
    void ShowEffect(double x, double y) override;
    void EnemyShoots(int sprite, int value, double x, double y, int direction) override;
    // The one way an NPC joins the current level: it reads that level from now on, compiles its script
    // again, a visible one shows its picture, and a pass of the scripts in progress runs it too. The NPC
    // where it now lies; nullptr when there is no level, and then it is freed.
    TLevelNPC* PutNPCIntoLevel(std::unique_ptr<TLevelNPC> npc) override;
    void EventToLevelNPCs(std::string_view event) override;
    void PlaySound(std::string_view name, double x, double y) override;
    void SendKilledBy(int playerId) override;
    void SendArrow(const TAdventureFlying& shot, int direction, bool replace, bool owned) override;
    void SendBombAdd(const TAdventureBomb& bomb, bool owned) override;
    void SendHitBaddy(int baddyId, double dx, double dy, int power) override;
    void SendBaddyProps(const std::string& props) override;

    // Online: level changes and level transfer (ULevelTransfer.cpp).
    // Enters a level of the server: at once when a copy is loaded or in the web-level cache, else
    // after the server has sent it.
    void EnterLevelOnline(const std::string& level, double x, double y);
    // A level has arrived: the board-change text, or the whole board (8192 bytes) when given. With
    // `receiving`, the level is the one the following server messages describe.
    void ReceiveLevel(std::string_view changes, const std::string* board, bool receiving);
    // Board records from the server (x, y, width, height + 32, then the tiles in two bytes each), and
    // a whole board; nothing without a level.
    void ApplyBoardChanges(TAdventureLevel* level, std::string_view text);
    void ApplyFullBoard(TAdventureLevel* level, std::string_view board);

    // Online: the property stream (UPlayerPropStream.cpp).
    // The payload of one id 0..35 as the player would send it now; empty for ids without one.
    std::string EncodeProp(int id) const;
    // The entries (id byte and payload) of every sent id, in id order.
    std::vector<std::string> EncodeAllProps() const;
    // Every second frame: what changed goes to the server, the position to the nearby players, then the
    // NPCs' changes and the shown images.
    void SendChangedProps();
    // The server's properties of this player.
    void ApplyProps(std::string_view stream);
    // The chat text ran out: the nearby players see it go.
    void SendEmptyChat();
    // The entries as last sent; none until the first update after a login.
    std::optional<std::vector<std::string>> LastSentProps;
    // What the server's properties do beyond values: a hurt sprite hurts with the last push, a bomb
    // power gives the bomb weapons, a horse name mounts (empty: dismounts), another carried NPC id
    // puts the carried NPC down (DropCarriedNPC: nothing when none is carried).
    void HurtByServer();
    void AddBombWeapons(int bombPower);
    void RideServerHorse(std::string_view text);
    int CarriedNPCId() const;
    void DropCarriedNPC();
    // Another player's sword swing reaches the local player (the checks before are CheckSwordHit's).
    void TestSwordHitBy(TServerPlayer& other);
    // The NPCs of the level send what their scripts changed.
    void SendChangedNPCProps();

    // Online: the shown images as others see them (UShownImages.cpp).
    std::vector<TTempWeaponImg> LastSentImages;
    // A player arrived on the level: the next update sends every shown image whole.
    bool ResendImages = false;
    std::vector<TTempWeaponImg> ShownImagesToSend() const;
    void SendShownImages();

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
// The player of the current script run or evaluation: the script engine sets it for each run and reads
// it after the run too (the debugger's names). It lives here so that a freed player can leave it empty.
extern TPlayer* ScriptPlayer;

// The NPCs whose scripts run in the current pass of the frame's script runs, nullptr outside a pass.
// An NPC put into the player's level during a pass joins it (it runs in the same pass); one that leaves
// the level becomes nullptr in it, so that the places of the others stay.
extern std::vector<TLevelNPC*>* RunList;

// Where the local player's play messages go: the current connection while online, nullptr offline.
TAdventureClient* OnlineClient();
