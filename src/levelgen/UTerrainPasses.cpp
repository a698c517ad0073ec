/*
 * Turns a palette image, one pixel per tile, into board tiles by placing stamps. The constructor
 * gives each palette colour a bit mask of its terrain classes, and the passes test these masks
 * instead of colours. A pass finds its terrain in 6 x 6 cells, single pixels or staggered blocks,
 * looks at the neighbours and places fitting stamps through PlaceStamp. The passes share the
 * image, which MarkCells repaints, and one array of cell marks, which it overwrites for each
 * class, so the order in Run decides the result.
 */
#include "UTerrainPasses.h"

#include <cstdlib>

// Turns the open neighbours of a spot into one piece. Two open diagonals on the same side first
// open that side: with just UL and UR open, U opens too and the result is EdgeUp. Opposite open
// sides, or an open corner whose far diagonal is open as well, give Keep.
TPiece ChoosePiece(TOpenSides o) {
    o.U = o.U || (o.UL && o.UR);
    o.D = o.D || (o.DL && o.DR);
    if (o.U && o.D) return TPiece::Keep;
    o.L = o.L || (o.UL && o.DL);
    o.R = o.R || (o.UR && o.DR);
    if (o.L && o.R) return TPiece::Keep;
    if ((o.U && o.L && o.DR) || (o.L && o.D && o.UR) || (o.D && o.R && o.UL) || (o.U && o.R && o.DL))
        return TPiece::Keep;
    const int sides = o.U + o.L + o.D + o.R;
    if (sides == 2) {
        // Opposite sides were kept above, so the two are neighbours.
        if (o.U && o.L) return TPiece::OuterUpLeft;
        if (o.D && o.L) return TPiece::OuterDownLeft;
        if (o.D && o.R) return TPiece::OuterDownRight;
        return TPiece::OuterUpRight;
    }
    // One open side with an open diagonal at its far end counts as an outer corner: U with DR
    // gives OuterUpRight. These tests must stand before the plain edges, which would otherwise
    // take the case. A diagonal next to the open side, such as UL with U, changes nothing.
    if (sides == 1) {
        if ((o.U && o.DR) || (o.R && o.UL)) return TPiece::OuterUpRight;
        if ((o.U && o.DL) || (o.L && o.UR)) return TPiece::OuterUpLeft;
        if ((o.D && o.UL) || (o.L && o.DR)) return TPiece::OuterDownLeft;
        if ((o.D && o.UR) || (o.R && o.DL)) return TPiece::OuterDownRight;
        if (o.U) return TPiece::EdgeUp;
        if (o.L) return TPiece::EdgeLeft;
        if (o.D) return TPiece::EdgeDown;
        return TPiece::EdgeRight;
    }
    // No open side. Two neighbouring diagonals would have opened the side between them, so at most
    // two opposite ones are open here.
    const int diagonals = o.UL + o.UR + o.DL + o.DR;
    if (diagonals == 1) {
        if (o.UL) return TPiece::InnerUpLeft;
        if (o.UR) return TPiece::InnerUpRight;
        if (o.DL) return TPiece::InnerDownLeft;
        return TPiece::InnerDownRight;
    }
    if (diagonals == 2) {
        if (o.UL && o.DR) return TPiece::InnerUpLeftDownRight;
        if (o.UR && o.DL) return TPiece::InnerUpRightDownLeft;
        return TPiece::Keep;
    }
    return diagonals == 0 ? TPiece::Inside : TPiece::Keep;
}

