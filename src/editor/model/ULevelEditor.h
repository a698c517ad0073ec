// The level editor of the game client: the levels open in tabs, the tile operations with the board copy,
// the floating piece, flood fill and undo, the level's objects, the palette, opening and saving, and
// the drawing of the editor view and the palette onto surfaces. No widgets: the window that shows it
// answers through TEditorWindow and TEditorQuestions (UEditorHost.h), and every handler of that window
// forwards to a method here.
//
// Points of the editor view are view pixels (0, 0 at the view's top-left); level pixels add the scroll
// position. "div" in the comments truncates toward zero, as C++ division does.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "UDialogRules.h"
#include "UEditorButtons.h"
#include "UEditorHost.h"
#include "UComputer.h"
#include "UEditorObjects.h"
#include "ULevelModel.h"
#include "USurface.h"

class TImageAnimation;
class TPlayer;
class TSurfaceOwner;

// The pictures of "opps.png": the ten baddy types, the NPC placeholders and the chest.
struct TEditorPicture {
    int X, Y, Width, Height;
    int AnchorX, AnchorY;  // baddies: the point drawn at the tile's bottom-right
};

extern const std::array<TEditorPicture, BaddyTypeCount> BaddyPictures;
inline constexpr TEditorPicture ImageNPCPicture{0, 182, 45, 48, 0, 0};
inline constexpr TEditorPicture CharacterNPCPicture{49, 182, 32, 44, 0, 0};
inline constexpr TEditorPicture ChestPicture{113, 188, 32, 32, 0, 0};
// The baddy type names (a language file may replace them).
std::string BaddyTypeName(int type);

// The kinds of PickedKind.
enum : int { PickedNone = -1, PickedBaddy = 0, PickedImageNPC = 1, PickedCharacterNPC = 2, PickedChest = 3 };

enum class TPalettePage { Objects, Tiles, Things };  // RadioButton1, RadioButton2, RadioButton3
enum class TMouseButton { Left, Right, Middle };

inline constexpr int LevelImageSize = 1024;
inline constexpr int PaletteWidth = 176, PaletteHeight = 288;
inline constexpr size_t MaxUndoSteps = 128;
// Level files larger than this are refused when opened; scripts larger than MaxDroppedScript when dropped.
inline constexpr size_t MaxLevelFileSize = 16u << 20;
inline constexpr size_t MaxDroppedScript = 1u << 20;
// The whole file, at most `limit` bytes; the system's reason when it cannot be read, EFBIG when larger.
std::error_code ReadFileUpTo(const std::string& path, size_t limit, std::string& out);

class TLevelEditor {
public:
    TLevelEditor(TEditorWindow& window, TEditorQuestions& questions);
    ~TLevelEditor();
    TLevelEditor(const TLevelEditor&) = delete;
    TLevelEditor& operator=(const TLevelEditor&) = delete;

    // ---- the open levels ----
    std::vector<std::unique_ptr<TEditorLevel>> OpenLevels;  // one per tab, in tab order
    TEditorLevel* Level = nullptr;                          // the current tab's level
    int CurrentIndex() const;
    // The tab's caption: the bare file name, or "(new)".
    static std::string Caption(const TEditorLevel& level);

    int CurrentTile = 2047;
    bool Placing = false, MouseHeld = false, TilePainting = false, ScrollSync = false;
    double ObjectScale = 1;
    // The board copy, shared by every tab.
    std::vector<int> BoardCopy;
    int BoardCopyWidth = 0, BoardCopyHeight = 0;
    bool BoardCopyIsObject = false;
    std::variant<std::monostate, std::unique_ptr<TEditorBaddy>, std::unique_ptr<TEditorChest>,
                 std::unique_ptr<TLevelNPC>>
        BoardCopyObject;
    // The author named in the script of new NPCs (the player's nickname).
    std::string AuthorName;

    // ---- pictures ----
    // The 1024 x 1024 picture of the current level's tiles and the picture of the floating piece; they
    // exist in editor mode only.
    std::unique_ptr<TSurface> LevelImage, BoardCopyImage;
    void MakeImages();
    void FreeImages();
    // The tileset picture and "opps.png", copied from their decoded images (nullptr: none).
    void SetTileset(const TImageAnimation* tileset);
    void SetEditorPictures(const TImageAnimation* pictures);
    bool HasTileset() const { return !FTileset.Empty(); }
    bool HasEditorPictures() const { return !FPictures.Empty(); }
    const TSurface& TilesetSurface() const { return FTileset; }
    // The shared tileset whose palette ApplyTileset changes; the tileset the levels want and its palette.
    // The name of the palette applied is the game's one CurrentTilesetName: a level NPC's script may
    // change it, and play goes on with it.
    TSurfaceOwner* TilesetOwner = nullptr;
    std::string TilesetName;
    std::array<uint8_t, 768> TilesetPalette{};
    // Puts the levels' own palette back when another one is applied.
    void ApplyTileset();
    // The view, the palette and the current tile take the tileset's palette as now applied.
    void ShowAppliedTileset();
    // The colour of the window's background around the palette's pictures.
    TPixel ButtonFace = PixelRGB(240, 240, 240);

