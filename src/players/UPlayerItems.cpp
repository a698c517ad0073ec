// The 25 item kinds: picking items up, laying them down from the inventory, the built-in weapons some
// of them bring, and the items lying in the level ageing and being taken.
#include <algorithm>
#include <array>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UNPCScripts.h"
#include "UPlayerItems.h"
#include "UOnlinePlayers.h"
#include "UText.h"

// The index is the item kind. ItemKindOfSprite searches this table in reverse, so the 25 numbers
// must stay distinct. Sprites 3 and 8 are absent because LayItem uses them for a shield or sword
// with its own power and picture, and LaidItemsTick tells them apart that way.
const std::array<int, ItemCount> ItemSprites = {136, 137, 138, 67,  143, 139, 145, 351, 65,  350, 314, 315, 321,
                                                323, 322, 324, 325, 328, 329, 330, 331, 332, 333, 334, 349};
// Read by LaidItemsTick: for a kind marked true an online player asks the server for the item, and
// GiveItem is not run there. With no connection the flag has no effect and the item is given at
// once.
const std::array<bool, ItemCount> TakeViaServer = {true,  true,  true,  true,  true,  true,  false, true,  true,
                                                   false, false, false, false, false, false, false, false, false,
                                                   false, true,  false, false, false, false, true};
// Holds 24 of the 25 kinds: kind 11, the full heart, cannot be laid down and HasItem refuses it.
// Steps between related kinds are grouped, so the rupee kinds 0, 1, 2 and 19 follow one another.
const std::array<int, 24> LayOrder = {0, 1, 2, 19, 3, 4, 5, 6, 16, 8, 12, 23, 7, 20, 21, 22, 9, 15, 17, 10, 13, 18, 14, 24};

namespace {

// Items that raise or lower the sword or shield set its power and the picture that goes with it.
void WearSword(TPlayer& player, int power, const char* image) {
    // HasItem compares the picture's name with the power, so the two must change as a pair: power
    // 2 with sword2.gif is what makes kind 13 available for laying.
    player.SetSwordPower(power);
    SetSwordImage(player, image);
}

void WearShield(TPlayer& player, int power, const char* image) {
    player.SetShieldPower(power);
    SetShieldImage(player, image);
}

// The press freezes the player for 0.3 seconds, starts the animation and sets a timeout of 0.25.
// The shot leaves and the dart is used up in the timeout part, not at the press.
const std::string BowScript(const std::string& ani, const std::string& shot) {
    return "if (weaponfired && playerdarts>0) {  freezeplayer 0.3;  setani " + ani +
           ";  timeout = 0.25; }if (timeout) {  " + shot + " playerdir;  playerdarts--;}";
}

// The power becomes the first argument of putbomb, and the direction picks one of four places
// around the player. With power 2 and playerdir 3 the script runs "putbomb
// 2,playerx+2.5,playery+1", then takes one bomb.
std::string BombScript(int power) {
    const std::string p = std::to_string(power);
    return "if (weaponfired && playerbombs>0) {  if (playerdir=0) putbomb " + p +
           ",playerx+0.5,playery-1;  if (playerdir=1) putbomb " + p + ",playerx-1.5,playery+1;  if (playerdir=2) putbomb " +
           p + ",playerx+0.5,playery+2.5;  if (playerdir=3) putbomb " + p + ",playerx+2.5,playery+1;  playerbombs--;}";
}

// Indexed by direction: up, left, down, right. LayChosenItem adds these to X + 0.5 and Y + 1, so a
// player at (10, 20) facing up lays the item at (10.5, 18).
constexpr std::array<std::array<double, 2>, 4> ItemLayOffsets = {{{0, -3}, {-2, 0}, {0, 2}, {2, 0}}};
// Upper limits that GiveItem applies after adding: 97 bombs plus 5 become 99, and the surplus is
// lost.
constexpr int MaxRupees = 9999999, MaxCount = 99;

// The name of an image as the item table compares it: bare, lower-case, without ".gif".
std::string ItemImageName(const TPlayerImage* image) { return image ? BareNameWithoutGif(image->ImageName()) : ""; }

// A holder may exist while its picture is not decoded, so both are tested before a sword or shield
// is offered for laying.
bool HasImage(const std::unique_ptr<TPlayerImage>& image) { return image && image->HasImage(); }


}  // namespace

