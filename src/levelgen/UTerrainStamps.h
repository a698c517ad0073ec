// The terrain stamps: fixed rectangles of tile numbers that the terrain passes copy into the boards.
// -1 keeps the tile that is there.
#pragma once
#include <array>
#include <string_view>
#include <vector>

// A default-made stamp is 0 x 0 with no tiles, which marks a slot that has not been filled.
struct TStamp {
    // A view, not a copy: the text must outlive the stamp.
    std::string_view Name;
    int Width = 0, Height = 0;
    // Must hold Width * Height numbers.
    std::vector<int> Tiles;  // row by row
};

// The stamps in their stored order.
enum TStampId : int {
    // The values count up from 0 and double as indexes into the array, so StampCount has to stay
    // last. A new name in the middle shifts all later values; StampKeep, for example, is 18
    // because eighteen names precede it.
    StampC1Block, StampC1TopRightJoined, StampC1TopRight, StampC1RightUpperJoined, StampC1RightUpper,
    StampC1RightMiddle, StampC1RightLower, StampC1BottomRight, StampC1BottomRightJoin, StampC1TopLeftJoined,
    StampC1TopLeft, StampC1LeftUpperJoined, StampC1LeftUpper, StampC1LeftMiddle, StampC1LeftLower,
    StampC1BottomLeft, StampC1BottomLeftJoin, StampC1BottomMiddle,
    StampKeep,
    // The pieces do not follow the order of TPiece, which puts outer corners before edges and
    // starts its inner ones with up-left. A piece is therefore turned into a stamp through a table
    // of 16 ids, not by adding an offset.
    StampC2Full, StampC2EdgeUp, StampC2EdgeLeft, StampC2EdgeDown, StampC2EdgeRight, StampC2OuterUpLeft,
    StampC2OuterDownLeft, StampC2OuterUpRight, StampC2OuterDownRight, StampC2InnerDownRight, StampC2InnerUpRight,
    StampC2InnerDownLeft, StampC2InnerUpLeft, StampC2InnerUpRightDownLeft, StampC2InnerUpLeftDownRight,
    StampC3EdgeUp, StampC3EdgeLeft, StampC3EdgeDown, StampC3EdgeRight, StampC3OuterUpLeft, StampC3OuterDownLeft,
    StampC3OuterUpRight, StampC3OuterDownRight, StampC3InnerDownRight, StampC3InnerUpRight, StampC3InnerDownLeft,
    StampC3InnerUpLeft, StampC3InnerUpRightDownLeft, StampC3InnerUpLeftDownRight,
    StampC4,
    StampC5EvenEven, StampC5OddEven, StampC5EvenOdd, StampC5OddOdd, StampC8, StampC9,
    StampAEdgeUpEven, StampAEdgeUpOdd, StampAEdgeLeft, StampAEdgeDownEven, StampAEdgeDownOdd, StampAEdgeRight,
    StampOuterUpLeft, StampOuterDownLeft, StampOuterUpRight, StampOuterDownRight,
    StampAInnerDownRight, StampAInnerUpRight, StampAInnerDownLeft, StampAInnerUpLeft,
    StampInnerUpRightDownLeft, StampInnerUpLeftDownRight,
    StampC6, StampC7,
    StampBEdgeUpEven, StampBEdgeUpOdd, StampBEdgeLeft, StampBEdgeDownEven, StampBEdgeDownOdd, StampBEdgeRight,
    StampBInnerDownRight, StampBInnerUpRight, StampBInnerDownLeft, StampBInnerUpLeft,
    StampC10, StampC11,
    StampCount
};

// StampCount itself is not a valid id.
const TStamp& GetStamp(TStampId id);
const std::array<TStamp, StampCount>& AllStamps();
