// The level as level files and the level editor hold it: the 64 x 64 tile board and the links, signs,
// chests, baddies and NPCs placed on it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UHelpers.h"
#include "UImageHolder.h"

inline constexpr int BoardSize = 64;
inline constexpr int BoardTiles = BoardSize * BoardSize;
// Level files carry 12-bit tile numbers.
inline constexpr int MaxFileTile = 4095;

// 4096 tiles in rows; tile (x, y) at index x + y * 64.
struct TBoard {
    std::array<uint16_t, BoardTiles> Tiles{};

    // Out-of-board indexes read 0 and write nothing.
    uint16_t GetTile(int index) const { return index >= 0 && index < BoardTiles ? Tiles[index] : 0; }
    void SetTile(int index, int tile) {
        if (index >= 0 && index < BoardTiles) Tiles[index] = static_cast<uint16_t>(tile);
    }
    void Fill(int tile) { Tiles.fill(static_cast<uint16_t>(tile)); }
    bool operator==(const TBoard&) const = default;
};

// The 3 x 3 levels around a player, cell column * 3 + row (the player's own at 4); tile coordinates
// below 0 or from 64 on address a neighbour. nullptr where no level lies.
using TNeighbourBoards = std::array<const TBoard*, 9>;
// The tile shown where no level lies.
inline constexpr int OutsideTile = 632;
// The tile at (tx, ty) of the neighbourhood; OutsideTile beyond it or where no level lies.
int NeighbourhoodTile(const TNeighbourBoards& boards, int tx, int ty);

// A number every level object gets when it is made, never given to another object in the run; a copy is
// a new object and gets its own. A window that edits an object finds it again by this number, not by
// its address, which the allocator hands to the next object once the first is deleted. Assigning
// contents keeps the object's own number, and comparing contents ignores it.
class TObjectIdentity {
public:
    TObjectIdentity() : FValue(Next()) {}
    TObjectIdentity(const TObjectIdentity&) : FValue(Next()) {}
    TObjectIdentity& operator=(const TObjectIdentity&) { return *this; }
    uint64_t Value() const { return FValue; }
    bool operator==(const TObjectIdentity&) const { return true; }

private:
    static uint64_t Next();
    uint64_t FValue;
};

// The raised text of a failed entry parse ("Wrong link data!", "Wrong chest data!"); readers drop the entry.
struct TConversionError {
    std::string Message;
};

// The words of a text: trimmed of blanks and control bytes at both ends, split at blanks (a run of
// blanks is one separator; a tab inside a word stays part of it).
std::vector<std::string> SplitWords(std::string_view text);
// The text without trailing blanks, carriage returns and line feeds.
std::string TrimLineEnd(std::string_view text);

// A link to another level.
struct TEditorLink {
    std::string LevelName;  // bare, lower-case
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::string NewX, NewY;  // a number, or "playerx" / "playery"
    TObjectIdentity Identity{};

    // Sets the rectangle and where an edge link leads on the next level.
    void SetEdgeLink(int x, int y, int width, int height);
    // From the words level, x, y, width, height[, new x[, new y]]; throws TConversionError with fewer than 5.
    void ParseFields(const std::vector<std::string>& words);
    void ParseLine(std::string_view text) { ParseFields(SplitWords(text)); }
    std::string FormatLine() const;
    bool operator==(const TEditorLink&) const = default;
};

// A sign the server sends keeps at most this many bytes of text (a level has up to MaxLevelObjects signs,
// each kept in memory and in the web-level cache).
inline constexpr size_t MaxReceivedSignText = 4096;

struct TEditorSign {
    int X = 0, Y = 0;
    std::string Text;  // lines separated by line feeds
    TObjectIdentity Identity{};

    void Setup(int x, int y, std::string text) {
        X = x;
        Y = y;
        Text = std::move(text);
    }
    bool operator==(const TEditorSign&) const = default;
};

inline constexpr int ItemCount = 25;
// The item names by index, used by chests, laid items and the editor.
extern const std::array<const char*, ItemCount> ItemNames;
// The index of the item with exactly that name (case-sensitive), or -1.
int ItemIndexOf(std::string_view name);

// A chest; 2 x 2 tiles, drawn and sorted with the other drawables (position X, Y in tiles).
class TEditorChest : public TDrawableObject {
public:
    int Item = 0;       // 0..24
    int SignIndex = 0;  // the sign shown when opened; negative or beyond the signs: none
    bool Opened = false;
    TObjectIdentity Identity{};

    // From the words x, y, item (number or exact name), sign index; throws TConversionError with fewer than 4.
    void ParseFields(const std::vector<std::string>& words);
    std::string FormatLine() const;
    double GetDepth() override { return Y + 2; }
    // The 32 x 32 closed or opened block of the tileset.
    void Draw(TLevelCanvas& canvas) override;
    bool operator==(const TEditorChest& o) const {
        return X == o.X && Y == o.Y && Item == o.Item && SignIndex == o.SignIndex && Opened == o.Opened;
    }
};