// An empty script in the result is the sign for AddItemWeapon that the kind brings no weapon. The
// three bomb kinds 8, 12 and 23 differ in their power, 1 to 3, and in their icon.
TWeaponScript WeaponScriptOf(int kind) {
    switch (kind) {
        case 7: return {BowScript("shoot,wbow1.gif", "shootarrow"), "wbowi1.gif"};
        case 8: return {BombScript(1), "wbomb1.gif"};
        case 12: return {BombScript(2), "wbomb2.gif"};
        case 20: return {BowScript("shoot,wbow2.gif", "shootfireball"), "wbowi2.gif"};
        case 21: return {BowScript("shoot,", "shootfireblast"), "wbowi3.gif"};
        case 22: return {BowScript("shoot,wbow4.gif", "shootnuke"), "wbowi4.gif"};
        case 23: return {BombScript(3), "wbomb3.gif"};
        default: return {};
    }
}

std::string WeaponNameOf(int kind) {
    if (kind < 0 || kind >= ItemCount) return "";
    std::string name = ItemNames[static_cast<size_t>(kind)];
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Sprite 67 gives kind 3, its index in ItemSprites; sprite 3 is in no entry and gives -1. Callers
// must test for -1 before they use the result as an index.
int ItemKindOfSprite(int sprite) {
    for (int k = 0; k < ItemCount; ++k)
        if (ItemSprites[static_cast<size_t>(k)] == sprite) return k;
    return -1;
}

// An index outside the list is accepted and clears WeaponPath. DeleteSelectedWeapon relies on this
// when it passes -1 for a list that has become empty.
void TPlayer::SelectWeapon(int index) {
    SelectedWeapon = index;
    WeaponPath = index >= 0 && index < static_cast<int>(Weapons.size()) ? Weapons[static_cast<size_t>(index)]->Name : "";
}

void TPlayer::DeleteSelectedWeapon() {
    if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int>(Weapons.size())) return;
    const auto at = Weapons.begin() + SelectedWeapon;
    if (StartsWith((*at)->Name, "*")) return;  // the server's own weapons stay
    // The name has to be sent before the entry is moved out of the list below, since the iterator
    // then points at an empty pointer.
    if (TAdventureClient* c = OnlineClient()) c->SendWeaponDel((*at)->Name);
    // The weapon is taken out of the list but kept alive in this local, so ForgetNPC gets a
    // pointer to an object that still exists. It is destroyed when the method ends.
    std::unique_ptr<TAdventureWeapon> gone = std::move(*at);
    Weapons.erase(at);
    ForgetNPC(gone->NPC.get());
    // The index stays where it was unless the last entry went. Deleting index 2 of three weapons
    // selects 1; deleting the sole weapon gives min(0, -1) = -1, no selection.
    SelectWeapon(std::min(SelectedWeapon, static_cast<int>(Weapons.size()) - 1));
}

// Tells whether the kind can be laid down now. TakeItem subtracts without checking, so these
// thresholds are what keep the counts from going below zero. Weapon kinds such as the bow fall to
// the default and are not layable.
bool TPlayer::HasItem(int kind) const {
    const std::string shield = ItemImageName(ShieldImage.get()), sword = ItemImageName(SwordImage.get());
    const int shieldPower = GetShieldPower(), swordPower = GetSwordPower();
    switch (kind) {
        case 0: return FRupees > 0;
        case 1: return FRupees > 4;
        case 2: return FRupees >= 30;
        case 3: return FBombs > 4;
        case 4: return FDarts > 4;
        // Laying a heart costs 1, so at least half a heart remains.
        case 5: return GetHearts() >= 1.5;
        case 6: return FGlovePower == 2;
        case 9:
            // Kind 9 stands for the plain shield and for shields with a picture of their own.
            // Power 2 with shield2 is kind 15 instead, while power 2 with another picture name
            // counts here.
            return HasImage(ShieldImage) &&
                   (shield == "shield1" || shieldPower > 3 || shield != "shield" + std::to_string(shieldPower));
        case 10:
            // The same split for swords, with standard powers up to 4: sword3 at power 3 belongs
            // to kind 18, but sword3 at power 2 is treated as a sword of its own and offered here.
            return HasImage(SwordImage) && (sword == "sword1" || swordPower < 0 || swordPower > 4 ||
                                            sword != "sword" + std::to_string(swordPower));
        case 13: return swordPower == 2 && sword == "sword2";
        case 14: return swordPower == 4 && sword == "sword4";
        case 15: return shieldPower == 2 && shield == "shield2";
        case 16: return FGlovePower == 3;
        case 17: return shieldPower == 3 && shield == "shield3";
        case 18: return swordPower == 3 && sword == "sword3";
        case 19: return FRupees >= 100;
        case 24: return FSpinAttack;
        default: return false;
    }
}

