// The editor window's behaviour, driven without the window: opening, parts under the mouse, frames,
// playback with its sounds, the property grid, saving and what the view shows.
#include "RecordingMixer.h"
#include "ShopTestSupport.h"
#include "UEditController.h"
#include "UToolWiring.h"

using namespace shop_test;
using shop::TEditController;

namespace {

// Sprite 0: a.png, 8 x 8 of palette index 5 with one transparent corner pixel. Sprite 1: the body.
// Sprite 2: the picture default parameter 3 names; the part PARAM3 shows the sprite it names by number.
// Frame 1 lasts two ticks with a sound on each.
const char* const kAnimation =
    "SPRITE 0 a.png 0 0 8 8 zero\n"
    "SPRITE 1 BODY 0 0 8 8 body\n"
    "SPRITE 2 PARAM3 0 0 8 8 param image\n"
    "DEFAULTPARAM3 p.png\n"
    "ANI\n"
    "0 10 20\n"
    "0 10 20\n"
    "0 10 20, 1 40 0, 2 -40 0, PARAM3 -40 30\n"
    "0 10 20\n"
    "PLAYSOUND step.wav\n"
    "WAIT 1\n"
    "PLAYSOUND step.wav\n"
    "\n"
    "0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
    "ANIEND\n";

class EditControllerTest : public TShopFolderTest {
protected:
    TSurface View;
    TFakeMixer Mixer;
    std::unique_ptr<TEditController> C;

    void SetUp() override {
        TShopFolderTest::SetUp();
        WriteFile(Folder / "a.png", PalettePng(8, 8, 5, {{{0, 0}, 0}}));
        WriteFile(Folder / "body.png", PalettePng(8, 8, 5));
        WriteFile(Folder / "p.png", PalettePng(8, 8, 7));
        WriteFile(Folder / "step.wav", "RIFF");
        WriteFile(Folder / "movas" / "t.mova", kAnimation);
        Reindex();
        Mixer.Opened = true;
        C = std::make_unique<TEditController>(View, &Mixer);
    }
    void StartOn(const std::string& file) { C->Start(file.empty() ? "" : Path(file)); }
    shop::TPartList& Parts() { return C->Ani()->Frames[size_t(C->Frame())]->Directions[size_t(C->Direction())]; }
    TPixel At(int x, int y) const { return View.GetPixel(x, y); }
};

}  // namespace

TEST_F(EditControllerTest, WithoutAnyIdleTheWindowOpensEmpty) {
    StartOn("");
    EXPECT_EQ(C->Ani(), nullptr);
    EXPECT_EQ(C->CounterText(), "0/0");
    EXPECT_TRUE(C->PartLabels().empty());
    EXPECT_EQ(C->XText(), "-");
    EXPECT_EQ(C->Caption(), "Orlum Shop Pro");
    // Nothing to act on: every action is harmless.
    C->AddFrame();
    C->Play();
    C->Tick(0, 0);
    C->MouseDown(10, 10);
    EXPECT_TRUE(C->CloseQuery());
}

TEST_F(EditControllerTest, StartsOnTheFileGivenAndShowsItsFirstFrameFromTheFront) {
    StartOn("movas/t.mova");
    ASSERT_TRUE(C->Ani());
    EXPECT_EQ(C->Ani()->Name, "t");
    EXPECT_EQ(C->CounterText(), "1/2");
    EXPECT_EQ(C->Direction(), 2);
    EXPECT_EQ(C->PartLabels(), (std::vector<std::string>{"zero", "body", "param image", "PARAM3"}));
    EXPECT_EQ(C->Caption(), "Orlum Shop Pro - t.mova");
    EXPECT_EQ(C->CommandBox(), "PLAYSOUND step.wav\nWAIT 1\nPLAYSOUND step.wav");
    EXPECT_EQ(C->AdditionalHolderCount(), 1u);
    EXPECT_TRUE(C->FixedHolder(0).HasImage());    // body.png
    EXPECT_FALSE(C->FixedHolder(1).HasImage());   // head19.gif is not in this folder
    // A file that yields nothing falls back to "idle".
    WriteFile(Folder / "idle.mova", kAnimation);
    Reindex();
    C = std::make_unique<TEditController>(View, &Mixer);
    C->Start(Path("broken.mova"));
    ASSERT_TRUE(C->Ani());
    EXPECT_EQ(C->Ani()->Name, "idle");
}