namespace {

// The stamp of each piece, indexed by TPiece.
using TPieceStamps = std::array<TStampId, 16>;

// The entries stand in the order of TPiece, so a change to that enum has to be repeated in all
// four tables. Of these, only this one gives the inside a stamp.
constexpr TPieceStamps Class2Pieces = {
    StampKeep,
    StampC2OuterUpLeft, StampC2OuterDownLeft, StampC2OuterUpRight, StampC2OuterDownRight,
    StampC2EdgeUp, StampC2EdgeLeft, StampC2EdgeDown, StampC2EdgeRight,
    StampC2InnerUpLeft, StampC2InnerDownLeft, StampC2InnerDownRight, StampC2InnerUpRight,
    StampC2InnerUpLeftDownRight, StampC2InnerUpRightDownLeft,
    StampC2Full,
};
// A plateau's top keeps its ground.
constexpr TPieceStamps Class3Pieces = {
    StampKeep,
    StampC3OuterUpLeft, StampC3OuterDownLeft, StampC3OuterUpRight, StampC3OuterDownRight,
    StampC3EdgeUp, StampC3EdgeLeft, StampC3EdgeDown, StampC3EdgeRight,
    StampC3InnerUpLeft, StampC3InnerDownLeft, StampC3InnerDownRight, StampC3InnerUpRight,
    StampC3InnerUpLeftDownRight, StampC3InnerUpRightDownLeft,
    StampKeep,
};
// Pixel groups; the up and down edges (even x, odd x) and the inside are chosen at the pixel.
constexpr TPieceStamps GroupAPieces = {
    StampKeep,
    StampOuterUpLeft, StampOuterDownLeft, StampOuterUpRight, StampOuterDownRight,
    StampAEdgeUpEven, StampAEdgeLeft, StampAEdgeDownEven, StampAEdgeRight,
    StampAInnerUpLeft, StampAInnerDownLeft, StampAInnerDownRight, StampAInnerUpRight,
    StampInnerUpLeftDownRight, StampInnerUpRightDownLeft,
    StampKeep,
};
constexpr TPieceStamps GroupBPieces = {
    StampKeep,
    StampOuterUpLeft, StampOuterDownLeft, StampOuterUpRight, StampOuterDownRight,
    StampBEdgeUpEven, StampBEdgeLeft, StampBEdgeDownEven, StampBEdgeRight,
    StampBInnerUpLeft, StampBInnerDownLeft, StampBInnerDownRight, StampBInnerUpRight,
    StampInnerUpLeftDownRight, StampInnerUpRightDownLeft,
    StampKeep,
};

// Class k is bit k, so a 16-bit mask has room for classes 0 to 15.
constexpr uint16_t Bit(int k) { return static_cast<uint16_t>(1u << k); }
// Classes of one group join without a border: a class 8 pixel is not open towards a class 5
// neighbour. A neighbour with no bit of the group counts as open, even if it belongs to the other
// group.
constexpr uint16_t GroupA = Bit(5) | Bit(8) | Bit(9);
constexpr uint16_t GroupB = Bit(6) | Bit(7);

// The odd-x form of an up or down edge stamp follows its even one.
TStampId OddEdge(TStampId even) { return static_cast<TStampId>(even + 1); }

}  // namespace

// `boards` must hold one board per level, row by row, since PlaceStamp computes the index from
// column and row. The grid size is rounded up: a world 64 pixels wide gets (64 + 5) / 6 = 11
// cells, the last one covering 60 to 65 and so crossing the edge.
TTerrainPasses::TTerrainPasses(TMapImage& image, int columns, int rows, std::vector<TBoard>& boards)
    : FImage(image), FColumns(columns), FBoards(boards) {
    FWorldWidth = columns * BoardSize;
    FWorldHeight = rows * BoardSize;
    FGridWidth = (FWorldWidth + 5) / 6;
    FGridHeight = (FWorldHeight + 5) / 6;
    // A colour gets the bit of each class whose colour is nearer than TerrainClassDistance, with
    // the red, green and blue differences added up. It can therefore have several bits, or none.
    for (size_t i = 0; i < FClassMasks.size(); ++i) {
        const TRGB c = image.Palette[i];
        for (int k = 0; k < TerrainClassCount; ++k) {
            const TRGB& t = TerrainClassColors[static_cast<size_t>(k)];
            if (std::abs(c.R - t.R) + std::abs(c.G - t.G) + std::abs(c.B - t.B) < TerrainClassDistance)
                FClassMasks[i] |= Bit(k);
        }
    }
    FCellMarks.assign(static_cast<size_t>(FGridWidth) * static_cast<size_t>(FGridHeight), 0);
    FBlockMarks = FCellMarks;
}

// Later stamps overwrite earlier ones, so the blocks come last. Each StampCells must directly
// follow its MarkCells, because the next class reuses the marks. Class 3 is repainted before the
// pixel pass, which then no longer sees what those cells held; class 2 is repainted after it, but
// still in time for MarkBlocks.
void TTerrainPasses::Run() {
    MarkCells(3);
    StampCells(3);
    PixelPass();
    MarkCells(2);
    StampCells(2);
    MarkBlocks();
    PlaceBlocks();
}

