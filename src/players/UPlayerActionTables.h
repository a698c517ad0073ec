// What the local player's actions share: the probe points and steps by direction (up, left, down,
// right; offsets from the player's position unless said otherwise) and the test for a tile on the board.
#pragma once
#include <array>

#include "ULevelModel.h"

namespace PlayerActions {

struct TOffset {
    double X, Y;
};
using TByDirection = std::array<TOffset, 4>;
// The tile cut by the sword (by the sword's direction), eaten by a horse or lifted.
inline constexpr TByDirection FrontOffsets = {{{1.5, 0.0}, {-0.5, 2.0}, {1.5, 4.0}, {3.5, 2.0}}};
// The tile and the NPC pushed; the horse mounted.
inline constexpr TByDirection PushProbe = {{{1.5, 0.5}, {0.0, 2.0}, {1.5, 3.5}, {3.0, 2.0}}};
inline constexpr TByDirection MountProbe = PushProbe;
// The tile and the NPC pulled.
inline constexpr TByDirection GrabOffsets = {{{1.5, 0.9}, {0.0, 2.0}, {1.5, 3.1}, {3.0, 2.0}}};
// One tile in the direction.
inline constexpr std::array<std::array<int, 2>, 4> PushDirs = {{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
inline constexpr TByDirection DismountOffsets = {{{0, -2}, {-2, 0}, {0, 2}, {2, 0}}};

inline bool OnBoard(long long x, long long y) { return x >= 0 && x < BoardSize && y >= 0 && y < BoardSize; }

}  // namespace PlayerActions
