// The tile operations of the level editor: selection, floating piece, board copy, flood fill and undo.
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The normalised selection of a level: left, top, width, height.
struct TRect {
    // Measured in tiles; the right edge X + W and the bottom edge Y + H lie just outside the
    // rectangle.
    int X = 0, Y = 0, W = 0, H = 0;
};

// The two corners may be stored in either order: SelX1 5 and SelX2 2 give X 2 and W 3. Equal
// corners give a size of zero, which ClipToBoard refuses.
TRect Normalised(const TEditorLevel& level) {
    return {std::min(level.SelX1, level.SelX2), std::min(level.SelY1, level.SelY2), std::abs(level.SelX1 - level.SelX2),
            std::abs(level.SelY1 - level.SelY2)};
}

// Cuts a rectangle to the board; false when nothing of it lies on the board.
bool ClipToBoard(TRect& r) {
    // The part left of the board is taken off the width before X moves to 0, so X -2 with W 5
    // becomes X 0 with W 3.
    if (r.X < 0) {
        r.W += r.X;
        r.X = 0;
    }
    if (r.Y < 0) {
        r.H += r.Y;
        r.Y = 0;
    }
    // Needs X and Y already at zero or more. A rectangle that starts beyond the right edge gets a
    // width of zero or less here, and the return value reports it.
    r.W = std::min(r.W, BoardSize - r.X);
    r.H = std::min(r.H, BoardSize - r.Y);
    return r.W > 0 && r.H > 0;
}

// The board is stored row by row. There is no range check here, so callers clip their rectangle
// first.
int TileOf(const TEditorLevel& level, int x, int y) { return level.Board.GetTile(x + y * BoardSize); }

}  // namespace

// Tile 530 lies in the second block, column 2, row 1, so its source is x (2 + 16) * 16 = 288 and y
// 16.
void TLevelEditor::DrawTile(TSurface& image, int column, int row, int tile) const {
    if (FTileset.Empty()) return;
    // The tileset holds blocks of 16 x 32 tiles side by side.
    const int sx = ((tile % 16) + (tile / 512) * 16) * 16, sy = ((tile / 16) % 32) * 16;
    // A tile number beyond the loaded tileset is drawn as a black square instead of reading
    // outside the picture.
    if (sx + 16 > FTileset.Width() || sy + 16 > FTileset.Height()) {
        image.FillRect(column * 16, row * 16, 16, 16, PixelRGB(0, 0, 0));
        return;
    }
    image.Blit(column * 16, row * 16, FTileset, sx, sy, 16, 16, false);
}

// Clips for itself, so callers may pass a rectangle that reaches over the edge. It draws into
// LevelImage and does not ask the window to repaint.
void TLevelEditor::RedrawTiles(int x, int y, int width, int height) {
    if (!LevelImage || FTileset.Empty() || !Level) return;
    TRect r{x, y, width, height};
    if (!ClipToBoard(r)) return;
    for (int row = r.Y; row < r.Y + r.H; ++row)
        for (int column = r.X; column < r.X + r.W; ++column)
            DrawTile(*LevelImage, column, row, TileOf(*Level, column, row));
}

void TLevelEditor::RedrawLevel() {
    if (!Level) return;
    // RedrawTiles places tiles at plain board coordinates, so the image's origin has to be the
    // board's corner.
    Level->ImageOriginX = Level->ImageOriginY = 0;
    RedrawTiles(0, 0, BoardSize, BoardSize);
}

void TLevelEditor::DrawFloatIntoBoardCopyImage() {
    if (!Level || !BoardCopyImage) return;
    const int w = Level->FloatWidth, h = Level->FloatHeight;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            // FloatTiles can hold fewer entries than width times height; places without an entry
            // are skipped.
            const size_t i = size_t(column + w * row);
            if (i < Level->FloatTiles.size()) DrawTile(*BoardCopyImage, column, row, Level->FloatTiles[i]);
        }
}

