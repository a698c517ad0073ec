/*
 * Carries out what scripts read of the running game and what they do to it. Objects are addressed
 * by family and by index in the lists of the level that ScriptLevel() gives, and an index holds
 * good only until that list changes. Actions go to that level, to ScriptPlayer or to the game's
 * windows, and many are also sent to the server while a client exists. Where the player, the level
 * or the object is missing, a call does nothing or gives a neutral value such as 0, -1, false or
 * an empty text. Callers get the world from ScriptWorld(), which prefers one set by SetScriptWorld
 * over the game's own.
 */
#include "UScriptWorld.h"

#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "UEditorObjects.h"
#include "ULevelObjects.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameRandom.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerItems.h"
#include "UPlayerRender.h"
#include "UImageAnimation.h"
#include "UOrlumImage.h"
#include "USurfaceOwner.h"
#include "UWorldGrid.h"
#include "UWeapons.h"

// Scripts read it as a double through TGameScriptWorld::TimeVar, whose own name hides this one,
// hence the "::" there.
int TimeVar = 0;

namespace {

// Gives the tileset the palette of another picture file (a night, an autumn). The tileset's own
// pixels stay; only their colours change, and the view buffer is drawn again with them.
void ApplyTilesetPalette(const std::string& name) {
    TSurfaceOwner* tileset = RenderImages.Tileset;
    TImageAnimation* picture = tileset ? tileset->GetAnimation() : nullptr;
    // The name is compared as the script gave it, before any file search, so a script that asks
    // for the same palette again and again costs one comparison.
    if (!picture || name == CurrentTilesetName) return;
    const std::string path = FindGameFile(name);
    if (path.empty()) return;
    // Loaded before anything is touched: a file that is missing or cannot be read leaves the
    // palette and CurrentTilesetName as they were.
    const std::unique_ptr<TImageAnimation> source = LoadFirstFrame(path);
    if (!source) return;
    picture->Palette = source->Palette;
    picture->ApplyPalette();
    // Noted only once the palette is in place, so a name that failed is tried again at the next
    // call.
    CurrentTilesetName = name;
    // The tileset's drawn image is separate from the animation that holds the palette, so the new
    // colours must be copied over before the view buffer is rebuilt from it.
    CopyToImage(picture, tileset->GetImage());
    if (LocalPlayer) LocalPlayer->Renderer->RebuildViewBuffer();
}

// A script's world map or minimap: its picture and its grid of levels, and where every player stands
// on it now.
void SetWorldMap(bool mini, const std::string& image, const std::string& levels, TMapScale scale) {
    // Both files must be found before anything changes, so a wrong name for either one leaves the
    // whole map as it was.
    const std::string imagePath = FindGameFile(image), listPath = FindGameFile(levels);
    if (imagePath.empty() || listPath.empty()) return;
    // The minimap's surface takes a bare file name and loads by it; the big map's picture is
    // loaded here and handed over, and one that cannot be loaded ends the call before grid and
    // scale change.
    if (mini) {
        if (RenderImages.MiniMap) RenderImages.MiniMap->SetImage(BareFileName(imagePath));
    } else {
        std::unique_ptr<TImageAnimation> picture = LoadFirstFrame(imagePath);
        if (!picture) return;
        SetWorldMapPicture(std::move(picture));
    }
    std::vector<std::string> list;
    int width = 0;
    // When the list cannot be loaded the earlier grid stays, while the scale and the players'
    // markers below are still set.
    if (LoadTextListFile(listPath, list, width)) {
        int& columns = mini ? MiniMapColumns : BigMapColumns;
        // A list that gives no width keeps the columns of the map before. With 4 columns, 12 names
        // make 3 rows and 10 names make 2, since the division drops an unfinished row.
        if (width > 0) columns = width;
        // A grid without columns has no rows (and no division by zero).
        (mini ? MiniMapRows : BigMapRows) = columns > 0 ? static_cast<int>(list.size()) / columns : 0;
        (mini ? MiniMapLevels : BigMapLevels) = std::move(list);
    }
    (mini ? MiniMapScale : BigMapScale) = scale;
    // Taken after the new list has been moved into its global, so the players are looked up in the
    // grid that now counts.
    const std::vector<std::string>& grid = mini ? MiniMapLevels : BigMapLevels;
    auto place = [&](TServerPlayer& p, const std::string& levelName) {
        (mini ? p.OffMiniMap : p.OffBigMap) = IndexOfLevelName(levelName, &grid) < 0;
        // The parameter is true for the big map, hence the negation.
        p.UpdateMapMarker(!mini);
    };
    // The loaded level's file name goes first; LevelName stands in while the player has no level
    // loaded.
    if (TPlayer* me = LocalPlayer) place(*me, me->Level ? BareFileName(me->Level->FileName) : me->LevelName);
    for (const auto& other : OtherPlayers)
        if (other && !other->Gone) place(*other, other->LevelName);
}


// The values scripts read of the objects of each family.
bool BaddyValue(const TComputer& b, TObjectField field, double& v) {
    // A field that a baddy does not have reads as 0 and still returns true; false is left to
    // ListValue, for an index without an object. The other value functions below keep the same
    // rule.
    switch (field) {
    case TObjectField::X: v = b.X; return true;
    case TObjectField::Y: v = b.Y; return true;
    case TObjectField::Type: v = b.Type; return true;
    case TObjectField::Dir: v = b.Dir; return true;
    case TObjectField::HeadDir: v = b.LookDir; return true;
    case TObjectField::Power: v = b.HitPoints; return true;
    case TObjectField::Mode: v = b.Mode; return true;
    case TObjectField::HopHeight: v = b.HopHeight(); return true;
    default: v = 0; return true;
    }
}

// The result is a double whichever branch is taken, so whole-number fields are converted here.
bool BombValue(const TAdventureBomb& b, TObjectField field, double& v) {
    v = field == TObjectField::X ? b.X : field == TObjectField::Y ? b.Y : field == TObjectField::Power ? b.Power
        : field == TObjectField::Time ? b.Timer : 0;
    return true;
}

// From reads Own, which ReflectFlying sets to 1 for a weapon's shot and to 0 for any other.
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

// KindNumber reads the explosion's Part, the piece of the explosion that this entry stands for.
bool ExplosionValue(const TAdventureExplosion& e, TObjectField field, double& v) {
    v = field == TObjectField::X ? e.X : field == TObjectField::Y ? e.Y : field == TObjectField::Power ? e.Power
        : field == TObjectField::Time ? e.Timer : field == TObjectField::KindNumber ? e.Part : 0;
    return true;
}

// Bombs and BombPower read the horse's FireCharges and FirePower, and TypeFlag tells whether it is
// in water.
bool HorseValue(const TAdventureHorse& h, TObjectField field, double& v) {
    v = field == TObjectField::X ? h.X : field == TObjectField::Y ? h.Y : field == TObjectField::Dir ? h.Direction
        : field == TObjectField::Bushes ? h.Bushes : field == TObjectField::Bombs ? h.FireCharges
        : field == TObjectField::BombPower ? h.FirePower : field == TObjectField::TypeFlag ? h.InWater : 0;
    return true;
}

template <class T, class F>
bool ListValue(const std::vector<std::unique_ptr<T>>& list, int index, TObjectField field, double& v, F value) {
    // The sign is tested before the cast, as -1 cast to size_t would be a huge number. On false
    // the caller's value is left untouched.
    if (index < 0 || size_t(index) >= list.size()) return false;
    return value(*list[size_t(index)], field, v);
}

// The highest power among the weapons of these item kinds (power = place in the list + 1), 0 without one.
int WeaponPower(std::initializer_list<int> kinds) {
    if (!ScriptPlayer) return 0;
    int power = 0, p = 0;
    for (int kind : kinds) {
        ++p;
        // Later kinds overwrite earlier ones, so there is no early exit: for {8, 12, 23}, a player
        // with the weapons of kinds 8 and 23 gets 3, and one with only that of kind 8 gets 1.
        if (FindWeapon(*ScriptPlayer, WeaponNameOf(kind))) power = p;
    }
    return power;
}

// The connection while online, else nullptr.
TAdventureClient* Connection() { return IsOnline() ? CurrentClient() : nullptr; }

// The object at an index, or nullptr when the index is outside the list. The list keeps ownership,
// so the pointer must not be used after the entry is erased.
template <class T>
T* At(std::vector<std::unique_ptr<T>>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

// The running game.
class TGameScriptWorld final : public TScriptWorld {
public:
    // Offline the result is empty whatever the global list holds. Online it is a copy of the list,
    // so a script's loop is not upset when the global one changes; the players themselves are not
    // owned by it.
    std::vector<TServerPlayer*> LevelPlayers() override {
        if (!IsOnline()) return {};
        return ::LevelPlayers;
    }
    // Asks just whether a client exists, while LevelPlayers and Connection() ask IsOnline() as
    // well.
    bool Online() override { return CurrentClient() != nullptr; }
    bool IsLeader() override { return CurrentClient() && CurrentClient()->IsLeader; }
    double TimeVar() override { return ::TimeVar; }
    void SendFlagSet(const std::string& flag) override {
        if (TAdventureClient* client = CurrentClient()) client->SendFlagSet(flag);
    }
    void SendFlagDel(const std::string& flag) override {
        if (TAdventureClient* client = CurrentClient()) client->SendFlagDel(flag);
    }
    void RemoveCollectedItems(const std::string& flag) override {
        if (ScriptPlayer) ::RemoveCollectedItems(*ScriptPlayer, flag);
    }
    bool ChatActive() override { return GameWindows().ChatLineActive(); }
    std::string ActionKeyName(int action) override { return ::ActionKeyName(action, 0); }
    // The first object of that name wins. The index is the one PutEditorObject takes, and -1, for
    // an unknown name, is refused there.
    int EditorObjectIndex(std::string_view name) override {
        const auto& objects = EditorObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].Name == name) return static_cast<int>(i);
        return -1;
    }
    bool GameFileExists(std::string_view name) override { return ::GameFileExists(name); }
    bool HasWeapon(std::string_view name) override { return ScriptPlayer && FindWeapon(*ScriptPlayer, name); }
    // The order of the kinds is their power, 1 to 3 here and 1 to 4 in ShootPower, so reordering
    // them changes what scripts read.
    int BombPower() override { return WeaponPower({8, 12, 23}); }
    int ShootPower() override { return WeaponPower({7, 20, 21, 22}); }
    std::string SelectedWeaponName() override {
        if (!ScriptPlayer) return "";
        const int i = ScriptPlayer->SelectedWeapon;
        return i >= 0 && size_t(i) < ScriptPlayer->Weapons.size() ? ScriptPlayer->Weapons[size_t(i)]->Name : "";
    }