    // ---- the view ----
    // The visible part of the level in pixels (the scroll bars' lengths).
    int ViewWidth = 640, ViewHeight = 480;
    void SetViewSize(int width, int height);
    int ScrollX() const { return Level ? Level->ScrollX : 0; }
    int ScrollY() const { return Level ? Level->ScrollY : 0; }
    // The scroll bars moved: the position is kept inside the level and stored in it.
    void HorzScrollBarChange(int position);
    void VertScrollBarChange(int position);
    // Moves the scroll bars to the position (the level stores it; nothing is redrawn by the bars).
    void SetScrollPosition(int x, int y);

    // The editor view onto the target (width and height: the visible part).
    void DrawView(TSurface& target) const;
    // The level's NPCs that show a picture or a character, drawn onto a picture of the whole level.
    void DrawLevelNPCs(const TEditorLevel& level, TSurface& target) const;
    void RedrawTiles(int x, int y, int width, int height);
    void RedrawLevel();

    // ---- the world map ----
    // One level drawn whole into a 1024 x 1024 picture: its tiles, then its NPCs with the look their
    // restricted "playerenters" gives them, drawn by the player's renderer when there is a player and as
    // the editor shows them otherwise. The current level and its picture are left as they are.
    void DrawWholeLevel(TEditorLevel& level, TSurface& picture, TPlayer* player);
    // The world map of the grid's levels (the files named by `names`, found in the game folders), each
    // drawn whole and shrunk into its cell; `between` runs after each level. False when the grid does not
    // fit one picture (nothing made).
    bool MakeWorldMap(int columns, int rows, const std::vector<std::string>& names, TSurface& map, TPlayer* player,
                      const std::function<void()>& between = {});

    // ---- buttons ----
    TEditorButtonState ButtonState() const;
    TEditorButtons Buttons() const { return EnabledButtons(ButtonState()); }
    void UpdateToolButtons();
    bool HasSelection() const { return Level && Level->SelectionActive; }
    bool HasFloatingPiece() const { return Level && Level->FloatingActive; }
    void SetHasSelection(bool on);
    void SetHasFloatingPiece(bool on);

    // ---- board copy, floating piece, fill, undo ----
    void FloatSelection();
    void LiftSelection();
    void CopyToBoard();
    void PasteBoard();
    void DropFloating();
    void DeleteSelection();
    // The region at the piece's tile (placing) or at the tile (tileX, tileY) (the mouse's).
    void FloodFill(bool fitted, int tileX, int tileY);
    void PushUndo(int x, int y, int width, int height);
    void UndoStep();
    // The buttons: Cut, Copy, Paste (with the piece placed at the view's centre), Delete, Undo.
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Undo();

    // ---- the mouse on the editor view (view pixels) ----
    void MouseDown(int x, int y, TMouseButton button, bool shift);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void DoubleClick(int x, int y);

    // ---- objects ----
    // The first baddy, NPC or chest whose picture covers the view point; -1 for none.
    int BaddyAt(int x, int y) const;
    int NPCAt(int x, int y) const;
    int ChestAt(int x, int y) const;
    bool PickObjectAt(int x, int y);

    // ---- the palette (palette pixels) ----
    TPalettePage PalettePage = TPalettePage::Tiles;
    int PaletteX = 0, PaletteY = 0;  // the palette's scroll position
    int ChosenObject = -1;           // the chosen entry of the predefined objects
    void SetPalettePage(TPalettePage page);
    void ChooseObject(int index);
    void PaletteScrollX(int position);
    void PaletteScrollY(int position, int barLength);
    int PaletteMaxX() const;
    void PaintPalette(TSurface& target) const;
    void PaletteMouseDown(int x, int y, bool doubleClick);
    void PaletteMouseMove(int x, int y);
    // The tile under a point of the tile page.
    int PaletteTileAt(int x, int y) const;
    // The scale of a predefined object on the object page: 1 up to 11 tiles wide, else steps of 1/8.
    static double ObjectScaleFor(int width);