// Changes the flag together with the tool buttons; code that sets the field directly has to call
// UpdateToolButtons itself.
void TLevelEditor::SetHasSelection(bool on) {
    if (!Level) return;
    Level->SelectionActive = on;
    UpdateToolButtons();
}

void TLevelEditor::SetHasFloatingPiece(bool on) {
    if (!Level) return;
    Level->FloatingActive = on;
    UpdateToolButtons();
}

// When at least part of the piece lies on the board, DropFloating writes it there and leaves it
// selected. A piece wholly outside is given up without a change to the board, since the flag is
// cleared either way.
void TLevelEditor::DropFloatingPiece() {
    if (!Level || !Level->FloatingActive) return;
    DropFloating();
    Level->FloatingActive = false;
}

// Copies the clipped selection and leaves the board unchanged. FloatX, FloatY and FloatingActive
// are not set here, and an empty selection keeps the earlier piece.
void TLevelEditor::FloatSelection() {
    if (!Level) return;
    TRect r = Normalised(*Level);
    if (!ClipToBoard(r)) return;
    Level->FloatTiles.assign(size_t(r.W) * size_t(r.H), 0);
    for (int row = 0; row < r.H; ++row)
        for (int column = 0; column < r.W; ++column) {
            const int tile = TileOf(*Level, r.X + column, r.Y + row);
            Level->FloatTiles[size_t(column + r.W * row)] = tile;
            if (BoardCopyImage) DrawTile(*BoardCopyImage, column, row, tile);
        }
    Level->FloatWidth = r.W;
    Level->FloatHeight = r.H;
}

void TLevelEditor::LiftSelection() {
    // The copy must come first, because DeleteSelection overwrites the same tiles.
    FloatSelection();
    DeleteSelection();
}

void TLevelEditor::CopyToBoard() {
    if (!Level) return;
    // While something is being placed, tiles are copied even if an object is picked.
    if (Placing || Level->PickedIndex < 0) {
        // Dropping first puts the piece on the board and the selection around it, so the copy
        // below reads the piece's own tiles. With nothing selected the earlier board copy stays.
        DropFloatingPiece();
        TRect r = Normalised(*Level);
        if ((Level->SelectionActive || Level->FloatingActive) && ClipToBoard(r)) {
            BoardCopy.assign(size_t(r.W) * size_t(r.H), 0);
            for (int row = 0; row < r.H; ++row)
                for (int column = 0; column < r.W; ++column)
                    BoardCopy[size_t(column + r.W * row)] = TileOf(*Level, r.X + column, r.Y + row);
            BoardCopyWidth = r.W;
            BoardCopyHeight = r.H;
            // The object copied earlier is not freed here; this flag is what makes PasteBoard use
            // the tiles.
            BoardCopyIsObject = false;
        }
    } else {
        const size_t i = size_t(Level->PickedIndex);
        switch (Level->PickedKind) {
            case PickedBaddy:
                if (i < Level->Baddies.size()) {
                    // A clone, so that editing or deleting the original later does not change what
                    // is pasted.
                    BoardCopyObject = CloneBaddy(*Level->Baddies[i]);
                    BoardCopyIsObject = true;
                }
                break;
            case PickedChest:
                if (i < Level->Chests.size()) {
                    BoardCopyObject = CloneChest(*Level->Chests[i]);
                    BoardCopyIsObject = true;
                }
                break;
            case PickedImageNPC:
            case PickedCharacterNPC:
                if (i < Level->NPCs.size()) {
                    // NPCs are cloned through EditorNPCs(), which also releases them in
                    // DeleteSelection.
                    BoardCopyObject = EditorNPCs().Clone(*Level->NPCs[i]);
                    BoardCopyIsObject = true;
                }
                break;
            default: break;
        }
    }
    UpdateToolButtons();
}

