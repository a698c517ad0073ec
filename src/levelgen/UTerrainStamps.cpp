/*
 * Fills one table of tile rectangles and lends it out read-only. The first call to AllStamps runs
 * MakeStamps, which writes each rectangle into the slot numbered by its id; later calls return the
 * same table, and GetStamp picks one slot of it. Tiles are listed row by row, so column c of row r
 * stands at c + r * width. The pieces of a family share edge patterns and diagonal bands, so a
 * tile changed in one piece may need the same change in the pieces that continue it.
 */
#include "UTerrainStamps.h"

namespace {

// Must stay equal to the -1 that marks a kept tile; the corner pieces use it for the triangle on
// one side of their diagonal.
constexpr int K = -1;  // keeps the tile

// The slots start as empty 0 x 0 stamps and are filled by id, so the put calls may stand in any
// order. An id without a put would stay empty, and a second put for an id would replace the first.
std::array<TStamp, StampCount> MakeStamps() {
    std::array<TStamp, StampCount> s;
    // The list must hold w * h numbers, since PlaceStamp does not place a stamp with fewer. The
    // names are string literals, which live as long as the program, so the view kept in the stamp
    // stays valid.
    auto put = [&](TStampId id, std::string_view name, int w, int h, std::vector<int> tiles) {
        s[id] = TStamp{name, w, h, std::move(tiles)};
    };
    // Groves of big trees: one tree is 8 x 10 tiles of the tileset's columns 8 to 15; neighbouring
    // trees overlap, and the joined pieces show the tree behind.
    put(StampC1Block, "StampC1Block", 6, 5,
        {25, 26, 27, 28, 29, 30, 41, 42, 43, 44, 45, 46, 57, 58, 59, 60, 61, 62,
         73, 74, 75, 76, 77, 78, 89, 90, 91, 92, 93, 94});
    // A joined piece has the size of its plain twin, so either fits the same spot: here 12 stays,
    // and 194, 195 take the place of 13, 14.
    put(StampC1TopRightJoined, "StampC1TopRightJoined", 3, 1, {12, 194, 195});
    // Going down one row of the tree adds 16: 12, 13, 14 become 28, 29, 30, the right half of the
    // block's first row, so this strip belongs directly above it.
    put(StampC1TopRight, "StampC1TopRight", 3, 1, {12, 13, 14});
    put(StampC1RightUpperJoined, "StampC1RightUpperJoined", 1, 2, {209, 225});
    // With the middle and lower pieces this makes a strip of seven tiles, 31 to 127 in steps of
    // 16. The first five continue the block's rows: 31 follows 30, and 95 follows 94.
    put(StampC1RightUpper, "StampC1RightUpper", 1, 2, {31, 47});
    put(StampC1RightMiddle, "StampC1RightMiddle", 1, 3, {63, 79, 95});
    put(StampC1RightLower, "StampC1RightLower", 1, 2, {111, 127});
    // The step of 16 would end this piece in 158; the keep mark leaves the ground at that corner
    // instead.
    put(StampC1BottomRight, "StampC1BottomRight", 2, 4, {109, 110, 125, 126, 141, 142, 157, K});
    // This is the right tile of the top row of StampC1BottomMiddle; the left one, 107, is
    // StampC1BottomLeftJoin.
    put(StampC1BottomRightJoin, "StampC1BottomRightJoin", 1, 1, {108});
    // On this side the unchanged tile is the last one, 11, and 192, 193 replace 9, 10.
    put(StampC1TopLeftJoined, "StampC1TopLeftJoined", 3, 1, {192, 193, 11});
    put(StampC1TopLeft, "StampC1TopLeft", 3, 1, {9, 10, 11});
    put(StampC1LeftUpperJoined, "StampC1LeftUpperJoined", 1, 2, {208, 224});
    put(StampC1LeftUpper, "StampC1LeftUpper", 1, 2, {24, 40});
    put(StampC1LeftMiddle, "StampC1LeftMiddle", 1, 3, {56, 72, 88});
    put(StampC1LeftLower, "StampC1LeftLower", 1, 2, {104, 120});
    put(StampC1BottomLeft, "StampC1BottomLeft", 2, 4, {105, 106, 121, 122, 137, 138, K, 154});
    put(StampC1BottomLeftJoin, "StampC1BottomLeftJoin", 1, 1, {107});
    // Fills the gap between the bottom left piece, whose first row ends in 106, and the bottom
    // right one, which starts at 109. Side by side the three are six tiles wide like the block and
    // follow its last row: 89 to 94 plus 16 is 105 to 110.
    put(StampC1BottomMiddle, "StampC1BottomMiddle", 2, 4, {107, 108, 123, 124, 139, 140, 155, 156});
    // A valid id that changes nothing on the board.
    put(StampKeep, "StampKeep", 1, 1, {K});

    // Lakes: each 6 x 6 piece runs from the open side to the water inside.
    put(StampC2Full, "StampC2Full", 6, 6, std::vector<int>(36, 322));
    // The tiles alternate in pairs along the edge. Six is even, so a second piece to the right
    // carries on the alternation.
    put(StampC2EdgeUp, "StampC2EdgeUp", 6, 6,
        {169, 169, 169, 169, 169, 169, 185, 186, 185, 186, 185, 186, 201, 202, 201, 202, 201, 202,
         558, 559, 558, 559, 558, 559, 574, 575, 574, 575, 574, 575, 590, 591, 590, 591, 590, 591});
    // Here two rows alternate downwards, so pieces stacked on each other carry on the pattern in
    // the same way.
    put(StampC2EdgeLeft, "StampC2EdgeLeft", 6, 6,
        {272, 273, 290, 263, 264, 265, 272, 289, 274, 279, 280, 281, 272, 273, 290, 263, 264, 265,
         272, 289, 274, 279, 280, 281, 272, 273, 290, 263, 264, 265, 272, 289, 274, 279, 280, 281});
    put(StampC2EdgeDown, "StampC2EdgeDown", 6, 6,
        {270, 271, 270, 271, 270, 271, 286, 287, 286, 287, 286, 287, 152, 153, 152, 153, 152, 153,
         303, 302, 303, 302, 303, 302, 191, 190, 191, 190, 191, 190, 168, 168, 168, 168, 168, 168});
    put(StampC2EdgeRight, "StampC2EdgeRight", 6, 6,
        {461, 462, 463, 578, 563, 213, 477, 478, 479, 562, 579, 213, 461, 462, 463, 578, 563, 213,
         477, 478, 479, 562, 579, 213, 461, 462, 463, 578, 563, 213, 477, 478, 479, 562, 579, 213});
    // Row r begins with 5 - r keep marks, so the ground outside the diagonal survives. Tiles with
    // the same c + r form a band: 236 at 5, 252 at 6, 187 at 7, while band 8 alternates 254 and
    // 239.
    put(StampC2OuterUpLeft, "StampC2OuterUpLeft", 6, 6,
        {K, K, K, K, K, 236, K, K, K, K, 236, 252, K, K, K, 236, 252, 187,
         K, K, 236, 252, 187, 254, K, 236, 252, 187, 239, 294, 236, 252, 187, 254, 294, 295});
    // The bands follow c - r here, from 256 at 0 to 306 at 5, and row r keeps its first r tiles.
    put(StampC2OuterDownLeft, "StampC2OuterDownLeft", 6, 6,
        {256, 257, 258, 259, 305, 306, K, 256, 257, 258, 259, 305, K, K, 256, 257, 258, 259,
         K, K, K, 256, 257, 258, K, K, K, K, 256, 257, K, K, K, K, K, 256});
    put(StampC2OuterUpRight, "StampC2OuterUpRight", 6, 6,
        {231, K, K, K, K, K, 247, 231, K, K, K, K, 184, 247, 231, K, K, K,
         401, 184, 247, 231, K, K, 566, 384, 184, 247, 231, K, 565, 566, 401, 184, 247, 231});
    put(StampC2OuterDownRight, "StampC2OuterDownRight", 6, 6,
        {973, 957, 242, 243, 244, 245, 957, 242, 243, 244, 245, K, 242, 243, 244, 245, K, K,
         243, 244, 245, K, K, K, 244, 245, K, K, K, K, 245, K, K, K, K, K});
    // The bands run on into StampC2OuterDownRight in the next cell to the right or below. Band 6
    // here is 973, and six tiles further that is band 0 there, also 973; 957 and 242 follow in
    // both.
    put(StampC2InnerDownRight, "StampC2InnerDownRight", 6, 6,
        {322, 322, 322, 322, 322, 972, 322, 322, 322, 322, 972, 973, 322, 322, 322, 972, 973, 957,
         322, 322, 972, 973, 957, 242, 322, 972, 973, 957, 242, 243, 972, 973, 957, 242, 243, 244});
    put(StampC2InnerUpRight, "StampC2InnerUpRight", 6, 6,
        {564, 565, 566, 401, 184, 247, 322, 564, 565, 566, 401, 184, 322, 322, 564, 565, 566, 401,
         322, 322, 322, 564, 565, 566, 322, 322, 322, 322, 564, 565, 322, 322, 322, 322, 322, 564});
    // Counted by r - c, 307 lies at 0 and 306 at 1; six tiles to the left, StampC2OuterDownLeft
    // has the same 306 at c - r = 5.
    put(StampC2InnerDownLeft, "StampC2InnerDownLeft", 6, 6,
        {307, 322, 322, 322, 322, 322, 306, 307, 322, 322, 322, 322, 305, 306, 307, 322, 322, 322,
         259, 305, 306, 307, 322, 322, 258, 259, 305, 306, 307, 322, 257, 258, 259, 305, 306, 307});
    put(StampC2InnerUpLeft, "StampC2InnerUpLeft", 6, 6,
        {252, 187, 254, 294, 295, 296, 187, 254, 294, 295, 296, 322, 254, 294, 295, 296, 322, 322,
         294, 295, 296, 322, 322, 322, 295, 296, 322, 322, 322, 322, 296, 322, 322, 322, 322, 322});
    // Above the diagonal stand the tiles of StampC2InnerUpRight, below it those of
    // StampC2InnerDownLeft. On the diagonal the two disagree, 564 against 307, so 1824 takes that
    // place.
    put(StampC2InnerUpRightDownLeft, "StampC2InnerUpRightDownLeft", 6, 6,
        {1824, 565, 566, 401, 184, 247, 306, 1824, 565, 566, 401, 184, 305, 306, 1824, 565, 566, 401,
         259, 305, 306, 1824, 565, 566, 258, 259, 305, 306, 1824, 565, 257, 258, 259, 305, 306, 1824});
    // The upper-left band of the inner up-left piece and the lower-right band of the inner down-right
    // piece, met on the diagonal by 1825, the mirror of 1824.
    put(StampC2InnerUpLeftDownRight, "StampC2InnerUpLeftDownRight", 6, 6,
        {252, 187, 254, 294, 295, 1825, 187, 254, 294, 295, 1825, 973, 254, 294, 295, 1825, 973, 957,
         294, 295, 1825, 973, 957, 242, 295, 1825, 973, 957, 242, 243, 1825, 973, 957, 242, 243, 244});

    // Plateaus: a ring of cliff round a top that keeps its ground.
    put(StampC3EdgeUp, "StampC3EdgeUp", 6, 6,
        {158, 159, 158, 159, 158, 159, 143, 143, 143, 143, 143, 143, 175, 174, 175, 174, 175, 174,
         302, 303, 302, 303, 302, 303, 191, 190, 191, 190, 191, 190, 168, 168, 168, 168, 168, 168});
    put(StampC3EdgeLeft, "StampC3EdgeLeft", 6, 6,
        {2752, 143, 210, 227, 212, 213, 2752, 143, 226, 211, 228, 213, 2752, 143, 210, 227, 212, 213,
         2752, 143, 226, 211, 228, 213, 2752, 143, 210, 227, 212, 213, 2752, 143, 226, 211, 228, 213});
    // The first three rows are those of StampC2EdgeUp; the cliff begins below them.
    put(StampC3EdgeDown, "StampC3EdgeDown", 6, 6,
        {169, 169, 169, 169, 169, 169, 185, 186, 185, 186, 185, 186, 201, 202, 201, 202, 201, 202,
         249, 250, 249, 250, 249, 250, 143, 143, 143, 143, 143, 143, 2769, 2768, 2769, 2768, 2769, 2768});
    // The first three columns are those of StampC2EdgeLeft, with the same two alternating rows.
    put(StampC3EdgeRight, "StampC3EdgeRight", 6, 6,
        {272, 273, 290, 275, 143, 130, 272, 289, 274, 291, 143, 130, 272, 273, 290, 275, 143, 130,
         272, 289, 274, 291, 143, 130, 272, 273, 290, 275, 143, 130, 272, 289, 274, 291, 143, 130});
    // The outermost band is 240 except in the top row, where 198 closes it.
    put(StampC3OuterUpLeft, "StampC3OuterUpLeft", 6, 6,
        {K, K, K, K, K, 198, K, K, K, K, 240, 143, K, K, K, 240, 143, 241,
         K, K, 240, 143, 241, 242, K, 240, 143, 241, 242, 243, 240, 143, 241, 242, 243, 244});
    put(StampC3OuterDownLeft, "StampC3OuterDownLeft", 6, 6,
        {2753, 143, 2754, 384, 184, 247, K, 2753, 143, 2754, 401, 184, K, K, 2753, 143, 2754, 384,
         K, K, K, 2753, 143, 2754, K, K, K, K, 2753, 143, K, K, K, K, K, 2753});
    // As in the up-left corner, one tile ends the outermost band: 205 in the top row, 261 in the
    // others.
    put(StampC3OuterUpRight, "StampC3OuterUpRight", 6, 6,
        {205, K, K, K, K, K, 143, 261, K, K, K, K, 260, 143, 261, K, K, K,
         259, 260, 143, 261, K, K, 258, 259, 260, 143, 261, K, 257, 258, 259, 260, 143, 261});
    put(StampC3OuterDownRight, "StampC3OuterDownRight", 6, 6,
        {252, 187, 239, 2755, 143, 146, 187, 254, 2755, 143, 146, K, 239, 2755, 143, 146, K, K,
         2755, 143, 146, K, K, K, 143, 146, K, K, K, K, 146, K, K, K, K, K});
    // The keep marks of the inner pieces lie on the plateau's top, not outside it as in the outer
    // pieces, so the ground up there shows through.
    put(StampC3InnerDownRight, "StampC3InnerDownRight", 6, 6,
        {K, K, K, K, K, 236, K, K, K, K, 236, 252, K, K, K, 236, 252, 187,
         K, K, 236, 252, 187, 254, K, 236, 252, 187, 239, 2755, 236, 252, 187, 254, 2755, 143});
    put(StampC3InnerUpRight, "StampC3InnerUpRight", 6, 6,
        {256, 257, 258, 259, 260, 143, K, 256, 257, 258, 259, 260, K, K, 256, 257, 258, 259,
         K, K, K, 256, 257, 258, K, K, K, K, 256, 257, K, K, K, K, K, 256});
    put(StampC3InnerDownLeft, "StampC3InnerDownLeft", 6, 6,
        {231, K, K, K, K, K, 247, 231, K, K, K, K, 184, 247, 231, K, K, K,
         401, 184, 247, 231, K, K, 2754, 384, 184, 247, 231, K, 143, 2754, 401, 184, 247, 231});
    put(StampC3InnerUpLeft, "StampC3InnerUpLeft", 6, 6,
        {143, 241, 242, 243, 244, 245, 241, 242, 243, 244, 245, K, 242, 243, 244, 245, K, K,
         243, 244, 245, K, K, K, 244, 245, K, K, K, K, 245, K, K, K, K, K});
    // No tile is kept: the triangle that StampC3InnerUpRight keeps is filled from
    // StampC3InnerDownLeft and the other way round. 2785 replaces their diagonals, 256 and 231.
    put(StampC3InnerUpRightDownLeft, "StampC3InnerUpRightDownLeft", 6, 6,
        {2785, 257, 258, 259, 260, 143, 247, 2785, 257, 258, 259, 260, 184, 247, 2785, 257, 258, 259,
         401, 184, 247, 2785, 257, 258, 2754, 384, 184, 247, 2785, 257, 143, 2754, 401, 184, 247, 2785});
    // Built the same way from the inner up-left and down-right pieces, with 2784 in place of 245
    // and 236.
    put(StampC3InnerUpLeftDownRight, "StampC3InnerUpLeftDownRight", 6, 6,
        {143, 241, 242, 243, 244, 2784, 241, 242, 243, 244, 2784, 252, 242, 243, 244, 2784, 252, 187,
         243, 244, 2784, 252, 187, 254, 244, 2784, 252, 187, 239, 2755, 2784, 252, 187, 254, 2755, 143});

    put(StampC4, "StampC4", 1, 1, {16});
    // Four parity slots hold three different tiles. 301 stands in both EvenEven and OddOdd, so a
    // change to one of these must be repeated in the other to keep them alike.
    put(StampC5EvenEven, "StampC5EvenEven", 1, 1, {301});
    put(StampC5OddEven, "StampC5OddEven", 1, 1, {170});
    put(StampC5EvenOdd, "StampC5EvenOdd", 1, 1, {171});
    put(StampC5OddOdd, "StampC5OddOdd", 1, 1, {301});
    put(StampC8, "StampC8", 1, 1, {8});
    put(StampC9, "StampC9", 1, 1, {15});
    // The upper and lower edges have an even and an odd tile, the left and right edges a single
    // one, so parity matters only along the horizontal edges.
    put(StampAEdgeUpEven, "StampAEdgeUpEven", 1, 1, {358});
    put(StampAEdgeUpOdd, "StampAEdgeUpOdd", 1, 1, {359});
    put(StampAEdgeLeft, "StampAEdgeLeft", 1, 1, {423});
    put(StampAEdgeDownEven, "StampAEdgeDownEven", 1, 1, {376});
    put(StampAEdgeDownOdd, "StampAEdgeDownOdd", 1, 1, {377});
    put(StampAEdgeRight, "StampAEdgeRight", 1, 1, {407});
    // The four outer corners and the two double inner pieces carry no A or B: each exists once,
    // and a change to one reaches every table that names it.
    put(StampOuterUpLeft, "StampOuterUpLeft", 1, 1, {374});
    put(StampOuterDownLeft, "StampOuterDownLeft", 1, 1, {392});
    put(StampOuterUpRight, "StampOuterUpRight", 1, 1, {375});
    put(StampOuterDownRight, "StampOuterDownRight", 1, 1, {361});
    put(StampAInnerDownRight, "StampAInnerDownRight", 1, 1, {360});
    put(StampAInnerUpRight, "StampAInnerUpRight", 1, 1, {391});
    put(StampAInnerDownLeft, "StampAInnerDownLeft", 1, 1, {393});
    put(StampAInnerUpLeft, "StampAInnerUpLeft", 1, 1, {390});
    put(StampInnerUpRightDownLeft, "StampInnerUpRightDownLeft", 1, 1, {4073});
    put(StampInnerUpLeftDownRight, "StampInnerUpLeftDownRight", 1, 1, {4089});
    put(StampC6, "StampC6", 1, 1, {398});
    put(StampC7, "StampC7", 1, 1, {500});
    // This set has edges and single inner corners of its own but no outer corners or double
    // pieces.
    put(StampBEdgeUpEven, "StampBEdgeUpEven", 1, 1, {452});
    put(StampBEdgeUpOdd, "StampBEdgeUpOdd", 1, 1, {453});
    put(StampBEdgeLeft, "StampBEdgeLeft", 1, 1, {468});
    put(StampBEdgeDownEven, "StampBEdgeDownEven", 1, 1, {502});
    put(StampBEdgeDownOdd, "StampBEdgeDownOdd", 1, 1, {503});
    put(StampBEdgeRight, "StampBEdgeRight", 1, 1, {443});
    put(StampBInnerDownRight, "StampBInnerDownRight", 1, 1, {439});
    put(StampBInnerUpRight, "StampBInnerUpRight", 1, 1, {487});
    put(StampBInnerDownLeft, "StampBInnerDownLeft", 1, 1, {406});
    put(StampBInnerUpLeft, "StampBInnerUpLeft", 1, 1, {454});
    // Covers four tiles, the given one and its neighbours to the right and below; the second row
    // is again the first plus 16.
    put(StampC10, "StampC10", 2, 2, {420, 421, 436, 437});
    put(StampC11, "StampC11", 2, 2, {2, 3, 18, 19});
    return s;
}

}  // namespace

const std::array<TStamp, StampCount>& AllStamps() {
    // A local static is built on the first call, even if several threads arrive together, so other
    // files' static initialisers may call this too. References stay valid until the program's
    // statics are destroyed.
    static const std::array<TStamp, StampCount> stamps = MakeStamps();
    return stamps;
}

// The id is used as an index without a range check, so it must lie from 0 to StampCount - 1.
const TStamp& GetStamp(TStampId id) { return AllStamps()[id]; }
