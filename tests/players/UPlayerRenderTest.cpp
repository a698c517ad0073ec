// The local player's frame: drawables of the 3 x 3 levels with their cells, a broken drawable that
// does not stop the frame, and the body colours.
#include <algorithm>
#include <stdexcept>

#include "PlayersTestSupport.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UDisplay.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UOnlinePlayers.h"
#include "UOrlumImage.h"
#include "UPlayerIcons.h"
#include "UPlayerRender.h"
#include "UStatusState.h"
#include "UWorldMapState.h"

namespace {

// A drawable standing in a level as an NPC would; it notes the cell it was drawn in, or throws.
class TProbe : public TLevelNPC, public TDrawableObject {
public:
    TProbe(double x, double y, bool throws, std::vector<std::string>* log, std::string name)
        : Throws(throws), Log(log), Name(std::move(name)) {
        X = x;
        Y = y;
    }
    TNPCRecord Record() const override { return {X, Y, "", ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override {
        const TPlayField& f = dynamic_cast<TPlayerRenderer&>(canvas).Field;
        Log->push_back(Name + "@" + std::to_string(f.DrawCellColumn) + std::to_string(f.DrawCellRow));
        if (Throws) throw std::runtime_error("broken");
    }
    bool Throws;
    std::vector<std::string>* Log;
    std::string Name;
};

class TTestAnimation : public TImageAnimation {
public:
    TTestAnimation(int w, int h) { CreateBitmap(w, h); }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};

class PlayerRenderTest : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    std::vector<std::shared_ptr<TAdventureLevel>> Levels;
    TSurface Target{640, 480};

    void SetUp() override {
        TGameFolderTest::SetUp();
        P = std::make_unique<TPlayer>();
        DrawTarget = &Target;
        for (int i = 0; i < 9; ++i) Levels.push_back(std::make_shared<TAdventureLevel>("l" + std::to_string(i)));
        P->Level = Levels[4].get();
        P->NeighbourLevels[4] = Levels[4].get();
        P->X = 60;
        P->Y = 30;
    }
    void TearDown() override {
        DrawTarget = nullptr;
        ScreenTint = {0, 0, 0, 0};
        P.reset();
        Levels.clear();
        TGameFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(PlayerRenderTest, DrawablesOfEveryCellDrawInOrderAndABrokenOneIsSkipped) {
    std::vector<std::string> log;
    P->NeighbourLevels[2 * 3 + 1] = Levels[5].get();  // the level to the right
    P->NeighbourLevels[0 * 3 + 0] = Levels[0].get();  // up-left
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 40, false, &log, "low"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 20, true, &log, "broken"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(40, 20, false, &log, "high"));
    Levels[5]->NPCs.push_back(std::make_unique<TProbe>(2, 30, false, &log, "right"));
    Levels[0]->NPCs.push_back(std::make_unique<TProbe>(60, 60, false, &log, "upleft"));
    Levels[3]->NPCs.push_back(std::make_unique<TProbe>(1, 1, false, &log, "unlinked"));  // not a neighbour
    P->Renderer->UpdateCamera();
    EXPECT_GT(P->CameraX, 64 - 40);  // the right neighbour lets the camera follow
    RenderPlayerFrame(*P);
    // Cell by cell (columns, then rows), each sorted by depth then x; the broken one changes nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"upleft@00", "high@11", "broken@11", "low@11", "right@21"}));
    EXPECT_EQ(P->Renderer->Field.DrawCellColumn, 1);
    // A drawable far below the status display band is not drawn; one in the top band is.
    log.clear();
    Levels[5]->NPCs.clear();
    Levels[0]->NPCs.clear();
    Levels[4]->NPCs.clear();
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 3000, false, &log, "top"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 5000, false, &log, "never"));
    RenderPlayerFrame(*P);
    EXPECT_EQ(log, (std::vector<std::string>{"top@11"}));
}

TEST_F(PlayerRenderTest, OverlaysDrawWithoutPictures) {
    // No pictures are loaded in this folder: every overlay still draws safely.
    for (int overlay : {0, 1, 3}) {
        P->SetMode(ModeOverlay);
        P->OverlayMode = overlay;
        P->ReadingText = "line one\nline two";
        P->ReadingLine = 1;
        RenderPlayerFrame(*P);
    }
    P->SetMode(ModeDead);
    RenderPlayerFrame(*P);
    P->Level = nullptr;  // no level: nothing at all
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(5, 5), PixelRGB(1, 2, 3)));
}

