// Commands and setters on the fake world: the state before and after and the world calls they make;
// the NPC object's own edge cases; drawing and timeouts.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeScriptWorld.h"
#include "../world/ObjectFakes.h"
#include "RecordingFakes.h"
#include "ULevelObjects.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UFlags.h"
#include "UHelpers.h"
#include "UPlayerFlags.h"

namespace {

// Each call adds one more NPC at 20,20 to the same world, so where a test calls it several times,
// the order of the calls gives the NPCs their places in the level, which callnpc and hitnpc count
// by. The queued playerenters gives the script an event to run on. It is run once; events it
// raises on other NPCs stay pending. The NPC belongs to the world, so the reference must not
// outlive it.
TEditorNPC& RunScriptText(TFakeScriptWorld& world, const std::string& text, bool character = false) {
    TEditorNPC& npc = world.AddNPC(20, 20, character);
    npc.Script = TextToStored(text);
    npc.AddEvent("playerenters");
    npc.RunScript(world.Player.get());
    return npc;
}

// An empty list gives "", which is how the tables below say that no world call was made at all.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "|") + l;
    return s;
}

}  // namespace

// The whole call log is compared, so a row also fails on an extra call: the second putleaps, with
// 6, must leave no trace. For hurt and hitplayer the first two numbers are a distance to the
// player: from the NPC at 20,20 to 31.5,32 it is 11.5,12, and from 31.5,30 it is 0,2. The power is
// halved, 3 to 1.5 and 2 to 1.
TEST(NPCCommands, WorldCallsWithComputedArguments) {
    struct TCase {
        const char* Script;
        const char* Calls;
    } cases[] = {
        {"lay greenrupee;", "lay 0,20,19"},  // player below, no size: above it
        {"lay2 bombs,3,4;", "lay 3,3,4"},
        {"putbomb 2,5,6;", "putbomb 2,5,6,0"},
        {"putexplosion 3,10,10;", "explosion 3,1,10,10,0"},
        {"putexplosion2 3,2,10,10;", "explosion 2,3,10,10,0"},
        {"putleaps 2,1,1; putleaps 6,1,1;", "leap 2,1,1"},
        {"shootarrow 5;", "shoot 108,0,19.0625,19.6875,1,0"},     // 5 modulo 4: left
        {"shootnuke up;", "shoot 107,0,19.6875,19.0625,0,3"},
        {"shootball;", "flying 131,0.6919054,0.7219882,20.88381,20.94398,-1"},
        {"putcomp dragon,10,10;", "putbaddy 9,-1,10,10"},
        {"removecompus;", "removebaddies"},
        {"hurt 3;", "hurt 11.5,12,1.5"},
        {"hitplayer 0,2,31.5,30;", "hurt 0,2,1"},
        {"puthorse horse.png,3,4;", "horse 3,3,4,horse.png"},
        {"setmap map.png,levels.txt,1.5,1.5;", "map 192,192,map.png,levels.txt"},
        {"seteffect 0.1,0.2,0.3,0.5;", "tint 0.1,0.2,0.3,0.5"},
        {"openurl  example.org/#v(playerrupees) ;", "url example.org/7"},
        {"showfile tool.sh; showfile start.desktop; showfile hero.mova; showfile world.orlum; showfile readme;", ""},
        {"takeplayerhorse; takeplayercarry;", "dismount|freebomb"},
    };
    for (const TCase& c : cases) {
        TFakeScriptWorld world;
        // All five names of the showfile row are listed here, so its empty log comes from what the
        // files are called and not from a file being absent.
        world.Files = {"horse.png", "map.png", "levels.txt", "notes.txt", "tool.sh", "start.desktop", "hero.mova",
                       "world.orlum", "readme"};
        world.Player->SetRupees(7);
        RunScriptText(world, c.Script);
        std::string calls = Joined(world.Calls);
        EXPECT_EQ(calls, c.Calls) << c.Script;
    }
}

