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

// Create one at a time: the script world and script player are process-wide, and the destructor of
// a second instance would clear them for the first as well.
class TFakeScriptWorld : public TScriptWorld {
public:
    // Installs itself as the script world with its player as the script player; the destructor undoes it.
    TFakeScriptWorld();
    ~TFakeScriptWorld() override;

    // Declared before Player, which points to it, so that it is destroyed after the player.
    TAdventureLevel Level{"fakelevel.orlum"};
    // Must not be reset or replaced by a test: ScriptPlayer keeps the raw pointer and the
    // destructor uses the player unchecked.
    std::unique_ptr<TPlayer> Player;
    std::vector<std::unique_ptr<TServerPlayer>> Others;

    // An NPC appended to the level's list.
    TEditorNPC& AddNPC(double x, double y, bool character);

    // Also decides whether LevelPlayers lists the others.
    bool IsOnline = false;
    bool Leader = false;
    bool Chat = false;
    // Stands still until a test changes it, so timing in scripts is repeatable.
    double Time = 0;
    // "set <flag>", "del <flag>", "items <flag>" in the order the engine sent them.
    std::vector<std::string> Sent;
    // Names for HasWeapon, kept apart from the player's own weapons; AddWeaponNPC does not add to
    // them here.
    std::vector<std::string> Weapons;
    int Bomb = 0, Shoot = 0;
    std::string Selected;
    // A name's place in this list is the index scripts get, the first one when a name occurs
    // twice.
    std::vector<std::string> EditorObjects;
    std::vector<std::string> Files;
    // Indexed by action number.
    std::array<std::string, 11> Keys{"Up", "Left", "Down", "Right", "S", "A", "D", "M", "Tab", "Q", "P"};
    // X and Y are the corner with the smallest coordinates of the box that FindObjectAt tests.
    // Values holds the other fields, a missing one being read as 0.
    struct TObject {
        double X = 0, Y = 0;
        std::map<TObjectField, double> Values;
    };
    // An object's index is its place in its family's vector, so it changes when an earlier one is
    // removed. A family without an entry counts as empty.
    std::map<TObjectFamily, std::vector<TObject>> Objects;
    // Returned by every call to Random, which makes scripts with chance in them predictable.
    double RandomValue = 0.5;

    std::vector<TServerPlayer*> LevelPlayers() override;
    bool Online() override { return IsOnline; }
    bool IsLeader() override { return Leader; }
    double TimeVar() override { return Time; }
    void SendFlagSet(const std::string& flag) override { Sent.push_back("set " + flag); }
    void SendFlagDel(const std::string& flag) override { Sent.push_back("del " + flag); }
    void RemoveCollectedItems(const std::string& flag) override;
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

    // Calls of the operations below, one line each ("name arg,arg,...", numbers by RealToText).
    std::vector<std::string> Calls;
    bool Relay = false;
    // The answer of PlayerCanBeHurt alone: HurtPlayer does not look at it and records the call
    // either way.
    bool CanHurt = true;
    void Call(const std::string& name, std::initializer_list<double> numbers, const std::string& text = "");

