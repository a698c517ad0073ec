/*
 * Scales raw 32-bit draws of one Mersenne Twister into fractions and bounded integers, so a given
 * seed repeats the same sequence.
 */
#include "UGameRandom.h"

double TGameRandom::Real() {
    // 32 random bits scaled into [0, 1): never 1, whatever the rounding of the division.
    return static_cast<double>(FEngine()) / 4294967296.0;
}

int TGameRandom::Below(int count) {
    if (count < 1) return 0;
    // Keeps the product's upper 32 bits: with count 10 a draw of 2147483648 gives 5, and the
    // largest draw still gives 9.
    return static_cast<int>(static_cast<uint64_t>(FEngine()) * static_cast<uint64_t>(count) >> 32);
}

int TGameRandom::Between(int low, int high) {
    if (high <= low) return low;
    const int64_t span = static_cast<int64_t>(high) - low + 1;
    if (span > INT32_MAX) return low + static_cast<int>(static_cast<uint64_t>(FEngine()) % static_cast<uint64_t>(span));
    return low + Below(static_cast<int>(span));
}

TGameRandom& GameRandom() {
    static TGameRandom random(std::random_device{}());
    return random;
}