TEST(NPCCommands, HitCompuPushesFromWhereAHareHops) {
    TFakeScriptWorld world;
    auto& baddies = world.Objects[TObjectFamily::Baddies];
    // The blow is logged as its origin minus the baddy's middle, one tile in from its corner. The
    // hare's middle is 21,21 raised by its hop of 8, so 21,13, and 18,13 gives -3,0. The second
    // baddy has no hop: 28,21 minus 31,21 gives -3,0 too.
    baddies.push_back({20, 20, {{TObjectField::Mode, 7}, {TObjectField::HopHeight, 8}}});
    baddies.push_back({30, 20, {}});
    // Struck from three tiles to the left, level with the hare in the air: pushed straight across.
    RunScriptText(world, "hitcompu 0,2,18,13; hitcompu 1,2,28,21;");
    EXPECT_EQ(Joined(world.Calls), "hitbaddy 0,2,-3,0|hitbaddy 1,2,-3,0");
}

TEST(NPCCommands, PutNPCOfflineGetsThePlayersEntry) {
    TFakeScriptWorld world;
    world.Files = {"pup.png", "pup.txt"};
    RunScriptText(world, "putnpc pup.png,pup.txt,40,41;");
    ASSERT_EQ(world.Level.NPCs.size(), 2u);
    auto* put = dynamic_cast<TEditorNPC*>(world.Level.NPCs[1].get());
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->Y, 41);
    EXPECT_EQ(put->PendingEvents, std::vector<std::string>{"playerenters"});
}

// The last extension decides, whatever its case: b.PNG opens, e.txt.sh does not. A name needs
// something before the dot, so .png alone is refused.
TEST(NPCCommands, ShowFileOpensOnlyDocuments) {
    for (const char* name : {"a.txt", "b.PNG", "c.gif", "d.jpg"}) EXPECT_TRUE(ScriptMayOpenFile(name)) << name;
    for (const char* name : {"a.mova", "b.orlum", "c.sh", "d.desktop", "noextension", "e.txt.sh", ".png"})
        EXPECT_FALSE(ScriptMayOpenFile(name)) << name;
}

TEST(NPCCommands, NPCAndPlayerState) {
    TFakeScriptWorld world;
    TEditorNPC& npc = RunScriptText(world, "message Hello #v(playerrupees)!; dontblock; drawoverplayer; blockagain;"
                                           "canbecarried; canbepushed; timereverywhere; freezeplayer 100;"
                                           "hidesword -1; setplayerdir -1; showstats 2048; set gotit; set GOTIT;"
                                           "setstring score,5; disableweapons;");
    EXPECT_EQ(npc.ChatText, "Hello 0!");
    EXPECT_FALSE(npc.DontBlock());
    EXPECT_EQ(npc.Layer, 1);
    EXPECT_TRUE(npc.CanBeCarried());
    EXPECT_TRUE(npc.CanBePushed());
    EXPECT_FALSE(npc.CanBePulled());
    EXPECT_TRUE(npc.TimerEverywhere);
    EXPECT_EQ(world.Player->FreezeTimer, 600);
    EXPECT_EQ(world.Player->HideSwordTimer, 0);
    // Directions wrap modulo 4, so -1 becomes 3.
    EXPECT_EQ(world.Player->GetDir(), 3);
    EXPECT_EQ(world.Player->HUDFlags, 2047);
    // Flag names match without regard to case: set GOTIT finds gotit and adds no second entry.
    // setstring puts its value in the same list as name=value.
    EXPECT_EQ(Joined(PlayerFlags.Lines()), "gotit|score=5");
    EXPECT_FALSE(world.Player->GetWeaponsEnabled());

    // say2 opens the text box with codes expanded; "#b" breaks the line.
    TEditorNPC& board = RunScriptText(world, "say2 Rupees: #v(playerrupees)#bKey: #k(5);");
    (void)board;
    EXPECT_EQ(world.Player->ReadingText, "Rupees: 0\nKey: A");
    EXPECT_EQ(world.Player->GetMode(), ModeOverlay);
    EXPECT_EQ(world.Player->OverlayMode, 3);

    // setlevel ends the run at once.
    TEditorNPC& warp = RunScriptText(world, "setlevel next.orlum; message after;");
    EXPECT_EQ(ScriptWarpLevel, "next.orlum");
    EXPECT_TRUE(warp.ChatText.empty());
    // ScriptWarpLevel is a global and outlives this run and this world, so the pending warp is
    // taken back by hand.
    ScriptWarpLevel.clear();

    // callnpc with an index beyond the NPCs does nothing; the event runs in the called NPC's next run.
    TEditorNPC& called = RunScriptText(world, "if (hello) this.got = 1;");
    // callnpc counts from 1: the NPCs so far are npc, board, warp and called, so 4 is called, and
    // the caller itself is the fifth.
    RunScriptText(world, "callnpc 99,hello; callnpc 4,hello;");
    EXPECT_EQ(called.ThisVariable("got", false)->Value, 0);
    EXPECT_EQ(called.PendingEvents, std::vector<std::string>{"hello"});

    // A second hitnpc while the push is going on has no effect.
    TEditorNPC& target = world.AddNPC(10, 10, false);
    target.SetHearts(3);
    // The caller above was the fifth NPC, which makes target number 6. Power 2 takes one heart, 3
    // to 2; a second blow that counted would leave 1 and queue washitnpc twice.
    RunScriptText(world, "hitnpc 6,2,10,10; hitnpc 6,2,10,10;");
    EXPECT_EQ(target.GetHearts(), 2);
    EXPECT_NEAR(std::hypot(target.HurtDX, target.HurtDY), 1, 1e-9);
    EXPECT_EQ(target.PendingEvents, std::vector<std::string>{"washitnpc"});
}

