// What the editor's dialogs do to the level, without widgets: each dialog reads its fields as texts and
// hands them here, so every rule (clamping, conversion, all-or-nothing applies) is tested headless.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ULevelModel.h"

// The index of an object in its level list, or -1 when it is no longer there. Only for a pointer taken
// from the list just now: a dialog that stays open holds its object as a TEditedObject instead.
template <class T>
int IndexOfObject(const std::vector<std::unique_ptr<T>>& list, const T* object) {
    if (!object) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == object) return static_cast<int>(i);
    return -1;
}

// The level's list of each kind of object.
inline std::vector<std::unique_ptr<TEditorBaddy>>& ObjectList(TEditorLevel& level, const TEditorBaddy*) {
    return level.Baddies;
}
inline std::vector<std::unique_ptr<TLevelNPC>>& ObjectList(TEditorLevel& level, const TLevelNPC*) { return level.NPCs; }
inline std::vector<std::unique_ptr<TEditorChest>>& ObjectList(TEditorLevel& level, const TEditorChest*) {
    return level.Chests;
}
inline std::vector<std::unique_ptr<TEditorSign>>& ObjectList(TEditorLevel& level, const TEditorSign*) {
    return level.Signs;
}
inline std::vector<std::unique_ptr<TEditorLink>>& ObjectList(TEditorLevel& level, const TEditorLink*) {
    return level.Links;
}

// The object an editor dialog shows, held by its identity: the dialog finds it again only while that very
// object is in the level. Once it is deleted the dialog finds nothing, even when a new object of its kind
// took its place in the list or its address in memory, so a closing dialog never writes into another
// object. Every dialog that edits one object holds it this way.
template <class T>
class TEditedObject {
public:
    // Holds the object at `index` of the level's list; nothing held (nullptr) when there is none.
    T* HoldAt(TEditorLevel* level, int index) {
        FIdentity = 0;
        if (!level) return nullptr;
        auto& list = ObjectList(*level, static_cast<const T*>(nullptr));
        if (index < 0 || index >= static_cast<int>(list.size()) || !list[size_t(index)]) return nullptr;
        Hold(list[size_t(index)].get());
        return list[size_t(index)].get();
    }
    void Hold(const T* object) { FIdentity = object ? object->Identity.Value() : 0; }
    // A held identity kept elsewhere (a list row) and taken up again.
    void HoldIdentity(uint64_t identity) { FIdentity = identity; }
    void Release() { FIdentity = 0; }
    bool Holds() const { return FIdentity != 0; }
    uint64_t Identity() const { return FIdentity; }
    // Where the held object is in the level's list; -1 without a level, when nothing is held or it is gone.
    int IndexIn(TEditorLevel* level) const {
        if (!level || FIdentity == 0) return -1;
        const auto& list = ObjectList(*level, static_cast<const T*>(nullptr));
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->Identity.Value() == FIdentity) return static_cast<int>(i);
        return -1;
    }
    T* In(TEditorLevel* level) const {
        const int index = IndexIn(level);
        return index < 0 ? nullptr : ObjectList(*level, static_cast<const T*>(nullptr))[size_t(index)].get();
    }

private:
    uint64_t FIdentity = 0;  // 0: nothing held (no object has it)
};

// A real number as the dialogs read one: "." only, blanks around it allowed, NaN and infinities refused.
bool FieldToReal(std::string_view text, double& value);

// ---- links ----
struct TLinkFields {
    std::string Level, X, Y, Width, Height, NewX, NewY;
};
TLinkFields LinkToFields(const TEditorLink& link);
// Every field is checked first; the link changes only when all are good (a number for X, Y, W and H, a
// level name that is not only blanks). Positions are rounded and clamped to 0..63, sizes to 1..64.
bool ApplyLinkFields(const TLinkFields& fields, TEditorLink& link);
// The row of the link list: level name, x, y, width, height, new x, new y.
std::vector<std::string> LinkRowTexts(const TEditorLink& link);

// ---- signs ----
// "Sign<index> at (x, y)".
std::string SignRowText(int index, const TEditorSign& sign);
// A sign coordinate typed into its field: an empty field counts as 0, a text that is not an integer
// keeps `previous`; the result is clamped to 0..63.
int SignCoordinate(std::string_view text, int previous, bool emptyIsZero = true);

// ---- chests ----
// The item shown for a chest; an item outside the list is set to the first item in the chest itself.
int ChestItemShown(TEditorChest& chest);
// Stores the item and the sign index. The sign field must be an integer: otherwise the chest takes the
// item, keeps its sign index, and the returned text is the message to show ("" when all went in).
std::string ApplyChestFields(TEditorChest& chest, int item, std::string_view signText);

// ---- baddies ----
// Swamp soldiers, frogs and spiders say nothing: their verse fields are disabled (still stored).
bool BaddyVersesEnabled(int type);
void ApplyBaddyFields(TEditorBaddy& baddy, int type, std::string verse1, std::string verse2, std::string verse3);

// ---- flags ----
// The flag box's text: the flags joined by line feeds.
std::string FlagsToText(const std::vector<std::string>& flags);
// The flags of the box: one per line, trimmed of blanks; a blank line is an empty flag. A final line
// break ends the last line and starts no new one.
std::vector<std::string> TextToFlags(std::string_view text);

// ---- script box ----
// Maps a position (1-based) of the compiled form of the stored script S to the position in the edited
// text, where every "§" of S shows as a line break of `lineBreakWidth` characters: comments, line
// separators and the ";" the compiler puts after each "}" are accounted for.
int MapErrorPosition(std::string_view stored, int position, int lineBreakWidth);
// The error's text in the box: 0-based start and length. The end maps the error's last character, so a
// line break right after the token is not selected with it.
void MapErrorRange(std::string_view stored, int position, int length, int lineBreakWidth, int& start, int& count);
