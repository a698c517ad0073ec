// The local player in a small synthetic world: 3 x 3 levels written by the game's own level writer, a
// synthetic "arrays.dat" (walking, water, ledges, chests, and the blocks that are cut, lifted and
// pushed, leaps, baddy frames and a sprite table), keys held tick by tick through the player's frame.
// Beside the grid, "arena.orlum" holds a bush, vases, a stone, a push block and, when asked, a soldier.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "PlayersTestSupport.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameInput.h"
#include "ULevelFiles.h"
#include "UPlayer.h"

namespace synthetic {

// Tiles of the synthetic tileset.
constexpr int Grass = 0, Wall = 1, Water = 2, Lava = 3;
constexpr int LedgeDown0 = 10, LedgeDown1 = 11;
constexpr int ChestTL = 30, ChestTR = 31, ChestBL = 32, ChestBR = 33;
constexpr int OpenTL = 40, OpenTR = 41, OpenBL = 42, OpenBR = 43;
// 2 x 2 blocks, numbered top-left, top-right, bottom-left, bottom-right.
constexpr int Bush = 50, Sign = 54, Vase = 58, Stone = 62, PushBlock = 66, BlackStone = 70;

inline void PutInt(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}
inline void PutFlat(std::string& out, const std::vector<int>& cells) {
    PutInt(out, static_cast<uint32_t>(cells.size()));
    for (int c : cells) PutInt(out, static_cast<uint32_t>(c));
}
inline void PutNested(std::string& out, const std::vector<std::vector<int>>& records) {
    PutInt(out, 0x10000u | static_cast<uint32_t>(records.size()));
    for (const auto& r : records) PutFlat(out, r);
}
// A record of blocks, each two columns of two tiles.
inline void PutBlocks(std::string& out, const std::vector<int>& topLefts) {
    PutInt(out, 0x10000u | static_cast<uint32_t>(topLefts.size()));
    for (int t : topLefts) PutNested(out, {{t, t + 2}, {t + 1, t + 3}});
}
// A block that replaces any of them: grass.
inline void PutGrassBlocks(std::string& out, int count) {
    PutInt(out, 0x10000u | static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) PutNested(out, {{Grass, Grass}, {Grass, Grass}});
}
inline int Part(int sprite, int dx, int dy) { return sprite * 65536 + (dx & 255) * 256 + (dy & 255); }
inline int SpriteCell(int width, int height) { return (width / 2) << 6 | (height / 2); }

inline std::string SyntheticArrays() {
    std::string a;
    PutFlat(a, {Grass, OpenTL, OpenTR, OpenBL, OpenBR});       // 0 walkable
    PutFlat(a, {Water, Lava});                                 // 1 water (lava is deep too)
    PutFlat(a, {});                                            // 2 fly-over
    PutFlat(a, {Lava});                                        // 3 lava
    PutFlat(a, {});                                            // 4 chairs
    PutFlat(a, {});                                            // 5 beds
    PutFlat(a, {});                                            // 6 block objects
    PutFlat(a, {});                                            // 7 ground types
    PutNested(a, {{20, 21}, {22, 23}, {LedgeDown0, LedgeDown1}, {24, 25}});  // 8 ledges by direction
    PutBlocks(a, {Bush});                                      // 9 cut: the bush
    PutGrassBlocks(a, 2);                                      // 10
    PutBlocks(a, {Bush, Sign, Vase, Stone, BlackStone});       // 11 lifted by group
    PutGrassBlocks(a, 5);                                      // 12
    PutFlat(a, {ChestTL, ChestTR, ChestBL, ChestBR});          // 13 chest tiles
    PutNested(a, {{OpenTL, OpenBL}, {OpenTR, OpenBR}});        // 14 open chest: two columns
    PutNested(a, {});                                          // 15
    PutBlocks(a, {PushBlock, PushBlock});                      // 16 pushed and pulled
    for (int i = 17; i <= 18; ++i) PutNested(a, {});
    // 19 leaps: every kind lasts 20 frames of one piece.
    PutInt(a, 0x10000u | 6);
    for (int kind = 0; kind < 6; ++kind) PutNested(a, std::vector<std::vector<int>>(20, {Part(160 + kind, 0, 0)}));
    // 20 baddy frames by step * 4 + direction: shadow, body, head.
    PutNested(a, std::vector<std::vector<int>>(32, {Part(0, 1, 12), Part(52, 0, 0), Part(48, 0, -6)}));
    PutNested(a, {});                                          // 21 effects
    PutNested(a, std::vector<std::vector<int>>(5, {Part(200, 0, 0)}));  // 22 dying
    PutNested(a, std::vector<std::vector<int>>(4, {Part(120, 0, 8)}));  // 23 swamp
    // 24 sprite table: 32 x 32 sprites, 16 x 16 items and arrows.
    std::vector<int> table(400, SpriteCell(32, 32));
    for (int s : {107, 108, 109, 110, 136, 137, 138, 139, 143, 145, 67, 315, 330}) table[size_t(s)] = SpriteCell(16, 16);
    PutFlat(a, table);
    return a;
}

inline std::string LevelName(int column, int row) {
    return "lv" + std::to_string(column) + std::to_string(row) + ".orlum";
}

inline void PutBlock(TBoard& board, int x, int y, int topLeft) {
    board.SetTile(x + y * 64, topLeft);
    board.SetTile(x + 1 + y * 64, topLeft + 1);
    board.SetTile(x + (y + 1) * 64, topLeft + 2);
    board.SetTile(x + 1 + (y + 1) * 64, topLeft + 3);
}

}  // namespace synthetic

