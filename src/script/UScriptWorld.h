// Everything the script engine reads or changes outside the running NPC, the script player and its
// level: the object families of the level, the other players, the online state, the main window, the
// editor's object names, the file index, the player's weapons and random numbers. The game's world
// answers from the running game; tests, fuzz targets and benchmarks install a fake one.
//
// The local player is ScriptPlayer (UNPC.h) and its level ScriptLevel(); the engine reads their fields
// directly. What is not built yet answers "offline, none, empty".
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UGameWindows.h"

class TEditorNPC;
class TServerPlayer;

// The object families that scripts count, read and hit-test.
enum class TObjectFamily { Baddies, Bombs, Flying, Items, Explosions, Horses };
// The raw values an object of a family offers; the engine derives the rest (times are in frames).
enum class TObjectField {
    X, Y, Type, Dir, HeadDir, Power, Mode, Time, DX, DY, From, SpriteCode, Bushes, Bombs, BombPower,
    KindNumber, TypeFlag, HopHeight,
};

class TScriptWorld {
public:
    virtual ~TScriptWorld() = default;

    // The other players standing in the script player's level, in the connection's order; empty offline.
    virtual std::vector<TServerPlayer*> LevelPlayers() = 0;

    // Online state.
    virtual bool Online() = 0;
    // This client runs the level (the server named it the leader).
    virtual bool IsLeader() = 0;
    // The number last received from the server.
    virtual double TimeVar() = 0;
    // A flag line the client set or removed goes to the server.
    virtual void SendFlagSet(const std::string& flag) = 0;
    virtual void SendFlagDel(const std::string& flag) = 0;
    // The collected items (inventory NPCs) put there under this flag are freed.
    virtual void RemoveCollectedItems(const std::string& flag) = 0;

    // The main window: the chat line has the keyboard; the name of the key bound to an action (0..10).
    virtual bool ChatActive() = 0;
    virtual std::string ActionKeyName(int action) = 0;

    // The level editor's predefined objects: the index of the one of exactly that name, or -1.
    virtual int EditorObjectIndex(std::string_view name) = 0;
    // A game file of that name exists in the game folder's index.
    virtual bool GameFileExists(std::string_view name) = 0;

    // The script player's weapons.
    virtual bool HasWeapon(std::string_view name) = 0;
    // The highest power among the bomb weapons (Bomb 1, Superbomb 2, Joltbomb 3) and the shooting ones
    // (Bow 1, Fireball 2, Fireblast 3, Nukeshot 4); 0 without one.
    virtual int BombPower() = 0;
    virtual int ShootPower() = 0;
    // The selected weapon's name; "" when none is selected.
    virtual std::string SelectedWeaponName() = 0;

    // Objects of the script player's level: count, a value of the object at an index (false when there
    // is none), the index of the object at a point (-1), and the baddy found by testcompu (-1).
    virtual int ObjectCount(TObjectFamily family) = 0;
    virtual bool ObjectValue(TObjectFamily family, int index, TObjectField field, double& value) = 0;
    virtual int FindObjectAt(TObjectFamily family, double x, double y) = 0;
    virtual int TestCompu(double x, double y) = 0;

    // Uniform in [0, 1), from the game's seedable generator.
    virtual double Random() = 0;

    // ---- what NPC runs need besides reading ----
    // Every client runs every NPC (the server relays).
    virtual bool RelayMode() = 0;
    // The NPC is one of the script player's weapons; the name of that weapon ("" when none).
    virtual bool IsWeaponNPC(const TEditorNPC* npc) = 0;
    virtual std::string WeaponNameOf(const TEditorNPC* npc) = 0;
    // toweapons: the NPC copy becomes the weapon of that name (replacing one of the same name); online
    // the server hears of it with the id of the NPC that was copied. The world owns the copy from here.
    virtual void AddWeaponNPC(const std::string& name, std::unique_ptr<TEditorNPC> npc, int npcId) = 0;
    // The first head of the head list; false when the list is empty.
    virtual bool FirstHead(TGameHead& head) = 0;
    // The sprite drawn for an item kind over an NPC (-1 for none).
    virtual int ItemSprite(int item) = 0;

    // The player and its level's objects. Positions are tiles; `send` reports the change online.
    virtual bool PlayerCanBeHurt() = 0;
    virtual void HurtPlayer(double dx, double dy, double hearts) = 0;
    virtual void HitOtherPlayer(TServerPlayer* player, TEditorNPC* by, int power, double x, double y) = 0;
    virtual void DismountPlayer() = 0;
    virtual void FreeCarriedBomb() = 0;
    // throwcarry: the character NPC throws what it carries toward the script player's level; a carried
    // bomb flies as a live bomb of the power its sprite shows.
    virtual void ThrowCarried(TEditorNPC* npc) = 0;
    virtual void LayItem(int item, double x, double y) = 0;
    // removeitem, removebomb, removeexplo, removearrow, removehorse: the object goes away (online reported
    // where the family is).
    virtual void RemoveObject(TObjectFamily family, int index) = 0;
    virtual void PutBaddy(int type, int power, const std::string& image, double x, double y, bool custom) = 0;
    virtual void RemoveBaddies() = 0;
    virtual void HitBaddy(int index, int power, double dx, double dy) = 0;
    // An assignment to a baddy's x, y, type, dir, headdir, power or mode; the engine checked the range.
    virtual void SetBaddyValue(int index, TObjectField field, double value) = 0;
    virtual void PutBomb(int power, double x, double y, bool owned) = 0;
    virtual void ExplodeBomb(int index) = 0;
    virtual void PutExplosion(int length, int power, double x, double y, bool owned) = 0;
    virtual void AddLeap(int kind, double x, double y) = 0;
    virtual void ShootFlying(int kind, bool weapon, double x, double y, int dir, int value) = 0;
    virtual void CreateFlying(int kind, double dx, double dy, double x, double y, int value) = 0;
    virtual void ReflectFlying(int index, bool mirrorX, bool mirrorY, bool weapon) = 0;
    virtual void AddHorse(const std::string& image, int dir, double x, double y) = 0;
    virtual void TakeHorse(int index, TEditorNPC* rider) = 0;
    virtual void PutEditorObject(int object, int x, int y) = 0;
    // Online requests of NPC commands.
    virtual void SendNPCDel(TEditorNPC* npc) = 0;
    virtual void SendPutNPC(const std::string& image, const std::string& script, double x, double y) = 0;
    // The world around the play field.
    virtual void SetScreenTint(double red, double green, double blue, double alpha) = 0;
    virtual void SetBackPalette(const std::string& file) = 0;
    virtual void SetLetters(const std::string& file) = 0;
    virtual void SetMap(bool mini, const std::string& image, const std::string& levels, int scaleX, int scaleY) = 0;
    // A web address for the web-address window; a game document to open after the same question.
    virtual void ShowURL(const std::string& address) = 0;
    virtual void OpenGameFile(const std::string& file) = 0;
};

// The number the server last sent as its time; the game's world answers it as timevar. The online
// game stores it.
extern int TimeVar;

// The world the engine uses: the installed one, or the game's.
TScriptWorld& ScriptWorld();
// Installs a world (tests and tools); nullptr goes back to the game's.
void SetScriptWorld(TScriptWorld* world);
// The game's world, reading the running game.
TScriptWorld& GameScriptWorld();