// A pasted object joins the level's list at once and is then moved into place, while pasted tiles
// stay outside the board until they are dropped.
void TLevelEditor::PasteBoard() {
    if (!Level) return;
    DropFloatingPiece();
    Level->SelectionActive = false;
    if (BoardCopyIsObject) {
        int index = -1, kind = PickedNone;
        if (auto* baddy = std::get_if<std::unique_ptr<TEditorBaddy>>(&BoardCopyObject); baddy && *baddy) {
            // Cloned again, so the board copy keeps its own object and can be pasted repeatedly.
            Level->Baddies.push_back(CloneBaddy(**baddy));
            index = int(Level->Baddies.size()) - 1;
            kind = PickedBaddy;
            Level->FloatTiles.assign(1, (*baddy)->Type);
        } else if (auto* chest = std::get_if<std::unique_ptr<TEditorChest>>(&BoardCopyObject); chest && *chest) {
            Level->Chests.push_back(CloneChest(**chest));
            index = int(Level->Chests.size()) - 1;
            kind = PickedChest;
        } else if (auto* npc = std::get_if<std::unique_ptr<TLevelNPC>>(&BoardCopyObject); npc && *npc) {
            index = AddNPCCopy(**npc);
            kind = PickedImageNPC;
        }
        // Without an object to paste, the function stops before changing the picked object or the
        // placing state; a floating piece has been dropped by then.
        if (index < 0) return;
        Level->Modified = true;
        Level->PickedIndex = index;
        Level->PickedKind = kind;
        Placing = true;
        Level->PlacingObject = true;
        // Baddies, chests and NPCs without an image are held by their top left corner.
        Level->GrabX = Level->GrabY = 0;
        if (kind == PickedImageNPC) {
            int w = 0, h = 0;
            // The mouse holds an image NPC by its centre.
            if (EditorNPCs().Look(*Level->NPCs[size_t(index)], w, h) == TNPCLook::Image) {
                Level->GrabX = w / 2;
                Level->GrabY = h / 2;
            }
        }
    } else {
        Level->FloatTiles = BoardCopy;
        Level->FloatWidth = BoardCopyWidth;
        Level->FloatHeight = BoardCopyHeight;
        DrawFloatIntoBoardCopyImage();
        Placing = true;
        Level->PlacingObject = false;
        // Half of the width less one tile, in pixels of 16 per tile: a piece 3 tiles wide is held
        // at 16, the left edge of its middle tile, and a single tile at 0.
        Level->GrabX = (Level->FloatWidth - 1) * 8;
        Level->GrabY = (Level->FloatHeight - 1) * 8;
    }
}

void TLevelEditor::DropFloating() {
    if (!Level) return;
    TRect r{Level->FloatX, Level->FloatY, Level->FloatWidth, Level->FloatHeight};
    if (!ClipToBoard(r)) return;
    // Must run before the tiles are written, as it records what the board holds now. It clips the
    // rectangle in the same way as above.
    PushUndo(Level->FloatX, Level->FloatY, Level->FloatWidth, Level->FloatHeight);
    for (int row = r.Y; row < r.Y + r.H; ++row)
        for (int column = r.X; column < r.X + r.W; ++column) {
            // Counts from the unclipped corner, so a piece cut by the left edge keeps its pattern:
            // with FloatX at -1, board column 0 takes the piece's column 1.
            const size_t i = size_t((column - Level->FloatX) + Level->FloatWidth * (row - Level->FloatY));
            if (i < Level->FloatTiles.size()) Level->Board.SetTile(column + row * BoardSize, Level->FloatTiles[i]);
        }
    Level->Modified = true;
    RedrawTiles(r.X, r.Y, r.W, r.H);
    Level->SelX1 = r.X;
    Level->SelY1 = r.Y;
    Level->SelX2 = r.X + r.W;
    Level->SelY2 = r.Y + r.H;
    SetHasSelection(true);
}

