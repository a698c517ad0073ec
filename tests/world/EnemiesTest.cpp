/*
 * Drives the baddies of a level through a fake host, without a window or a server. A scene holds
 * one baddy, its level and the host; a test sets mode, timer and hit points, then feeds in a step,
 * a blow or a property stream, and reads back the new state along with the sounds, shots, messages
 * and level events the host recorded. Single steps go through the baddy's Tick, while EnemiesTick
 * steps the whole level and also frees the dead. Directions are 0 up, 1 left, 2 down and 3 right
 * throughout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ObjectFakes.h"
#include "UComputer.h"
#include "UGameRandom.h"

namespace {

// Builds a property stream: the numbers become single bytes, up to 255, and the text follows
// unchanged.
std::string Bytes(std::initializer_list<int> values, std::string_view text = "") {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s + std::string(text);
}

// A baddy at (20, 20) facing down, in a level the host stands in.
struct TBaddyScene {
    TObjectSetsGuard Sets;
    TFakeHost Host;
    TAdventureLevel Level;
    TComputer* Baddy = nullptr;

    explicit TBaddyScene(int type = 0) {
        // A fixed seed keeps random timers the same from run to run.
        GameRandom().Seed(7);
        // The host points at this scene's own level, so a scene must stay where it was built.
        Host.Level = &Level;
        Host.PX = 40;  // far away unless a test moves it
        Host.PY = 60;
        Baddy = Add(type, 20, 20);
        Baddy->Dir = Baddy->LookDir = 2;
    }
    // The level owns the new baddy, and the returned pointer survives growth of the list because
    // the list holds pointers. The id is the list's size at that moment, so it can repeat once
    // baddies have died.
    TComputer* Add(int type, double x, double y) {
        auto b = std::make_unique<TComputer>(nullptr, x, y, type, int(Level.Baddies.size()), "Halt!", "Ouch", "Ha!");
        b->Level = &Level;
        Level.Baddies.push_back(std::move(b));
        return Level.Baddies.back().get();
    }
    // The player's feet `tiles` below the baddy's centre.
    void PlayerBelow(double tiles) {
        // The feet are at PX + 1.5, PY + 2 and the baddy's centre at X + 1, Y + 1. For a baddy at
        // (20, 20) and 5 tiles, the player is put at (19.5, 24), with his feet at (21, 26).
        Host.PX = Baddy->X + 1 - 1.5;
        Host.PY = Baddy->Y + 1 + tiles - 2;
    }
};

// A sword held by an attacker whose feet are at (feetX, feetY).
TSwordBlow SwordAt(double feetX, double feetY, int dir, int power = 1) {
    TSwordBlow s;
    // The same offset from feet to corner as for the player: feet at (21, 24) give a sword holder
    // at (19.5, 22).
    s.X = feetX - 1.5;
    s.Y = feetY - 2;
    s.Dir = dir;
    s.Power = power;
    return s;
}

}  // namespace

TEST(Enemies, StateTable) {
    // One transition: the state before, an optional setup, one input, and the mode and timer range
    // expected afterwards. A timerLow of -1 leaves the timer unchecked.
    struct Row {
        const char* name;
        int type, mode, timer, hitPoints;
        std::function<void(TBaddyScene&)> setup;
        std::function<void(TBaddyScene&)> input;  // default: one step
        int mode2, timerLow, timerHigh;
        std::function<void(TBaddyScene&)> check;
    };
    auto tick = [](TBaddyScene& s) { s.Baddy->Tick(s.Host); };
    auto sword = [](TBaddyScene& s) {
        // From below, blade up, the attacker's feet 3 tiles below the baddy's centre.
        s.Baddy->CheckSwordHit(s.Host, SwordAt(21, 24, 0));
    };
    auto hitBy = [](int power) {
        // A blow of the given power from the same place as the sword above, but given straight to
        // TakeHit, so the reach and clash tests of CheckSwordHit play no part.
        return [power](TBaddyScene& s) { s.Baddy->TakeHit(s.Host, true, false, 21, 24, 21, 0, 3, power); };
    };
    // The first row reads: type 6, walking, timer 0, 1 hit point; after one step it must be
    // shooting with its timer at exactly 13. Where the new timer is random, the last two numbers
    // differ, such as 40 to 59.
    const Row rows[] = {
        {"walk runs out, octopus", 6, BaddyWalk, 0, 1, nullptr, nullptr, BaddyShooting, 13, 13, nullptr},
        {"walk runs out, soldier", 0, BaddyWalk, 0, 2, nullptr, nullptr, BaddyLookAround, 44, 44, nullptr},
        {"walk sees the player", 0, BaddyWalk, 30, 2, [](TBaddyScene& s) { s.PlayerBelow(5); }, nullptr, BaddyAttack, 16,
         16, [](TBaddyScene& s) {
             // Seeing the player speaks the first verse and starts the out-of-reach counter
             // afresh.
             EXPECT_EQ(s.Baddy->Saying, "Halt!");
             EXPECT_EQ(s.Baddy->Counter, 0);
         }},
        {"look around sees the player", 0, BaddyLookAround, 9, 2, [](TBaddyScene& s) { s.PlayerBelow(5); }, nullptr,
         BaddyAttack, 16, 16, nullptr},
        {"a player reading a sign is not seen", 0, BaddyWalk, 30, 2,
         [](TBaddyScene& s) {
             // The distance is the same as in the sighting row, so only the host's mode keeps the
             // player unseen; the walk just counts on from 30 to 29.
             s.PlayerBelow(5);
             s.Host.Mode = 1;
         },
         nullptr, BaddyWalk, 29, 29, nullptr},
        {"a player 21 tiles away is not seen", 0, BaddyWalk, 30, 2, [](TBaddyScene& s) { s.PlayerBelow(21); }, nullptr,
         BaddyWalk, 29, 29, nullptr},
        {"look around runs out", 0, BaddyLookAround, 0, 2, nullptr, nullptr, BaddyWalk, 40, 59, nullptr},
        {"wind-up", 0, BaddyAttack, 10, 2, [](TBaddyScene& s) { s.PlayerBelow(5); }, nullptr, BaddyAttack, 9, 9,
         nullptr},
        {"chaser out of reach too long", 0, BaddyAttack, 5, 2,
         [](TBaddyScene& s) {
             s.PlayerBelow(8);
             // A wall between the baddy and the player keeps it from getting closer. With the
             // counter already at 40, the next step out of reach makes it give up.
             for (int x = 15; x < 28; ++x) s.Host.Walls.insert({x, 25});
             s.Baddy->Counter = 40;
         },
         nullptr, BaddyLookAround, 44, 44, nullptr},
        {"archer after a shot, target in reach", 3, BaddyAttack, 5, 3,
         [](TBaddyScene& s) {
             // Having shot, an archer looks around first even with its target in reach, and the
             // flag is cleared so that it can shoot again.
             s.PlayerBelow(6);
             s.Baddy->HasShot = true;
         },
         nullptr, BaddyLookAround, 44, 44, [](TBaddyScene& s) { EXPECT_FALSE(s.Baddy->HasShot); }},
        {"sword clash from the front", 0, BaddyWalk, 30, 2, nullptr, sword, BaddyClash, 8, 8,
         [](TBaddyScene& s) {
             // A clash pushes the baddy back by 0.8 in total and costs no hit points.
             EXPECT_NEAR(std::hypot(s.Baddy->PushX, s.Baddy->PushY), 0.8, 1e-9);
             EXPECT_EQ(s.Host.Count(s.Host.Sounds, "swordon"), 1);
             EXPECT_EQ(s.Baddy->HitPoints, 2);
         }},
        {"hit while shooting", 6, BaddyShooting, 9, 1, nullptr, hitBy(1), BaddyHurt, 8, 8,
         [](TBaddyScene& s) {
             // The blow comes from below, so the push of 2 goes up. With no hit points left it is
             // still only hurt; it starts dying when the knock-back is over.
             EXPECT_NEAR(s.Baddy->PushY, -2, 1e-9);
             EXPECT_EQ(s.Baddy->HitPoints, 0);
         }},
        {"sword hit from the side", 0, BaddyLookAround, 30, 2,
         [](TBaddyScene& s) { s.Baddy->Dir = 3; }, sword, BaddyHurt, 8, 8,
         [](TBaddyScene& s) { EXPECT_EQ(s.Baddy->HitPoints, 1); }},
        {"swamp hit in its window", 4, BaddySwamp, 25, 2, nullptr, hitBy(1), BaddySwamp, 25, 25,
         [](TBaddyScene& s) {
             // In the swamp a hit changes neither mode nor timer. It starts a blinking pause of 8
             // steps instead, and the next row shows that death waits for the end of that pause.
             EXPECT_EQ(s.Baddy->Counter, 8);
             EXPECT_TRUE(s.Baddy->Blinking);
             EXPECT_EQ(s.Baddy->HitPoints, 1);
         }},
        {"swamp pause over, no hit points", 4, BaddySwamp, 25, 0, [](TBaddyScene& s) { s.Baddy->Counter = 1; }, nullptr,
         BaddyDying, 14, 14, [](TBaddyScene& s) { EXPECT_FALSE(s.Baddy->Blinking); }},
        {"hare hit in its window", 5, BaddyHop, 27, 1, nullptr, hitBy(1), BaddyDying, 9, 9,
         [](TBaddyScene& s) { EXPECT_EQ(s.Baddy->Y, 21 - 1); }},
        {"hurt over, no hit points", 0, BaddyHurt, 1, 0, nullptr, nullptr, BaddyDying, 14, 14, nullptr},
        {"clash over, no hit points", 0, BaddyClash, 1, 0, nullptr, nullptr, BaddyDying, 14, 14, nullptr},
        {"hurt over", 0, BaddyHurt, 1, 1, nullptr, nullptr, BaddyAttack, 12, 12,
         [](TBaddyScene& s) {
             // The second verse belongs to a real hit: after a clash, in the row below, nothing is
             // said.
             EXPECT_EQ(s.Baddy->Saying, "Ouch");
             EXPECT_FALSE(s.Baddy->Verse1Pending);
         }},
        {"clash over", 0, BaddyClash, 1, 1, nullptr, nullptr, BaddyAttack, 12, 12,
         [](TBaddyScene& s) { EXPECT_TRUE(s.Baddy->Saying.empty()); }},
        {"octopus knocked back", 6, BaddyHurt, 4, 1, nullptr, nullptr, BaddyDying, 9, 9, nullptr},
        {"dying", 0, BaddyDying, 0, 0, nullptr, nullptr, BaddyDead, -1, -1,
         [](TBaddyScene& s) {
             EXPECT_TRUE(s.Baddy->IsDead());
             EXPECT_EQ(s.Host.Count(s.Host.Sounds, "compudead"), 1);
         }},
        {"shooting ends", 6, BaddyShooting, 1, 1, nullptr, nullptr, BaddyWalk, 20, 29, nullptr},
        {"a stream mode while a hit is pending", 0, BaddyAttack, 5, 1,
         [](TBaddyScene& s) {
             // A mode byte is the mode plus 32, so 32 stands for walking. While a hit waits for
             // its answer such a mode is ignored and the attack goes on.
             s.Host.IsOnline = true;
             s.Baddy->HitPending = true;
         },
         [](TBaddyScene& s) { s.Baddy->SetBaddyProps(Bytes({37, 32}), &s.Host); }, BaddyAttack, 5, 5, nullptr},
        {"the server confirms the hit", 0, BaddyAttack, 5, 1,
         [](TBaddyScene& s) {
             // The byte 35 is mode 3, hurt: the one the pending hit waits for. It is applied and
             // the wait ends, but the timer keeps its 5.
             s.Host.IsOnline = true;
             s.Baddy->HitPending = true;
         },
         [](TBaddyScene& s) { s.Baddy->SetBaddyProps(Bytes({37, 35}), &s.Host); }, BaddyHurt, 5, 5,
         [](TBaddyScene& s) {
             EXPECT_FALSE(s.Baddy->HitPending);
             EXPECT_TRUE(s.Baddy->Blinking);
         }},
        {"not the leader: a hit waits for the server", 0, BaddyWalk, 30, 2,
         [](TBaddyScene& s) {
             // Turned to the side, the baddy is struck instead of clashing. The hit point is taken
             // at once, but the timer stays at 30 and the host gets a message to send.
             s.Host.IsOnline = true;
             s.Baddy->Dir = 3;
         },
         sword, BaddyHurt, 30, 30,
         [](TBaddyScene& s) {
             EXPECT_TRUE(s.Baddy->HitPending);
             EXPECT_EQ(s.Baddy->HitPoints, 1);
             EXPECT_EQ(s.Host.Messages, std::vector<std::string>{"hitbaddy 0 1"});
         }},
    };
    for (const Row& r : rows) {
        // Each row gets a scene of its own, so nothing carries over.
        TBaddyScene s(r.type);
        s.Baddy->Mode = r.mode;
        s.Baddy->Timer = r.timer;
        s.Baddy->HitPoints = r.hitPoints;
        // The setup runs after the row's mode, timer and hit points are set, so it can add to them
        // or replace them.
        if (r.setup) r.setup(s);
        (r.input ? r.input : tick)(s);
        EXPECT_EQ(s.Baddy->Mode, r.mode2) << r.name;
        if (r.timerLow != -1) {
            EXPECT_GE(s.Baddy->Timer, r.timerLow) << r.name;
            EXPECT_LE(s.Baddy->Timer, r.timerHigh) << r.name;
        }
        if (r.check) {
            SCOPED_TRACE(r.name);
            r.check(s);
        }
    }
}

TEST(Enemies, SwordHitAndClashBoundaries) {
    // A row ending in BaddyWalk means that the sword missed, as the baddy starts out walking.
    struct Row {
        int baddyType, baddyDir, swordDir;
        double feetX, feetY;  // the attacker's feet; the baddy's centre is (21, 21)
        int mode;             // what the baddy is in afterwards
    };
    // What counts is the distance from the centre to the feet along the blade. Facing the blade,
    // more than 2 and up to 5 tiles is a clash if the feet are less than 0.5 off to the side;
    // otherwise 0 to 4 tiles is a hit. So feet at y 23.01 clash, 23 hits, and 26.01 misses.
    const Row rows[] = {
        // Blade up from below, the baddy facing down towards it.
        {0, 2, 0, 21, 23.01, BaddyClash}, {0, 2, 0, 21, 26, BaddyClash},  {0, 2, 0, 21, 23, BaddyHurt},
        {0, 2, 0, 21, 26.01, BaddyWalk},  {0, 2, 0, 21.5, 24, BaddyHurt}, {0, 2, 0, 21.49, 24, BaddyClash},
        {0, 2, 0, 23.01, 24, BaddyWalk},  {0, 1, 0, 21, 25, BaddyHurt},   {0, 2, 0, 21, 21, BaddyHurt},
        {0, 2, 0, 21, 20.99, BaddyWalk},
        // Blade left from the right, the baddy facing right.
        {0, 3, 1, 24, 21, BaddyClash}, {0, 3, 1, 23, 21, BaddyHurt}, {0, 3, 1, 26, 21, BaddyClash},
        {0, 3, 1, 26.01, 21, BaddyWalk}, {0, 3, 1, 24, 20.5, BaddyHurt}, {0, 3, 1, 24, 20.51, BaddyClash},
        // Blade down from above and right from the left.
        {0, 0, 2, 21, 18, BaddyClash}, {0, 0, 2, 21, 16, BaddyClash}, {0, 0, 2, 21, 15.99, BaddyWalk},
        {0, 0, 2, 20.5, 19, BaddyHurt}, {0, 1, 3, 18, 21, BaddyClash}, {0, 0, 3, 17, 21, BaddyHurt},
        {0, 0, 3, 16.99, 21, BaddyWalk},
        // Archers and the stronger kinds never clash.
        {3, 2, 0, 21, 24, BaddyHurt}, {8, 2, 0, 21, 24, BaddyHurt}, {7, 2, 0, 21, 24, BaddyClash},
    };
    for (const Row& r : rows) {
        TBaddyScene s(r.baddyType);
        s.Baddy->Mode = BaddyWalk;
        s.Baddy->Dir = r.baddyDir;
        s.Baddy->CheckSwordHit(s.Host, SwordAt(r.feetX, r.feetY, r.swordDir));
        EXPECT_EQ(s.Baddy->Mode, r.mode) << "type " << r.baddyType << " dir " << r.baddyDir << " sword " << r.swordDir
                                         << " at " << r.feetX << "," << r.feetY;
    }
    // Knocked back, dying or in the swamp: no sword reaches it.
    for (int mode : {BaddyHurt, BaddyClash, BaddyDying}) {
        TBaddyScene s;
        s.Baddy->Mode = mode;
        EXPECT_FALSE(s.Baddy->CheckSwordHit(s.Host, SwordAt(21, 24, 0)));
    }
}

TEST(Enemies, GraySoldierHitTwiceDiesAndTheLastOneTellsTheLevel) {
    TBaddyScene s(0);
    s.Host.Hurtable = false;
    s.Baddy->Mode = BaddyAttack;
    s.Baddy->Timer = 12;
    // The player's blade from two tiles below, wherever the knock-back took the baddy.
    auto hit = [&] { return s.Baddy->CheckSwordHit(s.Host, SwordAt(s.Baddy->X + 1, s.Baddy->Y + 3, 0)); };
    // Facing left, it does not look towards the blade from below, which rules out a clash.
    s.Baddy->Dir = 1;
    ASSERT_TRUE(hit());
    EXPECT_EQ(s.Baddy->Mode, BaddyHurt);
    // The knock-back starts with its timer at 8, and the eighth step ends it.
    for (int t = 0; t < 8; ++t) EnemiesTick(s.Host, s.Level);
    EXPECT_EQ(s.Baddy->Mode, BaddyAttack);  // knocked back, and at it again
    s.Baddy->Mode = BaddyAttack;
    s.Baddy->Dir = 1;
    s.Baddy->Blinking = false;
    ASSERT_TRUE(hit());
    EXPECT_EQ(s.Baddy->HitPoints, 0);
    for (int t = 0; t < 8; ++t) EnemiesTick(s.Host, s.Level);
    // The same eight steps now lead to dying, because no hit points are left.
    EXPECT_EQ(s.Baddy->Mode, BaddyDying);
    EXPECT_EQ(s.Baddy->Timer, 14);
    // Dying counts from 14 down to 0 and ends on the step after that: the baddy is still listed
    // before each of the 15 steps and gone after the last.
    for (int t = 0; t < 15; ++t) {
        ASSERT_EQ(s.Level.Baddies.size(), 1u) << t;
        EnemiesTick(s.Host, s.Level);
    }
    EXPECT_TRUE(s.Level.Baddies.empty());
    EXPECT_EQ(s.Host.LevelEvents, std::vector<std::string>{"compusdied"});
}

TEST(Enemies, DyingInItsOwnStepSkipsNoOneAndOnlyTheLastTellsTheLevel) {
    TBaddyScene s(0);
    TComputer* second = s.Add(0, 40, 40);
    s.Baddy->Mode = BaddyDying;
    // With its timer at 0 the first baddy leaves the list during the very step that walks over it.
    s.Baddy->Timer = 0;
    second->Mode = BaddyLookAround;
    second->Timer = 30;
    EnemiesTick(s.Host, s.Level);
    ASSERT_EQ(s.Level.Baddies.size(), 1u);
    EXPECT_EQ(s.Level.Baddies[0].get(), second);
    EXPECT_EQ(second->Timer, 29);  // the next one stepped in the same frame
    // One baddy still lives, so the level is not told yet.
    EXPECT_TRUE(s.Host.LevelEvents.empty());
    // The last one dies while the player is in another level: nobody there to tell.
    TAdventureLevel elsewhere;
    // The step still runs on the scene's level; only the player's level differs now, and that
    // alone holds back the event.
    s.Host.Level = &elsewhere;
    second->Mode = BaddyDying;
    second->Timer = 0;
    EnemiesTick(s.Host, s.Level);
    EXPECT_TRUE(s.Level.Baddies.empty());
    EXPECT_TRUE(s.Host.LevelEvents.empty());
}

TEST(Enemies, ADeadBaddyLeavesTheListAtOnce) {
    TBaddyScene s(0);
    TComputer* second = s.Add(0, 40, 40);
    // Dying moves the object from the living list to the dead one, so a pointer to it stays usable
    // until the next enemies' step.
    s.Baddy->Die(&s.Host, false);
    // Before any step: no index, count or id finds it any more.
    ASSERT_EQ(s.Level.Baddies.size(), 1u);
    EXPECT_EQ(s.Level.Baddies[0].get(), second);
    EXPECT_EQ(s.Level.FindBaddy(0), nullptr);
    // Baddies are found by id, not by place: the second keeps id 1 although it is now at index 0.
    EXPECT_EQ(s.Level.FindBaddy(1), second);
    EXPECT_EQ(s.Level.LivingBaddies(), 1);
    // The enemies' step frees it.
    EXPECT_EQ(s.Level.DeadBaddies.size(), 1u);
    EnemiesTick(s.Host, s.Level);
    EXPECT_TRUE(s.Level.DeadBaddies.empty());
    // The last one to die tells the level at once.
    second->Die(&s.Host, false);
    EXPECT_TRUE(s.Level.Baddies.empty());
    EXPECT_EQ(s.Host.LevelEvents, std::vector<std::string>{"compusdied"});
}

TEST(Enemies, ChaserGivesUpAfter41StepsOutOfReach) {
    TBaddyScene s(0);
    s.PlayerBelow(8);
    // The wall on row 24 lies between the baddy's centre at y 21 and the player's feet at y 29,
    // and is wide enough that the chase finds no way round.
    for (int x = 10; x < 32; ++x) s.Host.Walls.insert({x, 24});
    s.Baddy->Mode = BaddyAttack;
    s.Baddy->Timer = 5;
    int steps = 0;
    // The limit of 100 ends the loop should the baddy never give up.
    while (s.Baddy->Mode == BaddyAttack && steps < 100) {
        s.Baddy->Tick(s.Host);
        ++steps;
    }
    // The counter starts at 0 and may reach 40; the step after that ends the chase.
    EXPECT_EQ(steps, 41);
    EXPECT_EQ(s.Baddy->Mode, BaddyLookAround);
    EXPECT_EQ(s.Baddy->Timer, 44);
}

TEST(Enemies, ChaserNeverWalksThroughWalls) {
    TBaddyScene s(0);
    s.PlayerBelow(10);
    // This wall spans the full width of the level, so going down would mean going through it.
    for (int x = 0; x < 64; ++x) s.Host.Walls.insert({x, 25});
    s.Baddy->Mode = BaddyAttack;
    s.Baddy->Timer = 5;
    // Forty steps is one fewer than a blocked chaser takes to give up, so it is pushing on all the
    // while.
    for (int t = 0; t < 40; ++t) {
        s.Baddy->Tick(s.Host);
        // The baddy's lower edge is taken at 1.9 below its Y and must stay above the wall's top at
        // 25.
        EXPECT_LT(s.Baddy->Y + 1.9, 25) << t;
    }
}

TEST(Enemies, TouchHurtsAndSaysTheThirdVerseAfterTheFirst) {
    TBaddyScene s(7);
    s.Baddy->Mode = BaddyLookAround;
    s.Baddy->Timer = 30;
    // Host mode 1 keeps it from attacking on sight, so the hurt can come only from the touch.
    s.Host.Mode = 1;  // not seen, but touched
    s.PlayerBelow(0.5);
    s.Baddy->Tick(s.Host);
    ASSERT_EQ(s.Host.Hurts.size(), 1u);
    EXPECT_EQ(s.Host.Hurts[0].Damage, 1);
    // The touch hurts either way, but the third verse is held back while the first is still
    // pending.
    EXPECT_TRUE(s.Baddy->Saying.empty());
    s.Baddy->Verse1Pending = false;
    s.Baddy->Tick(s.Host);
    EXPECT_EQ(s.Baddy->Saying, "Ha!");
}

TEST(Enemies, ArcherApproachesAndShoots) {
    TBaddyScene s(3);
    s.PlayerBelow(14);
    s.Baddy->Mode = BaddyAttack;
    s.Baddy->Timer = 5;
    // Stops at the first shot, so the values checked below are those right after it; 60 steps is
    // the most it may take to come near enough.
    for (int t = 0; t < 60 && s.Host.Shots.empty(); ++t) s.Baddy->Tick(s.Host);
    ASSERT_EQ(s.Host.Shots.size(), 1u);
    // The arrow's sprite follows the direction of the shot: 2 is down, where the player stands.
    EXPECT_EQ(s.Host.Shots[0].Sprite, FirstArrowSprite + 2);
    EXPECT_EQ(s.Host.Shots[0].Value, 0);
    EXPECT_TRUE(s.Baddy->HasShot);
    EXPECT_EQ(s.Baddy->Counter, 15);
}

TEST(Enemies, ExplosionsSpareTheArmouredUnlessStrong) {
    for (int power : {1, 2, 3}) {
        TBaddyScene s(8);
        auto e = std::make_unique<TAdventureExplosion>();
        e->X = 20;
        e->Y = 20;
        e->Power = power;
        s.Level.Explosions.push_back(std::move(e));
        ExplosionsTick(s.Host, s.Level);
        // Powers 1 and 2 leave this type as it was; power 3 gets through and takes 8 of its 12 hit
        // points.
        EXPECT_EQ(s.Baddy->Mode == BaddyHurt, power == 3) << power;
        if (power == 3) EXPECT_EQ(s.Baddy->HitPoints, 12 - 8);
    }
}

TEST(Enemies, PropertyStreamWritesTheGivenBytes) {
    TBaddyScene s(0);
    TComputer& b = *s.Baddy;
    b.Id = 3;
    b.X = 10.5;
    b.Y = 20;
    b.HitPoints = 2;
    b.Mode = BaddyWalk;
    b.Timer = 45;
    std::string all;
    for (const std::string& e : b.GetAllBaddyProps()) all += e;
    // Entry ids are the bytes 32..42 in front of each value.
    std::string expected = Bytes({35, 53, 72, 32, 34, 32, 32, 77, 42, 37}, "Halt!") + Bytes({36}, "Ouch") + Bytes({35}, "Ha!");
    EXPECT_EQ(all, expected);
    struct Row {
        int type;
        const char* image;
        std::string entry4;
    };
    // Entry 4 is the hit points, the name's length and the name without its folders: "x.png" has
    // length byte 37. The type's own image is written as length 0, whatever its upper or lower
    // case.
    const Row rows[] = {{0, "bandit.gif", Bytes({34, 42}, "bandit.gif")},
                        {3, "", Bytes({35, 32})},
                        {3, "BaddyBlue.GIF", Bytes({35, 32})},
                        {0, "levels/sub/x.png", Bytes({34, 37}, "x.png")}};
    for (const Row& r : rows) {
        TComputer c(nullptr, 1, 1, r.type, 0, "", "", "", r.image);
        EXPECT_EQ(c.GetBaddyProp(4), r.entry4) << r.image;
    }
    EXPECT_EQ(b.ChangedBaddyProps(), "");  // the first call only records
    b.X = 11;
    b.Mode = BaddyAttack;
    b.Timer = 16;
    b.Dir = b.LookDir = 3;
    // The baddy's id comes first, then only the entries that changed, each behind its own id: X 11
    // as 54, the mode as 34, the timer 16 as 48, and Dir and LookDir 3 as 3 * 4 + 3 + 32 = 47.
    EXPECT_EQ(b.ChangedBaddyProps(), Bytes({35, 33, 54, 37, 34, 38, 48, 39, 47}));
    EXPECT_EQ(b.ChangedBaddyProps(), "");
    // Ranges kept when written: no byte below 31, so never a line feed.
    b.X = -5;
    b.HitPoints = 900;
    b.Timer = -40;
    b.Verse1 = "a\nb\rc";
    // X is held at 0, hit points at 223 (byte 255) and the timer at -1 (byte 31). Line breaks in a
    // verse become blanks, so its length stays 5.
    EXPECT_EQ(b.GetBaddyProp(1), Bytes({32}));
    EXPECT_EQ(b.GetBaddyProp(4), Bytes({255, 32}));
    EXPECT_EQ(b.GetBaddyProp(6), Bytes({31}));
    EXPECT_EQ(b.GetBaddyProp(8), Bytes({37}, "a b c"));
}

TEST(Enemies, PropertyStreamReading) {
    struct Row {
        const char* name;
        std::string stream;
        std::function<void(const TComputer&)> check;
    };
    const Row rows[] = {
        {"x beyond the level", Bytes({33, 255}),
         [](const TComputer& b) {
             // The byte 255 would be (255 - 32) / 2 = 111.5 tiles; it is held at 63, and the home
             // position moves along.
             EXPECT_EQ(b.X, 63);
             EXPECT_EQ(b.HomeX, 63);
         }},
        {"unknown type ignored, mode applied", Bytes({35, 42, 37, 34}),
         [](const TComputer& b) {
             // Type 10 does not exist, but its entry has a known length, so reading goes on to the
             // mode behind it.
             EXPECT_EQ(b.Type, 0);
             EXPECT_EQ(b.Mode, BaddyAttack);
         }},
        {"direction 12 ignored", Bytes({39, 80}), [](const TComputer& b) { EXPECT_EQ(b.Dir, 2); }},
        {"a verse longer than the rest ends the stream", Bytes({33, 40, 40, 60}, "Hi"),
         [](const TComputer& b) {
             // Entries before the broken one stay applied: 40 gives X 4. The verse claims 60 - 32
             // = 28 characters where 2 follow, so the old verse stays.
             EXPECT_EQ(b.X, 4);
             EXPECT_EQ(b.Verse1, "Halt!");
         }},
        {"an unknown id ends the stream", Bytes({43, 33, 33, 40}), [](const TComputer& b) { EXPECT_EQ(b.X, 20); }},
        {"an incomplete power entry is not applied", Bytes({36, 34}), [](const TComputer& b) { EXPECT_EQ(b.HitPoints, 2); }},
        {"an address becomes a bare name", Bytes({36, 34, 48}, "http://x.y/a.gif"),
         [](const TComputer& b) { EXPECT_EQ(b.ImageName, "a.gif"); }},
        {"an empty name is the type's image", Bytes({35, 34, 36, 36, 32}),
         [](const TComputer& b) {
             // The type comes first in this stream, and the empty name is then filled in for the
             // new type 2, not for the old type 0.
             EXPECT_EQ(b.ImageName, "baddyred.gif");
             EXPECT_EQ(b.HitPoints, 4);
         }},
        {"a verse length below 32 counts as none", Bytes({40, 20, 41, 33}, "x"),
         [](const TComputer& b) {
             // The byte 20 is taken as length 0, so the reader stays in step and finds the second
             // verse right behind it.
             EXPECT_EQ(b.Verse1, "");
             EXPECT_EQ(b.Verse2, "x");
         }},
        {"direction and look", Bytes({39, 32 + 3 * 4 + 1}),
         [](const TComputer& b) {
             EXPECT_EQ(b.Dir, 3);
             EXPECT_EQ(b.LookDir, 1);
         }},
    };
    for (const Row& r : rows) {
        TBaddyScene s(0);
        s.Baddy->SetBaddyProps(r.stream, &s.Host);
        SCOPED_TRACE(r.name);
        r.check(*s.Baddy);
    }
    // What arrives is recorded as sent, so it is not sent back.
    TBaddyScene s(0);
    // This first call records the starting state; without it the next one would return nothing
    // whatever had arrived.
    s.Baddy->ChangedBaddyProps();
    s.Baddy->SetBaddyProps(Bytes({33, 60, 37, 33}), &s.Host);
    EXPECT_EQ(s.Baddy->ChangedBaddyProps(), "");
    // Mode 9 from the stream: it dies.
    s.Baddy->SetBaddyProps(Bytes({37, 41}), &s.Host);
    // No enemies' step has run since, so the dead baddy can still be read.
    EXPECT_TRUE(s.Baddy->IsDead());
}

TEST(Enemies, DrawingFollowsItsState) {
    TBaddyScene s(0);
    TFakeCanvas canvas;
    // Blinking: on odd viewer ticks sprites 1 to 106 are left out (the shadow and the arrow stay).
    s.Baddy->Blinking = true;
    canvas.Tick = 1;
    s.Baddy->Draw(canvas);
    EXPECT_EQ(canvas.Sprites(), (std::vector<int>{0, 107}));
    canvas.Draws.clear();
    canvas.Tick = 2;
    // The arrow's sprite 107 drops out while a shot is under way. Tick 2 is even, so the blinking
    // baddy itself is drawn this time.
    s.Baddy->HasShot = true;  // its arrow is on its way
    s.Baddy->LookDir = 3;
    s.Baddy->Draw(canvas);
    EXPECT_EQ(canvas.Sprites(), (std::vector<int>{0, 52, 51}));
    // A record beyond the frame lists draws nothing; dying shows the dying frames.
    canvas.Draws.clear();
    s.Baddy->AniStep = 40;
    s.Baddy->Draw(canvas);
    EXPECT_TRUE(canvas.Draws.empty());
    s.Baddy->Mode = BaddyDying;
    // AniStep is still 40 here, yet a frame is drawn: the dying pictures do not go by that record.
    s.Baddy->Timer = 2;
    s.Baddy->Draw(canvas);
    EXPECT_EQ(canvas.Sprites(), std::vector<int>{203});
    // Text over its head while it speaks.
    canvas.Draws.clear();
    s.Baddy->Saying = "Halt!";
    s.Baddy->SayingTimer = 3;
    s.Baddy->Draw(canvas);
    EXPECT_EQ(canvas.Texts, std::vector<std::string>{"Halt!"});
}

TEST(Enemies, CountersFromOutsideStayInTheirTables) {
    TBaddyScene s(0);
    s.Baddy->Mode = BaddyLookAround;
    // Far above the 44 that looking around starts with; a direction picked by the timer must still
    // come out between 0 and 3.
    s.Baddy->Timer = 200;
    s.Baddy->Tick(s.Host);
    EXPECT_GE(s.Baddy->LookDir, 0);
    EXPECT_LE(s.Baddy->LookDir, 3);
    // An octopus whose timer came in below 0 still ends its shooting.
    TBaddyScene o(6);
    o.Baddy->Mode = BaddyShooting;
    // The end of shooting must therefore be found by passing the limit, not by hitting one exact
    // value.
    o.Baddy->Timer = -30;
    o.Baddy->Tick(o.Host);
    EXPECT_EQ(o.Baddy->Mode, BaddyWalk);
    // A baddy made without a host faces down; a far-away player is faced by up or down.
    TComputer alone(nullptr, 5, 5, 0, 0, "", "", "");
    EXPECT_EQ(alone.Dir, 2);
    TFakeHost host;
    // The player is 45 tiles to the side and 38 up, and the baddy still faces up: from afar the
    // larger distance does not decide.
    host.PX = 50;
    host.PY = 2;
    TComputer far(&host, 5, 40, 0, 0, "", "", "");
    EXPECT_EQ(far.Dir, 0);
    // Now the player is near, to the right and facing left, and the new baddy faces right, towards
    // him.
    host.Dir = 1;
    host.PY = 38;
    host.PX = 8;
    TComputer near(&host, 5, 40, 0, 0, "", "", "");
    EXPECT_EQ(near.Dir, 3);
}

TEST(Enemies, DeadBaddiesAreBoundedLikeTheLiving) {
    // Baddies die again and again before any enemy step frees them: the first dead go first.
    TBaddyScene s(0);
    TComputer* last = nullptr;
    for (int i = 0; i < 3 * MaxLevelObjects; ++i) {
        last = s.Add(0, 30, 30);
        // With no host there is nobody to tell, and each baddy leaves the living list at once, so
        // only the dead pile up.
        last->Die(nullptr, false);
    }
    // The dead list stops at the same limit as a level's objects; the newest is kept at its end.
    EXPECT_EQ(s.Level.DeadBaddies.size(), size_t(MaxLevelObjects));
    EXPECT_EQ(s.Level.DeadBaddies.back().get(), last);
}