TEST_F(EditControllerTest, TheViewShowsTheFrameAsTheGameDrawsIt) {
    StartOn("movas/t.mova");
    const int ox = C->OriginX(), oy = C->OriginY();
    EXPECT_EQ(ox, 165);
    EXPECT_EQ(oy, 120);
    C->SetPanelSize(601, 435);
    EXPECT_EQ(C->OriginX(), 290);
    EXPECT_EQ(C->OriginY(), 199);
    C->SetPanelSize(334, 244);
    C->Draw();
    const int x0 = C->OriginX(), y0 = C->OriginY();
    const TPixel background = PixelRGB(0, 128, 0), strip = PixelRGB(0, 192, 0);
    EXPECT_TRUE(SameColor(At(200, 300), background));
    EXPECT_TRUE(SameColor(At(0, 1000), strip));
    EXPECT_TRUE(SameColor(At(49, 300), strip));
    // Sprite 0 at the origin plus (10, 20); its transparent corner leaves the background.
    EXPECT_TRUE(SameColor(At(x0 + 10, y0 + 20), background));
    EXPECT_TRUE(SameColor(At(x0 + 11, y0 + 20), PaletteColour(5)));
    EXPECT_TRUE(SameColor(At(x0 + 17, y0 + 27), PaletteColour(5)));
    EXPECT_TRUE(SameColor(At(x0 + 18, y0 + 27), background));
    // The body in the editor's fixed colours: palette entry 5 is orange.
    EXPECT_TRUE(SameColor(At(x0 + 40, y0), PixelRGB(255, 173, 107)));
    // PARAM3: the sprite's image is the picture default parameter 3 names.
    EXPECT_TRUE(SameColor(At(x0 - 40, y0), PaletteColour(7)));
    // The strip: sprite 0 centred in the 50-pixel strip, from y = 5.
    EXPECT_TRUE(SameColor(At(21, 5), strip));
    EXPECT_TRUE(SameColor(At(22, 5), PaletteColour(5)));
    EXPECT_TRUE(SameColor(At(28, 12), PaletteColour(5)));
    EXPECT_TRUE(SameColor(At(29, 12), strip));
    EXPECT_TRUE(SameColor(At(21, 4), strip));
    // Sprite 1 (the body) 10 pixels below.
    EXPECT_TRUE(SameColor(At(21, 23), PixelRGB(255, 173, 107)));
    // The part PARAM3 shows nothing while parameter 3 names a picture, and sprite 0 once it names that.
    EXPECT_TRUE(SameColor(At(x0 - 39, y0 + 31), background));
    C->GridApply(10, "0");
    EXPECT_TRUE(SameColor(At(x0 - 39, y0 + 31), PaletteColour(5)));
    EXPECT_TRUE(SameColor(At(x0 - 39, y0 + 1), background));
}

TEST_F(EditControllerTest, PartsArePickedMadeFromTheStripDraggedAndRemoved) {
    StartOn("movas/t.mova");
    const int ox = C->OriginX(), oy = C->OriginY();
    // A click on the transparent corner of sprite 0 picks nothing, one pixel in picks it.
    C->ChoosePart(2);
    C->MouseDown(ox + 10, oy + 20);
    EXPECT_FALSE(C->Dragging());
    C->MouseDown(ox + 11, oy + 20);
    EXPECT_TRUE(C->Dragging());
    EXPECT_EQ(C->ChosenPart(), 0);
    C->MouseMove(ox + 14, oy + 22);
    EXPECT_EQ(Parts()[0].X, 13);
    EXPECT_EQ(Parts()[0].Y, 22);
    EXPECT_EQ(C->XText(), "13");
    EXPECT_TRUE(C->Ani()->Modified);
    // Dragged left until its right edge passes the view's left edge: gone while the button is held.
    C->MouseMove(ox + 11 - (ox + 11 + 8), oy + 22);
    EXPECT_EQ(Parts().size(), 3u);
    EXPECT_FALSE(C->Dragging());
    C->MouseUp(0, 0);

    // A click in the strip makes a part of that sprite where the strip shows it.
    C->PartInsert = shop::TPartInsert::Before;
    C->ChoosePart(1);
    C->MouseDown(25, 9);
    ASSERT_EQ(Parts().size(), 4u);
    EXPECT_EQ(C->ChosenPart(), 1);
    EXPECT_EQ(Parts()[1], (shop::TOrlumAniPart{0, -1, 21 - ox, 5 - oy}));
    // Dropped with its right edge inside the strip: removed on release, not before.
    C->MouseMove(26, 10);
    EXPECT_EQ(Parts().size(), 4u);
    C->MouseUp(26, 10);
    EXPECT_EQ(Parts().size(), 3u);

    // "insert before current sprite" with no part chosen appends.
    C->AddFrame();
    Parts().clear();
    C->SetFrame(C->Frame());
    EXPECT_EQ(C->ChosenPart(), -1);
    C->MouseDown(25, 9);
    ASSERT_EQ(Parts().size(), 1u);
    EXPECT_EQ(C->ChosenPart(), 0);
}