// Gives -1 outside the image, so the result must be tested before it indexes FClassMasks.
int TTerrainPasses::GetPixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= FImage.Width || y >= FImage.Height) return -1;
    return FImage.Bits[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(FImage.Width)];
}

// Writes outside the image are dropped; MarkCells relies on this when it fills a cell that crosses
// the right or lower edge.
void TTerrainPasses::SetPixelIndex(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= FImage.Width || y >= FImage.Height) return;
    FImage.Bits[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(FImage.Width)] =
        static_cast<uint8_t>(index);
}

// The mask is 0 outside the image and also for a colour near no class.
uint16_t TTerrainPasses::PixelMask(int x, int y) const {
    const int index = GetPixelIndex(x, y);
    return index < 0 ? 0 : FClassMasks[static_cast<size_t>(index)];
}

// The position is that of the stamp's upper left tile and may be negative. Each tile finds its own
// board, so a stamp can cross levels: in a world two columns wide, a tile at (66, 3) goes to board
// 1, index 2 + 3 * 64 = 194.
void TTerrainPasses::PlaceStamp(const TStamp& stamp, int x, int y) {
    if (stamp.Width <= 0 || stamp.Height <= 0 ||
        stamp.Tiles.size() < static_cast<size_t>(stamp.Width) * static_cast<size_t>(stamp.Height))
        return;
    for (int r = 0; r < stamp.Height; ++r)
        for (int c = 0; c < stamp.Width; ++c) {
            const int tile = stamp.Tiles[static_cast<size_t>(c + r * stamp.Width)];
            const int wx = x + c, wy = y + r;
            // A negative tile leaves what an earlier pass put there.
            if (tile < 0 || wx < 0 || wy < 0 || wx >= FWorldWidth || wy >= FWorldHeight) continue;
            TBoard& board = FBoards[static_cast<size_t>(wx / BoardSize + (wy / BoardSize) * FColumns)];
            board.Tiles[static_cast<size_t>(wx % BoardSize + (wy % BoardSize) * BoardSize)] = static_cast<uint16_t>(tile);
        }
}

void TTerrainPasses::PlacePiece(TPiece piece, const TPieceStamps& stamps, int x, int y) {
    PlaceStamp(GetStamp(stamps[static_cast<size_t>(piece)]), x, y);
}

// ---------------------------------------------------------------------------------------------------
// Cells of 6 x 6 pixels (classes 2 and 3)

void TTerrainPasses::MarkCells(int k) {
    // A cell is marked when at least one corner has class k and the others have class k, ground
    // (class 0) or, for class 3 only, class 10.
    const uint16_t allowed = Bit(0) | Bit(k) | (k == 3 ? Bit(10) : 0);
    for (int j = 0; j < FGridHeight; ++j)
        for (int i = 0; i < FGridWidth; ++i) {
            const int corners[4][2] = {{6 * i, 6 * j}, {6 * i + 5, 6 * j}, {6 * i, 6 * j + 5}, {6 * i + 5, 6 * j + 5}};
            int fill = -1;
            bool fits = true;
            for (const auto& p : corners) {
                const int index = GetPixelIndex(p[0], p[1]);
                // A cell across the edge is judged by the corners that lie in the image.
                if (index < 0) continue;
                if (PixelIsClass(index, k)) {
                    if (fill < 0) fill = index;
                } else if (!(FClassMasks[static_cast<size_t>(index)] & allowed)) {
                    fits = false;
                }
            }
            const bool mark = fits && fill >= 0;
            FCellMarks[static_cast<size_t>(i + j * FGridWidth)] = mark;
            if (!mark) continue;
            // The whole cell takes the colour of its first class k corner, which wipes out other
            // pixels inside it for the later passes. Cells do not overlap, so the repainting
            // cannot change the marks of cells still to come.
            for (int y = 6 * j; y < 6 * j + 6; ++y)
                for (int x = 6 * i; x < 6 * i + 6; ++x) SetPixelIndex(x, y, fill);
        }
}