// Removes the picked object if there is one and nothing is being placed; otherwise it fills the
// selected tiles with CurrentTile. Removing an object pushes no undo step.
void TLevelEditor::DeleteSelection() {
    if (!Level) return;
    if (!Placing && Level->PickedIndex >= 0 && Level->PickedKind >= 0) {
        // A deleted object is freed, and the level has changed.
        const size_t i = size_t(Level->PickedIndex);
        bool removed = false;
        switch (Level->PickedKind) {
            case PickedBaddy:
                if ((removed = i < Level->Baddies.size())) Level->Baddies.erase(Level->Baddies.begin() + long(i));
                break;
            case PickedChest:
                if ((removed = i < Level->Chests.size())) Level->Chests.erase(Level->Chests.begin() + long(i));
                break;
            default:
                if ((removed = i < Level->NPCs.size())) {
                    // Has to come before the erase, which destroys the object.
                    EditorNPCs().Release(*Level->NPCs[i]);
                    Level->NPCs.erase(Level->NPCs.begin() + long(i));
                }
                break;
        }
        if (removed) Level->Modified = true;
        // Cleared even when the index was out of range, so no old index remains.
        Level->PickedIndex = -1;
        FWindow.SetViewCursor(TEditorCursor::Arrow);
        return;
    }
    // A dropped piece becomes the selection and is then filled over, which leaves two undo steps:
    // the drop and the fill.
    DropFloatingPiece();
    if (!Level->SelectionActive) return;
    TRect r = Normalised(*Level);
    if (ClipToBoard(r)) {
        PushUndo(r.X, r.Y, r.W, r.H);
        for (int row = r.Y; row < r.Y + r.H; ++row)
            for (int column = r.X; column < r.X + r.W; ++column)
                Level->Board.SetTile(column + row * BoardSize, CurrentTile);
        RedrawTiles(r.X, r.Y, r.W, r.H);
        Level->Modified = true;
    }
    SetHasSelection(false);
}

// While placing, the floating piece is the pattern and its position the start; otherwise a single
// CurrentTile at the clicked tile serves as both.
void TLevelEditor::FloodFill(bool fitted, int tileX, int tileY) {
    if (!Level) return;
    if (!Placing) {
        Level->FloatTiles.assign(1, CurrentTile);
        Level->FloatWidth = Level->FloatHeight = 1;
        Level->FloatX = std::clamp(tileX, 0, BoardSize - 1);
        Level->FloatY = std::clamp(tileY, 0, BoardSize - 1);
    }
    const int fw = Level->FloatWidth, fh = Level->FloatHeight;
    // Keeps the remainders below from dividing by zero and the pattern from being read past its
    // end.
    if (fw <= 0 || fh <= 0 || Level->FloatTiles.size() < size_t(fw) * size_t(fh)) return;
    TBoard mask;
    FloodFillMask(*Level, mask, Level->FloatX, Level->FloatY);
    // The limits start reversed, so an empty mask gives a width of -1 + 1 - 64 = -64 and the
    // function returns before an undo step is made.
    int minX = BoardSize, minY = BoardSize, maxX = -1, maxY = -1;
    for (int y = 0; y < BoardSize; ++y)
        for (int x = 0; x < BoardSize; ++x)
            if (mask.GetTile(x + y * BoardSize)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    const int width = maxX + 1 - minX, height = maxY + 1 - minY;
    if (width <= 0 || height <= 0) return;
    // One step covers the box around the whole region, so a single undo takes back the fill.
    PushUndo(minX, minY, width, height);
    auto pattern = [&](int i, int j) { return Level->FloatTiles[size_t(i + fw * j)]; };
    if (!fitted) {
        // The pattern lies on the board's own grid, whatever tile the region starts at.
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x)
                if (mask.GetTile(x + y * BoardSize)) Level->Board.SetTile(x + y * BoardSize, pattern(x % fw, y % fh));
    } else {
        // Lays whole copies, going down each column from the left. A 2 by 2 piece in a region 5
        // wide and 2 high fills columns 0 to 3 and leaves the last as it was.
        for (int x = minX; x <= maxX; ++x)
            for (int y = minY; y <= maxY; ++y) {
                // The edge test must come before the mask is read for the whole piece, because an
                // x past the edge would index into the next row.
                if (!mask.GetTile(x + y * BoardSize) || x + fw > BoardSize || y + fh > BoardSize) continue;
                bool fits = true;
                for (int j = 0; j < fh && fits; ++j)
                    for (int i = 0; i < fw && fits; ++i) fits = mask.GetTile(x + i + (y + j) * BoardSize) != 0;
                if (!fits) continue;
                for (int j = 0; j < fh; ++j)
                    for (int i = 0; i < fw; ++i) {
                        Level->Board.SetTile(x + i + (y + j) * BoardSize, pattern(i, j));
                        // Used tiles leave the mask, so later copies cannot overlap this one.
                        mask.SetTile(x + i + (y + j) * BoardSize, 0);
                    }
            }
    }
    RedrawTiles(minX, minY, width, height);
    Level->Modified = true;
}