TEST_F(EditControllerTest, EditsArrowsAndTheGridChangeTheChosenPart) {
    StartOn("movas/t.mova");
    C->ApplyX("abc");
    EXPECT_EQ(C->XText(), "10");
    EXPECT_FALSE(C->Ani()->Modified);
    C->ApplyX(" 12 ");
    C->Nudge(1, 0);
    C->Nudge(0, -1);
    EXPECT_EQ(Parts()[0].X, 13);
    EXPECT_EQ(Parts()[0].Y, 19);
    EXPECT_TRUE(C->Ani()->Modified);

    EXPECT_TRUE(C->GridClick(0));
    C->GridApply(0, "PARAM4");
    EXPECT_EQ(Parts()[0], (shop::TOrlumAniPart{std::nullopt, 4, 13, 19}));
    EXPECT_EQ(C->PartLabels()[0], "PARAM4");
    C->GridApply(0, "77");  // no such sprite
    EXPECT_EQ(C->GridValue(0), "PARAM4");
    C->GridApply(0, "1");
    EXPECT_EQ(C->GridValue(0), "1");

    EXPECT_FALSE(C->GridClick(2));
    EXPECT_TRUE(C->Ani()->Loop);
    EXPECT_FALSE(C->GridClick(4));
    EXPECT_TRUE(C->GridClick(7));
    C->GridApply(7, "walk fast");
    EXPECT_EQ(C->Ani()->SetBackTo, "");
    EXPECT_TRUE(BoxSaid("one word"));
    C->GridApply(7, "walk");
    EXPECT_EQ(C->GridValue(7), "walk");
    EXPECT_EQ(std::string(TEditController::GridCaption(11)), "Def. Param4");
}

TEST_F(EditControllerTest, FramesAreAddedDeletedCopiedAndPasted) {
    StartOn("movas/t.mova");
    C->DeleteFrame();
    EXPECT_EQ(C->CounterText(), "1/1");
    C->DeleteFrame();  // the last frame stays
    EXPECT_EQ(C->CounterText(), "1/1");
    EXPECT_TRUE(C->Ani()->Modified);

    C->SetCommandBox("WAIT 4");
    C->CopyFrame();
    EXPECT_TRUE(C->PasteEnabled());
    EXPECT_EQ(C->Ani()->Frames[0]->Commands, "WAIT 4\n");
    C->AddFrame();
    EXPECT_EQ(C->CounterText(), "2/2");
    EXPECT_EQ(Parts(), (shop::TPartList{{0, -1, 12, 34}}));
    EXPECT_EQ(C->CommandBox(), "");
    C->AddBefore = true;
    C->PasteFrame();
    EXPECT_EQ(C->CounterText(), "2/3");
    EXPECT_EQ(C->Ani()->Frames[1]->Duration, 5);
    EXPECT_EQ(C->CommandBox(), "WAIT 4");

    // Toggling single direction on shows frame old x 4 + direction.
    C->SetDirection(3);
    C->GridClick(6);
    EXPECT_EQ(C->CounterText(), "8/12");
    EXPECT_EQ(C->Direction(), 0);
    C->GridClick(6);
    EXPECT_EQ(C->CounterText(), "2/3");
    EXPECT_EQ(C->Direction(), 3);
}

