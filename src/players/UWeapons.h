// The local player's weapons and the weapon menu: each weapon is an NPC with a script and an image;
// names with "/" put a weapon into a folder. The menu lays the current folder's entries out as icons
// with captions, flowing left to right into rows, and moves between them with the direction keys or
// the mouse.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ULevelModel.h"

class TPlayer;
class TPlayField;
class TSurface;
class TSurfaceOwner;
struct TFontImage;

// One weapon of the player: its name and the NPC that runs its script (owned).
class TAdventureWeapon {
public:
    std::string Name;
    std::unique_ptr<TLevelNPC> NPC;
};
using TWeaponList = std::vector<std::unique_ptr<TAdventureWeapon>>;

// A rectangle of play-field pixels, [Left, Right) x [Top, Bottom).
struct TMenuRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Intersects(const TMenuRect& o) const {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
    bool operator==(const TMenuRect&) const = default;
};
using TRectList = std::vector<TMenuRect>;
// Replaces every rectangle of the list by its parts outside `cut`: above, left, right, below.
void SubtractRectFromList(TRectList& list, const TMenuRect& cut);

// How wide and high a caption is drawn.
class TCaptionMeasure {
public:
    virtual ~TCaptionMeasure() = default;
    virtual int Width(std::string_view caption) const = 0;
    virtual int Height() const = 0;
};
// The menu's captions: the configured font, bold, 16 pixels.
class TFontCaptionMeasure : public TCaptionMeasure {
public:
    int Width(std::string_view caption) const override;
    int Height() const override;
};

// One visible entry of the menu: a weapon (its entry in the list) or a folder (no weapon).
struct TWeaponMenuItem {
    std::string Name;     // a weapon's name, a folder's name, or a folder's name with "/" (its "Back")
    std::string Caption;  // the name after the current folder; "Back" for the folder's own entry
    const TAdventureWeapon* Weapon = nullptr;
    int WeaponIndex = -1;
    TMenuRect Rect;
    int IconWidth = 0, IconHeight = 0;
    bool IsFolder() const { return Weapon == nullptr; }
};

// The folder of a name: up to and including its first "/" ("" at the top level).
std::string WeaponFolderOf(std::string_view name);
// The visible entries of the folder that `path` names, laid out for a play field `fieldWidth` wide.
std::vector<TWeaponMenuItem> BuildWeaponMenu(const TWeaponList& weapons, std::string_view path, int fieldWidth,
                                             const TCaptionMeasure& measure);
// The vertical scroll (0 or negative) that brings the current entry (named `path`) up to the middle of
// the menu's area of a play field `fieldHeight` high.
int WeaponMenuScroll(const std::vector<TWeaponMenuItem>& items, std::string_view path, int fieldHeight);
// The entry a direction key (0 up, 1 left, 2 down, 3 right) moves to from entry `from`, or -1.
int NextMenuItem(const std::vector<TWeaponMenuItem>& items, int from, int key);
// The decoded size of a weapon NPC's picture (0 x 0 without one).
void WeaponIconSize(const TAdventureWeapon& weapon, int& width, int& height);

// The menu's operations on the local player (the play field gives the size).
TAdventureWeapon* FindWeapon(const TPlayer& player, std::string_view name);
int FindWeaponIndex(const TPlayer& player, std::string_view name);
TAdventureWeapon* FindWeaponOfNPC(const TPlayer& player, const TLevelNPC* npc);
// Keys 0..3 move, 4 opens or closes a folder, 5 goes up one folder; nothing while no entry is current.
void NavigateWeaponMenu(TPlayer& player, int key, int fieldWidth, const TCaptionMeasure& measure);
// A click at play-field pixels; true when a weapon was selected.
bool ClickWeaponMenu(TPlayer& player, int x, int y, int fieldWidth, int fieldHeight, const TCaptionMeasure& measure);
// The overlay: nothing until "state.png" is loaded.
void DrawWeaponMenu(TPlayer& player, TPlayField& field, const TFontImage& font, const TSurface* stateIcons,
                    const TCaptionMeasure& measure);