    // ---- predefined objects ----
    std::vector<TEditorObject>& Objects();
    std::unique_ptr<TEditorObject> PendingObject;  // waits for its name
    void AddSelectionToObjects();
    // The name dialog's OK: false (nothing inserted) for a blank name.
    bool AcceptObjectName(const std::string& name);
    void CancelObjectName();
    void DeleteObject();
    void SaveObjects();
    // Fills the list from the loaded objects; the first is chosen.
    void ObjectsLoaded();

    // ---- tabs, opening and saving ----
    bool SwitchToOpenLevel(const std::string& fileName);
    void TabChanging();
    void TabChange(int index);
    // Opens the file in a new tab at the scroll position; false when it was not opened.
    bool OpenLevelFile(const std::string& fileName, int scrollX, int scrollY);
    // Loads level bytes into the level; false (and the box) for an unknown magic.
    bool LoadLevelStream(TEditorLevel& level, const std::string& data, int scrollX, int scrollY);
    // Writes the current level to its file; false when nothing was written.
    bool SaveLevel();
    void NewLevel();
    void RunPlayerEnters(int index);
    // The buttons New, Open, Save, Save as, Close; the save buttons answer whether the level was saved.
    void New();
    void Open();
    bool Save();
    bool SaveAs();
    // A snapshot of the running game as a level file: the level save dialog proposes `proposed` (a
    // missing ".orlum" is appended), what the format could not hold is asked about, and the bytes are
    // written whole; a failed write shows its reason. False when nothing was written.
    bool SaveSnapshot(const std::string& bytes, const TLevelWriteReport& report, const std::string& proposed);
    void CloseTab();
    // Closing the program: true when every modified level was saved or given up.
    bool CloseQuery();
    // Files dropped on the window; the view point is where they were dropped.
    void DropFiles(const std::vector<std::string>& files, int x, int y);
    void DropScriptFile(const std::string& fileName, int x, int y);
    void DropImageFile(const std::string& fileName, int x, int y);
    // Play: false when the level could not be saved or has no name of its own; else the saved file.
    bool PrepareToPlay(std::string& file);
    // The NPCs of the current level let go of their pictures and compiled code (play takes over).
    void ReleaseLevelNPCs();

    // A dialog changed the current level: it is marked modified, drawn again and the buttons follow.
    void DialogEdited();
    // A dialog deleted the object it shows from the current level: nothing stays picked. Nothing happens
    // when the object is no longer there.
    template <class T>
    void DeleteFromLevel(const TEditedObject<T>& object) {
        const int index = object.IndexIn(Level);
        if (index < 0) return;
        auto& list = ObjectList(*Level, static_cast<const T*>(nullptr));
        list.erase(list.begin() + index);
        Level->PickedKind = PickedNone;
        DialogEdited();
    }
    // The window is drawn again (a dialog lost the focus).
    void RedrawWindow();

    // The words of the status line and other texts of the main window, in the chosen language.
    static std::string Text(const char* key, const char* fallback);

private:
    TEditorWindow& FWindow;
    TEditorQuestions& FQuestions;
    TSurface FTileset, FPictures;
    std::vector<uint8_t> FPictureMask;  // 1 where "opps.png" is not transparent
    // The save report each level's user last agreed to.
    std::map<const TEditorLevel*, std::vector<std::string>> FConfirmedReports;

    void Changed();  // redraw and buttons
    void DropFloatingPiece();
    void DrawTile(TSurface& image, int column, int row, int tile) const;
    void DrawFloatIntoBoardCopyImage();
    bool PictureOpaque(int x, int y) const;
    void DrawPicture(TSurface& target, const TEditorPicture& p, int x, int y) const;
    void DrawObjects(TSurface& target) const;
    void DrawFloating(TSurface& target) const;
    void DrawNPC(TSurface& target, TLevelNPC& npc, int left, int top) const;
    bool NPCBox(const TLevelNPC& npc, int left, int top, int x, int y) const;
    void MakeCurrent(TEditorLevel* level);
    void RemoveLevel(int index);
    bool AskToSave(TEditorLevel& level, bool& cancelled);
    void PlaceNewObject();
    void MoveDraggedObject();
    int AddNPC(std::unique_ptr<TLevelNPC> npc);
    // Appends a copy of the NPC that shows its look at once (its restricted "playerenters" runs); its index.
    int AddNPCCopy(const TLevelNPC& npc);
    int AddDroppedNPC(std::unique_ptr<TLevelNPC> npc);
    void ShowMessage(const std::string& text);
    // The question whether to save what the format cannot hold as it stands; true for yes.
    bool AcceptReport(const std::string& fileName, const TLevelWriteReport& report);
    std::string ObjectName() const;
    void SetMouseStatus(int px, int py);
};
