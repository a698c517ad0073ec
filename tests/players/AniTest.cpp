// Animation files, the cache and tick-by-tick playback with sounds.
#include <filesystem>

#include "PlayersTestSupport.h"
#include "RecordingFakes.h"
#include "UDisplay.h"
#include "UHelpers.h"

namespace {

// One frame's worth of direction lines, each placing sprite 0 at offset 0,0. Appending it n times
// after ANI gives n frames; under SINGLEDIRECTION every line is a frame of its own, so one copy
// gives four.
const char* FourDirections = "0 0 0\n0 0 0\n0 0 0\n0 0 0\n";

// Writes the files that the tests lean on without saying so: the sounds, and "idle", which a new
// TServerPlayer already shows before any SetAni.
class AniTest : public TGameFolderTest {
protected:
    void SetUp() override {
        TGameFolderTest::SetUp();
        // The parser drops a PLAYSOUND whose file it cannot find, so every sound a test expects to
        // hear has to exist on disk first.
        for (const char* s : {"a.wav", "b.wav", "steps.wav", "lift.wav", "lift2.wav", "sword.wav", "axe.wav"})
            Write(std::string("sounds/") + s, "RIFF");
        Write("levels/idle.mova", std::string("SPRITE 0 BODY 0 0 32 32\nLOOP\nANI\n") + FourDirections + "ANIEND\n");
    }
    TOrlumAni* Parse(const std::string& text) {
        // One object serves all calls, so a pointer from an earlier Parse shows the text parsed
        // last. The tests count sprites and frames exactly, which also requires ParseAniText to
        // clear what the object held before.
        static TOrlumAni ani;
        ParseAniText(ani, text);
        return &ani;
    }
    // Steps the player n times and returns the frames it showed after each tick.
    std::vector<int> Steps(TServerPlayer& p, int n) {
        std::vector<int> frames;
        for (int i = 0; i < n; ++i) {
            p.StepAni();
            // The frame is read after the step, so the starting frame is not in the list: a loop
            // of two frames gives 1, 0, 1 and not 0, 1, 0.
            frames.push_back(p.AniFrame);
        }
        return frames;
    }
};

TEST_F(AniTest, ParsesHeadersFramesAndDropsBrokenParts) {
    TOrlumAni* a = Parse(
        "  SPRITE 3 HEAD 1 2 30 40 the head  \r\n"
        "SPRITE 4 hat.png 0 0 8 8\n"
        "SPRITE 5 BODY 1 2 3\n"          // too few tokens: ignored
        "COLOREFFECT 4 0.5 1 1 0.25\n"
        "COLOREFFECT 9 0.5 1 1 1\n"      // undefined sprite: ignored
        "ZOOMEFFECT 4 2.5\n"
        "SETBACKTO Idle\n"
        "DEFAULTPARAM 2 shield1.gif\n"
        "UNKNOWNWORD 1 2\n"
        "\n"
        "ANI\n"
        "3 0 0, 4 5 6, 7 0 0, PARAM2 1 1, PARAMx 0 0, PARAM0 0 0, 3 0\n"  // 7 undefined, bad PARAMs, 2 tokens
        "3 0 0\n"
        "9 9 9\n"                          // no valid part: ignored, not a direction line
        "3 0 0\n"
        "3 0 0\n"
        "ANIEND\n"
        "ANI\n"
        "3 0 0\n3 0 0\n3 0 0\n"            // three lines only: dropped
        "ANIEND\n");
    // Sprites 3 and 4 remain, in file order. Sprites is indexed by position and not by sprite
    // number, so Sprites[1] below is sprite 4, the one that COLOREFFECT and ZOOMEFFECT change.
    ASSERT_EQ(a->Sprites.size(), 2u);
    EXPECT_EQ(a->Sprites[0]->Description, "the head");
    EXPECT_EQ(a->Sprites[0]->Height, 40);
    EXPECT_DOUBLE_EQ(a->Sprites[1]->R, 0.5);
    EXPECT_DOUBLE_EQ(a->Sprites[1]->A, 0.25);
    EXPECT_DOUBLE_EQ(a->Sprites[1]->Zoom, 2.5);
    // The file says "Idle"; the name is stored in lower case.
    EXPECT_EQ(a->SetBackTo, "idle");
    EXPECT_EQ(a->DefaultParams.at(2), "shield1.gif");
    // The four valid lines of the first block make the one frame. The second block ends after
    // three lines, and an incomplete frame is not kept.
    ASSERT_EQ(a->FrameCount(), 1);
    const auto& first = a->Frames[0]->Directions[0];
    // Three of the seven parts on the line survive: "3 0 0", "4 5 6" and "PARAM2 1 1", so first[1]
    // is sprite 4 and first[2] is the parameter.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1].X, 5);
    EXPECT_EQ(first[2].ParamNumber, 2);
    // A PARAM part carries just its number after parsing. Which image or sprite it stands for
    // depends on the parameters of the player that shows the animation.
    EXPECT_EQ(first[2].Sprite, nullptr);
    EXPECT_EQ(a->Frames[0]->Directions.size(), 4u);
}

TEST_F(AniTest, ConversionErrorsEndTheParseButKeepWhatWasRead) {
    // Sprites and Frames are the counts left after the parse stops. A frame counts once the next
    // frame's first direction line or ANIEND closes it: "bad wait" keeps frame 0 but loses the
    // still open frame 1, and "open at the end" keeps none.
    struct Case {
        const char* Name;
        std::string Text;
        int Sprites, Frames;
    } cases[] = {
        {"bad sprite number", "SPRITE 1 BODY 0 0 8 8\nSPRITE 2 BODY x 0 8 8\nSPRITE 3 BODY 0 0 8 8\n", 1, 0},
        {"bad wait", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + FourDirections + "WAIT x\n" +
                         FourDirections + "ANIEND\n", 1, 1},
        {"bad part x", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "0 a 0\nANIEND\n", 1, 0},
        {"bad sound y", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "PLAYSOUND a.wav 1 y\nANIEND\n",
         1, 0},
        {"open at the end", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections, 1, 0},
        {"single direction", std::string("SINGLEDIRECTION\nSPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "ANIEND\n",
         1, 4},
    };
    for (const Case& c : cases) {
        TOrlumAni* a = Parse(c.Text);
        // In "bad sprite number" the count is 1: sprite 2 is not added half read, and the valid
        // sprite 3 after it is never reached.
        EXPECT_EQ(static_cast<int>(a->Sprites.size()), c.Sprites) << c.Name;
        EXPECT_EQ(a->FrameCount(), c.Frames) << c.Name;
    }
}

TEST_F(AniTest, WaitsAndSoundsFollowTheirFrame) {
    TOrlumAni* a = Parse(std::string("SPRITE 0 BODY 0 0 8 8\nANI\nWAIT 5\nPLAYSOUND a.wav\n") + FourDirections +
                         "PLAYSOUND a.wav\nWAIT 2\nPLAYSOUND b.wav 3 4\nPLAYSOUND missing.wav\n" + FourDirections +
                         "WAIT -4\nANIEND\n");
    ASSERT_EQ(a->FrameCount(), 2);
    // A frame starts with a duration of 1 and WAIT adds to it, so WAIT 2 gives 3. The WAIT 5
    // before the first direction line belongs to no frame and has no effect.
    EXPECT_EQ(a->Frames[0]->Duration, 3);
    ASSERT_EQ(a->Frames[0]->Sounds.size(), 2u);  // the one before any direction line and the missing file are gone
    // A sound takes the duration its frame has when the PLAYSOUND line is read. The first a.wav
    // stands before WAIT 2 and gets tick 1; b.wav stands after it and gets tick 3.
    EXPECT_EQ(a->Frames[0]->Sounds[0].PlayTick, 1);
    // Without coordinates a sound is placed at 1.5, 2.0 from the character.
    EXPECT_DOUBLE_EQ(a->Frames[0]->Sounds[0].X, 1.5);
    EXPECT_DOUBLE_EQ(a->Frames[0]->Sounds[0].Y, 2.0);
    EXPECT_EQ(a->Frames[0]->Sounds[1].PlayTick, 3);
    EXPECT_DOUBLE_EQ(a->Frames[0]->Sounds[1].X, 3);
    // 1 - 4 = -3: the parser keeps a negative duration as it is, and playback has to cope with it.
    EXPECT_EQ(a->Frames[1]->Duration, -3);
}

TEST_F(AniTest, PlaybackTickByTickWithSounds) {
    Write("levels/swing.mova", std::string("SPRITE 0 BODY 0 0 8 8\nSETBACKTO idle\nANI\n") + FourDirections +
                                   "PLAYSOUND a.wav 0 0\nWAIT 2\nPLAYSOUND b.wav\n" + FourDirections +
                                   "WAIT -7\nANIEND\n");
    TServerPlayer p(2);
    p.X = 10, p.Y = 20;
    ASSERT_EQ(p.AniName(), "idle");
    p.SetAni("swing", "");
    ASSERT_EQ(p.AniName(), "swing");
    // Frame 0 lasts 3 ticks (a on the first, b on the third); frame 1 lasts one tick despite its negative wait.
    // The listener stands where each sound is placed, so a sound at that spot is centred and loud.
    Listener.X = 10, Listener.Y = 20;
    p.StepAni();
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"a.wav"}));
    EXPECT_EQ(Mixer->Played[0].Left, Mixer->Played[0].Right);
    p.StepAni();
    EXPECT_EQ(Mixer->Played.size(), 1u);
    // b.wav names no offset and so sounds at 10 + 1.5 = 11.5. The listener has to move there
    // before the third tick for left and right to come out equal.
    Listener.X = 11.5;
    p.StepAni();
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(Mixer->Played[1].Left, Mixer->Played[1].Right);
    EXPECT_EQ(p.AniFrame, 1);
    p.StepAni();  // the last frame ends: SETBACKTO sets "idle"
    EXPECT_EQ(p.AniName(), "idle");
    EXPECT_EQ(p.AniFrame, 0);
    EXPECT_EQ(p.AniTick, 0);
}