TEST(BodyColours, SlotsGoToTheirPaletteEntries) {
    TTestAnimation body(4, 2);
    for (int i = 0; i < 8; ++i) body.Bits[size_t(i)] = uint8_t(i);  // row 0: 0 1 2 3, row 1: 4 5 6 7
    for (int i = 0; i < 256; ++i) body.ColorTable[size_t(i)] = {uint8_t(i), 100, 100};
    body.TransparentIndex = 2;
    const std::array<int, 6> colors{4, 10, 7, 1, 0, 18};  // red, blue, green, yellow, white, black
    TSurface work(1, 1);
    ASSERT_TRUE(ColorizeBody(body, colors, 0, 0, 4, 2, work));
    auto rgb = [](TRgb c) { return PixelRGB(c.R, c.G, c.B); };
    // ColorSlots 5, 6, 4, 3, 1, 0: entry 5 takes slot 0, entry 6 slot 1, 4 slot 2, 3 slot 3, 1 slot 4, 0 slot 5.
    EXPECT_TRUE(SameColor(work.GetPixel(1, 1), rgb(ColorTable[4])));   // entry 5
    EXPECT_TRUE(SameColor(work.GetPixel(2, 1), rgb(ColorTable[10])));  // entry 6
    EXPECT_TRUE(SameColor(work.GetPixel(0, 1), rgb(ColorTable[7])));   // entry 4
    EXPECT_TRUE(SameColor(work.GetPixel(3, 0), rgb(ColorTable[1])));   // entry 3
    EXPECT_TRUE(SameColor(work.GetPixel(1, 0), rgb(ColorTable[0])));   // entry 1
    EXPECT_TRUE(SameColor(work.GetPixel(0, 0), rgb(ColorTable[18])));  // entry 0
    EXPECT_TRUE(SameColor(work.GetPixel(2, 0), work.KeyColor()));      // the transparent entry
    EXPECT_TRUE(SameColor(work.GetPixel(3, 1), PixelRGB(7, 100, 100)));
    // Colour numbers from outside are held to the table.
    ASSERT_TRUE(ColorizeBody(body, {99, -5, 0, 0, 0, 0}, 3, 1, 1, 1, work));
    EXPECT_TRUE(SameColor(work.GetPixel(0, 0), PixelRGB(7, 100, 100)));
}

// A part reaching outside the picture gives only what lies inside, and says where that lies in the
// part; the rest of the scratch image (an earlier part's pixels) is never part of it.
TEST(BodyColours, PartsOutsideThePictureGiveOnlyWhatLiesInside) {
    TTestAnimation body(4, 2);
    for (int i = 0; i < 8; ++i) body.Bits[size_t(i)] = uint8_t(10 + i);
    for (int i = 0; i < 256; ++i) body.ColorTable[size_t(i)] = {uint8_t(i), 50, 50};
    struct Case {
        int SrcX, SrcY, Width, Height;
        std::optional<TColouredPart> Drawn;
    };
    const Case cases[] = {
        {0, 0, 4, 2, TColouredPart{0, 0, 4, 2}},
        {-1, -1, 6, 4, TColouredPart{1, 1, 4, 2}},
        {2, 1, 10, 10, TColouredPart{0, 0, 2, 1}},
        {-3, 0, 4, 1, TColouredPart{3, 0, 1, 1}},
        {4, 0, 2, 2, std::nullopt},
        {-10, -10, 5, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.SrcX) + "," + std::to_string(c.SrcY));
        TSurface work(8, 8);
        work.Fill(PixelRGB(1, 2, 3));
        const auto drawn = ColorizeBody(body, {}, c.SrcX, c.SrcY, c.Width, c.Height, work);
        ASSERT_EQ(drawn.has_value(), c.Drawn.has_value());
        if (!drawn) continue;
        EXPECT_EQ(std::tie(drawn->DX, drawn->DY, drawn->Width, drawn->Height),
                  std::tie(c.Drawn->DX, c.Drawn->DY, c.Drawn->Width, c.Drawn->Height));
        // The first pixel written is the picture's pixel at the part's corner moved by the offset.
        const int index = 10 + (c.SrcY + drawn->DY) * 4 + c.SrcX + drawn->DX;
        EXPECT_TRUE(SameColor(work.GetPixel(0, 0), PixelRGB(uint8_t(index), 50, 50)));
        EXPECT_TRUE(SameColor(work.GetPixel(drawn->Width, 0), PixelRGB(1, 2, 3)));
    }
}