TEST(NPCCommands, AppearanceAndShownImages) {
    TFakeScriptWorld world;
    world.Files = {"door.png", "lamp.png"};
    TEditorNPC& npc = RunScriptText(world, "showcharacter; setcharprop #c,hi; setcharprop #C1,red; setcharprop C2,red;"
                                           "setcharprop #n,Gardener; setcoatcolor blue;"
                                           "showimg 1,lamp.png,3,4; showimg 2,lamp.png,5,6; changeimgvis 1,5;"
                                           "changeimgvis 2,0; changeimgpart 2,-5,-5,500,500; hideimg 7; hideimg 1;");
    EXPECT_TRUE(npc.ShownAsCharacter());
    EXPECT_EQ(npc.GetWidth(), 48);
    EXPECT_EQ(npc.ChatText, "hi");
    EXPECT_EQ(npc.Colors[1], 4);
    EXPECT_EQ(npc.GetNick(), "Gardener");
    EXPECT_EQ(npc.HeadImage->ImageName(), "head2.png");  // the head list's first head
    EXPECT_TRUE(npc.VoiceFlag);
    EXPECT_EQ(world.Player->Colors[1], 10);
    EXPECT_TRUE(ColorsChanged);
    ASSERT_EQ(npc.ShownImages.size(), 1u);
    const TDisplayedNPCImg& img = *npc.ShownImages[0];
    EXPECT_EQ(img.Index, 2);
    EXPECT_EQ(img.Layer, 0);
    EXPECT_EQ(img.X, 5);
    // The part is held within limits: a start of -5 becomes 0 and a width of 500 becomes 220.
    EXPECT_EQ(img.PartX, 0);
    EXPECT_EQ(img.PartWidth, 220);
    // setimg makes it an image NPC again; setcharprop then does nothing.
    npc.Script = TextToStored("setimg door.png; setcharprop #c,changed;");
    // The NPC still holds the commands compiled from its first script; they have to go before the
    // new text can run.
    npc.ClearCompiled();
    npc.AddEvent("playerenters");
    npc.RunScript(world.Player.get());
    EXPECT_FALSE(npc.ShownAsCharacter());
    EXPECT_TRUE(npc.Visible);
    EXPECT_EQ(npc.ChatText, "hi");
    EXPECT_EQ(npc.GetImageName(), "door.png");
}