TEST_F(AniTest, LoopRestartsAndAPlainAnimationHoldsItsLastFrameSilently) {
    Write("levels/spin.mova", std::string("SPRITE 0 BODY 0 0 8 8\nLOOP\nANI\n") + FourDirections +
                                  "PLAYSOUND a.wav\n" + FourDirections + "ANIEND\n");
    Write("levels/once.mova", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + FourDirections +
                                  "PLAYSOUND b.wav\nANIEND\n");
    TServerPlayer p(2);
    p.SetAni("spin", "");
    // The sound follows the direction lines of frame 0, so it plays on each pass through frame 0.
    EXPECT_EQ(Steps(p, 5), (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"a.wav", "a.wav", "a.wav"}));
    Mixer->Played.clear();
    p.SetAni("once", "");
    // Step 1 leaves frame 0, step 2 plays b.wav on frame 1, and the later steps stay on that frame
    // without starting its sounds again.
    EXPECT_EQ(Steps(p, 5), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"b.wav"}));
    // Setting it again (not CONTINUOUS) plays it once more.
    p.SetAni("once", "");
    EXPECT_EQ(p.AniFrame, 0);
    Steps(p, 3);
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"b.wav", "b.wav"}));
}

TEST_F(AniTest, ContinuousKeepsItsFrameWhereOthersRestart) {
    Write("levels/walk.mova", std::string("SPRITE 0 BODY 0 0 8 8\nLOOP\nCONTINUOUS\nANI\n") + FourDirections +
                                  FourDirections + FourDirections + "ANIEND\n");
    Write("levels/push.mova", std::string("SPRITE 0 BODY 0 0 8 8\nLOOP\nANI\n") + FourDirections + FourDirections +
                                  FourDirections + "ANIEND\n");
    TServerPlayer p(2);
    p.SetAni("walk", "");
    Steps(p, 2);
    // Two steps have brought "walk" to frame 2. Setting the same CONTINUOUS animation again leaves
    // it there, while "push" goes back to 0 after the same steps.
    p.SetAni("walk", "");
    EXPECT_EQ(p.AniFrame, 2);
    p.SetAni("push", "");
    Steps(p, 2);
    p.SetAni("push", "");
    EXPECT_EQ(p.AniFrame, 0);
    // Coming from another animation a CONTINUOUS one starts at its beginning.
    Steps(p, 1);
    p.SetAni("walk", "");
    EXPECT_EQ(p.AniFrame, 0);
}

