// Tile operations of the editor as sequences of mouse and button actions on a level whose tile at
// (x, y) is (x + y) % 4 unless a row sets up its own board.
#include "EditorTestSupport.h"

#include <functional>

using namespace editor_test;

namespace {

// Each kind maps to one editor call in BoardTable::Run. Fn runs the step's own callback, for setup
// that no press or button reaches.
enum class Op { Down, Move, Up, RightDown, ShiftRightDown, Palette, Copy, Cut, Paste, Delete, Undo, Fn };
struct TStep {
    Op Kind;
    int X = 0, Y = 0;  // view pixels, or the palette tile
    // Called only for Op::Fn, and calling an empty std::function throws, so such a step has to
    // come from the Fn helper and not from Do.
    std::function<void(TLevelEditor&)> Fn = nullptr;
};
// Presses at a tile's centre (objects, lifting) or at a grid corner (a new selection starts at the
// corner nearest the mouse).
TStep Down(int tx, int ty) { return {Op::Down, tx * 16 + 8, ty * 16 + 8}; }
// Lands exactly on a grid corner, so the nearest corner is never a tie: Corner(10, 10) presses at
// pixel (160, 160).
TStep Corner(int cx, int cy) { return {Op::Down, cx * 16, cy * 16}; }
TStep Move(int x, int y) { return {Op::Move, x, y}; }
TStep MoveTo(int tx, int ty) { return {Op::Move, tx * 16 + 8, ty * 16 + 8}; }
TStep MoveCorner(int cx, int cy) { return {Op::Move, cx * 16, cy * 16}; }
// Releases at view point (0, 0), wherever the last move went. The rows still expect the drag to
// end at that last move, so the release point must not count.
TStep Up() { return {Op::Up}; }
TStep Right(int tx, int ty) { return {Op::RightDown, tx * 16 + 8, ty * 16 + 8}; }
TStep ShiftRight(int tx, int ty) { return {Op::ShiftRightDown, tx * 16 + 8, ty * 16 + 8}; }
TStep Palette(int tile) { return {Op::Palette, tile}; }
TStep Do(Op op) { return {op}; }
TStep Fn(std::function<void(TLevelEditor&)> f) { return {Op::Fn, 0, 0, std::move(f)}; }
// The board copy becomes a 2 x 2 pattern 1 2 / 3 4.
TStep CopyPattern() {
    // Writes the copy straight into the editor, so a row can paste tiles its board does not hold.
    // The tiles go row by row: index x + 2 * y.
    return Fn([](TLevelEditor& e) {
        e.BoardCopy = {1, 2, 3, 4};
        e.BoardCopyWidth = e.BoardCopyHeight = 2;
        e.BoardCopyIsObject = false;
    });
}

// State after the last step of a row. Intermediate states are not looked at.
struct TExpect {
    bool Selection;
    // Grid corners, so the right and bottom edges are exclusive: 2, 2, 4, 3 covers tiles 2 and 3
    // of row 2. Without a selection they are not compared, and rows put zeros.
    int X1, Y1, X2, Y2;  // normalised, when Selection
    bool Floating;
    // Steps still on the stack at the end, not steps ever pushed: a Delete followed by an Undo
    // leaves 0.
    size_t UndoSteps;
    bool Modified;
};

// Rows are brace-initialised by position, so the field order matters. Setup and Check may be null.
struct TRow {
    const char* Name;
    std::function<void(TEditorLevel&)> Setup;  // after the (x + y) % 4 board
    std::vector<TStep> Steps;
    TExpect Expect;
    std::function<void(TLevelEditor&, TEditorLevel&)> Check;  // the board region and what else matters
};

int At(const TEditorLevel& l, int x, int y) { return l.Board.GetTile(x + y * BoardSize); }

class BoardTable : public EditorTest {
protected:
    // Plays one row on a fresh editor. Window and Questions belong to the fixture and are not
    // renewed, so whatever they record adds up over the rows of a test.
    void Run(const TRow& row) {
        SCOPED_TRACE(row.Name);
        // The old editor goes first, because SetUp clears the shared object list and builds the
        // new editor before its assignment would destroy the old one.
        Editor.reset();
        SetUp();
        for (int y = 0; y < BoardSize; ++y)
            for (int x = 0; x < BoardSize; ++x) SetTile(x, y, (x + y) % 4);
        // Setup changes the board directly and not through the editor, so it adds no undo step and
        // leaves Modified unset. The expected counts start from zero.
        if (row.Setup) row.Setup(L());
        for (const TStep& s : row.Steps) {
            switch (s.Kind) {
                case Op::Down: Editor->MouseDown(s.X, s.Y, TMouseButton::Left, false); break;
                case Op::Move: Editor->MouseMove(s.X, s.Y); break;
                case Op::Up: Editor->MouseUp(s.X, s.Y); break;
                case Op::RightDown: Editor->MouseDown(s.X, s.Y, TMouseButton::Right, false); break;
                case Op::ShiftRightDown: Editor->MouseDown(s.X, s.Y, TMouseButton::Right, true); break;
                case Op::Palette: PickPaletteTile(s.X); break;
                case Op::Copy: Editor->Copy(); break;
                case Op::Cut: Editor->Cut(); break;
                case Op::Paste: Editor->Paste(); break;
                case Op::Delete: Editor->Delete(); break;
                case Op::Undo: Editor->Undo(); break;
                case Op::Fn: s.Fn(*Editor); break;
            }
        }
        const TEditorLevel& l = L();
        EXPECT_EQ(l.SelectionActive, row.Expect.Selection);
        if (row.Expect.Selection) {
            // A drag up or left leaves the second corner below the first, as in the row ending
            // with SelX1 10 and SelX2 0, so both axes are sorted before comparing.
            EXPECT_EQ(std::min(l.SelX1, l.SelX2), row.Expect.X1);
            EXPECT_EQ(std::min(l.SelY1, l.SelY2), row.Expect.Y1);
            EXPECT_EQ(std::max(l.SelX1, l.SelX2), row.Expect.X2);
            EXPECT_EQ(std::max(l.SelY1, l.SelY2), row.Expect.Y2);
        }
        EXPECT_EQ(l.FloatingActive, row.Expect.Floating);
        EXPECT_EQ(l.UndoSteps.size(), row.Expect.UndoSteps);
        EXPECT_EQ(l.Modified, row.Expect.Modified);
        if (row.Check) row.Check(*Editor, L());
    }
};

TEST_F(BoardTable, SequencesOfPressesMovesAndButtons) {
    const std::vector<TRow> rows = {
        {"a selection dragged past column 0 is clamped to it", nullptr,
         {Corner(10, 10), Move(-40, 5 * 16), Up()},
         {true, 0, 5, 10, 10, false, 0, false},
         [](TLevelEditor&, TEditorLevel& l) { EXPECT_EQ(l.SelX2, 0); }},
        {"cut copies the selection and fills it with the current tile", nullptr,
         {Corner(2, 2), MoveCorner(4, 3), Up(), Do(Op::Cut)},
         {false, 0, 0, 0, 0, false, 1, true},
         [](TLevelEditor& e, TEditorLevel& l) {
             EXPECT_EQ(e.BoardCopyWidth, 2);
             EXPECT_EQ(e.BoardCopyHeight, 1);
             // The board held (2 + 2) % 4 = 0 and (3 + 2) % 4 = 1 there. The current tile is 0, so
             // of the two tiles only (3, 2) visibly changes.
             EXPECT_EQ(e.BoardCopy, (std::vector<int>{0, 1}));
             EXPECT_EQ(At(l, 2, 2), 0);
             EXPECT_EQ(At(l, 3, 2), 0);
             // Column 4 is the exclusive edge of the selection and keeps (4 + 2) % 4 = 2.
             EXPECT_EQ(At(l, 4, 2), 2);
         }},
        {"a 3 x 3 piece dropped at (62, 62) writes its top-left 2 x 2",
         [](TEditorLevel& l) {
             // Numbers the piece 100 to 108 row by row, so each tile tells which part of the piece
             // landed there.
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x) l.Board.SetTile(x + y * 64, 100 + x + 3 * y);
         },
         {Corner(0, 0), MoveCorner(3, 3), Up(), Do(Op::Copy), Do(Op::Paste), Move(1008, 1008), Down(63, 63), Up(),
          Do(Op::Copy)},
         {true, 62, 62, 64, 64, false, 1, true},
         [](TLevelEditor& e, TEditorLevel& l) {
             // Columns 62 and 63 take 100, 101 and 103, 104. Tile 102 would fall on column 64,
             // whose index is that of column 0 one row down, so the piece has to be clipped and
             // not just written.
             EXPECT_EQ(At(l, 62, 62), 100);
             EXPECT_EQ(At(l, 63, 62), 101);
             EXPECT_EQ(At(l, 62, 63), 103);
             EXPECT_EQ(At(l, 63, 63), 104);
             const TEditorUndoInfo& step = *l.UndoSteps.back();
             EXPECT_EQ(step.X, 62);
             EXPECT_EQ(step.Y, 62);
             // The undo rectangle is clipped as well: from 62 only 2 of the 3 columns and rows lie
             // on the board.
             EXPECT_EQ(step.Width, 2);
             EXPECT_EQ(step.Height, 2);
         }},
        {"a lifted piece dragged just left of the board lands on column 0",
         [](TEditorLevel& l) { l.Board.SetTile(5 + 5 * 64, 50); },
         {Corner(5, 5), MoveCorner(7, 7), Up(), Down(5, 5), Move(-10, 88), Up(), Do(Op::Copy)},
         {true, 0, 5, 2, 7, false, 2, true},
         [](TLevelEditor&, TEditorLevel& l) {
             // -10 pixels is tile 0: division truncates toward zero.
             EXPECT_EQ(At(l, 0, 5), 50);
             // Came from (6, 5), which held 3. This place held (1 + 5) % 4 = 2 before, so the
             // check tells a moved tile from an untouched one; the same goes for (0, 6).
             EXPECT_EQ(At(l, 1, 5), (6 + 5) % 4);
             EXPECT_EQ(At(l, 0, 6), (5 + 6) % 4);
             EXPECT_EQ(At(l, 5, 5), 0);  // the hole the piece left
         }},
        {"painting over tiles that already show the tile pushes no undo step",
         [](TEditorLevel& l) {
             for (int x = 0; x < 64; ++x) l.Board.SetTile(x + 3 * 64, 9);
         },
         {Palette(9), MoveTo(2, 3), Down(2, 3), MoveTo(3, 3), MoveTo(4, 3), MoveTo(5, 3), Up()},
         {false, 0, 0, 0, 0, true, 0, false}, nullptr},
        {"painting over other tiles pushes one step per tile", nullptr,
         {Palette(9), MoveTo(2, 3), Down(2, 3), MoveTo(3, 3), MoveTo(4, 3), Up()},
         {true, 4, 3, 5, 4, true, 2, true},
         [](TLevelEditor&, TEditorLevel& l) {
             // The drag visits three tiles but leaves two undo steps, for this tile and the next.
             // They held 1 and 2 before.
             EXPECT_EQ(At(l, 2, 3), 9);
             EXPECT_EQ(At(l, 3, 3), 9);
             EXPECT_EQ(At(l, 4, 3), (4 + 3) % 4);  // the last one still floats
         }},
        {"a tiled 2 x 2 fill lies on the board's own grid", [](TEditorLevel& l) { l.Board.Fill(7); },
         {CopyPattern(), Do(Op::Paste), Move(88, 152), Right(5, 9)},
         {false, 0, 0, 0, 0, false, 1, true},
         [](TLevelEditor&, TEditorLevel& l) {
             EXPECT_EQ(At(l, 0, 0), 1);
             EXPECT_EQ(At(l, 2, 0), 1);
             EXPECT_EQ(At(l, 0, 2), 1);
             // The pattern index is x % 2 + 2 * (y % 2), so (1, 1) gets the fourth tile. A pattern
             // starting at the pressed tile (5, 9) would put tile 1 here.
             EXPECT_EQ(At(l, 1, 1), 4);
             EXPECT_EQ(At(l, 63, 63), 4);
         }},
        {"a fitted 2 x 2 fill in a region 3 wide leaves the third column",
         [](TEditorLevel& l) {
             // A region 3 wide and 4 high, columns 20 to 22 and rows 10 to 13: one whole pattern
             // fits across and two fit down.
             for (int y = 10; y < 14; ++y)
                 for (int x = 20; x < 23; ++x) l.Board.SetTile(x + y * 64, 44);
         },
         {CopyPattern(), Do(Op::Paste), MoveTo(21, 11), ShiftRight(21, 11)},
         {false, 0, 0, 0, 0, false, 1, true},
         [](TLevelEditor&, TEditorLevel& l) {
             EXPECT_EQ(At(l, 20, 10), 1);
             EXPECT_EQ(At(l, 21, 11), 4);
             EXPECT_EQ(At(l, 20, 12), 1);
             EXPECT_EQ(At(l, 21, 13), 4);
             EXPECT_EQ(At(l, 22, 10), 44);
             EXPECT_EQ(At(l, 22, 13), 44);
         }},
        {"a fill on the region's own tile still rewrites it", [](TEditorLevel& l) { l.Board.Fill(0); },
         {Right(30, 30)},
         {false, 0, 0, 0, 0, false, 1, true},
         [](TLevelEditor&, TEditorLevel& l) {
             // The whole board is one region of tile 0 and the current tile is 0 too, so only the
             // undo step shows that the fill took place.
             EXPECT_EQ(l.UndoSteps.back()->Width, 64);
             EXPECT_EQ(At(l, 30, 30), 0);
         }},
        {"a fill at the mouse fills the region of equal tiles with the current tile",
         [](TEditorLevel& l) {
             l.Board.Fill(1);
             // Row 20 cuts the board in two, so a fill started at (5, 25) must stop at row 21 and
             // not reach the upper part.
             for (int x = 0; x < 64; ++x) l.Board.SetTile(x + 20 * 64, 2);
         },
         {ShiftRight(5, 25)},
         {false, 0, 0, 0, 0, false, 1, true},
         [](TLevelEditor&, TEditorLevel& l) {
             EXPECT_EQ(At(l, 5, 63), 0);
             EXPECT_EQ(At(l, 5, 20), 2);
             EXPECT_EQ(At(l, 5, 19), 1);
             EXPECT_EQ(l.UndoSteps.back()->Y, 21);
             // Rows 21 to 63 make 63 - 21 + 1 = 43.
             EXPECT_EQ(l.UndoSteps.back()->Height, 43);
         }},
        {"undo restores the newest rectangle and selects it", nullptr,
         {Corner(1, 1), MoveCorner(3, 3), Up(), Do(Op::Delete), Do(Op::Undo)},
         {true, 1, 1, 3, 3, false, 0, true},
         [](TLevelEditor&, TEditorLevel& l) { EXPECT_EQ(At(l, 1, 1), 2); }},
        {"a right press while a new baddy follows the mouse gives it up and fills nothing", nullptr,
         {Fn([](TLevelEditor& e) {
              e.SetPalettePage(TPalettePage::Things);
              e.PaletteMouseDown(10, 10, false);
              ASSERT_TRUE(e.Placing);
          }),
          MoveTo(8, 8), Right(8, 8)},
         {false, 0, 0, 0, 0, false, 0, false},
         [](TLevelEditor& e, TEditorLevel& l) {
             EXPECT_FALSE(e.Placing);
             EXPECT_FALSE(l.PlacingObject);
             EXPECT_TRUE(l.Baddies.empty());
             // This tile is 0 with or without a fill, as (8 + 8) % 4 and the current tile are both
             // 0. An unwanted fill would show in the expected undo count of 0.
             EXPECT_EQ(At(l, 8, 8), 0);
         }},
    };
    for (const TRow& row : rows) Run(row);
}