TEST(NPCCommands, Setters) {
    // Values out of range end in one of two ways. Some are dropped and the old value stays: x = 70
    // leaves the 20 the NPC was added at, x++ leaves 63.5, and playerrupees = 10000000 leaves 0.
    // Others are brought to the nearest allowed value: playerx = 70 gives 65, playerap = 150 gives
    // 100, hearts = -3 gives 0. Hearts also settle on a half step, 2.7 on 2.5, and a timeout
    // becomes ticks of 0.05 seconds, so 0.04 gives none.
    struct TCase {
        const char* Script;
        const char* What;
        double Value;
    } cases[] = {
        {"hearts = 2.7;", "hearts", 2.5},
        {"hearts = -3;", "hearts", 0},
        {"timeout = 0.04;", "timeout", 0},
        {"timeout = 0.05;", "timeout", 1},
        {"x = 70;", "x", 20},
        {"x = 63.5; x++;", "x", 63.5},
        {"rupees = -4;", "rupees", 0},
        {"hurtdx = 5;", "hurtdx", 1},
        {"save[3] = 9; save[10] = 9;", "save3", 9},
        {"dir = 4; dir = 1;", "dir", 1},
        {"playerrupees = 10000000;", "playerrupees", 0},
        {"playerrupees = 12;", "playerrupees", 12},
        {"playerx = 70;", "playerx", 65},
        {"players[2].x = 5;", "playerx", 5},
        {"playerdarts = 100;", "playerdarts", 5},
        {"playerdir = -1;", "playerdir", 3},
        {"playerap = 150;", "playerap", 100},
        {"board[0] = 4096; board[1] = 7;", "board01", 7},
        {"this.a = {1,2,3}; this.a[1] = 7; setarray this.a,10001;", "a1", 7},
        {"this.a = 1; setarray this.a,0; this.a[5] = 1;", "a", 1},
    };
    for (const TCase& c : cases) {
        TFakeScriptWorld world;
        TEditorNPC& npc = RunScriptText(world, c.Script);
        const std::string w = c.What;
        // Every What in the table needs a branch below; a name without one leaves v at this 0.
        double v = 0;
        TPlayer& p = *world.Player;
        // board01 packs two tiles into one number, tile 0 times 100 plus tile 1. The refused 4096
        // leaves tile 0 at 0, so 0 * 100 + 7 is 7.
        if (w == "hearts") v = npc.GetHearts();
        else if (w == "timeout") v = npc.TimeoutTicks;
        else if (w == "x") v = npc.X;
        else if (w == "rupees") v = npc.Rupees;
        else if (w == "hurtdx") v = npc.HurtDX;
        else if (w == "save3") v = npc.SaveValues.GetItem(3);
        else if (w == "dir") v = npc.GetDir();
        else if (w == "playerrupees") v = p.GetRupees();
        else if (w == "playerx") v = p.X;
        else if (w == "playerdarts") v = p.GetDarts();
        else if (w == "playerdir") v = p.GetDir();
        else if (w == "playerap") v = p.GetAP();
        else if (w == "board01") v = world.Level.Board.GetTile(0) * 100 + world.Level.Board.GetTile(1);
        else if (w == "a1") v = npc.ThisVariable("a", false)->GetItem(1) + npc.ThisVariable("a", false)->Length() * 0;
        else if (w == "a") v = npc.ThisVariable("a", false)->Value;
        EXPECT_EQ(v, c.Value) << c.Script;
    }
}