// Steps to the next layable kind in LayOrder, wrapping at the end. While an item is being chosen
// the search begins one past the current kind; otherwise it begins at the front. With 120 rupees
// and kind 2 chosen, the next is kind 19.
int TPlayer::NextItemChoice() {
    const auto at = std::find(LayOrder.begin(), LayOrder.end(), FItemChoice);
    const bool fromCurrent = FStatus == StatusChoosingItem && at != LayOrder.end();
    const size_t start = fromCurrent ? static_cast<size_t>(at - LayOrder.begin()) + 1 : 0;
    // A full round ends on the current kind itself, so a player with one layable kind gets that
    // one again.
    for (size_t n = 0; n < LayOrder.size(); ++n) {
        const int kind = LayOrder[(start + n) % LayOrder.size()];
        if (HasItem(kind)) {
            FItemChoice = kind;
            return kind;
        }
    }
    // FItemChoice keeps its old value here, so a caller must look at the result to learn that
    // nothing can be laid.
    return -1;
}

// Applies a picked-up item to the player. Counts are added first and limited at the end, and gear
// is changed only when the new piece is stronger than what is worn.
void TPlayer::GiveItem(int kind) {
    switch (kind) {
        case 0: FRupees += 1; break;
        case 1: FRupees += 5; break;
        case 2: FRupees += 30; break;
        case 3: FBombs += 5; break;
        case 4: FDarts += 5; break;
        case 5: ChangeHeartsBy(false, 1); break;
        // Taking the maximum keeps a glove power of 3 when the lesser glove is picked up.
        case 6: FGlovePower = std::max(FGlovePower, 2); break;
        case 9:
            if (GetShieldPower() < 1) WearShield(*this, 1, "shield1.gif");
            break;
        case 10:
            if (GetSwordPower() < 1) WearSword(*this, 1, "sword1.gif");
            break;
        case 11: {
            // The maximum stops growing at 20, but the hearts are still refilled to it. The flag
            // set below carries the level's name, so it records in which level the heart was
            // taken, for the server as well when online.
            if (FFullHearts < 20) ++FFullHearts;
            SetHearts(FFullHearts);
            const std::string flag = "gotheart_" + BareFileName(Level ? Level->FileName : LevelName);
            SetFlag(flag);
            if (TAdventureClient* c = OnlineClient()) c->SendFlagSet(flag);
            break;
        }
        case 13:
            if (GetSwordPower() < 2) WearSword(*this, 2, "sword2.gif");
            break;
        case 14:
            if (GetSwordPower() < 4) WearSword(*this, 4, "sword4.gif");
            break;
        case 15:
            if (GetShieldPower() < 2) WearShield(*this, 2, "shield2.gif");
            break;
        case 16: FGlovePower = std::max(FGlovePower, 3); break;
        case 17:
            if (GetShieldPower() < 3) WearShield(*this, 3, "shield3.gif");
            break;
        case 18:
            if (GetSwordPower() < 3) WearSword(*this, 3, "sword3.gif");
            break;
        case 19: FRupees += 100; break;
        case 24: FSpinAttack = true; break;
        default: break;
    }
    // Does nothing for kinds without a built-in weapon or when the player already has it, so it
    // can follow every case above.
    AddItemWeapon(kind, true);
    FRupees = std::clamp(FRupees, 0, MaxRupees);
    FDarts = std::min(FDarts, MaxCount);
    FBombs = std::min(FBombs, MaxCount);
}

// Undoes one laid item and trusts the caller to have asked HasItem. The better swords and shields
// step down by one rather than vanish: laying sword 4 leaves sword 3, which can then be laid as
// kind 18.
void TPlayer::TakeItem(int kind) {
    switch (kind) {
        case 0: SetRupees(FRupees - 1); break;
        case 1: SetRupees(FRupees - 5); break;
        case 2: SetRupees(FRupees - 30); break;
        case 19: SetRupees(FRupees - 100); break;
        case 3: FBombs -= 5; break;
        case 4: FDarts -= 5; break;
        case 5: SetHearts(GetHearts() - 1); break;
        case 6: FGlovePower = 1; break;
        case 9:
            SetShieldPower(0);
            if (ShieldImage) ShieldImage->SetImage("");
            break;
        case 10:
            SetSwordPower(0);
            // Releasing keeps the image name, but without a decoded picture HasItem(10) is false,
            // so the sword cannot be laid twice.
            if (SwordImage) SwordImage->ReleaseImage();
            break;
        case 13: WearSword(*this, 1, "sword1.gif"); break;
        case 14: WearSword(*this, 3, "sword3.gif"); break;
        case 15: WearShield(*this, 1, "shield1.gif"); break;
        case 16: FGlovePower = 2; break;
        case 17: WearShield(*this, 2, "shield2.gif"); break;
        case 18: WearSword(*this, 2, "sword2.gif"); break;
        case 24: FSpinAttack = false; break;
        default: break;
    }
}

