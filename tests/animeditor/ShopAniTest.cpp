// The editor's animation model: what its reader makes of a file, the writer's exact layout, and that
// nothing the game reads is lost or changed by a save.
#include "ShopTestSupport.h"
#include "UOrlumAni.h"
#include "UShopAni.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

using namespace shop_test;

namespace {

// Expects text with bare line feeds: every '\n' gets a '\r' in front of it, so text that already
// has CR LF would come out as CR CR LF.
std::string Crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The read result is dropped here, so a text at which the reader stops early still gives back
// whatever was read up to then; tests that care about the stop call ReadAniText themselves.
// FilePath is set before reading, so the animation already has its place on disk while its lines
// are read.
shop::TOrlumAni Read(std::string_view text, const std::string& path = "") {
    shop::TOrlumAni ani;
    ani.FilePath = path;
    shop::ReadAniText(text, ani);
    return ani;
}

::TOrlumAni GameRead(std::string_view text) {
    ::TOrlumAni ani;
    // Some texts name a sound, such as s.wav, for which no file is made. KeepName asks for the
    // name as written, so the comparison does not hang on what the folder holds.
    ParseAniText(ani, text, TAniSoundLookup::KeepName);
    return ani;
}

// Everything of the game's reading that playing and drawing use.
void ExpectSameForTheGame(const ::TOrlumAni& a, const ::TOrlumAni& b) {
    // An ASSERT in a helper returns from the helper, not from the test that called it. The size
    // checks therefore come before the loops that index both animations with the same counter, and
    // a caller goes on to its next case after a mismatch.
    ASSERT_EQ(a.Sprites.size(), b.Sprites.size());
    for (size_t i = 0; i < a.Sprites.size(); ++i) {
        // The writer sorts the sprites; the game finds them by index.
        const TOrlumAniSprite& s = *a.Sprites[i];
        const TOrlumAniSprite* t = b.FindSprite(s.Index);
        ASSERT_TRUE(t) << s.Index;
        // When two sprites share an index, FindSprite gives one of them. The other cannot be
        // reached by index, so its fields are not compared; the index itself must still exist in
        // b.
        if (a.FindSprite(s.Index) != &s) continue;
        EXPECT_EQ(std::tie(s.ImageWord, s.X, s.Y, s.Width, s.Height, s.Description),
                  std::tie(t->ImageWord, t->X, t->Y, t->Width, t->Height, t->Description));
        EXPECT_EQ(std::tie(s.R, s.G, s.B, s.A, s.Zoom), std::tie(t->R, t->G, t->B, t->A, t->Zoom)) << s.Index;
    }
    ASSERT_EQ(a.FrameCount(), b.FrameCount());
    for (int f = 0; f < a.FrameCount(); ++f) {
        const TOrlumAniStep& x = *a.Frames[size_t(f)];
        const TOrlumAniStep& y = *b.Frames[size_t(f)];
        EXPECT_EQ(x.Duration, y.Duration) << f;
        ASSERT_EQ(x.Directions.size(), y.Directions.size()) << f;
        for (size_t d = 0; d < x.Directions.size(); ++d) {
            ASSERT_EQ(x.Directions[d].size(), y.Directions[d].size());
            for (size_t p = 0; p < x.Directions[d].size(); ++p) {
                const TOrlumAniPart &m = x.Directions[d][p], &n = y.Directions[d][p];
                // The sprite pointers belong to two separate animations and can never be equal, so
                // the indexes are compared. -99999 stands in for a part without a sprite, such as
                // a PARAM part, so null on both sides counts as equal.
                EXPECT_EQ(m.Sprite ? m.Sprite->Index : -99999, n.Sprite ? n.Sprite->Index : -99999);
                EXPECT_EQ(std::tie(m.ParamNumber, m.X, m.Y), std::tie(n.ParamNumber, n.X, n.Y));
            }
        }
        ASSERT_EQ(x.Sounds.size(), y.Sounds.size()) << f;
        for (size_t s = 0; s < x.Sounds.size(); ++s)
            EXPECT_EQ(std::tie(x.Sounds[s].FilePath, x.Sounds[s].X, x.Sounds[s].Y, x.Sounds[s].PlayTick),
                      std::tie(y.Sounds[s].FilePath, y.Sounds[s].X, y.Sounds[s].Y, y.Sounds[s].PlayTick));
    }
    EXPECT_EQ(std::tie(a.Loop, a.Continuous, a.SingleDirection, a.SetBackTo, a.DefaultParams),
              std::tie(b.Loop, b.Continuous, b.SingleDirection, b.SetBackTo, b.DefaultParams));
}

// Two sprites and one frame, whose four lines are the directions up, left, down and right. The
// first line mixes a sprite part, a parameter part and sprite 99, which is not defined. Several
// tests count its parts, its duration of 4 and its lines, so adding a line here shifts the
// expected line numbers further down. It has bare line feeds and no padding, and so differs from
// what the writer produces.
const char* const kSmall =
    "SPRITE 3 body.png 0 0 32 32 left arm\n"
    "SPRITE 10 SPRITES 4 8 16 16\n"
    "ANI\n"
    "3 -12 -20, PARAM2 5 5, 99 1 1\n"
    "10 -5 12\n"
    "3 0 0\n"
    "3 1 1\n"
    "WAIT 3\n"
    "ANIEND\n";

}  // namespace

