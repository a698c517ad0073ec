/*
 * Turns the window's events into changes of the current level and of the state all tabs share: the
 * palette, the board copy, the chosen predefined object and the placing mode. Handlers change
 * fields first and then tell FWindow what to paint, while UpdateToolButtons has the buttons follow
 * ButtonState. Level points at a level owned by OpenLevels and may be null, so methods test it
 * before use. A press in the palette fills the level's Float or Picked fields and sets Placing. A
 * selection saved as an object waits in PendingObject between AddSelectionToObjects and the name
 * dialog's answer.
 */
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UPlayerRender.h"
#include "UHelpers.h"
#include "UText.h"
#include "USurfaceOwner.h"

#include <algorithm>

TLevelEditor::TLevelEditor(TEditorWindow& window, TEditorQuestions& questions)
    : FWindow(window), FQuestions(questions) {}

TLevelEditor::~TLevelEditor() = default;

// The key gets the main window's prefix before the lookup: "Status0" is looked up as
// "MainWindow-Status0", with the fallback passed along.
std::string TLevelEditor::Text(const char* key, const char* fallback) {
    return LanguageText(std::string("MainWindow-") + key, fallback);
}

// The answer of Ask is dropped, since Ok is the one button offered.
void TLevelEditor::ShowMessage(const std::string& text) {
    FQuestions.Ask(Text("Error0", "Warning"), text, TMsgButtons::Ok, TMsgIcon::Warning);
}

void TLevelEditor::Changed() {
    FWindow.Redraw();
    UpdateToolButtons();
}

// Finds the tab by comparing addresses, so two tabs with equal content are still told apart. The
// result is -1 when Level is in no tab; callers must not index OpenLevels with it untested.
int TLevelEditor::CurrentIndex() const {
    for (size_t i = 0; i < OpenLevels.size(); ++i)
        if (OpenLevels[i].get() == Level) return int(i);
    return -1;
}

std::string TLevelEditor::Caption(const TEditorLevel& level) {
    return level.FileName.empty() ? std::string("(new)") : BareFileName(level.FileName);
}

// ---- pictures ----

void TLevelEditor::MakeImages() {
    // A picture that exists is kept with its content, so calling this again does no harm. Only a
    // newly made board copy picture is filled with black.
    if (!BoardCopyImage) {
        BoardCopyImage = std::make_unique<TSurface>(LevelImageSize, LevelImageSize);
        BoardCopyImage->Fill(PixelRGB(0, 0, 0));
    }
    if (!LevelImage) LevelImage = std::make_unique<TSurface>(LevelImageSize, LevelImageSize);
}

void TLevelEditor::FreeImages() {
    BoardCopyImage.reset();
    LevelImage.reset();
}

void TLevelEditor::ApplyTileset() {
    // Compares names, not colours: a palette changed without a change of CurrentTilesetName is not
    // noticed here. The early returns leave that name as it was, so a later call tries again once
    // the tileset is there.
    if (TilesetName == CurrentTilesetName || !TilesetOwner) return;
    TImageAnimation* tileset = TilesetOwner->GetAnimation();
    if (!tileset) return;
    // TilesetPalette holds 256 colours of three bytes in a row: colour 2 comes from bytes 6, 7 and
    // 8.
    for (size_t i = 0; i < 256; ++i)
        tileset->Palette[i] = {TilesetPalette[i * 3], TilesetPalette[i * 3 + 1], TilesetPalette[i * 3 + 2]};
    tileset->ApplyPalette();
    // The player's tileset is this same picture: play goes on from the palette applied here.
    CurrentTilesetName = TilesetName;
    if (TOrlumImage* image = TilesetOwner->GetImage()) CopyToImage(tileset, image);
    ShowAppliedTileset();
}

void TLevelEditor::ShowAppliedTileset() {
    // The editor's own copy of the tileset is renewed first, so that the drawing below works from
    // the new colours.
    if (TilesetOwner) SetTileset(TilesetOwner->GetAnimation());
    RedrawLevel();
    FWindow.PaintPalette();
    FWindow.ShowCurrentTile();
}

// ---- the view ----

void TLevelEditor::SetViewSize(int width, int height) {
    // Keeping the view within 0 to 1024 also keeps LevelImageSize - ViewWidth from going negative,
    // which std::clamp needs for its upper bound here and in the scroll methods. A view 640 wide
    // allows ScrollX from 0 to 384; one of 1024 or more allows only 0.
    ViewWidth = std::clamp(width, 0, LevelImageSize);
    ViewHeight = std::clamp(height, 0, LevelImageSize);
    if (Level) {
        // The positions stay inside the level, whatever the window's size.
        Level->ScrollX = std::clamp(Level->ScrollX, 0, LevelImageSize - ViewWidth);
        Level->ScrollY = std::clamp(Level->ScrollY, 0, LevelImageSize - ViewHeight);
    }
}