    // The pairing of family and list must stay the same here, in ObjectValue and in RemoveObject,
    // since scripts count with one and index with the others.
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
    // Baddies are searched by TestCompu instead, which also looks at their mode; they and flying
    // objects give -1 here.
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
    // Gives the first baddy in list order that the point touches, so of two that overlap the
    // earlier entry is found.
    int TestCompu(double x, double y) override {
        const TAdventureLevel* level = ScriptLevel();
        if (!level) return -1;
        for (size_t i = 0; i < level->Baddies.size(); ++i) {
            const TComputer& b = *level->Baddies[i];
            // Not while knocked back, clashing or dying, nor a swamp soldier under the swamp or a hare
            // outside its hop.
            if (b.Mode == BaddyHurt || b.Mode == BaddyClash || b.Mode == BaddyDying) continue;
            // Such a soldier can be hit only while its Counter is not above 0 and its Timer is
            // from 22 to 36.
            if (b.Mode == BaddySwamp && (b.Counter > 0 || b.Timer < 22 || b.Timer > 36)) continue;
            // The hop counts from Timer 17 to 37, both included.
            if (b.Mode == BaddyHop && (b.Timer < 17 || b.Timer > 37)) continue;
            // The point tested is one tile in from the baddy's corner, raised by the hop. A baddy
            // at (10, 20) with a hop height of 2 has it at (11, 19), so x from 10 to 12 and y from
            // 18 to 20 hit, edges included.
            const double px = b.X + 1, py = b.Y + 1 - b.HopHeight();
            if (std::fabs(px - x) <= 1 && std::fabs(py - y) <= 1) return static_cast<int>(i);
        }
        return -1;
    }
    double Random() override { return GameRandom().Real(); }

