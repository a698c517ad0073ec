// Snapshots, the recorder's replay script, player scripts from untrusted texts, the world map, and what
// NPCs leave in pictures of a whole level.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "../players/PlayersTestSupport.h"
#include "FakeScriptWorld.h"
#include "TempHome.h"
#include "UAdventureLevel.h"
#include "UCharacterScript.h"
#include "UDisplay.h"
#include "ULevelObjects.h"
#include "UNPC.h"
#include "UPlayerRender.h"
#include "UPngWriter.h"
#include "USnapshots.h"
#include "UText.h"

namespace {
// A visible player with both weapons' pictures and all texts filled in. The tests vary single
// fields of it, so a script made from a variant should differ in its texts and keep the same run
// of commands.
TPlayerLook Player() {
    TPlayerLook p;
    p.Present = true;
    p.HeadImage = "head2.png";
    p.Nickname = "Ann";
    p.ChatText = "hello";
    p.SwordImage = "sword1.gif";
    p.SwordPower = 1;
    p.ShieldImage = "shield1.gif";
    p.ShieldPower = 1;
    p.Hearts = 3;
    p.X = 30.5;
    p.Y = 20;
    return p;
}

// The command texts of a compiled script.
std::vector<std::string> Commands(const std::string& stored) {
    // The script is compiled in a throwaway NPC, and the error is read from state that lies
    // outside that NPC, so it has to be read right after CompileScript.
    TEditorNPC npc;
    npc.Script = stored;
    npc.CompileScript();
    std::vector<std::string> out;
    // An error goes in front of the commands, so a caller finds it in front(), and the entry count
    // no longer matches that of a script without one.
    if (ScriptErrorRecorded()) out.push_back("error " + ScriptErrorText);
    for (const auto& c : *npc.Commands) out.push_back(IntToText(c->Code) + " " + c->Arg1);
    return out;
}
}  // namespace

TEST(Recorder, ReplayScriptOfTheSamples) {
    const std::string start = "// s\xA7" "x = 1;\xA7";
    // The samples are one flat list of triples: x, y, direction. Two numbers make no whole triple,
    // and the result is then empty, without even the starting script.
    EXPECT_EQ(RecordedPositionsText(start, {1, 2}), "");
    // Samples that never change: only the frame of the script.
    EXPECT_EQ(RecordedPositionsText(start, {30, 20, 2, 30, 20, 2, 30, 20, 2}),
              "// s\nx = 1;\nif (playertouchsme && timeout==0) {\n}");
    // A new y one sample later: the sleep of one frame and the y line only.
    EXPECT_EQ(RecordedPositionsText(start, {30, 20, 2, 30, 20.5, 2}),
              "// s\nx = 1;\nif (playertouchsme && timeout==0) {\n  sleep 0.05;\n  y=20.5;\n}");
    // The fourth sample is the first to differ, three steps after the first one: 3 * 0.05 gives
    // the single "sleep 0.15". The y stays 1 and gets no line, while x goes from 1 to 2 and the
    // direction from 0 to 3. With an empty starting script no blank line comes before the "if".
    EXPECT_EQ(RecordedPositionsText("", {1, 1, 0, 1, 1, 0, 1, 1, 0, 2, 1, 3}),
              "if (playertouchsme && timeout==0) {\n  sleep 0.15;\n  x=2;\n  dir=3;\n}");
}