void TLevelEditor::HorzScrollBarChange(int position) {
    if (!Level) return;
    Level->ScrollX = std::clamp(position, 0, LevelImageSize - ViewWidth);
    // ScrollSync is set while SetScrollPosition moves the bars itself; a change reported during
    // that time is stored without a redraw.
    if (!ScrollSync) FWindow.Redraw();
}

void TLevelEditor::VertScrollBarChange(int position) {
    if (!Level) return;
    Level->ScrollY = std::clamp(position, 0, LevelImageSize - ViewHeight);
    if (!ScrollSync) FWindow.Redraw();
}

void TLevelEditor::SetScrollPosition(int x, int y) {
    if (!Level) return;
    Level->ScrollX = std::clamp(x, 0, LevelImageSize - ViewWidth);
    Level->ScrollY = std::clamp(y, 0, LevelImageSize - ViewHeight);
    // Moving the bars may call the scroll handlers back, and the flag keeps them from redrawing.
    // The position is stored before this and nothing is redrawn here, so a caller that wants the
    // new view on screen must ask for it.
    ScrollSync = true;
    FWindow.ShowScrollPosition(Level->ScrollX, Level->ScrollY);
    ScrollSync = false;
}

// ---- buttons ----

TEditorButtonState TLevelEditor::ButtonState() const {
    TEditorButtonState s;
    s.LevelOpen = Level != nullptr;
    s.HasObjects = !EditorObjects().empty();
    // An object in the board copy has no tile size, so it counts by its flag; tiles count only
    // when both sides are above zero.
    s.BoardCopyFilled = BoardCopyIsObject || (BoardCopyWidth > 0 && BoardCopyHeight > 0);
    // Without a level the remaining fields keep their defaults.
    if (!Level) return s;
    s.HasUndo = !Level->UndoSteps.empty();
    s.SelectionOrFloating = Level->SelectionActive || Level->FloatingActive;
    s.Placing = Placing;
    // A thing just chosen in the palette has a kind but the index -1, so it does not count as
    // picked until it stands in the level.
    s.ObjectPicked = Level->PickedKind >= 0 && Level->PickedIndex >= 0;
    s.HasLinks = !Level->Links.empty();
    return s;
}

void TLevelEditor::UpdateToolButtons() { FWindow.UpdateButtons(); }

// ---- the palette ----

void TLevelEditor::SetPalettePage(TPalettePage page) {
    PalettePage = page;
    FWindow.PaletteChanged();
    FWindow.PaintPalette();
}

void TLevelEditor::ChooseObject(int index) {
    // An index outside the list clears the choice, but the object page is still shown. ObjectScale
    // then keeps its last value.
    ChosenObject = index >= 0 && index < int(EditorObjects().size()) ? index : -1;
    if (ChosenObject >= 0) ObjectScale = ObjectScaleFor(EditorObjects()[size_t(ChosenObject)].Width);
    PalettePage = TPalettePage::Objects;
    FWindow.PaletteChanged();
    FWindow.PaintPalette();
}

// A tileset 512 wide can scroll by 336; one narrower than the palette, or none at all, gives 0.
int TLevelEditor::PaletteMaxX() const { return std::max(0, FTileset.Width() - PaletteWidth); }

void TLevelEditor::PaletteScrollX(int position) {
    PaletteX = std::clamp(position, 0, PaletteMaxX());
    FWindow.PaintPalette();
}

void TLevelEditor::PaletteScrollY(int position, int barLength) {
    // The tile page is 512 pixels high, 32 rows of 16. A bar length of 288 leaves positions 0 to
    // 224, and one above 512 leaves 0 instead of a negative bound.
    PaletteY = std::clamp(position, 0, std::max(0, 512 - barLength));
    FWindow.PaintPalette();
}