// The expected text also shows what reading dropped: the part with sprite 99 is gone from the
// first direction. Sprite 10 has no description, yet its line keeps the blank that would come
// before one.
TEST(ShopAniWriter, LaysTheFileOutInPaddedColumnsWithCrLf) {
    shop::TOrlumAni ani = Read(kSmall);
    ani.Loop = true;
    ani.SetBackTo = "idle";
    // The keyword number is one more than the array index: entry 0 is written as DEFAULTPARAM1 and
    // entry 7 as DEFAULTPARAM8. The entries between them are empty and get no line.
    ani.DefaultParams[0] = "bow.gif";
    ani.DefaultParams[7] = "17";
    ani.OtherHeaderLines = {"COLOREFFECT 3 1 1 1 0.5"};
    EXPECT_EQ(shop::WriteAniText(ani),
              Crlf("SPRITE    3        body.png    0    0   32   32 left arm\n"
                   "SPRITE   10         SPRITES    4    8   16   16 \n"
                   "\n"
                   "LOOP\n"
                   "SETBACKTO idle\n"
                   "DEFAULTPARAM1 bow.gif\n"
                   "DEFAULTPARAM8 17\n"
                   "COLOREFFECT 3 1 1 1 0.5\n"
                   "\n"
                   "ANI\n"
                   "   3 -12 -20, PARAM2   5   5\n"
                   "  10  -5  12\n"
                   "   3   0   0\n"
                   "   3   1   1\n"
                   "WAIT 3\n"
                   "\n"
                   "ANIEND\n"));
    // Read back, the description and the empty one stay what they were.
    shop::TOrlumAni back = Read(shop::WriteAniText(ani));
    EXPECT_EQ(back.FindSprite(3)->Description, "left arm");
    EXPECT_EQ(back.FindSprite(10)->Description, "");
    EXPECT_TRUE(back.SameContent(ani));
}

