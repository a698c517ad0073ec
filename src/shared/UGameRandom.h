// The game's one seedable random generator: enemy timers and directions, hop places, horses eating,
// and the scripts' random(). Tests seed it so that what they check is repeatable.
#pragma once
#include <cstdint>
#include <random>

class TGameRandom {
public:
    explicit TGameRandom(uint32_t seed = 5489u) : FEngine(seed) {}
    void Seed(uint32_t seed) { FEngine.seed(seed); }
    // Uniform in [0, 1).
    double Real();
    // Uniform in 0 .. count - 1; 0 when count is below 1.
    int Below(int count);
    // Uniform in low .. high, both included; low when high < low.
    int Between(int low, int high);

private:
    std::mt19937 FEngine;
};

// The generator the running game uses; seeded from the clock at start, re-seeded by tests.
TGameRandom& GameRandom();