// Single direction turns off only when four frames can make a frame: with fewer it stays on, the user
// is told why, and every frame stays, so what is saved opens again.
TEST_F(EditControllerTest, SingleDirectionStaysOnWithFewerThanFourFrames) {
    WriteFile(Folder / "one.mova", "SPRITE 0 a.png 0 0 8 8 zero\nSINGLEDIRECTION\nANI\n0 1 1\n0 2 2\n0 3 3\nANIEND\n");
    StartOn("one.mova");
    ASSERT_EQ(C->CounterText(), "1/3");
    C->GridClick(6);
    EXPECT_TRUE(BoxSaid("Single direction stays on"));
    EXPECT_TRUE(BoxSaid("has only 3 frames"));
    EXPECT_EQ(C->GridValue(6), "true");
    EXPECT_EQ(C->CounterText(), "1/3");
    C->Nudge(1, 0);
    ASSERT_TRUE(C->Save());
    EXPECT_FALSE(C->Ani()->Modified);
    C->Open(Path("one.mova"));
    ASSERT_NE(C->Ani(), nullptr);
    EXPECT_EQ(C->Ani()->Frames.size(), 3u);
    EXPECT_EQ(C->Ani()->Frames[0]->Directions[0][0].X, 2);

    // The model refuses the same, and a save never writes an animation without frames.
    shop::TOrlumAni ani;
    ani.SingleDirection = true;
    ani.FilePath = Path("none.mova");
    int frame = 0, direction = 0;
    EXPECT_FALSE(shop::SetSingleDirection(ani, false, frame, direction));
    EXPECT_TRUE(ani.SingleDirection);
    const shop::TAniSaveResult r = shop::SaveAniFile(ani);
    EXPECT_FALSE(r.Saved);
    EXPECT_NE(r.Error.find("has no frame"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("none.mova")));
}

// Save as gives a name typed without an extension the animations' one.
TEST_F(EditControllerTest, SaveAsAppendsTheExtensionWhenMissing) {
    StartOn("movas/t.mova");
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"mywalk", "mywalk.mova"}, {"run.mova", "run.mova"}, {"sub.dir/jump", "sub.dir/jump.mova"}};
    fs::create_directories(Folder / "sub.dir");
    for (const auto& c : cases) {
        ASSERT_TRUE(C->SaveAs(Path(c.typed))) << c.typed;
        EXPECT_TRUE(fs::is_regular_file(Path(c.written))) << c.typed;
        EXPECT_EQ(C->Ani()->FilePath, Path(c.written));
    }
    EXPECT_FALSE(fs::exists(Path("mywalk")));
}

// Playback looks a PLAYSOUND file up once: a sound missing at the first look is not searched for again
// at every frame change (a file put there later is found when the animation is opened again).
TEST_F(EditControllerTest, PlaybackLooksEachSoundUpOnce) {
    WriteFile(Folder / "s.mova", "SPRITE 0 a.png 0 0 8 8 zero\nSINGLEDIRECTION\nLOOP\nANI\n0 1 1\nPLAYSOUND late.wav\n"
                                 "0 2 2\nANIEND\n");
    StartOn("s.mova");
    C->Play();
    for (int i = 0; i < 4; ++i) C->Tick(-1, -1);
    EXPECT_TRUE(Mixer.Played.empty());
    WriteFile(Folder / "late.wav", "RIFF");
    for (int i = 0; i < 6; ++i) C->Tick(-1, -1);
    EXPECT_TRUE(Mixer.Played.empty());
    C->Open(Path("s.mova"));
    C->Play();
    for (int i = 0; i < 4; ++i) C->Tick(-1, -1);
    EXPECT_FALSE(Mixer.Played.empty());
}