// Call this before changing the tiles. The step holds a copy of them for the part on the board; an
// area wholly outside adds no step.
void TLevelEditor::PushUndo(int x, int y, int width, int height) {
    if (!Level) return;
    TRect r{x, y, width, height};
    if (!ClipToBoard(r)) return;
    auto step = std::make_unique<TEditorUndoInfo>();
    step->X = r.X;
    step->Y = r.Y;
    step->Width = r.W;
    step->Height = r.H;
    step->Tiles.resize(size_t(r.W) * size_t(r.H));
    for (int row = 0; row < r.H; ++row)
        for (int column = 0; column < r.W; ++column)
            step->Tiles[size_t(column + r.W * row)] = TileOf(*Level, r.X + column, r.Y + row);
    Level->UndoSteps.push_back(std::move(step));
    // The oldest step is given up when the limit is passed.
    if (Level->UndoSteps.size() > MaxUndoSteps) Level->UndoSteps.erase(Level->UndoSteps.begin());
    UpdateToolButtons();
}

void TLevelEditor::UndoStep() {
    if (!Level || Level->UndoSteps.empty()) return;
    // A reference into the list, so the step may be removed only after its last use below.
    const TEditorUndoInfo& step = *Level->UndoSteps.back();
    for (int row = 0; row < step.Height; ++row)
        for (int column = 0; column < step.Width; ++column)
            Level->Board.SetTile(step.X + column + (step.Y + row) * BoardSize, step.Tiles[size_t(column + step.Width * row)]);
    Level->Modified = true;
    RedrawTiles(step.X, step.Y, step.Width, step.Height);
    // The restored area is shown as the selection, except when it is the whole board.
    if (step.Width < BoardSize || step.Height < BoardSize) {
        Level->SelX1 = step.X;
        Level->SelY1 = step.Y;
        Level->SelX2 = step.X + step.Width;
        Level->SelY2 = step.Y + step.Height;
        Level->SelectionActive = true;
    } else {
        Level->SelectionActive = false;
    }
    // A floating piece goes without being dropped.
    Level->FloatingActive = false;
    Level->UndoSteps.pop_back();
    UpdateToolButtons();
    FWindow.Redraw();
}

void TLevelEditor::Cut() {
    // The copy has to be taken while the tiles or the object still exist.
    CopyToBoard();
    DeleteSelection();
    Changed();
}

void TLevelEditor::Copy() { CopyToBoard(); }

void TLevelEditor::Paste() {
    // Runs before the mouse move, so that the move already finds the pasted piece and brings it to
    // the centre.
    PasteBoard();
    // The piece waits at the view's centre, where the window also moves the pointer.
    MouseMove(ViewWidth / 2, ViewHeight / 2);
    Changed();
}

void TLevelEditor::Delete() {
    DeleteSelection();
    Changed();
}

void TLevelEditor::Undo() { UndoStep(); }