TEST(NPCCommands, BaddySettersKeepTheirRanges) {
    // Each row sets one value in range and one outside it (or on a baddy that is not there).
    struct TCase {
        // The log holds only the write that was in range, whichever of the two came first, so a
        // refused value never reaches the world. Its second number is the field written, such as 0
        // for x, 1 for y and 4 for headdir. A type of 9.5 is cut to 9, while 10 is refused.
        const char* Script;
        const char* Calls;
    } cases[] = {
        {"compus[0].x = 10.5; compus[0].x = 64;", "setbaddy 0,0,10.5"},
        {"compus[0].y = -1; compus[0].y = 63.9;", "setbaddy 0,1,63.9"},
        {"compus[0].type = 9.5; compus[0].type = 10;", "setbaddy 0,2,9"},
        {"compus[0].dir = 4; compus[0].headdir = 3;", "setbaddy 0,4,3"},
        {"compus[0].power = 0.5; compus[0].power = 3;", "setbaddy 0,5,3"},
        {"compus[0].mode = -1; compus[0].mode = 2;", "setbaddy 0,6,2"},
        {"compus[1].x = 5; compus[-1].x = 5;", ""},
    };
    for (const TCase& c : cases) {
        TFakeScriptWorld world;
        world.Objects[TObjectFamily::Baddies] = {{3, 4, {}}};
        RunScriptText(world, c.Script);
        EXPECT_EQ(Joined(world.Calls), c.Calls) << c.Script;
    }
    // The value is stored where scripts read it.
    TFakeScriptWorld world;
    world.Objects[TObjectFamily::Baddies] = {{3, 4, {}}};
    TEditorNPC& npc = RunScriptText(world, "compus[0].mode = 7; this.m = compus[0].mode;");
    EXPECT_EQ(npc.ThisVariable("m", false)->Value, 7);
}

TEST(NPCCommands, HorsesOfACharacterAndOfThePlayer) {
    TFakeScriptWorld world;
    world.Files = {"horse.png"};
    TEditorNPC& npc = RunScriptText(world, "setcharprop #5,horse.png; showcharacter; setcharprop #5,horse.png;");
    ASSERT_TRUE(npc.Riding());  // only the second one: a character
    EXPECT_EQ(npc.Horse->ImageName, "horse.png");
    world.Player->SetStatus(StatusSwimming);
    world.Player->RideRamp = -1;
    RunScriptText(world, "setplayerprop 5,horse.png; setplayerprop #5,horse.png;");
    ASSERT_TRUE(world.Player->Riding());
    EXPECT_EQ(world.Player->Horse->Bushes, 5);
    EXPECT_EQ(world.Player->RideRamp, 0);
    EXPECT_EQ(world.Player->Horse->ImageName, "horse.png");
}