TEST_F(AniTest, FrameIndexIsClampedAfterAReloadWithFewerFrames) {
    Write("levels/long.mova",
          std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + FourDirections + FourDirections + "ANIEND\n");
    TServerPlayer p(2);
    p.SetAni("long", "");
    Steps(p, 2);
    ASSERT_EQ(p.AniFrame, 2);
    std::string shorter = std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "PLAYSOUND a.wav\nANIEND\n";
    ASSERT_EQ(LoadAni("long", &shorter), p.Ani);  // a received file refills the same object
    // AniFrame may still be 2 here although only frame 0 exists. FrameParts runs before AniFrame
    // is read, so the check accepts either an empty list or an index that is already back at 0.
    EXPECT_TRUE(p.FrameParts().empty() || p.AniFrame == 0);
    p.StepAni();
    EXPECT_EQ(p.AniFrame, 0);
    // The step that corrects the index also plays frame 0, so its sound is not lost to the
    // correction.
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"a.wav"}));
    // Emptied completely: stepping and drawing do nothing.
    std::string empty;
    LoadAni("long", &empty);
    p.StepAni();
    EXPECT_TRUE(p.FrameParts().empty());
    // With no parts there is no opaque pixel to hit, so the point counts as transparent.
    EXPECT_TRUE(p.IsTransparentAt(0, 0));
}

