// The local player's values, creation and respawn rules, key handling and frame counters; the shared
// player helpers.
#include "PlayersTestSupport.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameInput.h"
#include "UPlayer.h"
#include "UReceivedFiles.h"
#include "USounds.h"

namespace {

// Gives each test a local player standing on one empty level, on top of the base fixture's
// temporary folder, recording mixer and held keys.
class PlayerTest : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    // The events the player sent to the NPCs.
    std::vector<std::string>& Events = Fakes().Scripts.Events;

    // The base fixture must run first, since Write needs its folder. The idle animation is indexed
    // before the player is constructed, because a new player is expected to be in "idle" straight
    // away.
    void SetUp() override {
        TGameFolderTest::SetUp();
        OnlineLevels.clear();
        Write("levels/idle.mova", "SPRITE 0 BODY 0 0 8 8\nLOOP\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
        Write("sounds/nextpage.wav", "RIFF");
        P = std::make_unique<TPlayer>();
        SetLocalPlayer(P.get());
        auto level = std::make_shared<TAdventureLevel>("plain.orlum");
        // OnlineLevels shares ownership of the level, while the player gets plain pointers to it.
        // The level therefore has to stay in this list as long as the player exists.
        OnlineLevels.push_back(level);
        P->Level = level.get();
        P->NeighbourLevels[4] = level.get();
    }
    // Reverse order of SetUp: the player goes before the level it points to, and the folder and
    // sound go last.
    void TearDown() override {
        P.reset();
        OnlineLevels.clear();
        TGameFolderTest::TearDown();
    }
    // Runs two frames, one with the key down and one with it up. The second lets the player see
    // the release, so that the next Press counts as a new key press. Timers also advance by two
    // frames.
    void Press(int action) {
        Held[action] = true;
        P->Tick();
        Held[action] = false;
        P->Tick();
    }
};

TEST_F(PlayerTest, CreationDefaultsAndValueRules) {
    EXPECT_EQ(P->GetBombs(), 10);
    EXPECT_EQ(P->GetDarts(), 5);
    EXPECT_EQ(P->GetRupees(), 0);
    EXPECT_EQ(P->GetFullHearts(), 3);
    EXPECT_EQ(P->GetGlovePower(), 1);
    EXPECT_EQ(P->SelectedWeapon, 1);
    EXPECT_EQ(P->PlayerId, 1);
    EXPECT_EQ(P->AniName(), "idle");
    EXPECT_EQ(LocalPlayer, P.get());
    P->SetRupees(-5);
    EXPECT_EQ(P->GetRupees(), 0);
    P->SetDir(4);
    // Direction 4 does not wrap round to 0; the player ends up facing 2.
    EXPECT_EQ(P->GetDir(), 2);
    P->SetHearts(-1);
    EXPECT_DOUBLE_EQ(P->GetHearts(), 0);
    P->SetHearts(2.3);
    // Hearts are kept in halves, so 2.3 becomes 2.5, the nearest half.
    EXPECT_DOUBLE_EQ(P->GetHearts(), 2.5);
    // An id is written as two characters, each raised by 32: id 1 gives 0 + 32 and 1 + 32.
    EXPECT_EQ(P->EncodePlayerId(), std::string("\x20\x21"));
}

// A new other player looks like the first head of the list (head, voice, colours) until its properties
// say otherwise; a scripted character starts without any look, and an empty list leaves the defaults.
TEST_F(PlayerTest, NewPlayersTakeTheirLookFromTheHeadList) {
    struct Case {
        const char* Name;
        bool ListEmpty, IsNPC;
        std::string Head;
        bool Voice;
        std::array<int, 6> Colors;
    };
    const Case cases[] = {
        {"another player", false, false, "head3.png", true, {2, 0, 10, 4, 18, 18}},
        {"a female first head", false, false, "head4.png", false, {7, 7, 7, 7, 7, 18}},
        {"no heads", true, false, "", false, {0, 0, 0, 0, 0, 18}},
        {"an NPC", false, true, "", false, {0, 0, 0, 0, 0, 18}},
    };
    auto& heads = Fakes().Windows.Heads;
    // The head list belongs to the shared fakes. The copy is put back before each case and after
    // the loop, so that a cleared or extended list does not reach the next case or test.
    const auto kept = heads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        heads = kept;
        if (c.ListEmpty) heads.clear();
        // Placed at the front because the first head decides the look. It brings five colours; the
        // sixth stays at its default of 18, as in the other cases.
        if (c.Head == "head4.png") heads.insert(heads.begin(), TGameHead{"Four", "head4.png", false, {7, 7, 7, 7, 7}, {}});
        TServerPlayer p(9, c.IsNPC);
        EXPECT_EQ(p.HeadImage->ImageName(), c.Head);
        EXPECT_EQ(p.VoiceFlag, c.Voice);
        EXPECT_EQ(p.Colors, c.Colors);
    }
    heads = kept;
}