// OrlumShop's own start-up wiring, not the tests' fakes: it installs every answer, and an animation
// whose picture is nowhere on disk opens (no server is asked for it).
TEST_F(EditControllerTest, TheProgramsOwnWiringOpensAnAnimationWithAMissingPicture) {
    TRecordingFakes::UninstallAll();
    TToolWiring wiring;
    EXPECT_TRUE(MissingToolInterfaces().empty());
    WriteFile(Folder / "m.mova", "SPRITE 0 gone.png 0 0 8 8 gone\nANI\n0 1 1\n0 1 1\n0 1 1\n0 1 1\nANIEND\n");
    StartOn("m.mova");
    ASSERT_NE(C->Ani(), nullptr);
    EXPECT_EQ(C->Ani()->Name, "m");
    C->Draw();
}

TEST_F(EditControllerTest, PlaybackRunsTickByTickWithItsSounds) {
    StartOn("movas/t.mova");
    C->Play();
    const std::string step = Path("step.wav");
    auto run = [&](int ticks) {
        std::vector<std::string> frames;
        for (int i = 0; i < ticks; ++i) {
            C->Tick(-1, -1);
            frames.push_back(C->CounterText());
        }
        return frames;
    };
    // Frame 1 lasts two ticks, a sound on each; frame 2 one tick; without LOOP the last frame stays.
    EXPECT_EQ(run(5), (std::vector<std::string>{"1/2", "2/2", "2/2", "2/2", "2/2"}));
    ASSERT_EQ(Mixer.Played.size(), 2u);
    EXPECT_EQ(Mixer.Loaded, (std::vector<std::string>{step}));
    EXPECT_EQ(Mixer.Played[0].Path, step);
    EXPECT_FALSE(Mixer.Played[0].Looped);
    EXPECT_EQ(std::tie(Mixer.Played[0].Volume, Mixer.Played[0].Left, Mixer.Played[0].Right), std::make_tuple(128, 255, 255));

    C->GridClick(2);  // LOOP
    C->Play();
    EXPECT_EQ(C->CounterText(), "1/2");
    EXPECT_EQ(run(4), (std::vector<std::string>{"1/2", "2/2", "1/2", "1/2"}));
    EXPECT_EQ(Mixer.Played.size(), 5u);
    // A restart keeps the modified mark; Stop stops.
    EXPECT_TRUE(C->Ani()->Modified);
    C->Stop();
    EXPECT_EQ(run(3), (std::vector<std::string>{"1/2", "1/2", "1/2"}));

    // Without a device the preview is silent and plays on.
    Mixer.Opened = false;
    C->Play();
    run(4);
    EXPECT_EQ(Mixer.Played.size(), 5u);
}

TEST_F(EditControllerTest, SavingKeepsWhatWasTypedAndAsksWhereItMust) {
    StartOn("movas/t.mova");
    const std::string file = Path("movas/t.mova");
    // The command box is saved without leaving the frame.
    C->SetCommandBox("WAIT 3\nPLAYSOUND step.wav");
    ASSERT_TRUE(C->Save());
    EXPECT_FALSE(C->Ani()->Modified);
    EXPECT_NE(ReadFile(file).find("\r\nWAIT 3\r\nPLAYSOUND step.wav\r\n\r\n"), std::string::npos);

    // Closing asks; Cancel keeps the window, and a save that fails keeps it too.
    C->Nudge(1, 0);
    Answer = TMsgResult::Cancel;
    EXPECT_FALSE(C->CloseQuery());
    EXPECT_TRUE(BoxSaid("Save changes: Save changes to t.mova?"));
    C->AddFrame();
    Parts().clear();
    Answer = TMsgResult::Yes;
    EXPECT_FALSE(C->CloseQuery());
    EXPECT_TRUE(BoxSaid("Frame 2, direction \"down\", has no part"));
    EXPECT_TRUE(C->Ani()->Modified);
    EXPECT_EQ(C->Caption(), "Orlum Shop Pro - t.mova (modified)");
    Answer = TMsgResult::No;
    EXPECT_TRUE(C->CloseQuery());

    // Save as writes to the new file; the first stays as it was.
    C->DeleteFrame();
    const std::string before = ReadFile(file);
    EXPECT_TRUE(C->SaveAs(Path("copy.mova")));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(C->Caption(), "Orlum Shop Pro - copy.mova");
}