TEST(PlayerScripts, HiddenPlayersAndHostileTexts) {
    TFakeScriptWorld world;
    TPlayerLook hidden = Player();
    hidden.Hidden = true;
    EXPECT_EQ(PlayerToScript(hidden), "");
    // A default look, on which nobody set Present, gives an empty script just as a hidden player
    // does.
    EXPECT_EQ(PlayerToScript(TPlayerLook{}), "");

    const std::string plain = PlayerToScript(Player());
    EXPECT_EQ(plain.substr(0, CharacterScriptHeader().size()), CharacterScriptHeader());
    const std::vector<std::string> wanted = Commands(plain);
    // The plain script must compile, or the comparison below would only hold one failure against
    // another.
    ASSERT_FALSE(wanted.empty());
    ASSERT_NE(wanted.front().substr(0, 5), "error");

    // These texts carry what could break out of a string in the script: statement ends, braces,
    // comment openers, line breaks and the stored line separator 0xA7. If one got through, the
    // nickname for instance would add a "destroy" statement, and the command list would grow or
    // start with an error.
    TPlayerLook hostile = Player();
    hostile.Nickname = "x;\xA7 destroy;}";
    hostile.ChatText = "a/;/b} hideplayer 1; /*";
    hostile.HeadImage = "../../x;\xA7{y}.png";
    hostile.SwordImage = "s;destroy.gif";
    hostile.ShieldImage = "levels/sh\r\nield.gif";
    const std::string script = PlayerToScript(hostile);
    const std::vector<std::string> got = Commands(script);
    // A fatal check, since the loop below uses the positions of `got` to index `wanted`.
    ASSERT_EQ(got.size(), wanted.size()) << StoredToLFText(script);
    // Four characters cover the command's number and at most the start of its first argument. The
    // arguments themselves may differ, because the hostile texts were cleaned.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].substr(0, 4), wanted[i].substr(0, 4)) << got[i];
    // The slashes have to go as well as the semicolon: taking only the ";" out of "a/;/b" would
    // join the two slashes into a comment opener.
    EXPECT_EQ(CleanScriptText("a/;/b//c/*d{e}f;\r\n\xA7g"), "abcdefg");
    // The folder part, the blank and the semicolon go, while the dot before the extension stays.
    EXPECT_EQ(CleanImageName("../x y;z.gif"), "xyz.gif");
}

TEST(Snapshot, OneBombOnceAndSignsReadBack) {
    TFakeScriptWorld world;
    TAdventureLevel level;
    level.Board.Fill(5);
    auto bomb = std::make_unique<TAdventureBomb>();
    bomb->X = 10;
    bomb->Y = 12;
    bomb->Power = 2;
    level.Bombs.push_back(std::move(bomb));
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(3, 4, "Hello\nworld");
    level.Signs.push_back(std::move(sign));
    auto link = std::make_unique<TEditorLink>();
    link->ParseLine("next.orlum 0 0 2 2 playerx playery");
    level.Links.push_back(std::move(link));

    TNPCRecord me;
    me.X = 30;
    me.Y = 30;
    me.Script = PlayerToScript(Player());
    TLevelWriteReport report;
    const std::string file = SnapshotFile(SnapshotContents(level, {me}), report);
    EXPECT_TRUE(report.Faithful());

    // The written text is read back by the map's own loader, so the checks cover writing and
    // reading together.
    TEditorLevel back;
    ASSERT_TRUE(LoadMapLevel(file, back));
    EXPECT_EQ(back.Board, level.Board);
    ASSERT_EQ(back.Signs.size(), 1u);
    EXPECT_EQ(*back.Signs[0], *level.Signs[0]);
    ASSERT_EQ(back.Links.size(), 1u);
    // The bomb comes back as an NPC that shows the bomb's picture. Counting these NPCs, instead of
    // stopping at the first, also catches a bomb written twice; the player's NPC has another image
    // and is skipped.
    int bombs = 0;
    for (const auto& n : back.NPCs) {
        const TNPCRecord r = n->Record();
        if (r.Image != "ss_bomb.gif") continue;
        ++bombs;
        EXPECT_NE(r.Script.find("setgifpart ss_bomb.gif,0,32,32,32;"), std::string::npos);
    }
    EXPECT_EQ(bombs, 1);
    // The folders are dropped, capitals become small letters and the blank disappears before the
    // prefix is put in front.
    EXPECT_EQ(SnapshotFileName("levels/../My Level.orlum"), "snapshot_mylevel.orlum");
    // The dot in the folder "a.b" does not count as an extension, so ".png" is added. In the next
    // case ".PNG" already matches apart from its capitals and is not doubled.
    EXPECT_EQ(WithExtension("/tmp/a.b/shot", ".png"), "/tmp/a.b/shot.png");
    EXPECT_EQ(WithExtension("/tmp/shot.PNG", ".png"), "/tmp/shot.PNG");
}

