// The mouse on the editor view: selecting, lifting and dropping tiles, painting, filling, and picking,
// dragging, copying and placing the level's objects.
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"
#include "UHelpers.h"
#include "UText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The corners may come in either order, and the right and bottom edges lie outside: corners 5 and
// 2 cover tiles 2, 3 and 4, and equal corners cover nothing. raiseToBoard lifts only the left and
// top edges to 0, after right and bottom are worked out, so corners -2 and 3 cover tiles 0 to 2.
bool InsideSelection(const TEditorLevel& level, int tx, int ty, bool raiseToBoard) {
    int left = std::min(level.SelX1, level.SelX2), top = std::min(level.SelY1, level.SelY2);
    const int right = left + std::abs(level.SelX1 - level.SelX2), bottom = top + std::abs(level.SelY1 - level.SelY2);
    if (raiseToBoard) {
        left = std::max(left, 0);
        top = std::max(top, 0);
    }
    return tx >= left && tx < right && ty >= top && ty < bottom;
}

std::string Num(int v) { return IntToText(v); }

}  // namespace

// Takes ownership and appends, so indexes already held for other NPCs stay valid. Returns the new
// index, or -1 when there is no level or the NPC is null.
int TLevelEditor::AddNPC(std::unique_ptr<TLevelNPC> npc) {
    if (!Level || !npc) return -1;
    Level->NPCs.push_back(std::move(npc));
    return int(Level->NPCs.size()) - 1;
}

// Clone runs no script, so the copy gets its playerenters run here, once it has an index in the
// level.
int TLevelEditor::AddNPCCopy(const TLevelNPC& npc) {
    const int index = AddNPC(EditorNPCs().Clone(npc));
    if (index >= 0) RunPlayerEnters(index);
    return index;
}

// Tests NPCs first, then baddies, then chests, and starts dragging the one found; with none it
// returns false and changes nothing. From here a PickedIndex of 0 or more means an existing
// object, while -1 together with PlacingObject means a new one.
bool TLevelEditor::PickObjectAt(int x, int y) {
    if (!Level) return false;
    int index = -1, kind = PickedNone;
    double ox = 0, oy = 0;
    if ((index = NPCAt(x, y)) >= 0) {
        kind = PickedImageNPC;
        const TNPCRecord r = Level->NPCs[size_t(index)]->Record();
        ox = r.X;
        oy = r.Y;
    } else if ((index = BaddyAt(x, y)) >= 0) {
        kind = PickedBaddy;
        const TEditorBaddy& b = *Level->Baddies[size_t(index)];
        ox = b.X;
        oy = b.Y;
        // A baddy's type travels in FloatTiles[0], where ObjectName reads it for the status text
        // during the drag.
        Level->FloatTiles.assign(1, b.Type);
    } else if ((index = ChestAt(x, y)) >= 0) {
        kind = PickedChest;
        ox = Level->Chests[size_t(index)]->X;
        oy = Level->Chests[size_t(index)]->Y;
    } else {
        return false;
    }
    DropFloatingPiece();
    Level->SelectionActive = false;
    Placing = true;
    Level->PlacingObject = true;
    Level->PickedIndex = index;
    Level->PickedKind = kind;
    Level->FloatX = FloorCoord(ox);
    Level->FloatY = FloorCoord(oy);
    // The grab is the mouse's pixel offset from the object's tile, which MouseMove subtracts again
    // so that the object does not jump. Pressed at level pixel 55 on an object at tile 3, it is 7,
    // and the object reaches tile 4 at pixel 71, as (71 - 7) / 16 is 4.
    Level->GrabX = x + ScrollX() - Level->FloatX * 16;
    Level->GrabY = y + ScrollY() - Level->FloatY * 16;
    return true;
}

// Turns the new object that follows the mouse into a real one at FloatX, FloatY. Needs a level.
// Afterwards PickedIndex names the new entry, so a double click can open its editor. An unknown
// kind returns early and leaves the placing state as it was.
void TLevelEditor::PlaceNewObject() {
    TEditorLevel& level = *Level;
    const int x = level.FloatX, y = level.FloatY;
    switch (level.PickedKind) {
        case PickedBaddy: {
            auto baddy = std::make_unique<TEditorBaddy>();
            baddy->Setup(x, y, level.FloatTiles.empty() ? 0 : level.FloatTiles[0], "Stop!", "Ouch!", "");
            level.Baddies.push_back(std::move(baddy));
            level.PickedIndex = int(level.Baddies.size()) - 1;
            break;
        }
        case PickedChest: {
            auto chest = std::make_unique<TEditorChest>();
            chest->X = x;
            chest->Y = y;
            chest->Item = 1;
            chest->SignIndex = -1;
            level.Chests.push_back(std::move(chest));
            level.PickedIndex = int(level.Chests.size()) - 1;
            break;
        }
        case PickedImageNPC:
        case PickedCharacterNPC:
            level.PickedIndex = AddNPC(EditorNPCs().MakeNPC(x, y, AuthorName));
            break;
        default: return;
    }
    level.Modified = true;
    // Placing ends before a dialog opens, so a mouse event that arrives meanwhile cannot place the
    // object twice. A baddy opens no dialog here.
    level.PlacingObject = false;
    Placing = false;
    switch (level.PickedKind) {
        case PickedChest: FWindow.OpenDialog(TEditorDialog::Chest, level.PickedIndex); break;
        case PickedImageNPC: FWindow.OpenDialog(TEditorDialog::NPC, level.PickedIndex); break;
        case PickedCharacterNPC: FWindow.OpenDialog(TEditorDialog::CharacterWizard, level.PickedIndex); break;
        default: break;
    }
}