// Places beyond the grid are not open, so terrain that runs to the world's edge gets no border
// there.
TOpenSides TTerrainPasses::CellSides(int i, int j) const {
    auto open = [&](int a, int b) {
        return a >= 0 && b >= 0 && a < FGridWidth && b < FGridHeight && !CellMarked(a, b);
    };
    TOpenSides o;
    o.L = open(i - 1, j), o.R = open(i + 1, j), o.U = open(i, j - 1), o.D = open(i, j + 1);
    o.UL = open(i - 1, j - 1), o.UR = open(i + 1, j - 1), o.DL = open(i - 1, j + 1), o.DR = open(i + 1, j + 1);
    return o;
}

void TTerrainPasses::StampCells(int k) {
    // The whole grid must be marked by now, since a piece also depends on the cells to the right
    // and below.
    const TPieceStamps& stamps = k == 2 ? Class2Pieces : Class3Pieces;
    for (int j = 0; j < FGridHeight; ++j)
        for (int i = 0; i < FGridWidth; ++i)
            if (CellMarked(i, j)) PlacePiece(ChoosePiece(CellSides(i, j)), stamps, 6 * i, 6 * j);
}

// ---------------------------------------------------------------------------------------------------
// The pixel pass (classes 4 to 11)

TOpenSides TTerrainPasses::PixelSides(int x, int y, uint16_t group) const {
    // As with cells, the world's edge is not open.
    auto open = [&](int a, int b) {
        return a >= 0 && b >= 0 && a < FWorldWidth && b < FWorldHeight && !(PixelMask(a, b) & group);
    };
    TOpenSides o;
    o.L = open(x - 1, y), o.R = open(x + 1, y), o.U = open(x, y - 1), o.D = open(x, y + 1);
    o.UL = open(x - 1, y - 1), o.UR = open(x + 1, y - 1), o.DL = open(x - 1, y + 1), o.DR = open(x + 1, y + 1);
    return o;
}

void TTerrainPasses::PixelPass() {
    // A 2 x 2 block goes on even coordinates when its other three pixels are of its class or open ground.
    auto blockFits = [&](int x, int y, int k) {
        const uint16_t allowed = Bit(0) | Bit(k);
        return (x % 2 == 0) && (y % 2 == 0) && (PixelMask(x + 1, y) & allowed) && (PixelMask(x, y + 1) & allowed) &&
               (PixelMask(x + 1, y + 1) & allowed);
    };
    // Columns run left to right and each from top to bottom; where stamps overlap, the later
    // pixel's tiles stay. A pixel with bits of several classes is handled by the first branch that
    // matches: class 4, then group A, group B, 10 and 11.
    for (int x = 0; x < FWorldWidth; ++x)
        for (int y = 0; y < FWorldHeight; ++y) {
            const uint16_t mask = PixelMask(x, y);
            if (!mask) continue;
            if (mask & Bit(4)) {
                PlaceStamp(GetStamp(StampC4), x, y);
            } else if (mask & (GroupA | GroupB)) {
                const bool a = mask & GroupA;
                const TPiece piece = ChoosePiece(PixelSides(x, y, a ? GroupA : GroupB));
                TStampId id = (a ? GroupAPieces : GroupBPieces)[static_cast<size_t>(piece)];
                // The piece is found per group, so the inside still has to be told apart by class.
                // Class 5 repeats a 2 x 2 pattern fixed to world coordinates: x = 3, y = 2 takes
                // StampC5OddEven.
                if (piece == TPiece::Inside) {
                    if (!a) id = (mask & Bit(6)) ? StampC6 : StampC7;
                    else if (mask & Bit(5)) id = x % 2 == 0 ? (y % 2 == 0 ? StampC5EvenEven : StampC5EvenOdd)
                                                            : (y % 2 == 0 ? StampC5OddEven : StampC5OddOdd);
                    else id = (mask & Bit(8)) ? StampC8 : StampC9;
                } else if ((piece == TPiece::EdgeUp || piece == TPiece::EdgeDown) && x % 2 != 0) {
                    id = OddEdge(id);
                }
                PlaceStamp(GetStamp(id), x, y);
            } else if (mask & Bit(10)) {
                if (blockFits(x, y, 10)) PlaceStamp(GetStamp(StampC10), x, y);
            } else if (mask & Bit(11)) {
                if (blockFits(x, y, 11)) PlaceStamp(GetStamp(StampC11), x, y);
            }
        }
}

// ---------------------------------------------------------------------------------------------------
// Staggered class-1 blocks: one big tree each, odd rows shifted half a block to the left

