// A small world for the script engine's tests, fuzz targets and benchmarks: a level with a board, signs
// and NPCs, a local player standing in it, two other players (seen only while online), objects of every
// family, and a record of what the engine sent.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UAdventureLevel.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UScriptWorld.h"

class TFakeScriptWorld : public TScriptWorld {
public:
    // Installs itself as the script world with its player as the script player; the destructor undoes it.
    TFakeScriptWorld();
    ~TFakeScriptWorld() override;

    TAdventureLevel Level{"fakelevel.orlum"};
    std::unique_ptr<TPlayer> Player;
    std::vector<std::unique_ptr<TServerPlayer>> Others;

    // An NPC appended to the level's list.
    TEditorNPC& AddNPC(double x, double y, bool character);

    bool IsOnline = false;
    bool Leader = false;
    bool Chat = false;
    double Time = 0;
    // "set <flag>", "del <flag>", "items <flag>" in the order the engine sent them.
    std::vector<std::string> Sent;
    std::vector<std::string> Weapons;
    int Bomb = 0, Shoot = 0;
    std::string Selected;
    std::vector<std::string> EditorObjects;
    std::vector<std::string> Files;
    std::array<std::string, 11> Keys{"Up", "Left", "Down", "Right", "S", "A", "D", "M", "Tab", "Q", "P"};
    struct TObject {
        double X = 0, Y = 0;
        std::map<TObjectField, double> Values;
    };
    std::map<TObjectFamily, std::vector<TObject>> Objects;
    double RandomValue = 0.5;

    std::vector<TServerPlayer*> LevelPlayers() override;
    bool Online() override { return IsOnline; }
    bool IsLeader() override { return Leader; }
    double TimeVar() override { return Time; }
    void SendFlagSet(const std::string& flag) override { Sent.push_back("set " + flag); }
    void SendFlagDel(const std::string& flag) override { Sent.push_back("del " + flag); }
    void RemoveCollectedItems(const std::string& flag) override { Sent.push_back("items " + flag); }
    bool ChatActive() override { return Chat; }
    std::string ActionKeyName(int action) override;
    int EditorObjectIndex(std::string_view name) override;
    bool GameFileExists(std::string_view name) override;
    bool HasWeapon(std::string_view name) override;
    int BombPower() override { return Bomb; }
    int ShootPower() override { return Shoot; }
    std::string SelectedWeaponName() override { return Selected; }
    int ObjectCount(TObjectFamily family) override;
    bool ObjectValue(TObjectFamily family, int index, TObjectField field, double& value) override;
    int FindObjectAt(TObjectFamily family, double x, double y) override;
    int TestCompu(double x, double y) override;
    double Random() override { return RandomValue; }
};