namespace {
// A decoded 40 x 24 picture, opaque but for one pixel.
struct THoledPicture : TImageAnimation {
    THoledPicture() {
        Width = 40;
        Height = 24;
        TransparentIndex = 0;
        Bits.assign(40 * 24, 1);
        // Bits run row by row, 40 to a row, so index 5 * 40 + 3 = 203 is column 3 of row 5. It
        // gets the transparent index 0; the other pixels hold 1.
        Bits[5 * 40 + 3] = 0;
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};
}  // namespace

// The cover box that lets many points be asked at once holds every point the NPC covers.
TEST(NPCObject, CoverBoxHoldsEveryPointItCovers) {
    TFakeScriptWorld world;
    struct Case {
        const char* what;
        bool picture, part, character;
    } cases[] = {
        {"picture", true, false, false},
        {"part of the picture", true, true, false},
        {"character", false, false, true},
        {"no picture", false, false, false},
    };
    for (const Case& c : cases) {
        TEditorNPC npc(-1);
        // Both fractions have an exact binary form, so points of the 1/32 grid fall exactly on the
        // NPC's edges and no rounding blurs which side they are on.
        npc.X = 10.25;
        npc.Y = 7.5;
        if (c.picture) {
            npc.ImageHolder->Animation = std::make_unique<THoledPicture>();
            npc.ImageHolder->Image = TOrlumImage::CreateOffscreen();
            npc.ImageHolder->Image->SetSize(40, 24);
        }
        if (c.part) {
            // The part covers columns 2 to 17 and rows 4 to 11 of the picture, so the hole at
            // column 3, row 5 stays inside it.
            npc.PartX = 2;
            npc.PartY = 4;
            npc.PartWidth = 16;
            npc.PartHeight = 8;
        }
        npc.SetShownAsCharacter(c.character);
        double left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(npc.CoverBox(left, top, right, bottom)) << c.what;
        TCoverPicture picture;
        EXPECT_EQ(npc.CoverPicture(picture), !c.character) << c.what;
        const THoledPicture hole;
        int covered = 0;
        // This takes two samples to a pixel each way, since a pixel is 1/16 of a tile. The range
        // reaches past the NPC on all sides: the largest case, the character, is 3 x 3 tiles and
        // ends at 13.25,10.5.
        for (double x = 9; x < 14; x += 1.0 / 32)
            for (double y = 6; y < 12; y += 1.0 / 32) {
                if (c.picture) {
                    // The plain form: inside the shown part, where its pixel is opaque.
                    const double w = (c.part ? 16 : 40) / 16.0, h = (c.part ? 8 : 24) / 16.0;
                    const bool inside = x >= npc.X && y >= npc.Y && x < npc.X + w && y < npc.Y + h;
                    // The offset within the shown part is moved by the part's start to get the
                    // picture's own pixel. At 10.3125,7.5625 the offset is 1,1; with 2,4 added
                    // that is 3,5, the hole.
                    const bool opaque = !hole.IsTransparentAt(FloorCoord((x - npc.X) * 16) + (c.part ? 2 : 0),
                                                              FloorCoord((y - npc.Y) * 16) + (c.part ? 4 : 0));
                    EXPECT_EQ(npc.CoversPoint(x, y), inside && opaque) << c.what << " " << x << "," << y;
                }
                if (!npc.CoversPoint(x, y)) continue;
                ++covered;
                EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom) << c.what << " " << x << "," << y;
            }
        // Without this count the box check would pass for an NPC that covers nothing. With neither
        // picture nor character, no point may be covered.
        EXPECT_EQ(covered > 0, c.picture || c.character) << c.what;
    }
}

TEST(NPCObject, FieldsImageAndIds) {
    TFakeScriptWorld world;
    TEditorNPC npc(-1);
    EXPECT_TRUE(npc.Visible);
    EXPECT_EQ(npc.Layer, 1);
    EXPECT_EQ(npc.TimeoutTicks, 0);
    EXPECT_EQ(npc.GetWidth(), 0);
    EXPECT_FALSE(npc.CoversPoint(0, 0));
    npc.SetShownAsCharacter(true);
    EXPECT_EQ(npc.GetHeight(), 48);
    TEditorNPC big(1000);
    // Three bytes carry 7 bits each, high part first and raised by 32: 0x20, 0x27 and 0x88 hold 0,
    // 7 and 104, and 7 * 128 + 104 = 1000.
    EXPECT_EQ(big.EncodeNPCId(), std::string("\x20\x27\x88", 3));
    npc.SetDefaultScript("");
    EXPECT_EQ(npc.Script.rfind(std::string("// NPC made by <yourname>") + ScriptLineBreak, 0), 0u);
    // SetLevel with its own level keeps the compiled script.
    TEditorNPC& inLevel = world.AddNPC(1, 1, false);
    inLevel.Script = "x = 1;";
    inLevel.CompileScript();
    inLevel.SetLevel(&world.Level);
    EXPECT_NE(inLevel.Commands, nullptr);
    // Breakpoints at 3 and 7 mark only 3 of a 5-command script.
    inLevel.Script = TextToStored("x=1;x=2;x=3;x=4;x=5;x=6;x=7;x=8;");
    inLevel.CompileScript();
    (*inLevel.Commands)[3]->Breakpoint = true;
    (*inLevel.Commands)[7]->Breakpoint = true;
    // The marks sit on the compiled commands, which are dropped here, so their positions have to
    // be saved in the NPC.
    inLevel.ClearCompiled();
    EXPECT_EQ(inLevel.Breakpoints, (std::vector<int>{3, 7}));
    // Named in the debugger by its image and its place in the level.
    inLevel.ImageHolder->ImageName = "levels\\Bush.PNG";
    EXPECT_EQ(inLevel.DebuggerName(), "Bush (0)");
}

