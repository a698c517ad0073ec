// The item table: the 25 kinds' sprites, which are taken through the server, the order in which the
// item choice steps through them, and the built-in weapons that some kinds bring.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "ULevelModel.h"

extern const std::array<int, ItemCount> ItemSprites;
extern const std::array<bool, ItemCount> TakeViaServer;
extern const std::array<int, 24> LayOrder;

// The script and the image of the weapon an item kind brings (both empty for the others).
struct TWeaponScript {
    std::string Script;
    std::string Image;
};
TWeaponScript WeaponScriptOf(int kind);
// The weapon's name: the item's name with its first letter in upper case ("Bow", "Bomb").
std::string WeaponNameOf(int kind);
// The kind whose sprite that is, or -1.
int ItemKindOfSprite(int sprite);