TEST_F(AniTest, VoiceAndSwordPowerReplaceSounds) {
    // A single looping frame, so each step plays both sounds again.
    Write("levels/lift.mova", std::string("SPRITE 0 BODY 0 0 8 8\nLOOP\nANI\n") + FourDirections +
                                  "PLAYSOUND lift.wav\nPLAYSOUND sword.wav\nANIEND\n");
    TServerPlayer p(2);
    p.SetAni("lift", "");
    // The file names lift.wav and sword.wav throughout. The replacement is chosen when the sound
    // plays, which is why the changed voice and sword power work on the next step without another
    // SetAni.
    p.VoiceFlag = false;
    p.SetSwordPower(2);
    p.StepAni();
    p.VoiceFlag = true;
    p.SetSwordPower(1);
    p.StepAni();
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"lift2.wav", "axe.wav", "lift.wav", "sword.wav"}));
}

TEST_F(AniTest, ParametersAreImagesOrSpriteNumbers) {
    WriteImage("hat.png", 16, 16);
    Write("levels/wear.mova", "SPRITE 17 BODY 0 0 8 8\nSPRITE 1 PARAM1 0 0 16 16\nSPRITE 2 PARAMz 0 0 8 8\n"
                              "SINGLEDIRECTION\nANI\nPARAM2 0 0, 1 16 0, 2 0 0\nANIEND\n");
    TServerPlayer p(2);
    // The text is split at commas: "hat.png" becomes PARAM1, an image, and "17" becomes PARAM2, a
    // sprite number. Entries that are not numbers get -1 in AniParamNumbers.
    p.SetAni("wear", "hat.png,17");
    ASSERT_EQ(p.AniParamImages.size(), 2u);
    EXPECT_EQ(p.AniParamNumbers, (std::vector<int>{-1, 17}));
    WriteImage("body.png", 32, 32);
    // The BODY part needs the player's own body image, so body.png has to be written and loaded
    // before FrameParts is asked.
    p.LoadImages();
    std::vector<TResolvedPart> parts = p.FrameParts();
    ASSERT_EQ(parts.size(), 2u);  // the part with the broken PARAM word has no image and is skipped
    // PARAM2 is "17", so the first part shows sprite 17, whose image is BODY.
    EXPECT_EQ(parts[0].Sprite->Index, 17);
    EXPECT_TRUE(parts[0].Body);
    EXPECT_EQ(BareFileName(parts[1].Image->ImageName()), "hat.png");
    // The part lies 16 pixels to the right, and a tile is 16 pixels: 16 / 16 = 1.
    EXPECT_DOUBLE_EQ(parts[1].X, p.X + 1);

    // An empty entry between two commas keeps its place, so b.png is still PARAM3. A trailing
    // comma, as in the call below, adds no entry.
    p.SetAni("wear", "a.png,,b.png");
    EXPECT_EQ(p.AniParamImages.size(), 3u);
    EXPECT_EQ(p.AniParamImages[1]->ImageName(), "");
    p.SetAni("wear", "a.png,");
    EXPECT_EQ(p.AniParamImages.size(), 1u);
}