struct TEditorBaddy {
    int X = 0, Y = 0;  // 0..255 as stored
    int Type = 0;      // 0..9
    std::string Verse1, Verse2, Verse3;  // attack verse, hurt saying, saying when it hurts the player
    TObjectIdentity Identity{};

    void Setup(int x, int y, int type, std::string verse1, std::string verse2, std::string verse3);
    bool operator==(const TEditorBaddy&) const = default;
};

std::unique_ptr<TEditorBaddy> CloneBaddy(const TEditorBaddy& baddy);
std::unique_ptr<TEditorChest> CloneChest(const TEditorChest& chest);

// What level files keep of an NPC.
struct TNPCRecord {
    double X = 0, Y = 0;
    std::string Image;   // image name, empty for none
    std::string Script;  // stored form: lines joined by "§" (byte 0xA7)
    bool operator==(const TNPCRecord&) const = default;
};

class TAdventureLevel;
class TDrawableObject;

// What decides whether an NPC shown as a still picture covers a point: the picture's place and size in
// tiles and, once decoded, its pixels (the part shown starting at OffsetX, OffsetY of them). Without
// pixels the whole box covers.
struct TCoverPicture {
    double X = 0, Y = 0, Width = 0, Height = 0;
    const TImageAnimation* Pixels = nullptr;
    int OffsetX = 0, OffsetY = 0;

    bool Covers(double x, double y) const {
        if (!(x >= X && y >= Y && Width > 0 && Height > 0 && x < X + Width && y < Y + Height)) return false;
        if (!Pixels) return true;
        // Only where the picture is opaque: a see-through corner lets the player pass.
        return !Pixels->IsTransparentAt(FloorCoord((x - X) * 16) + OffsetX, FloorCoord((y - Y) * 16) + OffsetY);
    }
};

// An NPC as the level and its files see it. The scripted NPC derives from it; the script engine makes
// the NPCs of level files (UNPCScripts.h).
class TLevelNPC : public TImageHolder {
public:
    virtual ~TLevelNPC() = default;
    TObjectIdentity Identity{};
    // Position, image name and script as the level files write them.
    virtual TNPCRecord Record() const = 0;
    virtual bool IsVisible() const = 0;
    // Lets blocking tests pass through it.
    virtual bool DontBlock() const { return false; }
    // Whether its picture (character, animation frame or image) covers the point (tiles of its level).
    virtual bool CoversPoint(double x, double y) const = 0;
    // A box (tiles, edges included) outside which CoversPoint is false, so that many points can be
    // asked of many NPCs at once; false when it has none to give (then every point is asked of it).
    virtual bool CoverBox(double& left, double& top, double& right, double& bottom) const { return false; }
    // When CoversPoint is the answer of a picture (see TCoverPicture): that picture, so that many points
    // can be tested without asking the NPC each time; false otherwise.
    virtual bool CoverPicture(TCoverPicture& picture) const { return false; }

    // What play does to an NPC; the scripted NPC answers, a plain record ignores it.
    // Queues an event for its script ("exploded", "wasshot", "weaponfired", ...).
    virtual void AddEvent(std::string_view event) {}
    // The name of what hit it last ("bush", "npc", ...) and whether the local player shot it.
    virtual void PeltWith(std::string_view objectName) {}
    virtual void SetShotByPlayer(bool byLocalPlayer) {}
    virtual bool CanBeCarried() const { return false; }
    virtual bool CanBePushed() const { return false; }
    virtual bool CanBePulled() const { return false; }
    // Drawn as an image of that size in pixels (false without one), or as a character.
    virtual bool ImageSize(int& width, int& height) const { return false; }
    virtual bool DrawnAsCharacter() const { return false; }
    // Puts it at (x, y) tiles; a character also stands still ("idle") when asked.
    virtual void PlaceAt(double x, double y, bool standIdle = false) {}
    // Its own picture (a weapon's icon), nullptr without one.
    virtual const TSurfaceOwner* Picture() const { return nullptr; }
    // The images it shows beside itself, drawn with the level's other drawables.
    virtual void ShownDrawables(std::vector<TDrawableObject*>& out) {}
    // The frame's count-down of its timers (the shown change of its values).
    virtual void StepTimers() {}
    // The images it shows in the play field are freed (every change of the player's hearts).
    virtual void ClearShownImages() {}
    // Its compiled script is dropped: it compiles again before it next runs.
    virtual void DropCompiledScript() {}
    // Shown or hidden; a hidden NPC is not drawn and holds no picture of its own.
    virtual void SetVisible(bool value) {}
    // Its pictures (its own, a character's parts, the images it shows) follow the levels around the
    // local player; a hidden one takes only those of the images it shows, a mere record none.
    void LoadImages() override {}
    void ReleaseImages() override {}
};