TEST_F(PlayerTest, OnlyTheSessionMakesALocalPlayerAndAFreedOneLeavesNoTrace) {
    ASSERT_EQ(LocalPlayer, P.get());
    {
        TPlayer other;  // a player for a preview or a test play takes nothing over
        EXPECT_EQ(LocalPlayer, P.get());
        EXPECT_EQ(SoundListener, P.get());
    }
    // The other player has been destroyed by now. Its destructor must leave both globals alone, as
    // they point to P.
    EXPECT_EQ(LocalPlayer, P.get());
    // Freed here to look at the globals afterwards; the reset in TearDown then finds an empty
    // pointer and does nothing.
    P.reset();
    EXPECT_EQ(LocalPlayer, nullptr);
    EXPECT_EQ(SoundListener, nullptr);
}

TEST_F(PlayerTest, RespawnHeartsFollowAlignment) {
    // An AP of 19 gives 3 hearts and 20 gives 5, but not more than the full hearts: with 4 full
    // hearts, 20 gives 4. An AP of 40 fills all 8.
    struct Case {
        int AP, Full;
        double Hearts;
    } cases[] = {{19, 8, 3}, {20, 8, 5}, {20, 4, 4}, {40, 8, 8}};
    for (const Case& c : cases) {
        P->SetAP(c.AP);
        P->SetFullHearts(c.Full);
        P->Respawn(true);
        EXPECT_DOUBLE_EQ(P->GetHearts(), c.Hearts) << c.AP;
    }
    EXPECT_EQ(P->GetStatus(), 0);
    // 2047 has the eleven lowest bits set, so these HUD flags are all on again after a respawn.
    EXPECT_EQ(P->HUDFlags, 2047);
    EXPECT_TRUE(P->GetWeaponsEnabled());
}

TEST_F(PlayerTest, OfflineRespawnWithoutAnyLevelEndsTheGame) {
    TPlayer lone;
    lone.LevelFile = "missing.orlum";
    lone.Respawn(false);
    const auto& boxes = Fakes().Shell.Boxes;
    // An ASSERT, because the next check indexes the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Could not find the level missing.orlum.");
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
}

TEST_F(PlayerTest, ANewStatusThrowsWhatIsCarried) {
    P->SetCarrySprite(261);
    // Lifting is a status that keeps the object in the hands; the change to idle below is what
    // throws it.
    P->SetStatus(StatusLifting);
    EXPECT_TRUE(P->CurrentLevel()->Carried.empty());
    P->SetStatus(StatusIdle);
    // The object moves from the player to the level: the level's list gains an entry with the same
    // sprite, and the player's carry sprite falls back to -1, which means empty hands.
    ASSERT_EQ(P->CurrentLevel()->Carried.size(), 1u);
    EXPECT_EQ(P->CurrentLevel()->Carried[0]->Sprite, 261);
    EXPECT_EQ(P->GetCarrySprite(), -1);
    EXPECT_FALSE(P->IsCarrying());
}

TEST_F(PlayerTest, WeaponImagesSetPowers) {
    SetSwordImage(*P, "sword3.gif");
    EXPECT_EQ(P->GetSwordPower(), 3);
    SetSwordImage(*P, "sword5.gif");
    // The image changes to sword5.gif all the same, but its number does not raise the power above
    // the 3 set before.
    EXPECT_EQ(P->GetSwordPower(), 3);
    EXPECT_EQ(P->SwordImage->ImageName(), "sword5.gif");
    SetShieldImage(*P, "shield2.gif");
    EXPECT_EQ(P->GetShieldPower(), 2);
}