TEST_F(AniTest, SpriteRectanglesAreClippedAndShieldsScaled) {
    WriteImage("sheet.png", 32, 32);
    WriteImage("shield1.gif", 76, 40);
    Write("levels/clip.mova",
          "SPRITE 1 sheet.png 24 -8 16 16\nSPRITE 2 sheet.png 40 0 8 8\nSPRITE 3 SHIELD 4 2 10 6\n"
          "SINGLEDIRECTION\nANI\n1 0 0, 2 0 0, 3 0 0\nANIEND\n");
    TServerPlayer p(2);
    p.X = 0, p.Y = 0;
    p.LoadImages();
    p.SetAni("clip", "");
    std::vector<TResolvedPart> parts = p.FrameParts();
    ASSERT_EQ(parts.size(), 2u);  // sprite 2 lies wholly outside its image
    // Sprite 1 spans x 24 to 40 and y -8 to 8 on a 32 x 32 sheet. Clipping leaves x 24 to 32 and y
    // 0 to 8, an 8 x 8 block.
    EXPECT_EQ(parts[0].SrcX, 24);
    EXPECT_EQ(parts[0].SrcY, 0);
    EXPECT_EQ(parts[0].Width, 8);
    EXPECT_EQ(parts[0].Height, 8);
    // Eight rows were cut off at the top, so the rest is drawn 8 / 16 = 0.5 tiles lower and stays
    // where it would have been in the whole sprite.
    EXPECT_DOUBLE_EQ(parts[0].Y, 0.5);
    // For this 76 x 40 shield image the rectangle 4 2 10 6 is doubled to 8 4 20 12.
    EXPECT_EQ(parts[1].SrcX, 8);
    EXPECT_EQ(parts[1].SrcY, 4);
    EXPECT_EQ(parts[1].Width, 20);
    EXPECT_EQ(parts[1].Height, 12);
    // The doubled shield stays centred: it is 20 - 10 = 10 pixels wider, so it moves left by half
    // of that, 5 pixels or 10 / 32 tiles.
    EXPECT_DOUBLE_EQ(parts[1].X, -10.0 / 32);
}

TEST_F(AniTest, HitTestLooksAtOpaquePixels) {
    // One opaque pixel at (2, 3). The part at 10, 20 puts it at (12, 23), and the part at -50, -50
    // puts it at (-48, -47).
    WriteImage("dot.png", 8, 8, [](int x, int y) { return x == 2 && y == 3; });
    Write("levels/dot.mova", "SPRITE 1 dot.png 0 0 8 8\nSPRITE 2 dot.png 0 0 100 100\n"
                             "SINGLEDIRECTION\nANI\n1 10 20, 2 -50 -50\nANIEND\n");
    TServerPlayer p(2);
    p.SetAni("dot", "");
    EXPECT_FALSE(p.IsTransparentAt(12, 23));
    // This point also lies in the second part's 100 x 100 rectangle, but there it would be pixel
    // (63, 73), far outside the 8 x 8 image, and so counts as transparent.
    EXPECT_TRUE(p.IsTransparentAt(13, 23));
    EXPECT_TRUE(p.IsTransparentAt(200, 200));
    EXPECT_FALSE(p.IsTransparentAt(-48, -47));  // the second part reaches the same pixel through a huge rectangle
}