TEST_F(TShopFolderTest, ReaderMakesPartsFramesDurationsAndSounds) {
    // The file is created after SetUp has set up the game folder, and no Reindex follows, so the
    // sound has to be found without one.
    WriteFile(Folder / "step.wav", "RIFF");
    const std::string here = Path("x.mova");
    struct TCase {
        const char* Name;
        std::string Text;
        size_t Frames;
        size_t FirstDirectionParts;
        // One tick plus the frame's waits: WAIT 3 gives 4, and no wait gives 1.
        int32_t Duration;
        size_t Sounds;
        // Ticks count from 1, and the waits above the sound line are added: after WAIT 3 it plays
        // on tick 4, while before WAIT 2 it plays on tick 1. Not checked when the case expects no
        // sound.
        int32_t SoundTick;
    };
    const TCase cases[] = {
        // Sprite 99 does not exist: the third item is skipped.
        {"three items, two parts", kSmall, 1, 2, 4, 0, 0},
        {"wait then sound", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nWAIT 3\nPLAYSOUND step.wav\nANIEND\n",
         1, 1, 4, 1, 4},
        {"sound before a wait plays on tick 1",
         "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nPLAYSOUND STEP.WAV 3 4\nWAIT 2\nANIEND\n", 1, 1, 3, 1,
         1},
        {"no wait lasts one tick", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nANIEND\n", 1, 1, 1, 0, 0},
        {"single direction: every line a frame",
         "SPRITE 1 a.png 0 0 1 1\nSINGLEDIRECTION\nANI\n1 0 0\n1 1 1\n1 2 2\nANIEND\n", 3, 1, 1, 0, 0},
        {"three directions and ANIEND add no frame", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\nANIEND\n", 0, 0,
         0, 0, 0},
        {"a missing sound is left out", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nPLAYSOUND gone.wav\nANIEND\n",
         1, 1, 1, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shop::TOrlumAni ani = Read(c.Text, here);
        ASSERT_EQ(ani.Frames.size(), c.Frames);
        // Without a frame there is nothing to look into, so the remaining numbers of such a case
        // are not used.
        if (!c.Frames) continue;
        const shop::TOrlumAniStep& f = *ani.Frames[0];
        EXPECT_EQ(f.Directions[0].size(), c.FirstDirectionParts);
        EXPECT_EQ(f.Duration, c.Duration);
        ASSERT_EQ(f.Sounds.size(), c.Sounds);
        if (c.Sounds) {
            EXPECT_EQ(f.Sounds[0].Tick, c.SoundTick);
            // The same full path is expected for step.wav and STEP.WAV: the case in the text does
            // not matter, and the file's real name is what is kept.
            EXPECT_EQ(f.Sounds[0].File, Path("step.wav"));
        }
    }
    shop::TOrlumAni three = Read(kSmall);
    const shop::TPartList& parts = three.Frames[0]->Directions[0];
    // The values are sprite index, parameter number, X and Y. A part that names a sprite has -1 as
    // its parameter number; a PARAM part has a number and no sprite.
    EXPECT_EQ(parts[0], (shop::TOrlumAniPart{3, -1, -12, -20}));
    EXPECT_EQ(parts[1], (shop::TOrlumAniPart{std::nullopt, 2, 5, 5}));
}

// Feeds each save's output into the next read. A carriage return left on a line would end up in
// the commands or in the empty description, and would grow with every round.
TEST(ShopAniReader, CarriageReturnsNeverGrowOverSaves) {
    std::string bytes = Crlf(kSmall);
    for (int save = 0; save < 3; ++save) {
        shop::TOrlumAni ani = Read(bytes);
        EXPECT_EQ(ani.Frames[0]->Commands, "WAIT 3\n");
        EXPECT_EQ(ani.FindSprite(10)->Description, "");
        const std::string next = shop::WriteAniText(ani);
        // The first input is not in the writer's padded layout, so the first save may change the
        // bytes. From the second one on, the input is the writer's own output and must come back
        // unchanged.
        if (save > 0) EXPECT_EQ(next, bytes) << "save " << save;
        bytes = next;
    }
}

TEST(ShopAniReader, StopsAtANumberThatDoesNotConvertOrBeyondItsBounds) {
    struct TCase {
        const char* Name;
        std::string Text;
        // Counted from 1, with empty lines included; 0 means the text was read to its end.
        int64_t Line;
        // Frames finished before the stop stay. In "part x" the first frame is kept and the
        // half-read second one is not; in "wait" the bad line still belongs to the first frame, so
        // none is left.
        size_t Frames;
    };
    std::string manySprites;
    for (int i = 0; i <= 65536; ++i) manySprites += "SPRITE " + std::to_string(i) + " a.png 0 0 1 1\n";
    const TCase cases[] = {
        {"part x", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n\n1 0 0\n1 x 0\nANIEND\n", 9, 1},
        {"sprite line", "SPRITE 1 a.png 0 0 1 1\nSPRITE 2 a.png 0 zero 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nANIEND\n", 2, 0},
        {"wait", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nWAIT two\nANIEND\n", 7, 0},
        // The game gives up on such a sound; the editor keeps it with the usual place.
        {"sound place is tolerated", "SPRITE 1 a.png 0 0 1 1\nANI\n1 0 0\n1 0 0\n1 0 0\n1 0 0\nPLAYSOUND s.wav a b\nANIEND\n",
         0, 1},
        {"more than 65,536 sprites", manySprites, 65537, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shop::TOrlumAni ani;
        const shop::TAniReadResult r = shop::ReadAniText(c.Text, ani);
        EXPECT_EQ(r.StoppedAtLine, c.Line);
        EXPECT_EQ(ani.Frames.size(), c.Frames);
    }
}

// LOOP is missing from the kept lines because the model has a field for it. The others are carried
// as plain text, so even FRAMERATE with a word for its value survives.
TEST(ShopAniReader, HeaderLinesItDoesNotUseComeBackAfterTheFlags) {
    const std::string text =
        "SPRITE 1 a.png 0 0 8 8 one\n"
        "COLOREFFECT 1 0.5 1 1 0.8\n"
        "FRAMERATE fast\n"
        "SPRITE 2 a.png 8 0 8 8 two\n"
        "ZOOMEFFECT 2 2\n"
        "LOOP\n"
        "ANI\n1 0 0\n1 0 0\n1 0 0\n2 0 0\nANIEND\n";
    shop::TOrlumAni ani = Read(text);
    EXPECT_EQ(ani.OtherHeaderLines,
              (std::vector<std::string>{"COLOREFFECT 1 0.5 1 1 0.8", "FRAMERATE fast", "ZOOMEFFECT 2 2"}));
    const std::string written = shop::WriteAniText(ani);
    EXPECT_NE(written.find("LOOP\r\nCOLOREFFECT 1 0.5 1 1 0.8\r\nFRAMERATE fast\r\nZOOMEFFECT 2 2\r\n\r\nANI\r\n"),
              std::string::npos);
    const ::TOrlumAni game = GameRead(written);
    // The effect line now stands below both sprites instead of right after its own. The game still
    // applies it to the right one, since the line names the sprite's index.
    EXPECT_EQ(game.FindSprite(1)->A, 0.8);
    EXPECT_EQ(game.FindSprite(2)->Zoom, 2);
}

TEST(ShopAniReader, WritingWhatWasReadIsANormalFormTheGameReadsTheSame) {
    // The cases that append this body define sprites 10 and 11 first; without them the reader
    // would skip the parts that name them and there would be little left to compare.
    const std::string body = "ANI\n10 0 0, PARAM1 2 2\n11 1 1\n10 2 2\n11 3 3\nWAIT 2\nPLAYSOUND s.wav 1 2\nANIEND\n";
    struct TCase {
        const char* Name;
        std::string Text;
    };
    const TCase cases[] = {
        {"lf only", "SPRITE 11 b.gif 0 0 4 4 b\nSPRITE 10 a.png 0 0 4 4 a\nSETBACKTO Idle\n" + body},
        {"cr lf", Crlf("SPRITE 10 a.png 0 0 4 4 a\nSPRITE 11 b.gif 0 0 4 4 b\n" + body)},
        {"cr only", "SPRITE 10 a.png 0 0 4 4 a\rSPRITE 11 b.gif 0 0 4 4 b\rANI\r10 0 0\r11 0 0\r10 0 0\r11 0 0\rANIEND\r"},
        {"effects between sprites",
         "SPRITE 10 a.png 0 0 4 4 a\nCOLOREFFECT 10 1 0.5 0.5 1\nZOOMEFFECT 10 1.5\nSPRITE 11 b.gif 0 0 4 4 b\n"
         "COLOREFFECT 11 0 0 0 0.25\n" + body},
        {"unknown keyword", "SPRITE 10 a.png 0 0 4 4 a\nSHADOW on\nSPRITE 11 b.gif 0 0 4 4 b\n" + body},
        {"two blocks",
         "SPRITE 10 a.png 0 0 4 4 a\nSPRITE 11 b.gif 0 0 4 4 b\n" + body +
             "SPRITE 12 c.png 0 0 2 2 c\nCONTINUOUS\nANI\n12 0 0\n12 1 1\n12 2 2\n12 3 3\nANIEND\n"},
        {"default parameters 5 to 8",
         "SPRITE 10 a.png 0 0 4 4 a\nSPRITE 11 b.gif 0 0 4 4 b\nDEFAULTPARAM5 bow.gif\nDEFAULTPARAM6 12\n"
         "DEFAULTPARAM7 x.png\nDEFAULTPARAM8 3\nDEFAULTPARAM 2 shield2.gif\n" + body},
        {"single direction after a block",
         "SPRITE 10 a.png 0 0 4 4 a\nSPRITE 11 b.gif 0 0 4 4 b\n" + body + "SINGLEDIRECTION\nANI\n10 5 5\nANIEND\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const shop::TOrlumAni first = Read(c.Text);
        const std::string written = shop::WriteAniText(first);
        const shop::TOrlumAni second = Read(written);
        EXPECT_TRUE(first.SameContent(second));
        // Bytes are compared between the first and second writing, not with the original text,
        // since sprite order, line ends and padding may change on the first save.
        EXPECT_EQ(shop::WriteAniText(second), written);
        // For this case the editor's own reading and writing must be stable, but the game's two
        // readings are not compared.
        if (std::string(c.Name) != "single direction after a block")
            ExpectSameForTheGame(GameRead(c.Text), GameRead(written));
    }
}

TEST(ShopAniSingleDirection, SplitsFramesIntoDirectionsAndJoinsThemBack) {
    std::string text = "SPRITE 1 a.png 0 0 1 1\nANI\n";
    for (int f = 0; f < 2; ++f) {
        // Each part carries its origin: X is the frame and Y the direction, so the checks below
        // can tell where a part ended up. The waits make the two frames last 2 and 3 ticks.
        for (int d = 0; d < 4; ++d) text += "1 " + std::to_string(f) + " " + std::to_string(d) + "\n";
        text += "WAIT " + std::to_string(f + 1) + "\n";
    }
    text += "ANIEND\n";
    shop::TOrlumAni ani = Read(text);
    int frame = 1, direction = 3;
    // Frame and direction are passed in and changed, so the selection stays on the same parts:
    // frame 1, direction 3 becomes frame 1 * 4 + 3 = 7, direction 0.
    shop::SetSingleDirection(ani, true, frame, direction);
    ASSERT_EQ(ani.Frames.size(), 8u);
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(direction, 0);
    EXPECT_TRUE(ani.Modified);
    // Up, left, down of the second frame, then its right with the old timing.
    for (int d = 0; d < 4; ++d) {
        const shop::TOrlumAniStep& f = *ani.Frames[size_t(4 + d)];
        ASSERT_EQ(f.Directions.size(), 1u);
        EXPECT_EQ(f.Directions[0][0].Y, d);
        EXPECT_EQ(f.Duration, d == 3 ? 3 : 1);
    }

    // Six one-direction frames: one four-direction frame; the last two are dropped.
    shop::TOrlumAni six = Read("SPRITE 1 a.png 0 0 1 1\nSINGLEDIRECTION\nANI\n1 0 0\nWAIT 1\n1 1 1\n1 2 2\nWAIT 2\n"
                               "1 3 3\n1 4 4\n1 5 5\nANIEND\n");
    ASSERT_EQ(six.Frames.size(), 6u);
    // The way back divides by four: frame 2 becomes frame 0, direction 2.
    frame = 2, direction = 0;
    shop::SetSingleDirection(six, false, frame, direction);
    ASSERT_EQ(six.Frames.size(), 1u);
    EXPECT_EQ(six.Frames[0]->Directions.size(), 4u);
    // The commands of the four joined frames are put together, and the duration follows from them:
    // 1 + 1 + 2 = 4, not the sum of the old durations, 2 + 1 + 3 + 1 = 7.
    EXPECT_EQ(six.Frames[0]->Duration, 4);
    EXPECT_EQ(six.Frames[0]->Commands, "WAIT 1\nWAIT 2\n");
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(direction, 2);
}

TEST_F(TShopFolderTest, SaveRefusesADirectionWithoutPartsAndKeepsTheFile) {
    const std::string path = Path("a.mova");
    WriteFile(path, kSmall);
    shop::TOrlumAni ani = Read(kSmall, path);
    // Set by hand, so that the check after the save shows that a refused save leaves the mark
    // alone.
    ani.Modified = true;
    ani.Frames[0]->Directions[1].clear();
    const shop::TAniSaveResult r = shop::SaveAniFile(ani);
    EXPECT_FALSE(r.Saved);
    // The message counts frames from 1 and names the direction, so Frames[0] with Directions[1] is
    // reported as frame 1, "left".
    EXPECT_NE(r.Error.find("Frame 1, direction \"left\""), std::string::npos) << r.Error;
    EXPECT_TRUE(ani.Modified);
    // kSmall is not in the writer's layout, so even a save of unchanged content would show up here
    // as different bytes.
    EXPECT_EQ(ReadFile(path), kSmall);
}

TEST_F(TShopFolderTest, ASaveTheGameCannotReadWholeIsWrittenAndWarned) {
    const std::string path = Path("b.mova");
    shop::TOrlumAni ani = Read(kSmall, path);
    ani.Frames.push_back(ani.Frames[0]->Copy());
    // The place is two words instead of numbers. The editor's reader tolerates that, but the
    // game's reader stops there, so the save goes through and the trouble is reported in Warning,
    // not in Error.
    ani.Frames[1]->Commands = "PLAYSOUND step.wav left top\n";
    const shop::TAniSaveResult r = shop::SaveAniFile(ani);
    ASSERT_TRUE(r.Saved) << r.Error;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes, shop::WriteAniText(ani));
    // Two sprites, two empty lines and ANI, six lines of the first frame, four directions, then the sound.
    EXPECT_NE(r.Warning.find("reads only 1 of its 2 frames: it stops at line 16 (PLAYSOUND step.wav left top)"),
              std::string::npos)
        << r.Warning;
    EXPECT_EQ(shop::GameReaderStopLine(bytes), 16);
    // 0 means the game reads the text to its end.
    EXPECT_EQ(shop::GameReaderStopLine(shop::WriteAniText(Read(kSmall))), 0);
}

// The folder is locked, not the file: c.mova itself could still be overwritten in place. The save
// is expected to fail all the same, so it has to depend on changing the folder's entries, and the
// old file must stay as it was.
TEST_F(TShopFolderTest, AFailedSaveLeavesTheOldFileWholeAndTheMarkSet) {
    const fs::path folder = Folder / "locked";
    const std::string path = (folder / "c.mova").string();
    WriteFile(path, kSmall);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not stop the superuser; an immutable folder does.
    int fd = -1;
    // For other users the permissions are enough; fd then stays -1 and the block that lifts the
    // flag is passed over.
    if (::geteuid() == 0) {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The steps run in order and stop at the first failure: open the folder, read its flags,
        // then add the immutable flag and write them back. Not every file system supports these
        // flags, so a failure skips the test.
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
            (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)) {
            if (fd >= 0) ::close(fd);
            GTEST_SKIP() << "no way to make a folder read-only for the superuser here";
        }
    }
    shop::TOrlumAni ani = Read(kSmall, path);
    ani.Modified = true;
    ani.Loop = true;
    const shop::TAniSaveResult r = shop::SaveAniFile(ani);
    // The flag is lifted before the results are checked, because TearDown could not delete the
    // file in an immutable folder. The flags are read again and one bit is cleared, which leaves
    // the others as they were.
    if (fd >= 0) {
        int flags = 0;
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    }
    EXPECT_FALSE(r.Saved);
    EXPECT_NE(r.Error.find(path), std::string::npos) << r.Error;
    EXPECT_TRUE(ani.Modified);
    EXPECT_EQ(ReadFile(path), kSmall);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "c.mova");
}

TEST_F(TShopFolderTest, LoadRefusesFilesItCannotUse) {
    WriteFile(Folder / "movas" / "idle.mova", kSmall);
    WriteFile(Folder / "empty.mova", "SPRITE 1 a.png 0 0 1 1\n");
    WriteFile(Folder / "huge.mova", "");
    // One byte over the limit, made by stretching an empty file, so no large content has to be
    // written.
    fs::resize_file(Folder / "huge.mova", shop::MaxAniFileBytes + 1);
    // The files were added after SetUp, so the lookup by bare name needs a fresh index.
    Reindex();
    // Blanks around the name and its case are ignored, the extension is left off, and the file is
    // found in a subfolder.
    EXPECT_TRUE(shop::LoadAniFile(" IDLE ", "", "").Ani);
    EXPECT_EQ(shop::LoadAniFile("idle", "", "").Ani->FilePath, Path("movas/idle.mova"));
    EXPECT_EQ(shop::LoadAniFile("walk", "", "").Failure, "not found");
    // The file has a sprite but no ANI block, so it reads without a frame and is refused.
    EXPECT_EQ(shop::LoadAniFile("empty", Path("empty.mova"), "").Failure, "holds no frame");
    EXPECT_EQ(shop::LoadAniFile("huge", Path("huge.mova"), "").Failure, "larger than 16 MB");
    // A path keeps its case.
    WriteFile(Folder / "Walk.MOVA", kSmall);
    // Written after the last Reindex, this file is asked for by its full path instead of a bare
    // name.
    EXPECT_TRUE(shop::LoadAniFile(Path("Walk.MOVA"), "", "").Ani);
}