void TLevelEditor::PaletteMouseMove(int x, int y) {
    FWindow.SetPaletteCursor(Placing ? TEditorCursor::Move : TEditorCursor::Arrow);
    const std::string select = Text("Status0", "Select") + " ";
    switch (PalettePage) {
        case TPalettePage::Objects:
            if (ChosenObject >= 0 && ChosenObject < int(EditorObjects().size()))
                FWindow.SetStatus(select + Text("Status4", "object") + " " + EditorObjects()[size_t(ChosenObject)].Name);
            break;
        case TPalettePage::Tiles: {
            // The tileset is read as strips 256 pixels wide, 16 columns by 32 rows, numbered as if
            // stacked. With the scroll added, the point (300, 40) is column 18 % 16 = 2 and row 2
            // + 1 * 32 = 34.
            const int c = ((x + PaletteX) / 16) % 16, r = (y + PaletteY) / 16 + ((x + PaletteX) / 256) * 32;
            FWindow.SetStatus(select + Text("Status1", "tile") + " (" + IntToText(c) + ", " + IntToText(r) + ")");
            break;
        }
        case TPalettePage::Things: {
            // The hover text says "chest" over a taller area than a click chooses one.
            if (y >= 175 && x < 88) {
                FWindow.SetStatus(select + Text("Status2", "npc"));
                return;
            }
            if (y >= 135 && x >= 88) {
                FWindow.SetStatus(select + Text("Status3", "chest"));
                return;
            }
            // The left and top edges belong to a picture, the right and bottom edges do not. Where
            // pictures overlap, the lowest type is named.
            for (int t = 0; t < BaddyTypeCount; ++t) {
                const TEditorPicture& p = BaddyPictures[size_t(t)];
                if (x >= p.X && y >= p.Y && x < p.X + p.Width && y < p.Y + p.Height) {
                    FWindow.SetStatus(select + BaddyTypeName(t));
                    return;
                }
            }
            FWindow.SetStatus("");
            break;
        }
    }
}

void TLevelEditor::PaletteMouseDown(int x, int y, bool doubleClick) {
    // Works without an open level. It also ends the placing that an earlier single press on the
    // tile may have started.
    if (doubleClick && PalettePage == TPalettePage::Tiles) {
        CurrentTile = PaletteTileAt(x, y);
        FWindow.ShowCurrentTile();
        Placing = false;
        if (Level) {
            Level->PlacingObject = false;
            Level->SelectionActive = false;
        }
        Changed();
        return;
    }
    if (!Level) return;
    TEditorLevel& level = *Level;
    // Must come before the branches below, which overwrite FloatTiles and the piece's size and
    // grab point.
    DropFloatingPiece();
    const std::string selected = " " + Text("Status9", "selected");
    switch (PalettePage) {
        case TPalettePage::Tiles: {
            const int tile = PaletteTileAt(x, y);
            const int c = ((x + PaletteX) / 16) % 16, r = (y + PaletteY) / 16 + ((x + PaletteX) / 256) * 32;
            level.FloatTiles.assign(1, tile);
            level.FloatWidth = level.FloatHeight = 1;
            level.GrabX = level.GrabY = 0;
            DrawFloatIntoBoardCopyImage();
            FWindow.SetStatus(Text("Status1", "tile") + " (" + IntToText(c) + ", " + IntToText(r) + ")" + selected);
            Placing = true;
            TilePainting = true;
            level.PlacingObject = false;
            level.SelectionActive = false;
            break;
        }
        case TPalettePage::Objects: {
            if (ChosenObject < 0 || ChosenObject >= int(EditorObjects().size())) break;
            const TEditorObject& o = EditorObjects()[size_t(ChosenObject)];
            level.FloatTiles = o.Tiles;
            // Pads a short tile list with tile 0 or cuts a long one, so that its length matches
            // the width and height set below.
            level.FloatTiles.resize(size_t(o.Width) * size_t(o.Height), 0);
            level.FloatWidth = o.Width;
            level.FloatHeight = o.Height;
            DrawFloatIntoBoardCopyImage();
            // The piece is held at the corner of its middle tile: 3 tiles wide gives 16 pixels, 1
            // tile gives 0.
            level.GrabX = (o.Width - 1) * 8;
            level.GrabY = (o.Height - 1) * 8;
            FWindow.SetStatus(Text("Status4", "object") + " " + o.Name + selected);
            Placing = true;
            level.PlacingObject = false;
            level.SelectionActive = false;
            break;
        }
        case TPalettePage::Things: {
            int kind = PickedNone;
            std::string name;
            if (y >= 175 && x < 88) {
                // Below y 175 the first 45 pixels choose the image NPC, x from 45 to 87 the
                // character NPC, and the rest the chest.
                kind = x < 45 ? PickedImageNPC : PickedCharacterNPC;
                name = Text("Status2", "npc");
            } else if (y >= 175) {
                kind = PickedChest;
                name = Text("Status3", "chest");
            } else {
                for (int t = 0; t < BaddyTypeCount && kind == PickedNone; ++t) {
                    const TEditorPicture& p = BaddyPictures[size_t(t)];
                    if (x >= p.X && y >= p.Y && x < p.X + p.Width && y < p.Y + p.Height) {
                        kind = PickedBaddy;
                        // For a baddy this one entry is its type number, not a tile.
                        level.FloatTiles.assign(1, t);
                        name = BaddyTypeName(t);
                    }
                }
            }
            if (kind == PickedNone) break;
            level.PickedKind = kind;
            // The index -1 marks a thing that is not in the level yet.
            level.PickedIndex = -1;
            level.GrabX = level.GrabY = 0;
            Placing = true;
            level.PlacingObject = true;
            level.SelectionActive = false;
            FWindow.SetStatus(name + selected);
            break;
        }
    }
    FWindow.SetPaletteCursor(Placing ? TEditorCursor::Move : TEditorCursor::Arrow);
    Changed();
}