    bool RelayMode() override { return Relay; }
    bool IsWeaponNPC(const TEditorNPC* npc) override;
    std::string WeaponNameOf(const TEditorNPC* npc) override;
    // The player's real weapon list: toweapons is recorded, then done as the game does it.
    void AddWeaponNPC(const std::string& name, std::unique_ptr<TEditorNPC> npc, int npcId) override;
    bool FirstHead(TGameHead& head) override;
    // The item number serves as its own sprite number, so a test can tell from the sprite which
    // item was asked for.
    int ItemSprite(int item) override { return item; }
    bool PlayerCanBeHurt() override { return CanHurt; }
    void HurtPlayer(double dx, double dy, double hearts) override { Call("hurt", {dx, dy, hearts}); }
    // The player must not be null, since its id is recorded. The NPC is left out of the record.
    void HitOtherPlayer(TServerPlayer* p, TEditorNPC*, int power, double x, double y) override {
        Call("hitplayer", {double(p->PlayerId), double(power), x, y});
    }
    void DismountPlayer() override { Call("dismount", {}); }
    void FreeCarriedBomb() override { Call("freebomb", {}); }
    // Reads the carry sprite from the NPC, which therefore must not be null.
    void ThrowCarried(TEditorNPC* npc) override { Call("throwcarry", {double(npc->GetCarrySprite())}); }
    void LayItem(int item, double x, double y) override { Call("lay", {double(item), x, y}); }
    void RemoveObject(TObjectFamily family, int index) override;
    // Adds nothing to Objects, so ObjectCount stays the same afterwards. The last argument is not
    // recorded.
    void PutBaddy(int type, int power, const std::string& image, double x, double y, bool) override {
        Call("putbaddy", {double(type), double(power), x, y}, image);
    }
    void RemoveBaddies() override { Call("removebaddies", {}); }
    // Recorded only; the baddy's stored values stay as they were, unlike with SetBaddyValue.
    void HitBaddy(int index, int power, double dx, double dy) override {
        Call("hitbaddy", {double(index), double(power), dx, dy});
    }
    // Recorded, and stored in the baddy so that scripts read it back.
    void SetBaddyValue(int index, TObjectField field, double value) override;
    // A bool is recorded as the number 1 or 0, here and in the calls below. No bomb is added to
    // Objects.
    void PutBomb(int power, double x, double y, bool owned) override { Call("putbomb", {double(power), x, y, double(owned)}); }
    // Leaves the bomb in Objects; RemoveObject is what takes an object out.
    void ExplodeBomb(int index) override { Call("explodebomb", {double(index)}); }
    void PutExplosion(int length, int power, double x, double y, bool owned) override {
        Call("explosion", {double(length), double(power), x, y, double(owned)});
    }
    void AddLeap(int kind, double x, double y) override { Call("leap", {double(kind), x, y}); }
    void ShootFlying(int kind, bool weapon, double x, double y, int dir, int value) override {
        Call("shoot", {double(kind), double(weapon), x, y, double(dir), double(value)});
    }
    void CreateFlying(int kind, double dx, double dy, double x, double y, int value) override {
        Call("flying", {double(kind), dx, dy, x, y, double(value)});
    }
    void ReflectFlying(int index, bool mx, bool my, bool weapon) override {
        Call("reflect", {double(index), double(mx), double(my), double(weapon)});
    }
    void AddHorse(const std::string& image, int dir, double x, double y) override { Call("horse", {double(dir), x, y}, image); }
    // Only the index is recorded, and the horse stays in Objects.
    void TakeHorse(int index, TEditorNPC*) override { Call("takehorse", {double(index)}); }
    void PutEditorObject(int object, int x, int y) override { Call("putobject", {double(object), double(x), double(y)}); }
    // The record does not tell which NPC was deleted, so a test can count these lines but not tell
    // them apart.
    void SendNPCDel(TEditorNPC*) override { Call("npcdel", {}); }
    // The comma between image and script is part of the text, so it is written even when both are
    // empty: the line then ends in two commas after y.
    void SendPutNPC(const std::string& image, const std::string& script, double x, double y) override {
        Call("putnpc", {x, y}, image + "," + script);
    }
    void SetScreenTint(double r, double g, double b, double a) override { Call("tint", {r, g, b, a}); }
    void SetBackPalette(const std::string& file) override { Call("backpal", {}, file); }
    void SetLetters(const std::string& file) override { Call("letters", {}, file); }
    // The flag chooses the recorded name, giving "minimap sx,sy,image,levels" or "map
    // sx,sy,image,levels".
    void SetMap(bool mini, const std::string& image, const std::string& levels, int sx, int sy) override {
        Call(mini ? "minimap" : "map", {double(sx), double(sy)}, image + "," + levels);
    }
    // Nothing is opened. An empty address leaves the bare line "url".
    void ShowURL(const std::string& address) override { Call("url", {}, address); }
    void OpenGameFile(const std::string& file) override { Call("open", {}, file); }
};
