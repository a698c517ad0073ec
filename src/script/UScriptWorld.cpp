#include "UScriptWorld.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameRandom.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"

namespace {

const std::vector<std::unique_ptr<TLevelObject>>* FamilyList(const TAdventureLevel& level, TObjectFamily family) {
    switch (family) {
    case TObjectFamily::Bombs: return &level.Bombs;
    case TObjectFamily::Flying: return &level.Flying;
    case TObjectFamily::Items: return &level.Extras;
    case TObjectFamily::Explosions: return &level.Explosions;
    case TObjectFamily::Horses: return &level.Horses;
    case TObjectFamily::Baddies: return nullptr;
    }
    return nullptr;
}

// The running game. The enemies, the level objects' own values, the weapon list, the editor's object
// list, the player's collected items and the server's time number answer "none" until their code
// exists: the objects read here are only what the level itself knows of them.
class TGameScriptWorld final : public TScriptWorld {
public:
    std::vector<TServerPlayer*> LevelPlayers() override {
        if (!IsOnline()) return {};
        return ::LevelPlayers;
    }
    bool Online() override { return CurrentClient() != nullptr; }
    bool IsLeader() override { return CurrentClient() && CurrentClient()->IsLeader; }
    double TimeVar() override { return 0; }
    void SendFlagSet(const std::string& flag) override {
        if (TAdventureClient* client = CurrentClient()) client->SendFlagSet(flag);
    }
    void SendFlagDel(const std::string& flag) override {
        if (TAdventureClient* client = CurrentClient()) client->SendFlagDel(flag);
    }
    void RemoveCollectedItems(const std::string&) override {}
    bool ChatActive() override { return GameWindows().ChatLineActive(); }
    std::string ActionKeyName(int action) override { return ::ActionKeyName(action, 0); }
    int EditorObjectIndex(std::string_view) override { return -1; }
    bool GameFileExists(std::string_view name) override { return ::GameFileExists(name); }
    bool HasWeapon(std::string_view) override { return false; }
    int BombPower() override { return 0; }
    int ShootPower() override { return 0; }
    std::string SelectedWeaponName() override { return ""; }

    int ObjectCount(TObjectFamily family) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level) return 0;
        if (family == TObjectFamily::Baddies) return static_cast<int>(level->Baddies.size());
        return static_cast<int>(FamilyList(*level, family)->size());
    }
    bool ObjectValue(TObjectFamily family, int index, TObjectField field, double& value) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level || family == TObjectFamily::Baddies) return false;
        const auto& list = *FamilyList(*level, family);
        if (index < 0 || size_t(index) >= list.size()) return false;
        const TLevelObject& object = *list[size_t(index)];
        switch (field) {
        case TObjectField::X: value = object.ObjectX(); return true;
        case TObjectField::Y: value = object.ObjectY(); return true;
        case TObjectField::Dir: value = object.Direction(); return true;
        default: value = 0; return true;
        }
    }
    int FindObjectAt(TObjectFamily family, double x, double y) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level) return -1;
        switch (family) {
        case TObjectFamily::Bombs: return level->FindBombAt(x, y);
        case TObjectFamily::Items: return level->FindExtraAt(x, y);
        case TObjectFamily::Explosions: return level->FindExplosionAt(x, y);
        case TObjectFamily::Horses: return level->FindHorseAt(x, y);
        default: return -1;
        }
    }
    int TestCompu(double, double) override { return -1; }
    double Random() override { return GameRandom().Real(); }
};

TScriptWorld* InstalledWorld = nullptr;

}  // namespace

TScriptWorld& GameScriptWorld() {
    static TGameScriptWorld world;
    return world;
}

TScriptWorld& ScriptWorld() { return InstalledWorld ? *InstalledWorld : GameScriptWorld(); }

void SetScriptWorld(TScriptWorld* world) { InstalledWorld = world; }