// The first number after the picture's name is the kind times 32, so kind 2 gives 64. If the
// flight direction chose the part, the same shot, flying up (0), would give 0. Kind 7 falls back
// to 0 and does not become 224.
TEST(Snapshot, AShotsPicturePartFollowsItsKindNotItsFlight) {
    TFakeScriptWorld world;
    // Each kind flies in a direction whose number differs from the kind.
    struct {
        int Kind;
        double DX, DY;
        const char* Part;
    } shots[] = {
        {0, 1, 0, "setgifpart ss_arrow.gif,0,"},     // flying right (3)
        {1, 0, 1, "setgifpart ss_arrow.gif,32,"},    // down (2)
        {2, 0, -1, "setgifpart ss_arrow.gif,64,"},   // up (0)
        {3, -1, 0, "setgifpart ss_arrow.gif,96,"},   // left (1)
        {7, 0, 1, "setgifpart ss_arrow.gif,0,"},     // no such kind: the arrow's place, as drawn
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.Kind);
        // A new level for each shot, with no people passed in below, so the one NPC in the
        // contents has to be the shot.
        TAdventureLevel level;
        auto f = std::make_unique<TAdventureFlying>();
        f->X = 5;
        f->Y = 6;
        f->Kind = shot.Kind;
        f->DX = shot.DX;
        f->DY = shot.DY;
        level.Flying.push_back(std::move(f));
        const TLevelFileContents contents = SnapshotContents(level, {});
        ASSERT_EQ(contents.NPCs.size(), 1u);
        // The comma at the end of each expected part keeps 32 from matching a longer number such
        // as 320.
        EXPECT_NE(contents.NPCs[0].Script.find(shot.Part), std::string::npos) << contents.NPCs[0].Script;
    }
}

TEST(Snapshot, PeopleAreThePlayerItsWeaponsImagesAndTheOthers) {
    TFakeScriptWorld world;
    TPlayer& me = *world.Player;
    me.X = 12;
    me.Y = 14;
    auto npc = std::make_unique<TEditorNPC>();
    auto shown = std::make_shared<TDisplayedNPCImg>();
    // The folder in front must not reach the picture: the record below is expected to hold just
    // "light.png".
    shown->ImageName = "../pics/light.png";
    shown->X = 3;
    shown->Y = 4;
    npc->ShownImages.push_back(shown);
    npc->ShownImages.push_back(std::make_shared<TDisplayedNPCImg>());  // no picture: left out
    auto weapon = std::make_unique<TAdventureWeapon>();
    // The NPC moves into the weapon and the weapon into the player, so `npc` and `weapon` are
    // empty from here on.
    weapon->NPC = std::move(npc);
    me.Weapons.push_back(std::move(weapon));
    TServerPlayer hidden(7);
    hidden.Hidden = true;
    hidden.X = 40;

    const std::vector<TNPCRecord> people = SnapshotPeople(me, {&hidden});
    // Three records in a fixed order: the player, the one weapon image that has a picture, and the
    // other player. A hidden player still gets a record at its position.
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0].X, 12);
    EXPECT_NE(people[0].Script.find("showcharacter;"), std::string::npos);
    EXPECT_EQ(people[1].Image, "light.png");
    EXPECT_EQ(people[1].X, 3);
    EXPECT_EQ(people[2].X, 40);
    EXPECT_EQ(people[2].Script, "");  // a hidden player gives no script
}