TEST_F(AniTest, CacheReadsAFileAgainOnlyWhenItChanged) {
    std::string path = Write("levels/idle2.mova", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "ANIEND\n");
    SetFileUnixTime(path, 1000000);
    // The name is trimmed and put in lower case before the lookup, so " IDLE2 " and "idle2" share
    // one entry.
    TOrlumAni* a = LoadAni(" IDLE2 ");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "idle2");
    EXPECT_EQ(a->FrameCount(), 1);
    std::ofstream(path, std::ios::binary) << "SPRITE 0 BODY 0 0 8 8\nANI\n" << FourDirections << FourDirections
                                          << "ANIEND\n";
    // Writing changed the file's time. Putting the old time back shows that the cache compares
    // times and not contents: the new second frame stays unseen until the time moves on.
    SetFileUnixTime(path, 1000000);
    EXPECT_EQ(LoadAni("idle2"), a);
    EXPECT_EQ(a->FrameCount(), 1);
    SetFileUnixTime(path, 1000100);
    // The file is read again into the same object, so pointers that players already hold stay
    // valid and see the new frames.
    EXPECT_EQ(LoadAni("idle2"), a);
    EXPECT_EQ(a->FrameCount(), 2);
    EXPECT_EQ(FindCachedAni("idle2"), a);
    EXPECT_EQ(LoadAni("nothing"), nullptr);
    // A missing animation leaves the player's current one.
    TServerPlayer p(2);
    p.SetAni("idle2", "");
    p.SetAni("nothing", "");
    EXPECT_EQ(p.AniName(), "idle2");
}

// A new online game empties the cache; a player that shows one of its animations keeps it, and the
// next use of the name reads the file again.
TEST_F(AniTest, APlayerKeepsItsAnimationWhenTheCacheIsEmptied) {
    Write("levels/wave.mova", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + FourDirections + "ANIEND\n");
    TServerPlayer p(2);
    p.SetAni("wave", "");
    // Used for comparing addresses and never dereferenced, because the old object need not outlive
    // the player's switch to the new one.
    const TOrlumAni* before = p.Ani;
    FreeAniCache();
    EXPECT_EQ(CachedAniCount(), 0u);
    EXPECT_EQ(FindCachedAni("wave"), nullptr);
    // These steps run on an animation that the cache no longer knows.
    Steps(p, 3);
    EXPECT_EQ(p.AniName(), "wave");
    EXPECT_EQ(p.Ani->FrameCount(), 2);
    p.SetAni("wave", "");
    EXPECT_NE(FindCachedAni("wave"), nullptr);
    EXPECT_EQ(p.Ani, FindCachedAni("wave"));
    EXPECT_NE(p.Ani, before);
}

TEST_F(AniTest, OnlineAMissingFileIsRequestedAndFilledWhenItArrives) {
    SetOnline(true);
    TOrlumAni* a = LoadAni("fresh");
    // Offline an unknown name gives null; online it gives an empty animation that a player can
    // already hold and that is filled in place later.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FrameCount(), 0);
    std::string text = std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "ANIEND\n";
    EXPECT_EQ(LoadAni("fresh", &text), a);
    EXPECT_EQ(a->FrameCount(), 1);
    LoadAni("idle");  // on disk: only a newer version is asked for
    SetOnline(false);
    // "fresh" was loaded twice but is requested once, because the second call brought the text
    // with it.
    EXPECT_EQ(Fakes().ServerFiles.Missing, std::vector<std::string>{"fresh.mova"});
    EXPECT_EQ(Fakes().ServerFiles.Updates, std::vector<std::string>{"idle.mova"});
}

TEST_F(AniTest, ClassicSpriteNumbers) {
    struct Case {
        const char* Name;
        int Frame, Expected;
    } cases[] = {{"walk", 3, 4},  {"sword", 7, 11}, {"push", 1, 15},  {"carry", 2, 27}, {"ride", 3, 36},
                 {"sleep", 0, 38}, {"ridehurt", 0, 39}, {"dead", 0, 40}, {"dance", 0, 0}};
    for (const Case& c : cases) {
        Write(std::string("levels/") + c.Name + ".mova",
              std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "ANIEND\n");
        TServerPlayer p(2);
        p.SetAni(c.Name, "");
        // Set directly, since each of these files has a single frame and stepping could not reach
        // frame 7. The number follows from the animation's name and AniFrame; a name without a
        // classic number, such as "dance", gives 0.
        p.AniFrame = c.Frame;
        EXPECT_EQ(p.GetClassicSprite(), c.Expected) << c.Name;
    }
    std::string def = "SPRITE 0 BODY 0 0 8 8\nANI\n";
    // Five frames, so that classic sprite 3 has a frame of its own in "def", while 9 falls outside
    // 0 to 4 and ends at frame 0.
    for (int i = 0; i < 5; ++i) def += FourDirections;
    Write("levels/def.mova", def + "ANIEND\n");
    TServerPlayer p(2);
    p.SetClassicSprite(3);
    EXPECT_EQ(p.GetClassicSprite(), 3);
    p.StepAni();  // "def" never steps by itself
    EXPECT_EQ(p.AniFrame, 3);
    p.SetClassicSprite(9);
    EXPECT_EQ(p.AniFrame, 0);
}

}  // namespace