TEST_F(PlayerRenderTest, EachPlayerDrawsWithItsOwnRendererAndOutlivesAnother) {
    // A second player (the editor's test play, a snapshot) has a renderer of its own; freeing it
    // leaves the first one's intact.
    {
        TPlayer second;
        EXPECT_NE(second.Renderer.get(), P->Renderer.get());
        second.Level = Levels[4].get();
        second.NeighbourLevels[4] = Levels[4].get();
        RenderPlayerFrame(second);
    }
    P->Renderer->UpdateCamera();
    RenderPlayerFrame(*P);
    EXPECT_EQ(&P->Renderer->Player, P.get());
}

TEST_F(PlayerRenderTest, AScriptTintCoversThePlayFieldAndOnlyWhileSet) {
    const TPixel before = [&] {
        RenderPlayerFrame(*P);
        return Target.GetPixel(100, 100);
    }();
    ScreenTint = {1, 0, 0, 1};  // full red over everything below the status display
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), PixelRGB(255, 0, 0)));
    ScreenTint = {0, 0, 0, 0};
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), before));
    UseDirectX7 = false;  // without effects there is no tint
    ScreenTint = {1, 0, 0, 1};
    RenderPlayerFrame(*P);
    UseDirectX7 = true;
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), before));
}

namespace {

constexpr TPixel Key = PixelRGB(192, 192, 192);
constexpr TPixel ActionBox = PixelRGB(0, 0, 200), HistorySign = PixelRGB(10, 200, 10),
                 UnreadSign = PixelRGB(200, 200, 10), StaffSign = PixelRGB(200, 10, 200),
                 MassSign = PixelRGB(10, 200, 200), GuildSign = PixelRGB(120, 60, 0), MiniMapGround = PixelRGB(40, 40, 40),
                 WorldPicture = PixelRGB(0, 90, 0), Square = PixelRGB(250, 100, 0);
TPixel IconColor(int id, bool small) { return PixelRGB(200, small ? 20 : 60, id * 10); }

// A square of 16 x 16 pixels centred on the local player's middle, in the world layer.
class TSquare : public TLevelNPC, public TDrawableObject {
public:
    explicit TSquare(TPlayer& p) : P(p) {}
    TNPCRecord Record() const override { return {X, Y, "", ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    double GetDepth() override { return 0; }
    void Draw(TLevelCanvas& canvas) override {
        TPlayField& f = dynamic_cast<TPlayerRenderer&>(canvas).Field;
        const int cx = f.ToFieldX(P.X + 1.5), cy = f.ToFieldY(P.Y + 1.5);
        f.FillFieldRect(cx - 8, cy - 8, cx + 8, cy + 8, Square);
    }
    TPlayer& P;
};

// The frame with the pictures of the status display, the mini-map, the world map and the player icons
// on plain surfaces.
class MapsTest : public PlayerRenderTest {
protected:
    TSurfaceOwner State, MiniMap;
    std::unique_ptr<TImageAnimation> BigMap;

    static void Picture(TSurfaceOwner& owner, int w, int h, TPixel fill) {
        owner.Image = TOrlumImage::CreateOffscreen();
        owner.Image->SetSize(w, h);
        owner.Image->Fill(fill);
        owner.Image->SetKeyColor(Key);
    }
    void SetUp() override {
        PlayerRenderTest::SetUp();
        Picture(State, 256, 160, Key);
        TSurface& s = *State.Image->Surface();
        s.FillRect(202, 0, 22, 33, ActionBox);
        s.FillRect(142, 0, 16, 16, HistorySign);
        s.FillRect(142, 16, 16, 16, UnreadSign);
        s.FillRect(158, 16, 16, 16, StaffSign);
        s.FillRect(158, 0, 16, 16, MassSign);
        s.FillRect(174, 0, 16, 16, GuildSign);
        RenderImages.StateIcons = &State;
        Picture(MiniMap, 64, 64, MiniMapGround);
        RenderImages.MiniMap = &MiniMap;
        MiniMapColumns = 2;  // 32 pixels a level
        // One icon sheet: each player's 16 x 16 and 12 x 12 icons in colours naming them.
        auto sheet = TOrlumImage::CreateOffscreen();
        sheet->SetSize(IconSheetWidth, IconSheetHeight);
        sheet->Fill(Key);
        sheet->SetKeyColor(Key);
        for (int id = 1; id <= 3; ++id) {
            TIconSlot slot;
            PlayerIconSlot(id, slot);
            sheet->Surface()->FillRect(slot.X16, slot.Y16, 16, 16, IconColor(id, false));
            sheet->Surface()->FillRect(slot.X12, slot.Y12, 12, 12, IconColor(id, true));
        }
        // Players made so far may have added the first sheet already (without a display copy).
        if (PlayerIconSheets.empty()) PlayerIconSheets.emplace_back(IconSheetWidth, IconSheetHeight, QImage::Format_RGB32);
        PlayerIconImages.resize(PlayerIconSheets.size());
        PlayerIconImages[0] = std::move(sheet);
        P->PlayerId = 1;
        P->OffBigMap = P->OffMiniMap = false;
        P->HUDFlags = 0x001 | 0x100 | 0x400;
        P->Renderer->UpdateCamera();
    }
    void TearDown() override {
        RenderImages.StateIcons = nullptr;
        RenderImages.MiniMap = nullptr;
        RenderImages.MapAnimation = nullptr;
        OtherPlayers.clear();
        FreePlayerIcons();
        ShowMiniMap = false;
        MiniMapColumns = 0;
        BigMapColumns = BigMapRows = 0;
        Fakes().Windows.Selection.clear();
        PlayerRenderTest::TearDown();
    }
    TServerPlayer& Other(int id, const std::string& nick) {
        OtherPlayers.push_back(std::make_unique<TServerPlayer>(id));
        OtherPlayers.back()->SetNick(nick);
        OtherPlayers.back()->OffBigMap = OtherPlayers.back()->OffMiniMap = false;  // its level is on both maps
        return *OtherPlayers.back();
    }
    TPixel At(int x, int y) const { return Target.GetPixel(x, y); }
    // The widest run of the square's colour in any row.
    int SquareWidth() const {
        int widest = 0;
        for (int y = 0; y < Target.Height(); ++y) {
            int run = 0;
            for (int x = 0; x < Target.Width(); ++x) {
                run = SameColor(Target.GetPixel(x, y), Square) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    }
};

}  // namespace

TEST_F(MapsTest, MiniMapMarkersCarryIconsAndMessageSigns) {
    ShowMiniMap = true;
    const int H = P->Renderer->Field.ViewHeight, top = H - 64 - 18;
    P->MiniMapMarkerX = 64;  // half a level in: 16 pixels
    P->MiniMapMarkerY = 64;
    TServerPlayer& a = Other(2, "Ann");
    a.MiniMapMarkerX = 128 + 64;  // the second level of the row
    a.MiniMapMarkerY = 64;
    a.MessageHistory = {"hello"};
    a.UnreadMessages = "\"Mass message:\",\"hi all\"";
    TServerPlayer& b = Other(3, "Bob");  // its level lies off the mini-map and the big map
    b.MiniMapMarkerX = 64;
    b.MiniMapMarkerY = 128 + 64;
    b.OffMiniMap = b.OffBigMap = true;
    b.IsStaff = true;
    b.UnreadMessages = "hey";
    Other(4, "NoMarker");
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(At(12, top + 2), MiniMapGround));
    // The local player's icon centred on its point, 8 pixels each way.
    EXPECT_TRUE(SameColor(At(10 + 16 + 7, top + 16 + 7), IconColor(1, false)));
    EXPECT_TRUE(SameColor(At(10 + 16 - 8, top + 16 + 7), IconColor(1, false)));
    // Ann: her icon, and over its upper left the mass-message sign in place of the history's.
    EXPECT_TRUE(SameColor(At(10 + 48 + 7, top + 16 + 7), IconColor(2, false)));
    EXPECT_TRUE(SameColor(At(10 + 48 - 10, top + 16 - 16), MassSign));
    // Bob: the small icon centred by 6, and the staff's unread sign.
    EXPECT_TRUE(SameColor(At(10 + 16 + 5, top + 48 + 5), IconColor(3, true)));
    EXPECT_FALSE(SameColor(At(10 + 16 + 6, top + 48 + 6), IconColor(3, true)));
    EXPECT_TRUE(SameColor(At(10 + 16 - 10, top + 48 - 16), StaffSign));
    // Mini-map off: no picture and no icons, but the others being online still shows their signs.
    ShowMiniMap = false;
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P);
    EXPECT_FALSE(SameColor(At(12, top + 2), MiniMapGround));
    EXPECT_FALSE(SameColor(At(10 + 48 + 7, top + 16 + 7), IconColor(2, false)));
    EXPECT_TRUE(SameColor(At(10 + 48 - 10, top + 16 - 16), MassSign));
}

TEST_F(MapsTest, MessageSignsFollowTheUnreadText) {
    TServerPlayer p(9);
    const struct {
        const char* Unread;
        bool Staff;
        TMessageSign Sign;
    } cases[] = {
        {"", true, TMessageSign::None},
        {"hi", false, TMessageSign::Unread},
        {"hi", true, TMessageSign::StaffUnread},
        {"\"Mass message:\",\"x\"", true, TMessageSign::MassMessage},
        {"\"Guild message:\",\"x\"", false, TMessageSign::GuildMessage},
        {"Mass message: x", false, TMessageSign::Unread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unread);
        p.UnreadMessages = c.Unread;
        p.IsStaff = c.Staff;
        EXPECT_EQ(UnreadSignOf(p), c.Sign);
    }
}

TEST_F(MapsTest, TheDebuggerHoldingAScriptIsTheStatusWord) {
    EXPECT_FALSE(GatherHUD(*P).DebuggerPaused);
    Fakes().Scripts.Paused = true;
    EXPECT_TRUE(GatherHUD(*P).DebuggerPaused);
    Fakes().Scripts.Paused = false;
}

TEST_F(MapsTest, WorldMapShowsEveryPlayerAndNamesTheChosenOnes) {
    auto big = std::make_unique<TTestAnimation>(56 * 6, 56 * 6);
    std::fill(big->Bits.begin(), big->Bits.end(), uint8_t(7));
    big->ColorTable[7] = {0, 90, 0};
    RenderImages.MapAnimation = big.get();
    BigMapColumns = BigMapRows = 6;
    P->SetMode(ModeOverlay);
    P->OverlayMode = 1;
    P->MapScrollX = P->MapScrollY = 0;
    P->BigMapMarkerX = 256;  // 56 pixels a level: (112, 112)
    P->BigMapMarkerY = 256;
    TServerPlayer& a = Other(2, "Annabel");
    a.BigMapMarkerX = 384;
    a.BigMapMarkerY = 256;
    a.SetAP(0);
    TServerPlayer& b = Other(3, "Bob");
    b.BigMapMarkerX = 256;
    b.BigMapMarkerY = 384;
    b.OffBigMap = true;
    // Nobody chosen in the player list: the local player alone is marked.
    TWorldMapPicture picture;
    TWorldMapState map = GatherWorldMap(*P, picture);
    ASSERT_EQ(map.Markers.size(), 3u);
    EXPECT_TRUE(map.Markers[0].Marked);  // (112, 112) first, then Ann at (168, 112), then Bob
    EXPECT_EQ(map.Markers[0].Nickname, P->GetNick());
    EXPECT_FALSE(map.Markers[1].Marked);
    EXPECT_FALSE(map.Online);
    EXPECT_EQ(map.OtherPlayers, 2);
    // Ann chosen, with nicknames cut to 3: her name in her AP's colour, the local player unnamed.
    Fakes().Windows.Selection = {2};
    PlayFieldOptions().LimitNicknames = true;
    PlayFieldOptions().NicknameLimit = 3;
    map = GatherWorldMap(*P, picture);
    PlayFieldOptions() = TPlayFieldOptions();
    EXPECT_FALSE(map.Markers[0].Marked);
    EXPECT_TRUE(map.Markers[1].Marked);
    EXPECT_EQ(map.Markers[1].Nickname, "Ann");
    const TRgbColor ap = APColor(0);
    EXPECT_EQ(map.Markers[1].Color.R, ap.R);
    EXPECT_EQ(map.Markers[1].Color.G, ap.G);
    // Drawn: the picture, each head icon centred on its point (Bob's small one), online the count.
    // (The names are written from the point down, so the icons are sampled above it.)
    map.Online = true;
    Target.Fill(PixelRGB(1, 2, 3));
    P->Renderer->Field.Target = &Target;
    DrawWorldMap(P->Renderer->Field, map);
    P->Renderer->Field.FlushText();
    EXPECT_TRUE(SameColor(At(300, 300), WorldPicture));
    EXPECT_TRUE(SameColor(At(400, 300), PixelRGB(0, 0, 0)));  // beyond the picture
    EXPECT_TRUE(SameColor(At(112 - 8, 112 - 8), IconColor(1, false)));
    EXPECT_TRUE(SameColor(At(168 + 7, 112 - 8), IconColor(2, false)));
    EXPECT_TRUE(SameColor(At(112 + 5, 168 - 6), IconColor(3, true)));
    EXPECT_FALSE(SameColor(At(112 + 6, 168 + 6), IconColor(3, true)));
    int white = 0;
    for (int y = 25; y < 60; ++y)
        for (int x = 485; x < 600; ++x) white += SameColor(At(x, y), PixelRGB(255, 255, 255));
    EXPECT_GT(white, 20);  // "Others: 2"
    // The frame draws the same map.
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(At(168 + 7, 112 - 8), IconColor(2, false)));
    RenderImages.MapAnimation = nullptr;
}

TEST_F(MapsTest, TheMapScrollStaysInsideTheMap) {
    BigMapColumns = 20;
    BigMapRows = 20;  // 1120 x 1120 pixels
    const int W = P->Renderer->Field.ViewWidth, H = P->Renderer->Field.ViewHeight;
    // Opening on a marker in a corner: the map is not scrolled past its edge.
    P->BigMapMarkerX = P->BigMapMarkerY = 10;
    P->KeyPressed(ActionMap);
    ASSERT_EQ(P->OverlayMode, 1);
    EXPECT_EQ(P->MapScrollX, 0);
    EXPECT_EQ(P->MapScrollY, 0);
    // Scrolling with the arrows stops at the far edge.
    for (int i = 0; i < 200; ++i) {
        P->KeyPressed(ActionRight);
        P->KeyPressed(ActionDown);
    }
    EXPECT_EQ(P->MapScrollX, 1120 - W);
    EXPECT_EQ(P->MapScrollY, 1120 - H);
    P->KeyPressed(ActionLeft);
    EXPECT_EQ(P->MapScrollX, 1120 - W - 8);
}

TEST_F(MapsTest, ZoomStretchesTheWorldOnly) {
    P->Level->NPCs.push_back(std::make_unique<TSquare>(*P));
    TSurface zoomImage(1, 1);
    RenderPlayerFrame(*P);
    EXPECT_EQ(SquareWidth(), 16);
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P, 2.0, &zoomImage);
    EXPECT_EQ(SquareWidth(), 32);
    // The status display keeps its size: the action box is 22 x 33 at (15, 30).
    EXPECT_TRUE(SameColor(At(15, 30), ActionBox));
    EXPECT_TRUE(SameColor(At(15 + 21, 30 + 32), ActionBox));
    EXPECT_FALSE(SameColor(At(15 + 22, 30 + 10), ActionBox));
    EXPECT_FALSE(SameColor(At(15 + 10, 30 + 33), ActionBox));
    // The world map is drawn at its size onto the play field, not into the zoom picture.
    P->SetMode(ModeOverlay);
    P->OverlayMode = 1;
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P, 2.0, &zoomImage);
    EXPECT_TRUE(SameColor(At(300, 300), PixelRGB(0, 0, 0)));
}