    bool RelayMode() override { return ::RelayMode; }
    bool IsWeaponNPC(const TEditorNPC* npc) override { return ScriptPlayer && FindWeaponOfNPC(*ScriptPlayer, npc); }
    std::string WeaponNameOf(const TEditorNPC* npc) override {
        const TAdventureWeapon* w = ScriptPlayer ? FindWeaponOfNPC(*ScriptPlayer, npc) : nullptr;
        return w ? w->Name : "";
    }
    // Takes ownership of the NPC: it passes to the player's weapons, and without a player it is
    // freed on return. The server is told the NPC's id, not its name.
    void AddWeaponNPC(const std::string& name, std::unique_ptr<TEditorNPC> npc, int npcId) override {
        if (!ScriptPlayer) return;
        ::AddWeaponNPC(*ScriptPlayer, name, std::move(npc));
        if (TAdventureClient* c = Connection()) c->SendNamedWeaponAdd(npcId);
    }
    bool FirstHead(TGameHead& head) override { return ::FirstHead(head); }
    // An item number outside the table gives -1 instead of reading past its end.
    int ItemSprite(int item) override {
        return item >= 0 && item < ItemCount ? ItemSprites[static_cast<size_t>(item)] : -1;
    }

    bool PlayerCanBeHurt() override { return ScriptPlayer && ScriptPlayer->CanBeHurt(); }
    void HurtPlayer(double dx, double dy, double hearts) override {
        if (ScriptPlayer) ScriptPlayer->ApplyHurt(dx, dy, hearts);
    }
    // The hit is only sent to the server and changes nothing on the player here, so offline it has
    // no effect.
    void HitOtherPlayer(TServerPlayer* player, TEditorNPC* by, int power, double x, double y) override {
        // A player of full alignment is out of every fight, and where player killing is off nobody hits.
        if (!player || player->GetAP() == 100 || (ScriptPlayer && ScriptPlayer->GetNoPlayerKilling())) return;
        // The place sent for the player lies 1.5 right and 2 below their corner: one at (30, 30)
        // is sent as (31.5, 32). Without an NPC behind the hit its id goes out as 0.
        if (TAdventureClient* c = Connection(); c && player)
            c->SendHitPlayer(*player, player->X + 1.5, player->Y + 2, by ? by->PlayerId : 0, x, y, power);
    }
    void DismountPlayer() override {
        if (ScriptPlayer && ScriptPlayer->Riding()) ScriptPlayer->DismountHorse(-1, false);
    }
    void FreeCarriedBomb() override {
        if (ScriptPlayer) ScriptPlayer->CarriedBomb.reset();
    }
    void ThrowCarried(TEditorNPC* npc) override {
        if (!ScriptPlayer || !npc) return;
        // The NPC throws whatever it carries first; what follows only decides whether the thrown
        // thing also holds a bomb.
        TAdventureCarry* thrown = npc->ThrowCarried(*ScriptPlayer, 0);
        if (!thrown) return;
        int power = 0, sprite = 0;
        // The sprite decides the bomb's power, and two sprites may share one: 347 and 348 both
        // give power 3 and the bomb sprite 347. Anything else was thrown already and stays without
        // a bomb.
        switch (thrown->Sprite) {
        case 65: case 66: power = 1; sprite = 65; break;
        case 321: power = 2; sprite = 321; break;
        case 347: case 348: power = 3; sprite = 347; break;
        default: return;
        }
        auto bomb = std::make_unique<TAdventureBomb>();
        bomb->Power = power;
        bomb->Sprite = sprite;
        bomb->Timer = 60;
        bomb->Lying = true;
        thrown->Bomb = std::move(bomb);
    }
    void LayItem(int item, double x, double y) override {
        if (ScriptPlayer) ScriptPlayer->LayItem(item, 164, true, x, y);
    }
    // Items, bombs and horses are also reported to the server; explosions, flying objects and
    // baddies are taken out here only. Entries behind the removed one move down by one, so a
    // script that removes several should go from the last index to the first.
    void RemoveObject(TObjectFamily family, int index) override {
        TAdventureLevel* level = ScriptLevel();
        if (!level || index < 0) return;
        TAdventureClient* c = Connection();
        // Frees the object as well, and needs an index that At() has confirmed.
        auto erase = [index](auto& list) { list.erase(list.begin() + index); };
        switch (family) {
        case TObjectFamily::Items:
            if (TAdventureExtra* e = At(level->Extras, index)) {
                // The server knows the item by its place, which has to be read before erasing
                // frees it; bombs and horses below keep the same order.
                if (c) c->SendItemDel(e->X, e->Y);
                erase(level->Extras);
            }
            break;
        case TObjectFamily::Bombs:
            if (TAdventureBomb* b = At(level->Bombs, index)) {
                if (c) c->SendBombDel(b->X, b->Y);
                erase(level->Bombs);
            }
            break;
        case TObjectFamily::Horses:
            if (TAdventureHorse* h = At(level->Horses, index)) {
                if (c) c->SendHorseDel(h->X, h->Y);
                erase(level->Horses);
            }
            break;
        case TObjectFamily::Explosions:
            if (At(level->Explosions, index)) erase(level->Explosions);
            break;
        case TObjectFamily::Flying:
            if (At(level->Flying, index)) erase(level->Flying);
            break;
        case TObjectFamily::Baddies:
            if (At(level->Baddies, index)) erase(level->Baddies);
            break;
        }
    }
    void PutBaddy(int type, int power, const std::string& image, double x, double y, bool custom) override {
        TAdventureLevel* level = ScriptLevel();
        if (!level || type < 0 || type >= BaddyTypeCount) return;
        // While online the baddy is only asked for and none is added here, as a second one would
        // appear beside the server's. Without custom, the type's own power and no image are sent.
        if (TAdventureClient* c = Connection()) {
            c->SendBaddyAdd(x, y, type, custom ? power : BaddyPowers[size_t(type)], custom ? image : "");
            return;
        }
        // Each baddy made here takes the level's next id, so two made one after the other do not
        // share one.
        auto b = std::make_unique<TComputer>(ScriptPlayer, x, y, type, level->NextBaddyId++, "", "", "",
                                             custom ? image : "");
        // Types 4, 5 and 6 keep the mode the constructor gave them; the others start in
        // BaddyAttack.
        if (type < 4 || type > 6) {
            b->Mode = BaddyAttack;
            b->Timer = 12;
            b->Counter = 0;
        }
        // Set after construction, so that the script's power replaces the one the baddy was built
        // with.
        if (custom) b->HitPoints = power;
        b->Level = level;
        AddLevelObject(level->Baddies, std::move(b));
    }
    void RemoveBaddies() override {
        TAdventureLevel* level = ScriptLevel();
        if (!level) return;
        // Each dies in turn and so leaves the list; one of another level is taken out here.
        while (!level->Baddies.empty()) {
            TComputer* b = level->Baddies.front().get();
            b->Die(ScriptPlayer, false);
            // Only the address is compared, since Die may have taken the baddy out of the list
            // already. If it is still in front it is removed here; otherwise the loop would meet
            // the same baddy for ever.
            if (!level->Baddies.empty() && level->Baddies.front().get() == b) {
                // Moved out before the erase, which would free it; BuryBaddy then takes over the
                // ownership.
                std::unique_ptr<TComputer> dead = std::move(level->Baddies.front());
                level->Baddies.erase(level->Baddies.begin());
                level->BuryBaddy(std::move(dead));
            }
        }
    }
    void HitBaddy(int index, int power, double dx, double dy) override {
        TAdventureLevel* level = ScriptLevel();
        TComputer* b = level && ScriptPlayer ? At(level->Baddies, index) : nullptr;
        if (!b) return;
        // From the baddy's point, raised by its hop: a hare hit in the air stays at that height.
        const double baseY = b->Y + 1 - b->HopHeight();
        // The point is the one TestCompu tests: with Y 20 and a hop height of 2, baseY is 19.
        b->TakeHit(*ScriptPlayer, true, false, b->X + 1, baseY, baseY, dx, dy, power);
        // Sent only when this player does not run the enemies; the one who runs them has applied
        // the hit already.
        if (TAdventureClient* c = Connection(); c && !ScriptPlayer->RunsEnemies()) c->SendHitBaddy(b->Id, dx, dy, power);
    }
    // Changes the baddy in this level's list and sends nothing. Fields without a case, such as
    // HopHeight, can be read but not set, and are ignored.
    void SetBaddyValue(int index, TObjectField field, double value) override {
        TAdventureLevel* level = ScriptLevel();
        TComputer* b = level ? At(level->Baddies, index) : nullptr;
        if (!b) return;
        // Places keep their fraction; type, directions, power and mode are whole numbers and take
        // the value that went through FloorCoord.
        const int whole = FloorCoord(value);
        switch (field) {
        case TObjectField::X: b->X = value; return;
        case TObjectField::Y: b->Y = value; return;
        case TObjectField::Type: b->Type = whole; return;
        case TObjectField::Dir: b->Dir = whole; return;
        case TObjectField::HeadDir: b->LookDir = whole; return;
        case TObjectField::Power: b->HitPoints = whole; return;
        case TObjectField::Mode: b->Mode = whole; return;
        default: return;
        }
    }
    void PutBomb(int power, double x, double y, bool owned) override {
        if (ScriptPlayer) ScriptPlayer->PutBomb(power, 60, owned, true, x, y);
    }
    void ExplodeBomb(int index) override {
        TAdventureLevel* level = ScriptLevel();
        if (TAdventureBomb* b = level && ScriptPlayer ? At(level->Bombs, index) : nullptr) ScriptPlayer->ExplodeBomb(b);
    }
    void PutExplosion(int length, int power, double x, double y, bool owned) override {
        if (!ScriptPlayer) return;
        // An explosion that is not owned is laid under NoOwner, so it does not count as this
        // player's.
        ScriptPlayer->AddExplosionCross(length, power, x, y, owned ? ScriptPlayer->PlayerId : NoOwner);
        if (TAdventureClient* c = Connection()) c->SendExplosion(length, x, y, power, owned);
    }
    void AddLeap(int kind, double x, double y) override {
        if (ScriptPlayer) ScriptPlayer->AddLeap(kind, x, y);
    }
    void ShootFlying(int kind, bool weapon, double x, double y, int dir, int value) override {
        if (ScriptPlayer) ScriptPlayer->ShootFlying(kind, weapon ? 1 : 0, true, 1, x, y, dir, value);
    }
    void CreateFlying(int kind, double dx, double dy, double x, double y, int value) override {
        if (ScriptPlayer) ScriptPlayer->CreateFlying(kind, 0, dx, dy, x, y, value);
    }
    void ReflectFlying(int index, bool mirrorX, bool mirrorY, bool weapon) override {
        TAdventureLevel* level = ScriptLevel();
        TAdventureFlying* f = level ? At(level->Flying, index) : nullptr;
        if (!f) return;
        // Taken before DX and DY change sign, because the arrow's sprite below is worked out from
        // the direction it flew in until now.
        const int d = f->FlightDirection();
        if (mirrorX) f->DX = -f->DX;
        if (mirrorY) f->DY = -f->DY;
        // The arrow sprites follow one another by direction, and two steps on is the opposite one:
        // direction 1 gives the first sprite + 3, and direction 3 wraps round to the first + 1.
        if (IsArrowSprite(f->Sprite)) f->Sprite = FirstArrowSprite + (d + 2) % 4;
        f->Own = weapon ? 1 : 0;
        if (TAdventureClient* c = Connection()) c->SendArrowAdd(f->X, f->Y, d, true, weapon, f->Sprite, f->Kind);
    }
    void AddHorse(const std::string& image, int dir, double x, double y) override {
        if (ScriptPlayer) ScriptPlayer->AddHorse(image, dir, true, x, y);
    }
    void TakeHorse(int index, TEditorNPC* rider) override {
        TAdventureLevel* level = ScriptLevel();
        if (!level || !rider || !At(level->Horses, index)) return;
        auto& horse = level->Horses[size_t(index)];
        // Sent first, as the reference is an empty pointer once the horse has moved to its rider.
        if (TAdventureClient* c = Connection()) c->SendHorseDel(horse->X, horse->Y);
        // Ownership goes from the level to the rider; a horse the rider had before is freed by the
        // assignment.
        rider->Horse = std::move(horse);
        // The emptied slot must go at once, since ListValue and the searches expect an object
        // behind every entry.
        level->Horses.erase(level->Horses.begin() + index);
    }
    void PutEditorObject(int object, int x, int y) override {
        TAdventureLevel* level = ScriptLevel();
        const auto& objects = EditorObjects();
        if (!level || !ScriptPlayer || object < 0 || size_t(object) >= objects.size()) return;
        const TEditorObject& o = objects[size_t(object)];
        for (int j = 0; j < o.Height; ++j)
            for (int i = 0; i < o.Width; ++i) {
                const int tx = x + i, ty = y + j;
                // The object's tiles are stored row by row: in one 3 wide, column 1 of row 2 is
                // tile 7.
                const size_t cell = size_t(i + o.Width * j);
                // What hangs over the edge of the 64 by 64 board is skipped. Without the test,
                // column 64 of row 0 would land in column 0 of row 1.
                if (tx < 0 || tx > 63 || ty < 0 || ty > 63 || cell >= o.Tiles.size()) continue;
                level->Board.SetTile(tx + ty * 64, o.Tiles[cell]);
            }
        // Called once, after the loop, when the board holds the new tiles.
        ScriptPlayer->SendBoardRect(x, y, o.Width, o.Height);
    }
    // A weapon's NPC is deleted by the weapon's name; any other NPC the server knows by its id.
    void SendNPCDel(TEditorNPC* npc) override {
        TAdventureClient* client = CurrentClient();
        if (!client || !npc) return;
        if (LocalPlayer)
            if (const TAdventureWeapon* weapon = FindWeaponOfNPC(*LocalPlayer, npc)) {
                client->SendWeaponDel(weapon->Name);
                return;
            }
        // An id of 0 or less is not one the server gave, so there is nothing to delete there.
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
        // Bare names are compared, so the same font given with another folder is not loaded again.
        if (BareFileName(file) != BareFileName(font.ImageName)) font.SetImage(BareFileName(file));
    }
    void SetMap(bool mini, const std::string& image, const std::string& levels, int scaleX, int scaleY) override {
        SetWorldMap(mini, image, levels, TMapScale{scaleX, scaleY});
    }
    void ShowURL(const std::string& address) override { GameWindows().ShowURL(address); }
    void OpenGameFile(const std::string& file) override { GameWindows().OpenGameFile(file); }
};

// Not owned; nullptr means that the game's own world is used.
TScriptWorld* InstalledWorld = nullptr;

}  // namespace

// Built at the first call and kept until the program ends, so references to it stay valid.
TScriptWorld& GameScriptWorld() {
    static TGameScriptWorld world;
    return world;
}

// Looks at InstalledWorld on every call, so a change takes effect at the next one; code that keeps
// the reference goes on with the old world.
TScriptWorld& ScriptWorld() { return InstalledWorld ? *InstalledWorld : GameScriptWorld(); }

// The caller keeps ownership and must set nullptr, or another world, before freeing this one.
void SetScriptWorld(TScriptWorld* world) { InstalledWorld = world; }