// The effects option: without effects only a translucent sprite keeps the effect path.
TEST_F(AniTest, TheEffectsOptionDecidesWhichSpritesUseEffects) {
    WriteImage("glow.png", 16, 16);
    Write("levels/glow.mova", "SPRITE 1 glow.png 0 0 16 16\nSPRITE 2 glow.png 0 0 8 8\nSPRITE 3 glow.png 0 0 4 4\n"
                              "COLOREFFECT 1 0.5 1 1 1\nCOLOREFFECT 2 1 1 1 0.5\nZOOMEFFECT 3 2\n"
                              "SINGLEDIRECTION\nANI\n1 0 0, 2 0 0, 3 0 0\nANIEND\n");
    const struct {
        bool Effects;
        std::vector<bool> Expected;  // sprites 1 (tinted), 2 (translucent), 3 (zoomed)
    } cases[] = {{true, {true, true, true}}, {false, {false, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Effects);
        UseDirectX7 = c.Effects;
        // The file does not change between the cases, so a cached animation would be used again as
        // it is. Emptying the cache makes the file be read under the new option.
        FreeAniCache();
        TServerPlayer p(2);
        p.SetAni("glow", "");
        ASSERT_NE(p.Ani, nullptr);
        std::vector<bool> effect;
        // FindSprite takes the sprite number from the file, not a position in Sprites.
        for (int index : {1, 2, 3}) effect.push_back(p.Ani->FindSprite(index)->Effect);
        EXPECT_EQ(effect, c.Expected);
    }
    UseDirectX7 = true;
}

// Every unknown name a player plays online makes an entry: the cache keeps its bound by letting go of
// the animations nobody plays, longest unasked for first; one the server sent is read again from the
// received files rather than asked for anew.
TEST_F(AniTest, TheCacheKeepsItsBoundAndWhatIsPlayed) {
    Write("levels/wave.mova", std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + "ANIEND\n");
    TServerPlayer keeper(3), flooder(2);
    keeper.SetAni("wave", "");
    SetOnline(true);
    auto& files = Fakes().ServerFiles;
    const size_t names = 3 * MaxCachedAnis;
    // Each name makes an empty entry and one request. The flooder plays just the latest name, so
    // the earlier entries are free to go.
    for (size_t i = 0; i < names; ++i) flooder.SetAni("flood" + std::to_string(i), "");
    EXPECT_EQ(CachedAniCount(), MaxCachedAnis);
    EXPECT_EQ(FindCachedAni("wave"), keeper.Ani) << "played: kept";
    EXPECT_EQ(FindCachedAni("flood" + std::to_string(names - 1)), flooder.Ani);
    // Asked for longest ago and no longer played, so it was among the first to go; "wave" is older
    // still but stays because the keeper plays it.
    EXPECT_EQ(FindCachedAni("flood0"), nullptr);
    EXPECT_EQ(files.Missing.size(), names);

    TReceivedFile sent;
    sent.Found = sent.HasData = true;
    sent.Name = "flood0.mova";
    sent.Data = std::string("SPRITE 0 BODY 0 0 8 8\nANI\n") + FourDirections + FourDirections + "ANIEND\n";
    // Stands for the server's answer arriving after the entry has left the cache, so no cached
    // object is there to fill.
    files.Received.emplace_back("flood0.mova", sent);
    flooder.SetAni("flood0", "");
    // The new entry took its two frames from the received data, which is why the request count
    // below does not grow.
    EXPECT_EQ(flooder.Ani->FrameCount(), 2);
    EXPECT_EQ(files.Missing.size(), names) << "not asked again";
    EXPECT_EQ(CachedAniCount(), MaxCachedAnis);
    SetOnline(false);
}