// Builds the weapon's NPC from the built-in script and selects the new entry. Weapons are told
// apart by name, so a second bow adds nothing and sends nothing.
void TPlayer::AddItemWeapon(int kind, bool send) {
    const TWeaponScript weapon = WeaponScriptOf(kind);
    const std::string name = WeaponNameOf(kind);
    if (weapon.Script.empty() || FindWeapon(*this, name)) return;
    auto entry = std::make_unique<TAdventureWeapon>();
    entry->Name = name;
    entry->NPC = NPCScripts().MakeWeaponNPC(name, weapon.Script, weapon.Image);
    if (entry->NPC) entry->NPC->AddEvent("playerenters");
    Weapons.push_back(std::move(entry));
    SelectWeapon(static_cast<int>(Weapons.size()) - 1);
    if (send)
        if (TAdventureClient* c = OnlineClient()) c->SendWeaponAdd(kind);
}

TAdventureExtra* TPlayer::LayItem(int kind, int lifetime, bool send, double x, double y) {
    if (!Level || kind < 0 || kind >= ItemCount) return nullptr;
    auto item = std::make_unique<TAdventureExtra>();
    item->Sprite = ItemSprites[static_cast<size_t>(kind)];
    item->X = x;
    item->Y = y;
    item->Timer = lifetime;
    // Items with a lifetime under 100 are marked Low, and LaidItemsTick then lets them age without
    // letting the player take them.
    item->Low = lifetime < 100;
    // These are the sprites of kinds 8 and 12, which are shown with a picture file.
    if (item->Sprite == 65 || item->Sprite == 321) {
        item->Image = std::make_unique<TSurfaceOwner>();
        item->Image->SetImage("bomb1.png");
    }
    if (send) {
        // A shield or sword of its own goes down as itself, with its power and picture.
        auto own = [&](int sprite, int power, const std::unique_ptr<TPlayerImage>& image) {
            // The sprite of the kind is replaced by 3 or 8, which tells the pickup code to restore
            // Power and Image instead of giving a standard kind.
            item->Sprite = sprite;
            item->Power = power;
            item->Image = std::make_unique<TSurfaceOwner>();
            item->Image->SetImage(image ? BareFileName(image->ImageName()) : "");
        };
        // Just the plain shield, power 1 with shield1, goes down as an ordinary kind 9. This reads
        // what the player still wears, so LayItem has to run before TakeItem.
        if (kind == 9 && (GetShieldPower() != 1 || ItemImageName(ShieldImage.get()) != "shield1"))
            own(3, GetShieldPower(), ShieldImage);
        if (kind == 10 && (GetSwordPower() != 1 || ItemImageName(SwordImage.get()) != "sword1"))
            own(8, GetSwordPower(), SwordImage);
        if (TAdventureClient* c = OnlineClient()) c->SendItemAdd(x, y, kind);
    }
    return AddLevelObject(Level->Extras, std::move(item));
}

// Places are doubled before rounding, so they are compared in half tiles and small differences in
// the coordinates do not matter. Several items on the same half tile go together.
void TPlayer::RemoveLaidItem(bool send, double x, double y) {
    if (!Level) return;
    std::erase_if(Level->Extras, [&](const std::unique_ptr<TAdventureExtra>& e) {
        return RoundCoord(2 * e->X) == RoundCoord(2 * x) && RoundCoord(2 * e->Y) == RoundCoord(2 * y);
    });
    if (send)
        if (TAdventureClient* c = OnlineClient()) c->SendItemDel(x, y);
}