TEST(NPCDraw, DepthKeysLabelsAndTimeouts) {
    TFakeScriptWorld world;
    TEditorNPC& npc = world.AddNPC(4, 10, false);
    npc.Layer = 0;
    // The depth is the lower edge in tiles plus 1000 for each layer above 1. Layer 0 takes 1000
    // off, and the height is 0 because there is no image; the 3 further down is the character's 48
    // pixels.
    EXPECT_EQ(npc.GetDepth(), 10 - 1000);
    npc.SetShownAsCharacter(true);
    npc.Layer = 2;
    EXPECT_EQ(npc.GetDepth(), 10 + 3 + 1000);
    TDisplayedNPCImg img;
    img.Y = 5;
    EXPECT_EQ(img.GetDepth(), 5 + 2 + 1000);
    img.Layer = 4;
    img.Y = 50;
    // On layer 4 the image's Y counts in pixels, so 50 is 3.125 tiles and the depth is 3005.125.
    EXPECT_EQ(img.GetDepth(), 50 / 16.0 + 2 + 3000);

    // A character with a timer shows the seconds, and its chat text is back after drawing.
    TFakeCanvas canvas;
    npc.ChatText = "hello";
    npc.ShowTimer = true;
    // 45 ticks of 0.05 seconds are 2.25 seconds, shown as 2.
    npc.TimeoutTicks = 45;
    npc.Draw(canvas);
    EXPECT_EQ(canvas.CharacterDraws, 1);
    EXPECT_EQ(canvas.Texts, std::vector<std::string>{"2"});
    EXPECT_EQ(npc.ChatText, "hello");

    // An animated NPC that is no character draws the frame alone (no name, no head texts) and its chat
    // text once, as its label.
    {
        TEditorNPC& animated = world.AddNPC(20, 10, false);
        TOrlumAni ani;
        ani.Name = "wave";
        animated.Ani = &ani;
        animated.ChatText = "over here";
        TFakeCanvas drawn;
        animated.Draw(drawn);
        EXPECT_EQ(drawn.AnimationDraws, 1);
        EXPECT_EQ(drawn.CharacterDraws, 0);
        EXPECT_EQ(drawn.Texts, std::vector<std::string>{"over here"});
        // The NPC stays in the world after this block while ani does not, so the pointer must be
        // cleared.
        animated.Ani = nullptr;
    }

    // Timeouts: offline always; online held back on a non-leader unless timereverywhere with players
    // around, or in relay mode.
    struct TCase {
        bool Online, Leader, Relay, Everywhere, Players;
        int Left;
    } cases[] = {
        {false, false, false, false, false, 1}, {true, true, false, false, false, 1},
        {true, false, false, false, true, 2},  {true, false, false, true, true, 1},
        {true, false, false, true, false, 2},  {true, false, true, false, false, 1},
    };
    for (const TCase& c : cases) {
        world.IsOnline = c.Online;
        world.Leader = c.Leader;
        world.Relay = c.Relay;
        npc.TimerEverywhere = c.Everywhere;
        if (!c.Players) world.Others.clear();
        else if (world.Others.empty()) world.Others.push_back(std::make_unique<TServerPlayer>(7));
        // Each row starts from 2, so Left is 1 where the tick counted and 2 where it was held
        // back.
        npc.TimeoutTicks = 2;
        npc.TimeoutTick(world.Player.get());
        EXPECT_EQ(npc.TimeoutTicks, c.Left) << c.Online << c.Leader << c.Relay << c.Everywhere << c.Players;
    }
}