// Writes the drop tile into the object at PickedIndex. The index is checked against the list of
// its own kind; -1 turns into a huge size_t and is ignored like any index past the end.
void TLevelEditor::MoveDraggedObject() {
    TEditorLevel& level = *Level;
    const size_t i = size_t(level.PickedIndex);
    const int x = level.FloatX, y = level.FloatY;
    bool moved = false;
    // Baddies keep whole tiles, chests real ones; both end on the tile dropped at.
    auto place = [&](auto& list) {
        if (i >= list.size()) return;
        auto& o = *list[i];
        moved = o.X != x || o.Y != y;
        o.X = x;
        o.Y = y;
    };
    switch (level.PickedKind) {
        case PickedBaddy: place(level.Baddies); break;
        case PickedChest: place(level.Chests); break;
        default:
            if (i < level.NPCs.size()) {
                const TNPCRecord r = level.NPCs[i]->Record();
                moved = r.X != x || r.Y != y;
                EditorNPCs().SetPosition(*level.NPCs[i], x, y);
            }
            break;
    }
    // A click that leaves an object where it stood changes nothing.
    if (moved) level.Modified = true;
}

// With the left button, whatever already follows the mouse is finished first; otherwise an object
// under the mouse goes before the selection, and a press on neither starts a new selection. The
// right button copies an object or the selection, drops a floating piece, gives up a new object,
// or fills, in that order.
void TLevelEditor::MouseDown(int x, int y, TMouseButton button, bool shift) {
    if (!Level) return;
    TEditorLevel& level = *Level;
    const int px = x + ScrollX(), py = y + ScrollY();
    if (button == TMouseButton::Right) {
        level.PickedIndex = -1;
        if (PickObjectAt(x, y)) {
            // The copy is dragged; the original stays where it is.
            const size_t i = size_t(level.PickedIndex);
            switch (level.PickedKind) {
                case PickedBaddy: level.Baddies.push_back(CloneBaddy(*level.Baddies[i])); break;
                case PickedChest: level.Chests.push_back(CloneChest(*level.Chests[i])); break;
                default: AddNPCCopy(*level.NPCs[i]); break;
            }
            level.Modified = true;
            // The copy was appended, so the drag passes to the last entry of the same list. With
            // the old index, the release would move the original instead.
            level.PickedIndex = int(level.PickedKind == PickedBaddy   ? level.Baddies.size()
                                    : level.PickedKind == PickedChest ? level.Chests.size()
                                                                      : level.NPCs.size()) -
                                1;
        } else if ((level.SelectionActive || level.FloatingActive) &&
                   InsideSelection(level, px / 16, py / 16, level.SelectionActive)) {
            // This is the corner InsideSelection tested: a selection from -2 is copied from tile 0
            // on, while a floating piece keeps its own corner even below 0. It is read before the
            // calls below change the editor's state.
            int left = std::min(level.SelX1, level.SelX2), top = std::min(level.SelY1, level.SelY2);
            if (level.SelectionActive) {
                left = std::max(left, 0);
                top = std::max(top, 0);
            }
            if (level.SelectionActive) FloatSelection();
            else DropFloating();
            Placing = true;
            level.PlacingObject = false;
            // The 8 makes the piece snap to the nearest tile instead of waiting for a full one.
            // Grabbed at pixel 60 with its left edge at tile 3, the grab is 4: pixel 67 still
            // gives 63 / 16 = 3, pixel 68 gives 64 / 16 = 4.
            level.GrabX = px - left * 16 - 8;
            level.GrabY = py - top * 16 - 8;
            level.FloatX = left;
            level.FloatY = top;
            // While carried, the piece does not count as floating; MouseUp sets this again when it
            // is put down.
            level.FloatingActive = false;
        } else if (level.FloatingActive) {
            DropFloating();
            Placing = false;
            level.FloatingActive = false;
        } else if (Placing && level.PlacingObject) {
            // A new baddy, NPC or chest that follows the mouse is given up; nothing is filled.
            Placing = false;
            level.PlacingObject = false;
        } else {
            FloodFill(shift, px / 16, py / 16);
            Placing = false;
            level.FloatingActive = false;
        }
        SetHasSelection(false);
    } else if (Placing) {
        // A negative index tells a new object from one being dragged, which already has its entry
        // and only needs moving.
        if (level.PlacingObject && level.PickedIndex < 0) {
            PlaceNewObject();
        } else if (level.PlacingObject) {
            Placing = false;
            level.PlacingObject = false;
            MoveDraggedObject();
        } else {
            // The carried tiles become a floating piece, with the selection corners set around it
            // so that a later press can find it. MouseHeld lets MouseMove go on stamping while
            // TilePainting is set.
            level.PickedIndex = -1;
            level.SelX1 = level.FloatX;
            level.SelY1 = level.FloatY;
            level.SelX2 = level.FloatX + level.FloatWidth;
            level.SelY2 = level.FloatY + level.FloatHeight;
            level.FloatingActive = true;
            Placing = false;
            MouseHeld = true;
        }
    } else {
        level.PickedIndex = -1;
        if (PickObjectAt(x, y)) {
            // dragged from now on
        } else if ((level.SelectionActive || level.FloatingActive) &&
                   InsideSelection(level, px / 16, py / 16, false)) {
            const int left = std::min(level.SelX1, level.SelX2), top = std::min(level.SelY1, level.SelY2);
            // A floating piece already has its tiles in hand, so only a selection has to be
            // lifted.
            if (level.SelectionActive) LiftSelection();
            Placing = true;
            level.PlacingObject = false;
            level.GrabX = px - left * 16 - 8;
            level.GrabY = py - top * 16 - 8;
            level.FloatX = left;
            level.FloatY = top;
            level.SelectionActive = false;
            level.FloatingActive = false;
        } else {
            DropFloatingPiece();
            // A corner is a grid line, so it rounds to the nearest one: pixel 23 gives 1, pixel 24
            // gives 2. Both corners start equal, and MouseUp discards the selection if it still
            // has no width or height.
            level.SelX1 = level.SelX2 = (px + 8) / 16;
            level.SelY1 = level.SelY2 = (py + 8) / 16;
            level.SelectionActive = true;
            MouseHeld = true;
        }
    }
    Changed();
}