// Ages the items in the player's level by one tick, removes those that ran out and takes those the
// player touches. The level is remembered because taking an item may change it, and the loop must
// not go on over another list.
void TPlayer::LaidItemsTick() {
    if (!Level) return;
    TAdventureLevel* level = Level;
    // The boxes in eighths of a tile from the camera: the player's 16 x 16, the item's half its sprite.
    const int px = static_cast<int>(std::floor((X + 0.5 - CameraX) * 8));
    const int py = static_cast<int>(std::floor((Y + 1 - CameraY) * 8));
    bool laysItem = false;
    for (size_t i = 0; i < level->Extras.size();) {
        TAdventureExtra& e = *level->Extras[i];
        --e.Timer;
        bool taken = false;
        // An item laid with a lifetime of 164 reaches 159 on its fifth tick. Until then it cannot
        // be taken, so the player does not pick up at once what was just laid.
        if (!e.Low && e.Timer < 160) {
            const int w = static_cast<int>(SpriteWidthTiles(e.Sprite) * 16), h = static_cast<int>(SpriteHeightTiles(e.Sprite) * 16);
            // Centres a box of half the sprite's size on the tile column e.X + 1. For a sprite 2
            // tiles wide, w is 32, the box is 16 wide and begins 8 left of that column, at e.X
            // itself.
            const int ix = static_cast<int>(std::floor((e.X + 1 - CameraX) * 8 - w / 4.0));
            const int iy = static_cast<int>(std::floor((e.Y - CameraY) * 8 + 1));
            // Strict comparisons: boxes that merely touch at an edge do not count as overlapping.
            taken = px < ix + w / 2 && ix < px + 16 && py < iy + h / 2 && iy < py + 16;
        }
        if (!taken) {
            if (e.Timer < 0) {
                // Copied before the erase, because e refers to the item that the erase destroys.
                // The index is not advanced, since the next item moves into this place.
                const double x = e.X, y = e.Y;
                level->Extras.erase(level->Extras.begin() + static_cast<std::ptrdiff_t>(i));
                if (TAdventureClient* c = OnlineClient()) c->SendItemDel(x, y);
                continue;
            }
            // Reached 24 ticks after an item was laid with 164. The event is sent once after the
            // loop, so that scripts do not run while the list is being walked.
            if (e.Timer == 140) laysItem = true;
            ++i;
            continue;
        }
        // The item leaves the list before it is given, so nothing that giving sets off can find it
        // there again.
        std::unique_ptr<TAdventureExtra> item = std::move(level->Extras[i]);
        level->Extras.erase(level->Extras.begin() + static_cast<std::ptrdiff_t>(i));
        const int kind = item->Sprite == 3 || item->Sprite == 8 ? -1 : ItemKindOfSprite(item->Sprite);
        if (kind >= 0 || item->Image) PlayAtFeet("extra");
        TAdventureClient* c = OnlineClient();
        // Without a client, or for a kind the table marks false, the item is given right here.
        // Otherwise this code gives nothing and just sends the request.
        if (kind >= 0 && c && TakeViaServer[static_cast<size_t>(kind)]) c->SendItemTake(item->X, item->Y, kind);
        else if (kind >= 0) GiveItem(kind);
        if (item->Image && item->Sprite == 3) {
            SetShieldPower(item->Power);
            SetShieldImage(*this, item->Image->ImageName);
        } else if (item->Image && item->Sprite == 8) {
            SetSwordPower(item->Power);
            SetSwordImage(*this, item->Image->ImageName);
        }
        // Giving may have changed levels (a script could); the list is read afresh.
        if (Level != level) return;
    }
    if (laysItem) EventToLevelNPCs("playerlaysitem");
}

void TPlayer::LayChosenItem(int kind) {
    if (!HasItem(kind)) return;
    // FloorMod keeps the index within 0 to 3 for a negative direction too.
    const int d = FloorMod(GetDir(), 4);
    LayItem(kind, 164, true, X + 0.5 + ItemLayOffsets[static_cast<size_t>(d)][0], Y + 1 + ItemLayOffsets[static_cast<size_t>(d)][1]);
    // Has to follow LayItem, which copies the power and picture of the shield or sword that is
    // taken away here.
    TakeItem(kind);
    PlayAtFeet("item");
}



// The data is one length byte, offset by 32, then the name, then the weapon's description. A first
// byte of 35 means a name of 3 characters. A name the player already has is ignored.
void TPlayer::AddServerWeapon(std::string_view data) {
    if (data.empty()) return;
    // Read as unsigned so that bytes above 127 give lengths up to 223 instead of negative ones.
    const int length = static_cast<unsigned char>(data[0]) - 32;
    // The length byte must fit the data: the whole name is there, or nothing is added.
    if (length < 0 || static_cast<size_t>(length) > data.size() - 1) return;
    const std::string name(data.substr(1, static_cast<size_t>(length)));
    if (FindWeapon(*this, name)) return;
    std::unique_ptr<TLevelNPC> npc = NPCScripts().MakeServerWeaponNPC(data.substr(1 + static_cast<size_t>(length)));
    if (!npc) return;
    npc->AddEvent("playerenters");
    // A weapon whose picture is still on its way is kept with an empty icon until it arrives; only
    // one that names no picture at all is dropped.
    if (npc->Record().Image.empty()) return;
    auto entry = std::make_unique<TAdventureWeapon>();
    entry->Name = name;
    entry->NPC = std::move(npc);
    Weapons.push_back(std::move(entry));
    SelectWeapon(static_cast<int>(Weapons.size()) - 1);
}
