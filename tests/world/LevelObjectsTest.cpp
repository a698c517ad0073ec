/*
 * Runs level objects tick by tick against a fake player and checks what they do to the player, to
 * NPCs and baddies and to the level. A test places an object, calls Tick with the host, and with
 * the level where the object can meet others, then reads what the host recorded and what the level
 * now holds. Tick returns true once the object has ended. Items and chests are drawn onto a
 * recording canvas instead. Tests that depend on sprite sizes or frame lists declare a guard
 * first, so that those sets are installed before the objects are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "ObjectFakes.h"
#include "UComputer.h"

namespace {

// A plain NPC that records what play does to it.
struct TRecordingNPC : TPlainNPC {
    // The empty record leaves the place to the test, which sets Data.X and Data.Y itself where it
    // matters.
    TRecordingNPC() : TPlainNPC(TNPCRecord{}) {}
    std::vector<std::string> Events;
    std::string Pelt;
    bool ShotByPlayer = false;
    void AddEvent(std::string_view e) override { Events.emplace_back(e); }
    void PeltWith(std::string_view name) override { Pelt = name; }
    void SetShotByPlayer(bool v) override { ShotByPlayer = v; }
};

// Builds a shot whose sprite matches its flight: 0 up, 1 left, 2 down, 3 right, added to the first
// arrow sprite. Sideways movement decides first, so a diagonal shot looks left or right, and a
// shot without speed looks up.
std::unique_ptr<TAdventureFlying> Arrow(double x, double y, double dx, double dy, int own = 0) {
    auto f = std::make_unique<TAdventureFlying>();
    f->X = x;
    f->Y = y;
    f->DX = dx;
    f->DY = dy;
    f->Own = own;
    f->Sprite = FirstArrowSprite + (dx > 0 ? 3 : dx < 0 ? 1 : dy > 0 ? 2 : 0);
    return f;
}

}  // namespace

TEST(LevelObjects, ExplosionShowsItsFramesAndHurtsEveryStepUntilItEnds) {
    TObjectSetsGuard sets;
    TFakeHost host;
    // The blast hurts on 12 ticks for 0.5 each, 6 hearts in all. With the fake's usual 3 hearts
    // the player could not be hurt any more after the sixth.
    host.Hearts = 100;
    TAdventureLevel level;
    TAdventureExplosion e;
    e.Part = 4;
    e.Sprite = ExplosionSpriteOf(4, 0);
    // Its point (x + 1, y + 1) on the player's feet.
    e.X = host.PX + 0.5;
    e.Y = host.PY + 1;
    // Frame 0 shows for two ticks and the other three frames for three each: 2 + 3 + 3 + 3 = 11
    // ticks, and the twelfth ends the explosion.
    const int frames[11] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int step = 0; step < 11; ++step) {
        ASSERT_FALSE(e.Tick(host, level)) << step;
        EXPECT_EQ(e.Sprite, ExplosionSpriteOf(4, frames[step])) << step;
    }
    EXPECT_TRUE(e.Tick(host, level));
    // Twelve hurts for eleven frames shown: the tick that ends the explosion still hurts.
    EXPECT_EQ(host.Hurts.size(), 12u);
    EXPECT_EQ(host.Hurts[0].Damage, 0.5);
    EXPECT_EQ(host.Hurts[0].DY, 1);  // the centre piece pushes down
}

// A frame's explosions each tell the first visible NPC under their point that it exploded.
TEST(LevelObjects, ExplosionsTellTheFirstNPCUnderThem) {
    TObjectSetsGuard sets;
    TFakeHost host;
    host.PX = host.PY = 50;  // away from the blasts
    TAdventureLevel level;
    // The level owns the NPC; the returned pointer stays good while more are added, because a
    // growing list moves the owning pointers and not the NPCs.
    const auto npc = [&](double x, double y, bool visible) {
        auto n = std::make_unique<TRecordingNPC>();
        n->Data.X = x;
        n->Data.Y = y;
        n->Visible = visible;
        level.NPCs.push_back(std::move(n));
        return static_cast<TRecordingNPC*>(level.NPCs.back().get());
    };
    // It stands at the same spot as the next one and earlier in the list, so it would take the
    // events if visibility were not checked.
    TRecordingNPC* hidden = npc(10, 10, false);
    TRecordingNPC* first = npc(10, 10, true);
    TRecordingNPC* second = npc(11, 10, true);  // its box reaches one tile further right
    // Points (x + 1, y + 1): on the first NPC, on both, only on the second, on none.
    for (double x : {10.0, 10.5, 12.0, 20.0}) {
        auto e = std::make_unique<TAdventureExplosion>();
        e->X = x;
        e->Y = 11;
        level.Explosions.push_back(std::move(e));
    }
    ExplosionsTick(host, level);
    EXPECT_TRUE(hidden->Events.empty());
    // The blast at x 10.5 has its point at 11.5, inside both boxes, and goes to the first alone.
    // The one at 12 has its point at 13, which just the second box reaches.
    EXPECT_EQ(first->Events, (std::vector<std::string>{"exploded", "exploded"}));
    EXPECT_EQ(second->Events, (std::vector<std::string>{"exploded"}));
}

// The frame's explosions hit the same baddies, in the same order and with the same effects, as when
// each explosion tries every baddy (the plain form), also with baddies side by side, on top of each
// other, hopping, armoured, of no place and far off the board; the same explosions end.
TEST(LevelObjects, ExplosionsHitWhatTryingEveryBaddyHits) {
    for (bool online : {false, true}) {
        // A fixed seed repeats the same scene in every run. The generator's raw numbers are taken
        // modulo a range, since the standard fixes those, while the results of its distributions
        // may differ between libraries.
        std::mt19937 random(online ? 5 : 27);
        // Gives multiples of 1/16 from low up to but not including high; -3 to 66 has 69 * 16 =
        // 1104 possible values. Sixteenths are exact in a double, so places can fall right on a
        // box edge and both sides can be compared for equality.
        const auto sixteenths = [&](int low, int high) { return low + double(random() % unsigned((high - low) * 16)) / 16; };
        TFakeHost host[2];
        TAdventureLevel level[2];
        std::vector<std::tuple<double, double, int, int>> blasts;
        // Braced lists take their values left to right; a call's arguments might come in any order.
        for (int k = 0; k < 300; ++k)
            blasts.push_back({sixteenths(-3, 66), sixteenths(-3, 66), int(random() % 9), 1 + int(random() % 3)});
        // Every third baddy gets a whole x. The wide spread of types, modes and timers brings in
        // baddies that react to a blast in different ways.
        std::vector<std::tuple<double, double, int, int, int>> baddies;
        for (int k = 0; k < 120; ++k)
            baddies.push_back({k % 3 == 0 ? std::floor(sixteenths(0, 60)) : sixteenths(-2, 64), sixteenths(-2, 64),
                               int(random() % 10), int(random() % 10), int(random() % 40)});
        // Not a number, 1e9 and -1e300 cannot be turned into an int tile number, so a search by
        // place has to sort such baddies out before any conversion.
        std::get<0>(baddies[7]) = std::nan("");
        std::get<0>(baddies[8]) = 1e9;
        std::get<0>(baddies[9]) = -1e300;
        // Both sides get equal but separate objects, because a tick changes hit points, timers and
        // the explosion list. Side 0 runs through ExplosionsTick, side 1 through the plain loop.
        for (int side = 0; side < 2; ++side) {
            host[side].PX = host[side].PY = 100;  // out of the way
            // Leader stays false, so the online host does not run the enemies while the offline
            // host does; the two rounds cover both answers of RunsEnemies.
            host[side].IsOnline = online;
            for (size_t k = 0; k < baddies.size(); ++k) {
                const auto& [x, y, type, mode, timer] = baddies[k];
                auto b = std::make_unique<TComputer>(nullptr, 0, 0, type, int(k), "", "", "");
                b->X = x;
                b->Y = y;
                b->Mode = mode;
                b->Timer = timer;
                level[side].Baddies.push_back(std::move(b));
            }
            for (const auto& [x, y, part, power] : blasts) {
                auto e = std::make_unique<TAdventureExplosion>();
                e->X = x;
                e->Y = y;
                e->Part = part;
                e->Power = power;
                // The remainder keeps the sign of x: 2.1875 gives 35 % 4 = 3, and -0.1875 gives
                // -3. Explosions left of the board therefore start with a timer of 0 or below.
                e->Timer = int(x * 16) % 4;  // some end within the ticks below
                level[side].Explosions.push_back(std::move(e));
            }
        }
        std::vector<int> before;
        for (const auto& b : level[0].Baddies) before.push_back(b->HitPoints);
        // Each side finishes a whole tick before the next begins, so hits of one tick have changed
        // the baddies before the following one on both sides.
        for (int tick = 0; tick < 3; ++tick) {
            ExplosionsTick(host[0], level[0]);
            auto& plain = level[1].Explosions;
            // After an erase the next explosion has moved into place i, so i advances only when
            // nothing was removed. Skipping one here would make the two sides differ.
            for (size_t i = 0; i < plain.size();)
                if (plain[i]->Tick(host[1], level[1])) plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
                else ++i;
        }
        // The loop below uses one index for both lists, so a difference in size has to stop the
        // test here.
        ASSERT_EQ(level[0].Explosions.size(), level[1].Explosions.size());
        // Fewer than the 300 at the start: at least one explosion ended, so removal was tested
        // too.
        EXPECT_LT(level[0].Explosions.size(), blasts.size());
        for (size_t k = 0; k < level[0].Explosions.size(); ++k) {
            EXPECT_EQ(level[0].Explosions[k]->X, level[1].Explosions[k]->X);
            EXPECT_EQ(level[0].Explosions[k]->Y, level[1].Explosions[k]->Y);
            EXPECT_EQ(level[0].Explosions[k]->Timer, level[1].Explosions[k]->Timer);
        }
        int hit = 0;
        for (size_t k = 0; k < baddies.size(); ++k) {
            const TComputer &a = *level[0].Baddies[k], &b = *level[1].Baddies[k];
            hit += a.HitPoints != before[k];
            EXPECT_EQ(a.HitPoints, b.HitPoints) << k;
            EXPECT_EQ(a.Mode, b.Mode) << k;
            EXPECT_EQ(a.Timer, b.Timer) << k;
            EXPECT_EQ(a.Counter, b.Counter) << k;
            // X is not compared, because the baddy placed at not-a-number would not even equal
            // itself.
            EXPECT_EQ(a.Y, b.Y) << k;
            EXPECT_EQ(a.PushX, b.PushX) << k;
            EXPECT_EQ(a.PushY, b.PushY) << k;
        }
        EXPECT_GT(hit, 10);  // the blasts above do meet baddies
        EXPECT_EQ(host[0].Messages, host[1].Messages);
        EXPECT_EQ(host[0].Sounds, host[1].Sounds);
        // Equal lists could also both be empty. Online there must be messages, and offline there
        // must be none.
        EXPECT_EQ(host[0].Messages.empty(), !online);
    }
}

TEST(LevelObjects, ExplosionOwnerDecidesHurtAndKillReport) {
    struct Case {
        const char* name;
        bool online;
        int owner;
        bool noKilling;
        bool hurt;
        bool killReported;
    };
    // Owner 7 is the fake player's own id. NoKilling protects from another owner's blast only
    // while online, and a kill is reported only online for a foreign owner.
    const Case cases[] = {
        {"offline, another owner", false, 5, true, true, false},
        {"online, another owner, no killing", true, 5, true, false, false},
        {"online, another owner who already left", true, 5, false, true, true},
        {"online, own bomb", true, 7, false, true, false},
        {"online, no owner", true, NoOwner, false, true, false},
    };
    for (const Case& c : cases) {
        TFakeHost host;
        host.IsOnline = c.online;
        host.Leader = true;
        host.NoKilling = c.noKilling;
        // One hit of 0.5 takes the hearts to exactly 0, so a single tick is enough to reach the
        // kill report.
        host.Hearts = 0.5;
        TAdventureLevel level;
        TAdventureExplosion e;
        e.X = host.PX + 0.5;
        e.Y = host.PY + 1;
        // The host's Others list stays empty, so owner 5 is not among the players present; the
        // report has to work from the id alone.
        e.Owner = c.owner;
        e.Tick(host, level);
        EXPECT_EQ(!host.Hurts.empty(), c.hurt) << c.name;
        EXPECT_EQ(host.Count(host.Messages, "killedby 5"), c.killReported ? 1 : 0) << c.name;
    }
}

TEST(LevelObjects, BallSlowsDownInStepsAndSafeFormsHoldStill) {
    TFakeHost host;
    host.PX = 0;
    host.PY = 60;
    TAdventureBall ball;
    ball.X = 10;
    ball.Y = 10;
    ball.DX = 2;
    ball.Speed = 3;
    std::vector<double> steps;
    for (int t = 0; t < 26; ++t) {
        const double before = ball.X;
        ball.Tick(host);
        steps.push_back(ball.X - before);
    }
    // Each unit of speed moves the ball 0.3 tiles per tick and lasts 4 ticks per unit: 3 gives 12
    // ticks of 0.9, 2 gives 8 of 0.6, 1 gives 4 of 0.3. DX is 2, yet the first step is 0.9 and not
    // 1.8, so only the direction counts, not its length.
    for (int t = 0; t < 26; ++t) {
        const double expected = t < 12 ? 0.9 : t < 20 ? 0.6 : t < 24 ? 0.3 : 0;
        EXPECT_NEAR(steps[size_t(t)], expected, 1e-9) << t;
    }
    EXPECT_EQ(ball.Speed, 0);

    // No direction: it does not move (the length would divide by zero).
    TAdventureBall still;
    still.X = still.Y = 10;
    still.Speed = 2;
    still.Tick(host);
    EXPECT_EQ(still.X, 10);
    EXPECT_EQ(still.Y, 10);
    // The player exactly at the ball's centre reflects nothing.
    TAdventureBall centred;
    centred.X = host.PX + 0.5;
    centred.Y = host.PY + 1;
    centred.DX = 1;
    centred.Speed = 1;
    centred.Step = 9;
    centred.Tick(host);
    // A direction taken from a distance of 0 would turn into not-a-number and spread into the
    // place, so the values are tested for being finite before DX is compared.
    EXPECT_TRUE(std::isfinite(centred.X) && std::isfinite(centred.DX) && std::isfinite(centred.DY));
    EXPECT_EQ(centred.DX, 1);
}

TEST(LevelObjects, BallBouncesOffWallsAndPlayers) {
    TFakeHost host;
    host.PX = 0;
    host.PY = 60;
    // The ball's centre is one tile right of and below its place, so from (10, 10) it rolls along
    // row 11 towards this tile.
    host.Walls.insert({14, 11});
    TAdventureBall ball;
    ball.X = 10;
    ball.Y = 10;
    ball.DX = 1;
    ball.Speed = 3;
    ball.Step = 9;
    // Stops at the first bounce. Three ticks of 0.9 take the ball at most from 10 to 12.7, so the
    // wall has to turn it within that stretch.
    for (int t = 0; t < 3 && ball.DX > 0; ++t) ball.Tick(host);
    EXPECT_LT(ball.DX, 0);
    // Rolling towards the player: sent back.
    // Its centre one tile right of the ball's centre.
    host.PX = 10.5;
    // A ball at the player's place plus (0.5, 1) has the same centre as the player. For a ball at
    // (10, 10) that would be a player at (9.5, 9), so 10.5 lies one tile to the right at equal
    // height.
    host.PY = 9;
    TAdventureBall towards;
    towards.X = 10;
    towards.Y = 10;
    towards.DX = 1;
    towards.Speed = 1;
    towards.Tick(host);
    EXPECT_LT(towards.DX, 0);
}

TEST(LevelObjects, ArrowOnAShield) {
    TObjectSetsGuard sets;
    // Power 1 head-on: it bounces back and is gone after 4 more steps.
    {
        TFakeHost host;
        host.ShieldDir = 3;
        host.ShieldPower = 1;
        TAdventureLevel level;
        // The arrow starts right of the player and flies left, so it meets a shield that faces
        // right, direction 3.
        auto a = Arrow(host.PX + 2.5, host.PY + 1.5, -0.5, 0);
        ASSERT_FALSE(a->Tick(host, level));
        EXPECT_EQ(a->Deflected, 3);
        EXPECT_EQ(a->DX, 0.5);
        EXPECT_EQ(host.Count(host.Sounds, "arrowon"), 1);
        EXPECT_TRUE(host.Hurts.empty());
        int more = 0;
        while (!a->Tick(host, level)) ++more;
        // The loop counts the ticks that go on, and the one that ends the arrow adds the fourth.
        // No hurt may follow, although the arrow is still close to the player.
        EXPECT_EQ(more + 1, 4);
        EXPECT_TRUE(host.Hurts.empty());
    }
    // Power 2: reflected along the shield's axis and announced as the local player's arrow.
    {
        TFakeHost host;
        host.ShieldDir = 3;
        host.ShieldPower = 2;
        TAdventureLevel level;
        auto a = Arrow(host.PX + 2.5, host.PY + 1.5, -0.5, 0);
        ASSERT_FALSE(a->Tick(host, level));
        EXPECT_EQ(a->DX, 0.5);
        // Unlike with power 1 the arrow is not marked as deflected; it flies on as a normal arrow
        // with the sprite for flying right.
        EXPECT_EQ(a->Deflected, -1);
        EXPECT_EQ(a->Sprite, FirstArrowSprite + 3);
        EXPECT_EQ(a->Own, 0);
        ASSERT_EQ(host.Messages.size(), 1u);
        // Sprite 107 + 3 = 110, direction 1, then replace and owned, both 1 and written without a
        // space between them.
        EXPECT_EQ(host.Messages[0], "arrow 110 1 11");
    }
    // A shield facing elsewhere: the player is hurt and the arrow ends.
    {
        TFakeHost host;
        // The shield faces down while the arrow comes from the right, so it does not cover that
        // side.
        host.ShieldDir = 2;
        TAdventureLevel level;
        auto a = Arrow(host.PX + 2.5, host.PY + 1.5, -0.5, 0);
        EXPECT_TRUE(a->Tick(host, level));
        ASSERT_EQ(host.Hurts.size(), 1u);
        EXPECT_EQ(host.Hurts[0].Damage, 0.5);
    }
}

TEST(LevelObjects, ArrowThroughAnExplosionBurnsAndExplodesWhereItStops) {
    TObjectSetsGuard sets;
    TFakeHost host;
    // Row 50 keeps the player out of the arrow's path along row 10.
    host.PY = 50;
    host.Walls.insert({20, 10});
    TAdventureLevel level;
    auto e = std::make_unique<TAdventureExplosion>();
    e->X = 11.5;
    e->Y = 9.5;
    level.Explosions.push_back(std::move(e));
    auto a = Arrow(10, 10, 1, 0, 1);
    a->Shooter = 7;
    // Only the arrow is ticked, so the explosion stays as it is in the level. Its point is (12.5,
    // 10.5), near enough to set the arrow alight on the first step.
    ASSERT_FALSE(a->Tick(host, level));
    EXPECT_EQ(a->Kind, 2);
    // The arrow flies one tile per tick from 10 towards the wall at 20, so it ends well before 20
    // ticks; the limit stops the test if it never does.
    int steps = 1;
    while (!a->Tick(host, level)) ASSERT_LT(++steps, 20);
    ASSERT_EQ(host.Crosses.size(), 1u);
    EXPECT_EQ(host.Crosses[0].Length, 2);
    // The cross belongs to the arrow's Shooter, so a hurt it causes is put down to that player.
    EXPECT_EQ(host.Crosses[0].Owner, 7);
    EXPECT_NEAR(host.Crosses[0].X, 20 + 0.25 - 1, 1e-9);
    EXPECT_EQ(host.Count(host.Sounds, "bomb"), 1);
}

TEST(LevelObjects, ShotsHitNPCsAndStonesEndOnShields) {
    TObjectSetsGuard sets;
    TFakeHost host;
    host.PY = 50;
    TAdventureLevel level;
    auto npc = std::make_unique<TRecordingNPC>();
    npc->Data.X = 11.5;
    npc->Data.Y = 9;
    // Taken before the move below; the NPC itself stays where it is when its owning pointer goes
    // to the level.
    TRecordingNPC& target = *npc;
    level.NPCs.push_back(std::move(npc));
    auto a = Arrow(11, 10, 1, 0, 1);
    EXPECT_FALSE(a->Tick(host, level));
    EXPECT_EQ(target.Events, std::vector<std::string>{"wasshot"});
    EXPECT_TRUE(target.ShotByPlayer);
    EXPECT_EQ(a->Deflected, 3);

    TFakeHost shielded;
    shielded.ShieldDir = 3;
    auto stone = Arrow(shielded.PX + 2.5, shielded.PY + 1.5, -0.5, 0);
    // Replaces the arrow sprite that the helper chose. With the same shield an arrow would bounce,
    // but this shot ends in its first tick and leaves a leap of kind 4.
    stone->Sprite = StoneShotSprite;
    TAdventureLevel empty;
    EXPECT_TRUE(stone->Tick(shielded, empty));
    ASSERT_EQ(shielded.Leaps.size(), 1u);
    EXPECT_EQ(shielded.Leaps[0].Kind, 4);
    EXPECT_TRUE(shielded.Crosses.empty());
}

TEST(LevelObjects, ThrownStoneFliesAndHitsWithItsPower) {
    TObjectSetsGuard sets;
    struct Case {
        int sprite;
        int power;
    };
    // Sprite 263 hits with power 3 and 261 with power 1; from 4 hit points the baddy keeps 1 or 3.
    for (const Case c : {Case{263, 3}, Case{261, 1}}) {
        TFakeHost host;
        host.PY = 50;
        TAdventureLevel level;
        auto baddy = std::make_unique<TComputer>(nullptr, 16, 9, 2, 0, "", "", "");
        TComputer& b = *baddy;
        level.Baddies.push_back(std::move(baddy));
        TAdventureCarry carry;
        carry.Sprite = c.sprite;
        carry.Direction = 3;
        carry.X = 10;
        carry.Y = 8.5;
        carry.GroundY = 10;
        carry.ThrownByMe = true;
        ASSERT_FALSE(carry.Tick(host, level));
        // One tile to the right per tick, while Y sinks by 0.2 from 8.5. GroundY stays at 10,
        // since a sideways throw does not change the row where it lands.
        EXPECT_EQ(carry.X, 11);
        EXPECT_NEAR(carry.Y, 8.7, 1e-9);
        EXPECT_EQ(carry.GroundY, 10);
        int ticks = 1;
        while (!carry.Tick(host, level)) ++ticks;
        EXPECT_EQ(b.HitPoints, 4 - c.power) << c.sprite;
        EXPECT_EQ(b.Mode, BaddyHurt);
        // The baddy stands 6 tiles ahead, and the hit must end the flight there.
        EXPECT_LT(ticks, 9);
    }
}

TEST(LevelObjects, ThrownObjectsLand) {
    TObjectSetsGuard sets;
    // A carried bomb goes down in the level, owned by its thrower and announced.
    {
        TFakeHost host;
        host.PY = 50;
        TAdventureLevel level;
        TAdventureCarry carry;
        carry.Sprite = 65;
        carry.Bomb = std::make_unique<TAdventureBomb>();
        carry.Bomb->Lying = false;
        carry.Thrower = 7;
        carry.X = 10;
        carry.Y = 10;
        carry.GroundY = 11;
        // With one tick left, the next Tick is the landing.
        carry.Ticks = 1;
        EXPECT_TRUE(carry.Tick(host, level));
        ASSERT_EQ(level.Bombs.size(), 1u);
        EXPECT_TRUE(level.Bombs[0]->Lying);
        EXPECT_EQ(level.Bombs[0]->Owner, 7);
        // Power 1, and owned is 1 because the thrower is the fake player, id 7.
        EXPECT_EQ(host.Messages, std::vector<std::string>{"bomb 1 1"});
        EXPECT_TRUE(host.Leaps.empty());
    }
    // Into water: only a splash.
    {
        TFakeHost host;
        host.PY = 50;
        // The bomb still takes its step to the right before it lands, so the water lies further
        // right than its starting place.
        host.Water.insert({12, 11});
        TAdventureLevel level;
        TAdventureCarry carry;
        carry.Sprite = 65;
        carry.Bomb = std::make_unique<TAdventureBomb>();
        carry.X = 10;
        carry.Y = 10;
        carry.GroundY = 11;
        carry.Direction = 3;
        carry.Ticks = 1;
        EXPECT_TRUE(carry.Tick(host, level));
        EXPECT_TRUE(level.Bombs.empty());
        ASSERT_EQ(host.Leaps.size(), 1u);
        EXPECT_EQ(host.Leaps[0].Kind, 5);
    }
    // A thrown NPC is put back into the level and told; the NPC it hits is pelted.
    {
        TFakeHost host;
        host.PY = 50;
        TAdventureLevel level;
        auto other = std::make_unique<TRecordingNPC>();
        other->Data.X = 10.5;
        other->Data.Y = 9;
        TRecordingNPC& hit = *other;
        level.NPCs.push_back(std::move(other));
        TAdventureCarry carry;
        auto thrown = std::make_unique<TRecordingNPC>();
        // Used after the landing, when the NPC belongs to the host's PutNPCs; the host outlives
        // these checks.
        TRecordingNPC& flying = *thrown;
        carry.NPC = std::move(thrown);
        carry.Direction = 3;
        carry.X = 10;
        carry.Y = 10;
        carry.GroundY = 10;
        EXPECT_TRUE(carry.Tick(host, level));
        EXPECT_EQ(hit.Pelt, "npc");
        EXPECT_EQ(hit.Events, std::vector<std::string>{"waspelt"});
        ASSERT_EQ(host.PutNPCs.size(), 1u);
        // The very same NPC must arrive, not a copy, or its recorded events would be lost.
        EXPECT_EQ(host.PutNPCs[0].get(), &flying);
        EXPECT_EQ(flying.Events, std::vector<std::string>{"wasthrown"});
        EXPECT_EQ(flying.Data.X, 10.5);
    }
}

// The landing hands the NPC over; where the player has no level the hand-over frees it, and the landing
// reaches for nothing afterwards (the sanitizers see a use after free).
TEST(LevelObjects, AThrownNPCFreedByItsLandingIsNotToldAfterwards) {
    TFakeHost host;
    // The fake then returns null and the NPC is freed with the call, so the landing can learn only
    // from that answer whether there is still an NPC to tell.
    host.HasLevel = false;
    TAdventureLevel level;
    TAdventureCarry carry;
    carry.NPC = std::make_unique<TRecordingNPC>();
    carry.X = 10;
    carry.Y = 10;
    carry.GroundY = 10;
    carry.Ticks = 1;
    EXPECT_TRUE(carry.Tick(host, level));
    EXPECT_EQ(carry.NPC, nullptr);
    EXPECT_TRUE(host.PutNPCs.empty());
}

TEST(LevelObjects, LevelFreedMidThrowKeepsTheNPCOnce) {
    auto level = std::make_unique<TAdventureLevel>();
    auto carry = std::make_unique<TAdventureCarry>();
    auto npc = std::make_unique<TRecordingNPC>();
    TLevelNPC* thrown = npc.get();
    carry->NPC = std::move(npc);
    level->Carried.push_back(std::move(carry));
    // A carried NPC belongs to its carry and not to the level's list; ending the flight has to
    // move it back, or it would be freed along with the carry.
    level->FreeMovingObjects();
    ASSERT_EQ(level->NPCs.size(), 1u);
    EXPECT_EQ(level->NPCs[0].get(), thrown);
    // Clearing frees it once (the sanitizers see a second free).
    level->Carried.push_back(std::make_unique<TAdventureCarry>());
    level->Carried.back()->NPC = std::make_unique<TRecordingNPC>();
    level.reset();
}

TEST(LevelObjects, ItemsBlinkOnlyWhenLaidToLast) {
    TObjectSetsGuard sets;
    TFakeCanvas canvas;
    struct Case {
        bool low;
        int timer;
        bool drawn;
    };
    // Without Low the item shows at 36 ticks and above, is hidden at 35 and at 1, and shows at 0.
    // With Low set it is drawn at 35 and 1 as well.
    const Case cases[] = {{false, 37, true}, {false, 36, true}, {false, 35, false}, {false, 1, false},
                          {false, 0, true},  {true, 35, true},  {true, 1, true}};
    for (const Case& c : cases) {
        // The canvas is shared by the cases, so a draw left from one would count for the next.
        canvas.Draws.clear();
        TAdventureExtra item;
        item.Sprite = 136;
        item.Low = c.low;
        item.Timer = c.timer;
        item.Draw(canvas);
        EXPECT_EQ(!canvas.Draws.empty(), c.drawn) << c.low << " " << c.timer;
    }
}

TEST(LevelObjects, LeapsEndWithTheirFramesAndTablesOutsideDrawNothing) {
    TObjectSetsGuard sets;
    TFakeCanvas canvas;
    // The guard gives leap kind 0 two frames: two ticks go on and the third ends the leap.
    TAdventureLeap leaves;
    EXPECT_FALSE(leaves.Tick());
    EXPECT_FALSE(leaves.Tick());
    EXPECT_TRUE(leaves.Tick());
    // A kind whose frame list is empty, or a kind beyond the table, ends at once and draws nothing.
    for (int kind : {4, 5, 9, -1}) {
        TAdventureLeap l;
        l.Kind = kind;
        EXPECT_TRUE(l.Tick()) << kind;
        l.Draw(canvas);
    }
    EXPECT_TRUE(canvas.Draws.empty());
    // Tables looked up by power use power 1's row outside 1..3.
    EXPECT_EQ(BombSpriteOf(0, 0), 65);
    // Power 7 falls back to power 1's row, which starts at 65, so frame 1 is 66. Power 3 has its
    // own row, starting at 347.
    EXPECT_EQ(BombSpriteOf(7, 1), 66);
    EXPECT_EQ(BombSpriteOf(3, 0), 347);
    // Rounds down instead of towards zero: -5 is -2 * 4 + 3, so the result is 3 where -5 % 4 gives
    // -1.
    EXPECT_EQ(FloorMod(-5, 4), 3);
}

TEST(LevelObjects, EveryLevelListHoldsAtMost1024) {
    TAdventureLevel level;
    for (int i = 0; i < MaxLevelObjects; ++i) ASSERT_NE(AddLevelObject(level.Flying, std::make_unique<TAdventureFlying>()), nullptr);
    // A full list refuses the new object and answers null, so a caller must check the result
    // before using it.
    EXPECT_EQ(AddLevelObject(level.Flying, std::make_unique<TAdventureFlying>()), nullptr);
    EXPECT_EQ(level.Flying.size(), 1024u);
}

// A chest shows in the live view only where it lies on the board (0..62 both ways, as its block is
// two tiles wide), and never in a picture of the whole level.
TEST(LevelObjects, ChestsDrawOnlyOnTheBoardAndNotInLevelPictures) {
    struct Case {
        double X, Y;
        bool Whole;
        bool Drawn;
    };
    // The last place that draws is 62, where the block covers 62 and 63. The case of -0.5 must
    // stay off the board, so the place may not be cut to a whole number before the test, which
    // would make it 0.
    const Case cases[] = {
        {0, 0, false, true}, {62, 62, false, true}, {63, 10, false, false}, {10, 63, false, false},
        {-1, 10, false, false}, {10, -0.5, false, false}, {10, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y) + (c.Whole ? " whole" : ""));
        TFakeCanvas canvas;
        canvas.Whole = c.Whole;
        TEditorChest chest;
        chest.X = c.X;
        chest.Y = c.Y;
        chest.Draw(canvas);
        EXPECT_EQ(canvas.Tileset.size(), c.Drawn ? 1u : 0u);
    }
}