// Takes level pixels, scroll included, and shows the grid position where a selection would start.
// On the board it adds the tile's column and row in rows of 16: tile 37 shows as (5, 2).
void TLevelEditor::SetMouseStatus(int px, int py) {
    const int tx = (px + 8) / 16, ty = (py + 8) / 16;
    std::string status = "  (" + Num(tx) + ", " + Num(ty) + ")";
    if (tx >= 0 && tx < BoardSize && ty >= 0 && ty < BoardSize) {
        const int t = Level->Board.GetTile(tx + ty * BoardSize);
        status += " - " + Text("Status1", "tile") + " (" + Num(t % 16) + ", " + Num(t / 16) + ")";
    }
    FWindow.SetStatus(status);
}

std::string TLevelEditor::ObjectName() const {
    switch (Level->PickedKind) {
        case PickedBaddy: return BaddyTypeName(Level->FloatTiles.empty() ? 0 : Level->FloatTiles[0]);
        case PickedChest: return Text("Status3", "chest");
        default: return Text("Status2", "npc");
    }
}

// Moves what is carried or stretches the selection, then sets status and cursor to match. It
// changes the board only while painting.
void TLevelEditor::MouseMove(int x, int y) {
    if (!Level) {
        FWindow.SetViewCursor(TEditorCursor::Arrow);
        return;
    }
    TEditorLevel& level = *Level;
    const int px = x + ScrollX(), py = y + ScrollY();
    if (TilePainting && MouseHeld) {
        // The piece is stamped where the previous event left it, before FloatX and FloatY move on
        // below.
        const bool single = level.FloatWidth == 1 && level.FloatHeight == 1 && !level.FloatTiles.empty();
        const bool onBoard = level.FloatX >= 0 && level.FloatX < BoardSize && level.FloatY >= 0 && level.FloatY < BoardSize;
        // Painting over equal tiles pushes no undo step.
        if (!single || !onBoard || level.Board.GetTile(level.FloatX + level.FloatY * BoardSize) != level.FloatTiles[0])
            DropFloating();
        // MouseDown cleared Placing, and the branch below needs it to carry the piece on to the
        // next tile.
        Placing = true;
        TilePainting = true;
    }
    bool moveCursor = false;
    if (Placing) {
        level.FloatX = (px - level.GrabX) / 16;
        level.FloatY = (py - level.GrabY) / 16;
        if (level.PlacingObject)
            FWindow.SetStatus(ObjectName() + " -> (" + Num(level.FloatX) + ", " + Num(level.FloatY) + ")");
        else
            FWindow.SetStatus("  (" + Num(level.FloatX) + ", " + Num(level.FloatY) + ") -> (" +
                              Num(level.FloatX + level.FloatWidth) + ", " + Num(level.FloatY + level.FloatHeight) +
                              ") = (" + Num(level.FloatWidth) + ", " + Num(level.FloatHeight) + ")");
        moveCursor = true;
        FWindow.Redraw();
    } else if (MouseHeld && level.SelectionActive) {
        // Corners run up to BoardSize itself, because that grid line is the far edge of the last
        // tile.
        level.SelX2 = std::clamp((px + 8) / 16, 0, BoardSize);
        level.SelY2 = std::clamp((py + 8) / 16, 0, BoardSize);
        FWindow.SetStatus("  (" + Num(level.SelX1) + ", " + Num(level.SelY1) + ") -> (" + Num(level.SelX2) + ", " +
                          Num(level.SelY2) + ") = (" + Num(std::abs(level.SelX1 - level.SelX2)) + ", " +
                          Num(std::abs(level.SelY1 - level.SelY2)) + ")");
        FWindow.Redraw();
    } else {
        SetMouseStatus(px, py);
    }
    // A hint replaces the coordinates just shown, and only when nothing is being carried or
    // stretched.
    if (!Placing && !MouseHeld) {
        std::string hint;
        if (BaddyAt(x, y) >= 0) hint = Text("Status5", "Right Mousebutton-> copy baddy");
        else if (ChestAt(x, y) >= 0) hint = Text("Status7", "Right Mousebutton-> copy chest");
        else if (NPCAt(x, y) >= 0) hint = Text("Status6", "Right Mousebutton-> copy npc");
        else if ((level.SelectionActive || level.FloatingActive) && InsideSelection(level, px / 16, py / 16, false))
            hint = Text("Status8", "Right Mouseb.-> copy selection");
        if (!hint.empty()) {
            FWindow.SetStatus(hint);
            moveCursor = true;
        }
    }
    FWindow.SetViewCursor(moveCursor ? TEditorCursor::Move : TEditorCursor::Arrow);
}