// The body box of an NPC shown as a character at (npcX, npcY).
bool CharacterBoxContains(double npcX, double npcY, double x, double y);
// That box's edges.
void CharacterBox(double npcX, double npcY, double& left, double& top, double& right, double& bottom);

// An NPC that is only its record: visible, hit by its character box.
class TPlainNPC : public TLevelNPC {
public:
    explicit TPlainNPC(TNPCRecord record) : Data(std::move(record)) {}
    TNPCRecord Record() const override { return Data; }
    bool IsVisible() const override { return Visible; }
    void SetVisible(bool value) override { Visible = value; }
    bool DontBlock() const override { return NoBlock; }
    bool CoversPoint(double x, double y) const override { return CharacterBoxContains(Data.X, Data.Y, x, y); }
    bool CoverBox(double& left, double& top, double& right, double& bottom) const override {
        CharacterBox(Data.X, Data.Y, left, top, right, bottom);
        return true;
    }
    bool DrawnAsCharacter() const override { return true; }
    void PlaceAt(double x, double y, bool) override {
        Data.X = x;
        Data.Y = y;
    }

    TNPCRecord Data;
    bool Visible = true;
    bool NoBlock = false;
};

// An NPC that is only its picture and its script's text: a weapon's NPC while no script engine runs
// it. It never blocks or hits anything.
class TPictureNPC : public TLevelNPC {
public:
    TPictureNPC(const std::string& image, std::string script);
    TNPCRecord Record() const override;
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    bool CoverBox(double& left, double& top, double& right, double& bottom) const override {
        left = top = 1;  // an empty box
        right = bottom = 0;
        return true;
    }
    bool ImageSize(int& width, int& height) const override;
    void PlaceAt(double x, double y, bool) override;
    const TSurfaceOwner* Picture() const override { return &Image; }

    TSurfaceOwner Image;
    std::string Script;
};

// One undo step of the editor.
struct TEditorUndoInfo {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<int> Tiles;  // index column + width * row
};

// What a writer could not store as it stands: each entry says what was written instead.
struct TLevelWriteReport {
    std::vector<std::string> Changes;
    bool Faithful() const { return Changes.empty(); }
};

// What a reader met: a text level stops at a board line whose numbers do not convert.
struct TLevelReadResult {
    bool Ok = true;
    std::string Error;
};

class TEditorLevel {
public:
    // An empty level whose every tile is the editor's current tile.
    explicit TEditorLevel(int currentTile = 0);

    std::string FileName;
    TBoard Board;
    std::vector<std::unique_ptr<TEditorLink>> Links;
    std::vector<std::unique_ptr<TEditorBaddy>> Baddies;
    std::vector<std::unique_ptr<TEditorSign>> Signs;
    std::vector<std::unique_ptr<TEditorUndoInfo>> UndoSteps;
    std::vector<std::unique_ptr<TLevelNPC>> NPCs;
    std::vector<std::unique_ptr<TEditorChest>> Chests;

    // The state of the level's tab in the editor.
    int ImageOriginX = 0, ImageOriginY = 0;  // the tile at the level picture's top-left; always 0
    // The selection: columns min(SelX1, SelX2) .. max - 1, rows likewise; a side of length 0 is none.
    // SelX1, SelY1 is the corner it was started from, SelX2, SelY2 the one that moves.
    int SelX1 = 0, SelX2 = 0, SelY1 = 0, SelY2 = 0;
    int FloatWidth = 0, FloatHeight = 0;  // the floating piece in tiles
    int PickedIndex = -1;                 // the picked baddy, NPC or chest in its list
    int FloatX = 0, FloatY = 0;           // tile of the floating piece, or of the object placed or dragged
    int GrabX = 0, GrabY = 0;             // pixels from the piece's top-left to the mouse
    int PickedKind = -1;                  // 0 baddy, 1 image NPC, 2 character NPC, 3 chest, -1 none
    bool SelectionActive = false, FloatingActive = false;
    bool PlacingObject = false;           // what follows the mouse is an object, not tiles
    std::vector<int> FloatTiles;          // column + FloatWidth x row; a new baddy's type while it is placed
    bool Modified = false;                // changed since loaded or saved
    int ScrollX = 0, ScrollY = 0;         // the tab's scroll position in pixels

    // Binary "OR-V1.03", or the text format when the file name ends ".nw" (any case).
    TLevelWriteReport SaveToStream(std::string& out) const;
    TLevelWriteReport SaveNW(std::string& out) const;
    TLevelWriteReport SaveBinary(std::string& out) const;
    // Any level file version; a text level goes to LoadNW. Adds to what the level holds.
    TLevelReadResult LoadFromStream(std::string_view data);
    TLevelReadResult LoadNW(std::string_view data);
};

// Marks in the mask (0/1 cells) the 4-connected region of tiles equal to the one at (x, y).
void FloodFillMask(const TEditorLevel& level, TBoard& mask, int x, int y);
