// Everything the script engine reads or changes outside the running NPC, the script player and its
// level: the object families of the level, the other players, the online state, the main window, the
// editor's object names, the file index, the player's weapons and random numbers. The game's world
// answers from the running game; tests, fuzz targets and benchmarks install a fake one.
//
// The local player is ScriptPlayer (UNPC.h) and its level ScriptLevel(); the engine reads their fields
// directly. What is not built yet answers "offline, none, empty".
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TServerPlayer;

// The object families that scripts count, read and hit-test.
enum class TObjectFamily { Baddies, Bombs, Flying, Items, Explosions, Horses };
// The raw values an object of a family offers; the engine derives the rest (times are in frames).
enum class TObjectField {
    X, Y, Type, Dir, HeadDir, Power, Mode, Time, DX, DY, From, SpriteCode, Bushes, Bombs, BombPower,
    KindNumber, TypeFlag,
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
};

// The world the engine uses: the installed one, or the game's.
TScriptWorld& ScriptWorld();
// Installs a world (tests and tools); nullptr goes back to the game's.
void SetScriptWorld(TScriptWorld* world);
// The game's world, reading the running game.
TScriptWorld& GameScriptWorld();