// ---- predefined objects ----

std::vector<TEditorObject>& TLevelEditor::Objects() { return EditorObjects(); }

void TLevelEditor::ObjectsLoaded() {
    ChosenObject = EditorObjects().empty() ? -1 : 0;
    if (ChosenObject >= 0) ObjectScale = ObjectScaleFor(EditorObjects()[0].Width);
    FWindow.ObjectsChanged();
    UpdateToolButtons();
}

void TLevelEditor::AddSelectionToObjects() {
    if (!Level || !(Level->SelectionActive || Level->FloatingActive)) return;
    const TEditorLevel& level = *Level;
    const int x = std::min(level.SelX1, level.SelX2), y = std::min(level.SelY1, level.SelY2);
    // The second corner is exclusive and the corners may come in either order: 3 and 7, or 7 and
    // 3, both give 4 columns starting at 3.
    const int w = std::abs(level.SelX1 - level.SelX2), h = std::abs(level.SelY1 - level.SelY2);
    auto object = std::make_unique<TEditorObject>();
    object->Width = w;
    object->Height = h;
    object->Tiles.resize(size_t(w) * size_t(h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int bx = x + c, by = y + r;
            // Outside the board GetTile reads 0.
            object->Tiles[size_t(c + w * r)] =
                bx >= 0 && bx < BoardSize && by >= 0 && by < BoardSize ? level.Board.GetTile(bx + by * BoardSize) : 0;
        }
    // Stored before the dialog opens, because AcceptObjectName refuses when nothing is pending.
    PendingObject = std::move(object);
    FWindow.OpenDialog(TEditorDialog::ObjectName, -1);
}

// A refused name leaves PendingObject in place, so another name can be tried.
bool TLevelEditor::AcceptObjectName(const std::string& name) {
    if (!PendingObject) return false;
    // An empty name would end the list in "objects.dat": every object after it would be lost.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos || name.find('\n') != std::string::npos) return false;
    PendingObject->Name = name;
    auto& objects = EditorObjects();
    // The new object goes right after the chosen one: with 2 chosen it becomes 3, with none chosen
    // (-1) it becomes 0. The clamp keeps the position valid if the list has shrunk.
    const int at = std::clamp(ChosenObject + 1, 0, int(objects.size()));
    objects.insert(objects.begin() + at, std::move(*PendingObject));
    PendingObject.reset();
    ChosenObject = at;
    ObjectScale = ObjectScaleFor(objects[size_t(at)].Width);
    FWindow.ObjectsChanged();
    FWindow.PaintPalette();
    UpdateToolButtons();
    return true;
}

void TLevelEditor::CancelObjectName() { PendingObject.reset(); }

void TLevelEditor::DeleteObject() {
    auto& objects = EditorObjects();
    if (objects.empty() || ChosenObject < 0 || ChosenObject >= int(objects.size())) return;
    objects.erase(objects.begin() + ChosenObject);
    // The choice moves to the entry before: deleting 3 chooses 2, deleting 0 chooses the new first
    // one.
    ChosenObject = objects.empty() ? -1 : std::max(0, ChosenObject - 1);
    FWindow.ObjectsChanged();
    // SetPalettePage paints the palette itself, so only the other branch has to.
    if (objects.empty()) SetPalettePage(TPalettePage::Tiles);
    else FWindow.PaintPalette();
    UpdateToolButtons();
}

void TLevelEditor::SaveObjects() {
    // The error code tests true only on failure, so a successful save shows nothing.
    if (const std::error_code ec = SaveEditorObjects())
        ShowMessage(ProgramFolder() + EditorObjectsFile + ": " + ec.message());
}

void TLevelEditor::DialogEdited() {
    if (Level) Level->Modified = true;
    RedrawLevel();
    FWindow.Redraw();
    UpdateToolButtons();
}

void TLevelEditor::RedrawWindow() { FWindow.Redraw(); }