namespace {

// Block (2, 0) starts at x = 12 and block (2, 1) at 9. In odd rows the first block starts at -3,
// partly outside the world.
int BlockLeft(int i, int j) { return j % 2 == 0 ? 6 * i : 6 * i - 3; }

}  // namespace

void TTerrainPasses::MarkBlocks() {
    // Only marks are set here, because PlaceBlocks also needs those of the row below.
    const uint16_t allowed = Bit(0) | Bit(1);
    for (int j = 0; j < FGridHeight; ++j)
        for (int i = 0; i < FGridWidth; ++i) {
            const int x0 = BlockLeft(i, j), y0 = 6 * j;
            // The deciding pixel is x0 + 3, which is 0 for the first block of an odd row and so
            // still inside the image.
            bool mark = PixelIsClass(GetPixelIndex(x0 + 3, y0 + 2), 1);
            // The area tested is 8 wide and 10 high, larger than the 6 x 6 step, because the
            // outline stamps start as far out as x0 - 1 and x0 + 6 and the lower ones at y0 + 6.
            // Pixels outside the image do not count against the block.
            for (int y = y0; mark && y <= y0 + 9; ++y)
                for (int x = x0 - 1; mark && x <= x0 + 6; ++x) {
                    const int index = GetPixelIndex(x, y);
                    if (index >= 0 && !(FClassMasks[static_cast<size_t>(index)] & allowed)) mark = false;
                }
            FBlockMarks[static_cast<size_t>(i + j * FGridWidth)] = mark;
        }
}

void TTerrainPasses::PlaceBlocks() {
    for (int j = 0; j < FGridHeight; ++j)
        for (int i = 0; i < FGridWidth; ++i) {
            if (!BlockMarked(i, j)) continue;
            const int x0 = BlockLeft(i, j), y0 = 6 * j;
            const int s = j % 2;  // rows above and below sit half a block to the right in even rows
            const bool L = BlockMarked(i - 1, j), R = BlockMarked(i + 1, j);
            // Block (2, 1) at x = 9 has (1, 0) at 6 and (2, 0) at 12 above it, so s = 1 gives the
            // indices 1 and 2.
            const bool UL = BlockMarked(i - s, j - 1), UR = BlockMarked(i - s + 1, j - 1);
            const bool DL = BlockMarked(i - s, j + 1), DR = BlockMarked(i - s + 1, j + 1);
            auto put = [&](TStampId id, int x, int y) { PlaceStamp(GetStamp(id), x, y); };
            put(StampC1Block, x0, y0 + 1);
            put(UR ? StampC1TopRightJoined : StampC1TopRight, x0 + 3, y0);
            // With a marked right neighbour no stamp goes on this side, as that block begins at x0
            // + 6 itself. The left side below mirrors this.
            if (UR && !R) put(StampC1RightUpperJoined, x0 + 6, y0 + 1);
            else if (!UR && !R) put(StampC1RightUpper, x0 + 6, y0 + 1);
            if (!R) put(StampC1RightMiddle, x0 + 6, y0 + 3);
            // The row below starts at y0 + 6, so a lower stamp is left out where a marked block
            // down there draws its own top.
            if (!R && !DR) put(StampC1RightLower, x0 + 6, y0 + 6);
            if (!DR) put(StampC1BottomRight, x0 + 4, y0 + 6);
            // With only DL marked, its 6 columns end at x0 + 2 and the join starts right after
            // them. With only DR marked, the other join starts at x0 + 2, just before that block's
            // first column x0 + 3.
            if (DL && !DR) put(StampC1BottomRightJoin, x0 + 3, y0 + 6);
            put(UL ? StampC1TopLeftJoined : StampC1TopLeft, x0, y0);
            if (UL && !L) put(StampC1LeftUpperJoined, x0 - 1, y0 + 1);
            else if (!UL && !L) put(StampC1LeftUpper, x0 - 1, y0 + 1);
            if (!L) put(StampC1LeftMiddle, x0 - 1, y0 + 3);
            if (!L && !DL) put(StampC1LeftLower, x0 - 1, y0 + 6);
            if (!DL) put(StampC1BottomLeft, x0, y0 + 6);
            if (!DL && DR) put(StampC1BottomLeftJoin, x0 + 2, y0 + 6);
            if (!DL && !DR) put(StampC1BottomMiddle, x0 + 2, y0 + 6);
        }
}