// Ends a drag. An existing object moves to its drop tile, and carried tiles become a floating
// piece framed by the selection corners, which stays off the board until it is dropped.
void TLevelEditor::MouseUp(int x, int y) {
    if (!Level) return;
    TEditorLevel& level = *Level;
    if (level.SelectionActive && (level.SelX1 == level.SelX2 || level.SelY1 == level.SelY2))
        level.SelectionActive = false;
    MouseHeld = false;
    TilePainting = false;
    if (Placing) {
        Placing = false;
        if (level.PlacingObject && level.PickedIndex >= 0) {
            level.PlacingObject = false;
            MoveDraggedObject();
        } else if (!level.PlacingObject) {
            level.FloatingActive = true;
            level.SelX1 = level.FloatX;
            level.SelY1 = level.FloatY;
            level.SelX2 = level.FloatX + level.FloatWidth;
            level.SelY2 = level.FloatY + level.FloatHeight;
        }
    }
    Changed();
}

// Relies on PickedIndex from the press before it: MouseDown leaves the object's index there, or -1
// for a press on no object, and then the tile is taken as the current one.
void TLevelEditor::DoubleClick(int x, int y) {
    if (!Level) return;
    TEditorLevel& level = *Level;
    if (level.PickedIndex >= 0) {
        switch (level.PickedKind) {
            case PickedBaddy: FWindow.OpenDialog(TEditorDialog::Baddy, level.PickedIndex); return;
            case PickedChest: FWindow.OpenDialog(TEditorDialog::Chest, level.PickedIndex); return;
            // Both kinds open the NPC editor; the character wizard opens only for a newly placed
            // character.
            case PickedImageNPC:
            case PickedCharacterNPC: FWindow.OpenDialog(TEditorDialog::NPC, level.PickedIndex); return;
            default: break;
        }
    }
    // The shift by 8 matches SetMouseStatus, so the tile taken is the one the status line names.
    const int px = x + ScrollX() + 8, py = y + ScrollY() + 8;
    if (px < 0 || px >= LevelImageSize || py < 0 || py >= LevelImageSize) return;
    CurrentTile = level.Board.GetTile(px / 16 + (py / 16) * BoardSize);
    FWindow.ShowCurrentTile();
}
