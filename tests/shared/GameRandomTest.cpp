/*
 * Checks that equal seeds give equal sequences, that results stay in range, and that empty or
 * reversed ranges give a fixed answer.
 */
#include <gtest/gtest.h>

#include "UGameRandom.h"

TEST(GameRandom, SeededSequencesRepeatAndStayInRange) {
    TGameRandom a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Between(40, 59);
        EXPECT_EQ(x, b.Between(40, 59));
        EXPECT_GE(x, 40);
        EXPECT_LE(x, 59);
        const double r = a.Real();
        EXPECT_EQ(r, b.Real());
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        EXPECT_LT(a.Below(4), 4);
        // Keeps b in step with a, which has just drawn in the line above; otherwise the next
        // round's comparisons would fail.
        b.Below(4);
    }
}

TEST(GameRandom, DegenerateRanges) {
    TGameRandom r(1);
    EXPECT_EQ(r.Below(0), 0);
    EXPECT_EQ(r.Below(-5), 0);
    EXPECT_EQ(r.Between(7, 7), 7);
    EXPECT_EQ(r.Between(9, 3), 9);
    const int wide = r.Between(INT32_MIN, INT32_MAX);
    (void)wide;  // must not overflow (UBSan checks)
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) seen[r.Below(4)] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}