TEST_F(BoardTable, TheHundredAndTwentyNinthUndoStepDropsTheOldest) {
    // X tells the steps apart, and the modulo keeps it on the board.
    for (int i = 0; i < 129; ++i) Editor->PushUndo(i % 64, 0, 1, 1);
    ASSERT_EQ(L().UndoSteps.size(), MaxUndoSteps);
    // The step with X 0 was pushed first and is gone, so the second one is now the oldest.
    EXPECT_EQ(L().UndoSteps.front()->X, 1);
    for (size_t i = 0; i < MaxUndoSteps; ++i) Editor->Undo();
    EXPECT_TRUE(L().UndoSteps.empty());
    EXPECT_FALSE(Editor->Buttons()[size_t(TEditorButton::Undo)]);
}

TEST_F(BoardTable, UndoOfTheWholeBoardClearsTheSelectionAndDiscardsTheFloatingPiece) {
    // Reaches past the board on all sides and is clipped to it, which makes it a step of the whole
    // board.
    Editor->PushUndo(-5, -5, 100, 100);
    ASSERT_EQ(L().UndoSteps.back()->Width, 64);
    L().Board.Fill(3);
    // Selection and floating piece are set by hand, so that the undo has something to clear.
    // Undoing a smaller rectangle selects it instead.
    L().SelX1 = L().SelY1 = 1;
    L().SelX2 = L().SelY2 = 2;
    L().SelectionActive = L().FloatingActive = true;
    Editor->Undo();
    EXPECT_FALSE(L().SelectionActive);
    EXPECT_FALSE(L().FloatingActive);
    // The step kept the new level's board of tile 0, taken before Fill(3). This test does not go
    // through Run, so there is no (x + y) % 4 pattern.
    EXPECT_EQ(Tile(10, 10), 0);
    EXPECT_TRUE(L().Modified);
}

}  // namespace