TEST_F(EditControllerTest, AStoppedReadIsWarnedAndItsFileOnlyOverwrittenWhenAllowed) {
    const std::string file = Path("stopped.mova");
    const std::string text = std::string(kAnimation) + "ANI\n0 x 0\n";
    WriteFile(file, text);
    StartOn("stopped.mova");
    ASSERT_TRUE(C->Ani());
    EXPECT_TRUE(BoxSaid("stopped at line 20"));
    EXPECT_TRUE(BoxSaid("Saving keeps only what was read"));
    Answer = TMsgResult::No;
    EXPECT_FALSE(C->Save());
    EXPECT_EQ(ReadFile(file), text);
    Answer = TMsgResult::Yes;
    EXPECT_TRUE(C->Save());
    EXPECT_EQ(ReadFile(file), shop::WriteAniText(*C->Ani()));
    // Asked once: the file now holds what the editor holds.
    Shell.Boxes.clear();
    EXPECT_TRUE(C->Save());
    EXPECT_TRUE(Shell.Boxes.empty());
}

TEST_F(EditControllerTest, AFileThatCannotBeOpenedLeavesTheOpenAnimation) {
    StartOn("movas/t.mova");
    C->SetFrame(1);
    C->Nudge(0, 1);
    WriteFile(Folder / "nothing.mova", "just text\n");
    C->Open(Path("nothing.mova"));
    EXPECT_TRUE(BoxSaid("could not be read"));
    ASSERT_TRUE(C->Ani());
    EXPECT_EQ(C->Ani()->Name, "t");
    EXPECT_EQ(C->CounterText(), "1/2");
    EXPECT_TRUE(C->Ani()->Modified);
    C->Open(Path("movas/t.mova"));
    EXPECT_FALSE(C->Ani()->Modified);
}

TEST_F(EditControllerTest, TheSpritesDialogAddsTilesAndReplacesSprites) {
    StartOn("movas/t.mova");
    shop::TAddSpriteFields f;
    f.Image = "a.png";
    f.CountX = "3";
    f.CountY = "2";
    EXPECT_EQ(C->AddTiledSprites(f), "");
    for (int i = 20; i <= 25; ++i) ASSERT_TRUE(C->Ani()->FindSprite(i)) << i;
    const shop::TOrlumAniSprite& s24 = *C->Ani()->FindSprite(24);
    EXPECT_EQ(s24.X, 32);
    EXPECT_EQ(s24.Y, 32);
    EXPECT_EQ(s24.Description, "sprite (1, 1)");
    EXPECT_TRUE(C->Ani()->Modified);

    // An index that exists: its rectangle, image and description change, and it stays once.
    f.Index = "0";
    f.Image = "SPRITES";
    f.Description = "new zero";
    f.X = "4";
    EXPECT_EQ(C->AddSingleSprite(f), "");
    EXPECT_EQ(C->Ani()->Sprites.size(), 9u);
    EXPECT_EQ(C->Ani()->Sprites[0]->Description, "new zero");
    EXPECT_EQ(C->Ani()->Sprites[0]->X, 4);

    struct TRefused {
        const char* Name;
        shop::TAddSpriteFields Fields;
        const char* Says;
    };
    std::vector<TRefused> refused(5);
    refused[0] = {"width", {}, "\"x8\" is not a whole number (w)"};
    refused[0].Fields.Width = "x8";
    refused[1] = {"blank in image", {}, "without blanks"};
    refused[1].Fields.Image = "my picture.png";
    refused[2] = {"control byte", {}, "control characters"};
    refused[2].Fields.Description = "a\tb";
    refused[3] = {"too many tiles", {}, "at most 4096"};
    refused[3].Fields.CountX = "65";
    refused[3].Fields.CountY = "64";
    refused[4] = {"index beyond 32 bits", {}, "32-bit"};
    refused[4].Fields.Index = "2147483000";
    refused[4].Fields.CountX = "1000";
    for (auto& r : refused) {
        SCOPED_TRACE(r.Name);
        const bool tiles = std::string(r.Name) == "too many tiles" || std::string(r.Name) == "index beyond 32 bits";
        const std::string said = tiles ? C->AddTiledSprites(r.Fields) : C->AddSingleSprite(r.Fields);
        EXPECT_NE(said.find(r.Says), std::string::npos) << said;
    }
    EXPECT_EQ(C->Ani()->Sprites.size(), 9u);
}