TEST(WorldMap, GridPictureWithBlackCellsCheckedFromOutside) {
    TEditorLevel good;
    good.Board.Fill(7);
    TLevelWriteReport report;
    std::string goodFile;
    good.SaveToStream(goodFile);
    // The text put in front of the second file spoils its header, so the loader refuses it
    // although a whole level follows.
    const std::map<std::string, std::string> files = {{"a.orlum", goodFile}, {"bad.orlum", "NOTALEVEL" + goodFile}};
    // Grid: a, missing, bad / "", a, a.
    const std::vector<std::string> names = {"a.orlum", "gone.orlum", "bad.orlum", "", "a.orlum", "a.orlum"};
    int drawn = 0, between = 0;
    TSurface map;
    // Returns false for a name that is not in the table and for a level that does not load; the
    // map leaves such cells black. Only cells really painted count in `drawn`.
    auto render = [&](const std::string& name, TSurface& image) {
        const auto f = files.find(name);
        if (f == files.end()) return false;
        TEditorLevel scratch;
        if (!LoadMapLevel(f->second, scratch)) return false;
        ++drawn;
        // Tile 7 gives a blue of 70, so the cell's colour depends on the level that was loaded.
        // The script below looks for the red of 200.
        image.Fill(PixelRGB(200, 100, scratch.Board.GetTile(0) * 10));
        return true;
    };
    ASSERT_TRUE(AssembleWorldMap(3, 2, names, render, map, [&] { ++between; }));
    // "a.orlum" stands three times in the grid and is drawn each time. The callback runs between
    // cells, whether or not they could be drawn: six cells have five gaps.
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(between, 5);
    // A cell is 56 pixels wide, as the size checked below shows, so 292 cells make 16352 pixels
    // and 293 would make 16408.
    EXPECT_FALSE(WorldMapFits(293, 1));
    EXPECT_TRUE(WorldMapFits(292, 292));

    TTempHome home("worldmap");
    const std::string png = home.Root.string() + "/map.png";
    ASSERT_TRUE(SaveBitmapAsPNG(map, png));
    // Python's zlib reads the file: signature, chunk CRCs, the size, one filter byte per row, and the
    // colours of the six cells (row by row: drawn, black, black / black, drawn, drawn).
    const std::string script = home.Root.string() + "/check.py";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before Python starts. It samples the middle of each 56-pixel cell, for example (140,
    // 84) for the last one, and prints D for a drawn cell, K for black and "?" for anything else.
    std::ofstream(script) << R"(import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n'
p, idat, ihdr = 8, b'', None
while p < len(d):
    n, = struct.unpack('>I', d[p:p+4]); t = d[p+4:p+8]; body = d[p+8:p+8+n]
    assert struct.unpack('>I', d[p+8+n:p+12+n])[0] == zlib.crc32(t + body) & 0xffffffff
    if t == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if t == b'IDAT': idat += body
    p += 12 + n
w, h, depth, kind = ihdr[:4]
bpp = {2: 3, 6: 4}[kind]
raw = zlib.decompress(idat)
stride = w * bpp + 1
assert len(raw) == stride * h
rows, prev = [], bytearray(w * bpp)
for y in range(h):
    f = raw[y * stride]; line = bytearray(raw[y * stride + 1:(y + 1) * stride])
    assert f in (0, 1, 2, 3, 4)
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0; b = prev[i]; c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
cells = ''.join('D' if rows[r * 56 + 28][(c * 56 + 28) * bpp] == 200 else 'K' if sum(rows[r * 56 + 28][(c * 56 + 28) * bpp:(c * 56 + 28) * bpp + 3]) == 0 else '?' for r in range(2) for c in range(3))
print(w, h, depth, cells)
)";
    FILE* out = popen(("python3 " + script + " " + png).c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[128] = {};
    // A failed assertion in the script ends it before its print, so no line arrives and the test
    // stops here.
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    // Waits for Python to end; zero means that the script ran through without an exception.
    EXPECT_EQ(pclose(out), 0);
    // Three cells of 56 pixels are 168 and two are 112, with 8 bits per channel. The letters
    // follow the grid row by row: a, missing, bad, then empty, a, a.
    EXPECT_EQ(std::string(line), "168 112 8 DKKKDD\n");
}

namespace {
// A player in a level of NPCs with a red 16 x 16 picture, and the display their pictures need.
class LevelPictures : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    TAdventureLevel Level{"pictured.orlum"};

    void SetUp() override {
        TGameFolderTest::SetUp();
        fixtures::TPng png;
        png.Width = png.Height = 16;
        // 16 * 16 pixels that all use palette entry 1, the red one, so a picture covers exactly
        // one tile.
        png.Pixels = std::vector<uint8_t>(256, 1);
        png.PaletteCount = 2;
        png.Colors = {{0, 0, 0}, {200, 40, 40}};
        Write("red.png", fixtures::MakePng(png));
        SetDisplayParent(nullptr);
        InitDisplay();
        P = std::make_unique<TPlayer>();
        P->Level = &Level;
        P->NeighbourLevels[4] = &Level;
        P->X = 40;
        P->Y = 40;
    }
    void TearDown() override {
        // The NPCs go first, then the player that points at the level, and the display last,
        // because the pictures need it while they live.
        Level.NPCs.clear();
        P.reset();
        FreeDisplay();
        TGameFolderTest::TearDown();
    }
    // Positions are in tiles. The fourth value of the colour is the opacity: 1 is plain, 0.5 needs
    // the effect variant and 0 draws nothing.
    void Place(double x, double y, std::array<double, 4> color, std::string chat) {
        auto npc = std::make_unique<TEditorNPC>(-1);
        npc->X = x;
        npc->Y = y;
        npc->ColorEffect = color;
        npc->ChatText = std::move(chat);
        npc->SetVisible(true);
        npc->SetImage("red.png");
        npc->Level = &Level;
        Level.NPCs.push_back(std::move(npc));
    }
};
}  // namespace