TEST_F(PlayerTest, NicknameColoursAndSwingDirections) {
    // Checks both sides of the limit at 100: 100 itself still has its own colour, while 101 turns
    // plain red.
    EXPECT_EQ(APColor(100), (TRgbColor{224, 196, 0}));
    EXPECT_EQ(APColor(101), (TRgbColor{255, 0, 0}));
    EXPECT_EQ(APColor(0), (TRgbColor{64, 0, 0}));
    EXPECT_EQ(APColor(50), (TRgbColor{255, 255, 255}));
    EXPECT_EQ(APColor(26), (TRgbColor{255, 0, 0}));
    // SetAni needs an animation file to load, and the base fixture writes none, so the test
    // provides a one-frame "sword".
    Write("levels/sword.mova", "SPRITE 0 BODY 0 0 8 8\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
    P->SetAni("sword", "");
    P->SetDir(3);
    // In the sword animation the shield does not point where the player faces: facing 3 gives 0,
    // and facing 0 gives 3.
    EXPECT_EQ(P->GetShieldDir(), 0);
    P->SetDir(0);
    EXPECT_EQ(P->GetShieldDir(), 3);
}

TEST_F(PlayerTest, PagingThroughATextAndClosingIt) {
    P->ReadingText = "1\n2\n3\n4\n5";
    // Lines count from 1 and a page moves by three. With five lines the pages start at 1 and 4,
    // and a step from 4 would pass the end.
    P->ReadingLine = 1;
    P->SetMode(ModeOverlay);
    P->OverlayMode = 3;
    // A key pressed while another is still held from before (walking up into the sign) does not page.
    Held[ActionUp] = true;
    P->Tick();
    Held[ActionAttack] = true;
    P->Tick();
    EXPECT_EQ(P->ReadingLine, 1);
    Held[ActionUp] = Held[ActionAttack] = false;
    // A frame without keys has to pass first, otherwise the next press would still count as made
    // while another key was held.
    P->Tick();
    Press(ActionAttack);
    EXPECT_EQ(P->ReadingLine, 4);
    EXPECT_EQ(SoundNames().back(), "nextpage.wav");
    Press(ActionUp);
    EXPECT_EQ(P->ReadingLine, 1);
    Press(ActionItem);
    EXPECT_EQ(P->GetMode(), ModeOverlay);
    Press(ActionItem);  // the last page: the next key closes it
    EXPECT_EQ(P->GetMode(), ModePlay);
    // The scripts hear of the end once, when the text closes, and nothing while it is being paged.
    EXPECT_EQ(Events, (std::vector<std::string>{"playerendsreading"}));
}

TEST_F(PlayerTest, PauseBoxAndItsEnd) {
    Press(ActionPause);
    EXPECT_EQ(P->GetMode(), ModeOverlay);
    EXPECT_EQ(P->OverlayMode, 0);
    // Paused: the freeze timer stops, the level's objects stand still (a bomb's fuse here), and the
    // level's scripts run without their timeouts.
    auto& runs = Fakes().Scripts.Runs;
    // Emptied after the box has opened, so that the single Tick below accounts for the one entry
    // expected.
    runs.clear();
    TAdventureBomb* bomb = P->PutBomb(1, 50, false, false, 5, 5);
    ASSERT_TRUE(bomb);
    P->FreezeTimer = 10;
    P->Tick();
    EXPECT_EQ(bomb->Timer, 50);
    // The timer does not count down to 9 but is dropped to -1, so no freeze is left over when the
    // pause ends.
    EXPECT_EQ(P->FreezeTimer, -1);
    EXPECT_EQ(runs, (std::vector<std::pair<bool, bool>>{{false, false}}));
    Press(ActionDown);
    EXPECT_EQ(P->PauseCursor, 1);
    // The attack key confirms the entry under the cursor; entry 1 makes the player leave.
    Press(ActionAttack);
    EXPECT_TRUE(P->Gone);
    // On a sparring-zone level the pause box never opens and nothing stops.
    P->SetMode(ModePlay);
    P->Gone = false;
    P->CurrentLevel()->SparringZone = true;
    runs.clear();
    Press(ActionPause);
    EXPECT_EQ(P->GetMode(), ModePlay);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back(), std::make_pair(true, true));
    // The two frames of the Press above have burnt some of the fuse, so the level kept running.
    EXPECT_LT(bomb->Timer, 50);
}

TEST_F(PlayerTest, FrozenPlayersOnlyOpenOverlays) {
    // Long enough to outlast the frames run below, so that the freeze does not end in the middle
    // of the test.
    P->FreezeTimer = 100;
    double x = P->X;
    Held[ActionRight] = true;
    for (int i = 0; i < 5; ++i) P->Tick();
    Held[ActionRight] = false;
    EXPECT_DOUBLE_EQ(P->X, x);
    Press(ActionAttack);
    EXPECT_EQ(P->GetMode(), ModePlay);
    // The attack key must neither swing the sword nor change the mode, whereas the map key still
    // opens its overlay.
    EXPECT_NE(P->GetStatus(), StatusSword);
    Press(ActionMap);
    EXPECT_EQ(P->GetMode(), ModeOverlay);
    EXPECT_EQ(P->OverlayMode, 1);
}

