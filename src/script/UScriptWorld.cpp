#include "UScriptWorld.h"

#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "ULevelObjects.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameRandom.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UImageAnimation.h"
#include "UOrlumImage.h"
#include "USurfaceOwner.h"
#include "UWorldGrid.h"
#include "UWeapons.h"

namespace {

// Gives the tileset the palette of another picture file (a night, an autumn). The tileset's own
// pixels stay; only their colours change, and the view buffer is drawn again with them.
void ApplyTilesetPalette(const std::string& name) {
    TSurfaceOwner* tileset = RenderImages.Tileset;
    TImageAnimation* picture = tileset ? tileset->GetAnimation() : nullptr;
    if (!picture || name == CurrentTilesetName) return;
    const std::string path = FindGameFile(name);
    if (path.empty()) return;
    const std::unique_ptr<TImageAnimation> source = LoadFirstFrame(path);
    if (!source) return;
    picture->Palette = source->Palette;
    picture->ApplyPalette();
    CurrentTilesetName = name;
    CopyToImage(picture, tileset->GetImage());
    if (LocalPlayer) LocalPlayer->Renderer->RebuildViewBuffer();
}

// A script's world map or minimap: its picture and its grid of levels, and where every player stands
// on it now.
void SetWorldMap(bool mini, const std::string& image, const std::string& levels, TMapScale scale) {
    const std::string imagePath = FindGameFile(image), listPath = FindGameFile(levels);
    if (imagePath.empty() || listPath.empty()) return;
    if (mini) {
        if (RenderImages.MiniMap) RenderImages.MiniMap->SetImage(BareFileName(imagePath));
    } else {
        std::unique_ptr<TImageAnimation> picture = LoadFirstFrame(imagePath);
        if (!picture) return;
        SetWorldMapPicture(std::move(picture));
    }
    std::vector<std::string> list;
    int width = 0;
    if (LoadTextListFile(listPath, list, width)) {
        int& columns = mini ? MiniMapColumns : BigMapColumns;
        if (width > 0) columns = width;
        // A grid without columns has no rows (and no division by zero).
        (mini ? MiniMapRows : BigMapRows) = columns > 0 ? static_cast<int>(list.size()) / columns : 0;
        (mini ? MiniMapLevels : BigMapLevels) = std::move(list);
    }
    (mini ? MiniMapScale : BigMapScale) = scale;
    const std::vector<std::string>& grid = mini ? MiniMapLevels : BigMapLevels;
    auto place = [&](TServerPlayer& p, const std::string& levelName) {
        (mini ? p.OffMiniMap : p.OffBigMap) = IndexOfLevelName(levelName, &grid) < 0;
        p.UpdateMapMarker(!mini);
    };
    if (TPlayer* me = LocalPlayer) place(*me, me->Level ? BareFileName(me->Level->FileName) : me->LevelName);
    for (const auto& other : OtherPlayers)
        if (other && !other->Gone) place(*other, other->LevelName);
}


// The values scripts read of the objects of each family.
bool BaddyValue(const TComputer& b, TObjectField field, double& v) {
    switch (field) {
    case TObjectField::X: v = b.X; return true;
    case TObjectField::Y: v = b.Y; return true;
    case TObjectField::Type: v = b.Type; return true;
    case TObjectField::Dir: v = b.Dir; return true;
    case TObjectField::HeadDir: v = b.LookDir; return true;
    case TObjectField::Power: v = b.HitPoints; return true;
    case TObjectField::Mode: v = b.Mode; return true;
    default: v = 0; return true;
    }
}

bool BombValue(const TAdventureBomb& b, TObjectField field, double& v) {
    v = field == TObjectField::X ? b.X : field == TObjectField::Y ? b.Y : field == TObjectField::Power ? b.Power
        : field == TObjectField::Time ? b.Timer : 0;
    return true;
}

bool FlyingValue(const TAdventureFlying& f, TObjectField field, double& v) {
    v = field == TObjectField::X ? f.X : field == TObjectField::Y ? f.Y : field == TObjectField::DX ? f.DX
        : field == TObjectField::DY ? f.DY : field == TObjectField::Type ? f.Kind : field == TObjectField::From ? f.Own
        : 0;
    return true;
}

bool ItemValue(const TAdventureExtra& e, TObjectField field, double& v) {
    v = field == TObjectField::X ? e.X : field == TObjectField::Y ? e.Y : field == TObjectField::SpriteCode ? e.Sprite
        : field == TObjectField::Time ? e.Timer : 0;
    return true;
}

bool ExplosionValue(const TAdventureExplosion& e, TObjectField field, double& v) {
    v = field == TObjectField::X ? e.X : field == TObjectField::Y ? e.Y : field == TObjectField::Power ? e.Power
        : field == TObjectField::Time ? e.Timer : field == TObjectField::KindNumber ? e.Part : 0;
    return true;
}

bool HorseValue(const TAdventureHorse& h, TObjectField field, double& v) {
    v = field == TObjectField::X ? h.X : field == TObjectField::Y ? h.Y : field == TObjectField::Dir ? h.Direction
        : field == TObjectField::Bushes ? h.Bushes : field == TObjectField::Bombs ? h.FireCharges
        : field == TObjectField::BombPower ? h.FirePower : field == TObjectField::TypeFlag ? h.InWater : 0;
    return true;
}

template <class T, class F>
bool ListValue(const std::vector<std::unique_ptr<T>>& list, int index, TObjectField field, double& v, F value) {
    if (index < 0 || size_t(index) >= list.size()) return false;
    return value(*list[size_t(index)], field, v);
}

// The running game. The weapon list, the editor's object list, the player's collected items and the
// server's time number answer "none" until their code exists.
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
        switch (family) {
        case TObjectFamily::Baddies: return static_cast<int>(level->Baddies.size());
        case TObjectFamily::Bombs: return static_cast<int>(level->Bombs.size());
        case TObjectFamily::Flying: return static_cast<int>(level->Flying.size());
        case TObjectFamily::Items: return static_cast<int>(level->Extras.size());
        case TObjectFamily::Explosions: return static_cast<int>(level->Explosions.size());
        case TObjectFamily::Horses: return static_cast<int>(level->Horses.size());
        }
        return 0;
    }
    bool ObjectValue(TObjectFamily family, int index, TObjectField field, double& value) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level) return false;
        switch (family) {
        case TObjectFamily::Baddies: return ListValue(level->Baddies, index, field, value, BaddyValue);
        case TObjectFamily::Bombs: return ListValue(level->Bombs, index, field, value, BombValue);
        case TObjectFamily::Flying: return ListValue(level->Flying, index, field, value, FlyingValue);
        case TObjectFamily::Items: return ListValue(level->Extras, index, field, value, ItemValue);
        case TObjectFamily::Explosions: return ListValue(level->Explosions, index, field, value, ExplosionValue);
        case TObjectFamily::Horses: return ListValue(level->Horses, index, field, value, HorseValue);
        }
        return false;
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
    int TestCompu(double x, double y) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level) return -1;
        for (size_t i = 0; i < level->Baddies.size(); ++i) {
            const TComputer& b = *level->Baddies[i];
            // Not while knocked back, clashing or dying, nor a swamp soldier under the swamp or a hare
            // outside its hop.
            if (b.Mode == BaddyHurt || b.Mode == BaddyClash || b.Mode == BaddyDying) continue;
            if (b.Mode == BaddySwamp && (b.Counter > 0 || b.Timer < 22 || b.Timer > 36)) continue;
            if (b.Mode == BaddyHop && (b.Timer < 17 || b.Timer > 37)) continue;
            const double px = b.X + 1, py = b.Y + 1 - b.HopHeight();
            if (std::fabs(px - x) <= 1 && std::fabs(py - y) <= 1) return static_cast<int>(i);
        }
        return -1;
    }
    double Random() override { return GameRandom().Real(); }

    bool RelayMode() override { return ::RelayMode; }
    // The weapon list holds scripted NPCs once weapons run their scripts; until then none is a weapon.
    bool IsWeaponNPC(const TEditorNPC*) override { return false; }
    std::string WeaponNameOf(const TEditorNPC*) override { return ""; }
    void AddWeaponNPC(const std::string&, std::unique_ptr<TEditorNPC>, const std::string&) override {}
    bool FirstHead(TGameHead& head) override { return ::FirstHead(head); }
    int ItemSprite(int) override { return -1; }

    // The player's hits, its horse and the level's objects are made by the players' object code; these
    // answer once it takes them.
    bool PlayerCanBeHurt() override { return false; }
    void HurtPlayer(double, double, double) override {}
    void HitOtherPlayer(TServerPlayer*, TEditorNPC*, int, double, double) override {}
    void DismountPlayer() override {}
    void FreeCarriedBomb() override {}
    void LayItem(int, double, double) override {}
    void RemoveObject(TObjectFamily family, int index) override {
        TAdventureLevel* level = ScriptLevel();
        if (!level || index < 0) return;
        auto erase = [index](auto& list) {
            if (size_t(index) < list.size()) list.erase(list.begin() + index);
        };
        switch (family) {
        case TObjectFamily::Items: erase(level->Extras); break;
        case TObjectFamily::Bombs: erase(level->Bombs); break;
        case TObjectFamily::Explosions: erase(level->Explosions); break;
        case TObjectFamily::Flying: erase(level->Flying); break;
        case TObjectFamily::Horses: erase(level->Horses); break;
        case TObjectFamily::Baddies: erase(level->Baddies); break;
        }
    }
    void PutBaddy(int, int, const std::string&, double, double, bool) override {}
    void RemoveBaddies() override {}
    void HitBaddy(int, int, double, double) override {}
    void PutBomb(int, double, double, bool) override {}
    void ExplodeBomb(int) override {}
    void PutExplosion(int, int, double, double, bool) override {}
    void AddLeap(int, double, double) override {}
    void ShootFlying(int, bool, double, double, int, int) override {}
    void CreateFlying(int, double, double, double, double, int) override {}
    void ReflectFlying(int, bool, bool, bool) override {}
    void AddHorse(const std::string&, int, double, double) override {}
    void TakeHorse(int, TEditorNPC*) override {}
    void PutEditorObject(int, int, int) override {}
    // A weapon's NPC is deleted by the weapon's name; any other NPC the server knows by its id.
    void SendNPCDel(TEditorNPC* npc) override {
        TAdventureClient* client = CurrentClient();
        if (!client || !npc) return;
        if (LocalPlayer)
            if (const TAdventureWeapon* weapon = FindWeaponOfNPC(*LocalPlayer, npc)) {
                client->SendWeaponDel(weapon->Name);
                return;
            }
        if (npc->PlayerId > 0) client->SendNPCDel(npc->PlayerId);
    }
    void SendPutNPC(const std::string& image, const std::string& script, double x, double y) override {
        if (TAdventureClient* client = CurrentClient()) client->SendPutNPC(image, script, x, y);
    }
    void SetScreenTint(double red, double green, double blue, double alpha) override {
        ScreenTint = {red, green, blue, alpha};
    }
    void SetBackPalette(const std::string& file) override { ApplyTilesetPalette(file); }
    void SetLetters(const std::string& file) override {
        TPlayer* p = LocalPlayer;
        if (!p || !p->Renderer->FontImage) return;
        TSurfaceOwner& font = *p->Renderer->FontImage;
        if (BareFileName(file) != BareFileName(font.ImageName)) font.SetImage(BareFileName(file));
    }
    void SetMap(bool mini, const std::string& image, const std::string& levels, int scaleX, int scaleY) override {
        SetWorldMap(mini, image, levels, TMapScale{scaleX, scaleY});
    }
    void ShowURL(const std::string& address) override { GameWindows().ShowURL(address); }
    void OpenGameFile(const std::string& file) override { GameWindows().OpenGameFile(file); }
};

TScriptWorld* InstalledWorld = nullptr;

}  // namespace

TScriptWorld& GameScriptWorld() {
    static TGameScriptWorld world;
    return world;
}

TScriptWorld& ScriptWorld() { return InstalledWorld ? *InstalledWorld : GameScriptWorld(); }

void SetScriptWorld(TScriptWorld* world) { InstalledWorld = world; }