class TSyntheticWorld : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    // The events the player sent to the NPCs of its level and its weapons.
    std::vector<std::string>& Events = Fakes().Scripts.Events;

    void SetUp() override {
        using namespace synthetic;
        TGameFolderTest::SetUp();
        OnlineLevels.clear();
        Write("arrays.dat", SyntheticArrays());
        ASSERT_TRUE(LoadArraysFile());
        for (const char* a : {"idle", "walk", "swim", "push", "dead", "hurt", "sword", "spin", "ridesword", "lift", "carry",
                              "carrystill", "grab", "pull", "ride", "ridestill", "rideeat", "ridefire", "kick", "shoot"})
            Write(std::string("levels/") + a + ".mova",
                  "SPRITE 0 BODY 0 0 32 32\nLOOP\nCONTINUOUS\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
        for (const char* s : {"steps", "steps2", "water", "jump"}) Write(std::string("sounds/") + s + ".wav", "RIFF");
        BigMapLevels.clear();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) BigMapLevels.push_back(LevelName(c, r));
        BigMapColumns = BigMapRows = 3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) WriteLevel(c, r);
        WriteHouse();
        P = std::make_unique<TPlayer>();
        SetLocalPlayer(P.get());
        P->SetAP(50);
        P->LevelFile = LevelName(1, 1);
        P->X = 30;
        P->Y = 30;
        P->Respawn(false);
        ASSERT_EQ(P->LevelName, LevelName(1, 1));
    }
    void TearDown() override {
        P.reset();
        OnlineLevels.clear();
        BigMapLevels.clear();
        BigMapColumns = BigMapRows = 0;
        TGameFolderTest::TearDown();
    }

    // Every level is grass with edge links to its grid neighbours; the centre level has the features.
    void WriteLevel(int c, int r) {
        using namespace synthetic;
        TLevelFileContents lv;
        lv.Board.Fill(Grass);
        auto link = [&](int x, int y, int w, int h, int tc, int tr) {
            if (tc < 0 || tc > 2 || tr < 0 || tr > 2) return;
            TEditorLink l;
            l.LevelName = LevelName(tc, tr);
            l.SetEdgeLink(x, y, w, h);
            lv.Links.push_back(l);
        };
        link(0, 0, 1, 64, c - 1, r);
        link(63, 0, 1, 64, c + 1, r);
        link(0, 0, 64, 1, c, r - 1);
        link(0, 63, 64, 1, c, r + 1);
        if (c == 1 && r == 1) {
            auto set = [&](int x, int y, int t) { lv.Board.SetTile(x + y * 64, t); };
            for (int y = 40; y < 44; ++y) set(10, y, Wall);       // a wall to walk into
            for (int x = 20; x < 24; ++x) set(x, 40, Wall);       // a corner to slide round
            for (int x = 40; x < 44; ++x) set(x, 20, x % 2 ? LedgeDown1 : LedgeDown0);  // a ledge facing down
            for (int y = 50; y < 56; ++y)
                for (int x = 50; x < 56; ++x) set(x, y, Water);    // a pool
            set(5, 5, ChestTL), set(6, 5, ChestTR), set(5, 6, ChestBL), set(6, 6, ChestBR);
            TEditorLink door;
            door.LevelName = "house.orlum";
            door.X = 30, door.Y = 10, door.Width = 2, door.Height = 1;
            door.NewX = "20";
            door.NewY = "25.5";
            lv.Links.push_back(door);
        }
        std::string out;
        TLevelWriteReport report;
        WriteBinaryLevel(lv, out, report);
        Write("levels/" + LevelName(c, r), out);
    }
    void WriteHouse() {
        TLevelFileContents lv;
        lv.Board.Fill(synthetic::Grass);
        std::string out;
        TLevelWriteReport report;
        WriteTextLevel(lv, out, report);
        Write("levels/house.orlum", out);
    }
    // The arena: a bush at (10, 10), vases at (16, 10) and (20, 10), a stone at (26, 10), a push block
    // at (32, 10), a black stone at (38, 10), a wall row at y 40 and, with `soldiers`, gray soldiers.
    void WriteArena(const std::vector<std::pair<int, int>>& soldiers = {}) {
        using namespace synthetic;
        TLevelFileContents lv;
        lv.Board.Fill(Grass);
        PutBlock(lv.Board, 10, 10, Bush);
        PutBlock(lv.Board, 16, 10, Vase);
        PutBlock(lv.Board, 20, 10, Vase);
        PutBlock(lv.Board, 26, 10, Stone);
        PutBlock(lv.Board, 32, 10, PushBlock);
        PutBlock(lv.Board, 38, 10, BlackStone);
        for (int x = 0; x < 64; ++x) lv.Board.SetTile(x + 40 * 64, Wall);
        for (const auto& [x, y] : soldiers) {
            TEditorBaddy b;
            b.Setup(x, y, 0, "Halt!", "Ouch", "Ha!");
            lv.Baddies.push_back(b);
        }
        std::string out;
        TLevelWriteReport report;
        WriteBinaryLevel(lv, out, report);
        Write("levels/arena.orlum", out);
    }

    void Hold(int action, int ticks) {
        Held[action] = true;
        for (int i = 0; i < ticks; ++i) P->Tick();
        Held[action] = false;
        P->Tick();
    }
    // One press: down for a tick, then up for a tick.
    void Press(int action) { Hold(action, 1); }
    void Place(double x, double y, int dir = 2) {
        P->X = x;
        P->Y = y;
        P->SetDir(dir);
    }
};