// Both pictures of a whole level, the screenshot of play and the world map's cells, have no blending:
// an NPC's plain picture is copied with its chat text over it, an effect variant is left out.
TEST_F(LevelPictures, NPCsCopyPlainPicturesWithTheirChatAndLeaveEffectVariantsOut) {
    Place(10, 10, {1, 1, 1, 1}, "hello there");
    Place(30, 10, {1, 1, 1, 0.5}, "");         // half transparent: the effect variant
    Place(50, 10, {1, 1, 1, 0}, "unseen");     // not drawn at all, so neither is its text
    // Makes sure that the half transparent NPC really has an effect variant; otherwise its absence
    // from the pictures would prove nothing.
    ASSERT_TRUE(static_cast<TEditorNPC&>(*Level.NPCs[1]).ImageHolder->EffectVariant);
    TSurface tileset(16, 16);
    tileset.Fill(PixelRGB(0, 0, 0));
    TSurface screenshot, mapCell(1024, 1024);
    ASSERT_TRUE(RenderWholeLevel(*P, tileset, screenshot));
    // DrawNPCsIntoLevelPicture draws onto what is already there, so the cell is blackened first,
    // like the screenshot with its black tileset. 1024 pixels are 64 tiles of 16.
    mapCell.Fill(PixelRGB(0, 0, 0));
    DrawNPCsIntoLevelPicture(*P, Level.NPCs, mapCell);

    for (const TSurface* picture : {&screenshot, &mapCell}) {
        SCOPED_TRACE(picture == &screenshot ? "screenshot" : "map cell");
        // Counts the pixels in a rectangle that are not black, which over this background are the
        // ones an NPC or its text has drawn.
        auto lit = [&](int left, int top, int width, int height) {
            int n = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = left; x < left + width; ++x) n += !SameColor(picture->GetPixel(x, y), PixelRGB(0, 0, 0));
            return n;
        };
        EXPECT_TRUE(SameColor(picture->GetPixel(10 * 16 + 3, 10 * 16 + 3), PixelRGB(200, 40, 40)));
        EXPECT_EQ(lit(30 * 16, 10 * 16, 16, 16), 0);
        // The picture spans x 160 to 175 with its middle at 168. The rectangle runs from 120 to
        // 215, equally far to both sides, in the tile row above.
        EXPECT_GT(lit(10 * 16 - 40, 9 * 16, 96, 16), 0) << "the chat text one tile above, centred";
        // Three tile rows from y 128, so both the text's row and the picture's own row have to be
        // empty.
        EXPECT_EQ(lit(50 * 16 - 40, 8 * 16, 96, 48), 0);
    }
    // The play field has its own buffer back.
    EXPECT_FALSE(P->Renderer->Field.WholeLevelRendering);
}