TEST_F(PlayerTest, TheWeaponMenuTakesTheDirections) {
    // Bow and Bomb side by side; the Bomb is selected.
    P->Weapons.push_back(std::make_unique<TAdventureWeapon>());
    P->Weapons.back()->Name = "Third";
    // Starts on the Bomb at index 1, so that one step to the left reaches the Bow at index 0.
    P->SelectWeapon(1);
    Press(ActionItemList);
    ASSERT_EQ(P->OverlayMode, 2);
    // The directions go to the menu, not to the feet, once per press.
    const double x = P->X;
    Held[ActionLeft] = true;
    // Five frames with the key held still count as one press.
    for (int i = 0; i < 5; ++i) P->Tick();
    Held[ActionLeft] = false;
    P->Tick();
    EXPECT_DOUBLE_EQ(P->X, x);
    EXPECT_EQ(P->WeaponPath, "Bow");
    // The menu keeps the choice in two forms, the name in WeaponPath and the index in
    // SelectedWeapon; both must follow the cursor.
    EXPECT_EQ(P->SelectedWeapon, 0);
    Press(ActionItemList);
    EXPECT_EQ(P->GetMode(), ModePlay);
}

TEST_F(PlayerTest, TheDebuggerStopsTheWholeFrame) {
    bool& paused = Fakes().Scripts.Paused;
    paused = true;
    int ticks = P->TickCount;
    // Set while paused: the first Tick must leave it at 5, and the one after the pause takes it to
    // 4.
    P->FreezeTimer = 5;
    P->Tick();
    EXPECT_EQ(P->TickCount, ticks);
    EXPECT_EQ(P->FreezeTimer, 5);
    paused = false;
    P->Tick();
    EXPECT_EQ(P->FreezeTimer, 4);
}

TEST_F(PlayerTest, TrailKeepsFourEntriesPerFollowerAndFive) {
    TServerPlayer a(5, true), b(6, true), c(7, true);
    P->FollowingNPCs = {&a, &b, &c};
    // Forty steps are more than the trail may hold, so the trimming is reached: 4 * 3 followers +
    // 5 = 17 entries.
    for (int i = 0; i < 40; ++i) {
        P->X += 0.5;
        P->UpdateTrail();
    }
    EXPECT_EQ(P->Trail.size(), 17u);
    // The followers are locals that die at the end of this body, before TearDown frees the player,
    // so the player must not keep their addresses.
    P->FollowingNPCs.clear();
}

}  // namespace

namespace {

// A scripted character that reports itself as shown like a player, so the test can expect it to
// turn and walk when it follows.
class TCharacterNPC : public TServerPlayer {
public:
    TCharacterNPC() : TServerPlayer(9, true) {}
    bool ShownAsCharacter() const override { return true; }
};

TEST_F(PlayerTest, FollowersWalkTheTrailBehindThePlayer) {
    Write("levels/walk.mova", "SPRITE 0 BODY 0 0 8 8\nLOOP\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
    TCharacterNPC npc;
    P->FollowingNPCs = {&npc};
    P->X = 10, P->Y = 10;
    // Starts with an empty trail, so that the follower's place depends on the steps below alone.
    P->Trail.clear();
    // X runs from 10 to 16 in halves. With one follower 4 + 5 = 9 entries are kept, from X 12 to
    // 16, and the follower takes the one at 12.
    for (int i = 0; i < 12; ++i) {
        P->X += 0.5;
        P->UpdateTrail();
    }
    // The oldest of the nine kept entries: eight steps (four tiles) behind the player.
    EXPECT_DOUBLE_EQ(npc.X, P->X - 4);
    EXPECT_DOUBLE_EQ(npc.Y, 10);
    EXPECT_EQ(npc.GetDir(), 3);
    EXPECT_EQ(npc.AniName(), "walk");
    P->FollowingNPCs.clear();
}

TEST_F(PlayerTest, AReceivedAnimationFileRefreshesItsPlayers) {
    Write("levels/wave.mova", "SPRITE 0 BODY 0 0 8 8\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
    P->SetAni("wave", "hat.png");
    // Four lines in the ANI part, one for each direction, make one frame; the eight lines in the
    // text below make two.
    ASSERT_EQ(P->Ani->FrameCount(), 1);
    TServerPlayer other(3);
    other.SetAni("wave", "");
    std::string two = "SPRITE 0 BODY 0 0 8 8\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n";
    // The new content is handed over as text, not read from the folder. P is not in the list, yet
    // it must get the two frames too and keep its parameters.
    AniFileReceived("wave.mova", two, {&other});
    EXPECT_EQ(P->Ani->FrameCount(), 2);
    EXPECT_EQ(P->AniParams, "hat.png");
    EXPECT_EQ(other.AniName(), "wave");
    AniFileReceived("unknown.mova", two, {});
    // A file for an animation that is not cached is not loaded into the cache.
    EXPECT_EQ(FindCachedAni("unknown"), nullptr);
}

}  // namespace

namespace {

TEST_F(PlayerTest, DrawingPiecesOfACharacter) {
    // Ground types: 64 tiles in the ground-type set, the last one is type 3 (lava-like overlay).
    TArraySets sets;
    // Each set gets an array of its own, so that no lookup meets a null pointer; set 7 is then
    // replaced by the ground types.
    for (auto& set : sets) set = std::make_shared<TArray>(0, true);
    sets[7] = std::make_shared<TArray>(64, true);
    for (int i = 0; i < 64; ++i) sets[7]->SetValue(i, 100 + i);
    SetArraySets(sets);
    TServerPlayer other(3);
    other.Level = P->CurrentLevel();
    other.X = 10, other.Y = 10;
    // The board is 64 tiles wide, so this is column 11, row 12: one right and two down from the
    // player's position at 10, 10. Tile 163 is entry 63 of the set, as 100 + 63.
    P->CurrentLevel()->Board.SetTile(11 + 12 * 64, 163);
    std::vector<int> overlay;
    for (int tick = 0; tick < 6; ++tick) overlay.push_back(other.GroundOverlaySprite(tick));
    // The overlay changes between two sprites every second tick and is back at the first after
    // four.
    EXPECT_EQ(overlay, (std::vector<int>{354, 354, 355, 355, 354, 354}));
    P->CurrentLevel()->Board.SetTile(11 + 12 * 64, 112);
    other.WalkCounter = 1;
    EXPECT_EQ(other.GroundOverlaySprite(0), 353);
    // A player without a level has no ground to look at and gets -1, the value for no overlay.
    other.Level = nullptr;
    EXPECT_EQ(other.GroundOverlaySprite(0), -1);

    std::string text;
    other.ChatText = "hi";
    // Hearts hide the chat text while this runs. It is used up by the calls themselves, so the
    // third call with false gets the chat.
    other.HeartsTimer = 2;
    other.SetHearts(2.5);
    EXPECT_EQ(other.NextHeadText(true, text), TServerPlayer::THeadText::Rating);
    EXPECT_EQ(text, "1500/350");
    EXPECT_EQ(other.NextHeadText(false, text), TServerPlayer::THeadText::Hearts);
    EXPECT_EQ(text, "2.5");
    other.NextHeadText(false, text);
    EXPECT_EQ(other.NextHeadText(false, text), TServerPlayer::THeadText::Chat);

    other.Nickname = "";
    other.Paused = true;
    EXPECT_EQ(other.ShownNickname(false, 0), "unknown (paused)");
    other.Nickname = "Wanderer";
    other.Paused = false;
    // The second argument cuts the name to its first four characters; the 0 in the call above left
    // the name whole.
    EXPECT_EQ(other.ShownNickname(true, 4), "Wand");

    // Filled in through references, and read here just after a call that returned true.
    double x, y, g;
    EXPECT_FALSE(other.CarriedObjectPlace(x, y, g));
    other.SetCarrySprite(261);
    EXPECT_FALSE(other.CarriedObjectPlace(x, y, g));  // carrying only counts in the lift and carry animations
    Write("levels/carry.mova", "SPRITE 0 BODY 0 0 8 8\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
    other.SetAni("carry", "");
    ASSERT_TRUE(other.CarriedObjectPlace(x, y, g));
    // Measured from the player at 10, 10: the object is half a tile to the right and 1.375 up, and
    // g lies one tile below Y.
    EXPECT_DOUBLE_EQ(x, 10.5);
    EXPECT_DOUBLE_EQ(y, 8.625);
    EXPECT_DOUBLE_EQ(g, 11);

    other.Jumping = true;
    other.JumpStartY = 10;
    other.StatusCounter = 8;
    other.SetDir(1);
    ASSERT_TRUE(other.JumpShadowY(y));
    // The shadow lies 3.375 below the 10 that both Y and JumpStartY hold. At counter 1 there is no
    // shadow.
    EXPECT_DOUBLE_EQ(y, 13.375);
    other.StatusCounter = 1;
    EXPECT_FALSE(other.JumpShadowY(y));
    // The array sets are global, so the ones made here are replaced by empty ones before the next
    // test.
    SetArraySets(TArraySets{});
}

}  // namespace
