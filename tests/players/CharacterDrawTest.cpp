// What the play field shows of characters, sampled from the frame: a rider on its horse with the game's
// sheets, what characters carry, the images other players and weapons show, and the texts over heads.
#include <chrono>
#include <filesystem>
#include <memory>

#include "PlayersTestSupport.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UCarriedNPCs.h"
#include "UDisplay.h"
#include "UImageAnimation.h"
#include "ULevelObjects.h"
#include "UPlayer.h"
#include "UPlayerItems.h"
#include "UPlayerRender.h"
#include "UReceivedFiles.h"
#include "UShownImages.h"
#include "UWeapons.h"

namespace {

constexpr TRgb Red{200, 0, 0}, Yellow{200, 200, 0}, Magenta{200, 0, 200}, Green{0, 200, 0},
    Blue{0, 0, 200}, Cyan{0, 200, 200}, Orange{250, 120, 0}, Pink{250, 150, 200}, Olive{100, 120, 0},
    Violet{90, 0, 160}, Brown{120, 60, 10};

// A picture of one colour, palette index 1; index 0 is its transparent colour.
std::string SolidPicture(int width, int height, TRgb color) {
    fixtures::TPng png;
    png.Width = width;
    png.Height = height;
    png.Pixels.assign(size_t(width) * size_t(height), 1);
    png.Colors = {{0, 0, 0}, {color.R, color.G, color.B}};
    png.Alpha = std::vector<uint8_t>{0};
    return fixtures::MakePng(png);
}

// The tileset: grey ground; the chest block at (896, 240) brown on its left half and transparent on its
// right; a blue block at (32, 0) for animations that draw from it.
std::string TilesetPicture() {
    fixtures::TPng png;
    png.Width = 1024;
    png.Height = 320;
    png.Pixels.assign(size_t(png.Width) * size_t(png.Height), 3);  // grey ground under every tile
    auto fill = [&](int left, int top, int w, int h, uint8_t index) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) png.Pixels[size_t(y) * size_t(png.Width) + size_t(x)] = index;
    };
    fill(32, 0, 8, 8, 4);
    fill(896, 240, 16, 32, 2);
    fill(912, 240, 16, 32, 0);
    png.Colors = {{5, 90, 5}, {1, 1, 1}, {Brown.R, Brown.G, Brown.B}, {30, 30, 30}, {Blue.R, Blue.G, Blue.B}};
    png.Alpha = std::vector<uint8_t>{0};
    return fixtures::MakePng(png);
}

// An NPC shown as a 16 x 16 picture, which draws where it was put; it may show a picture beside itself.
class TPictureProbe : public TLevelNPC, public TDrawableObject {
public:
    TSurfaceOwner Image;
    TDisplayedNPCImg* Shows = nullptr;
    TNPCRecord Record() const override { return {X, Y, "", ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    bool ImageSize(int& width, int& height) const override {
        width = height = 16;
        return true;
    }
    void PlaceAt(double x, double y, bool) override {
        X = x;
        Y = y;
    }
    double GetDepth() override { return Y + 1; }
    void Draw(TLevelCanvas& canvas) override {
        canvas.DrawImageEffect(Image, 0, 0, 16, 16, X, Y, {1, 1, 1, 1}, 1, false, false);
    }
    void ShownDrawables(std::vector<TDrawableObject*>& out) override {
        if (Shows) out.push_back(Shows);
    }
};

// One still frame of the given sprite lines and parts (one direction line for all four).
std::string OneFrame(const std::string& sprites, const std::string& parts) {
    return "SINGLEDIRECTION\n" + sprites + "ANI\n" + parts + "\nANIEND\n";
}

class CharacterDrawTest : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    std::vector<std::shared_ptr<TAdventureLevel>> Levels;
    std::vector<std::unique_ptr<TServerPlayer>> Others;
    std::unique_ptr<TSurfaceOwner> Sprites, Bomb1, Bomb2, Tileset;
    std::shared_ptr<TArray> Table;
    const TArray* KeptTable = nullptr;
    TSurface Target{640, 480};

    void SetUp() override {
        TGameFolderTest::SetUp();
        // Pictures get their display surfaces only with a display.
        SetDisplayParent(nullptr);
        InitDisplay();
        Write("sprites.png", SolidPicture(16, 16, Red));
        Write("bomb1.png", SolidPicture(16, 16, Yellow));
        Write("bomb2.png", SolidPicture(16, 16, Magenta));
        Write("horse.png", SolidPicture(16, 16, Green));
        Write("pics1.png", TilesetPicture());
        Write("levels/ride.mova", OneFrame("SPRITE 0 HORSE 0 0 16 16\nSPRITE 1 SPRITES 0 0 8 8\nSPRITE 2 PICS 32 0 8 8\n",
                                          "0 0 0,1 32 0,2 64 0"));
        for (const char* still : {"carrystill", "lift"})
            Write(std::string("levels/") + still + ".mova", OneFrame("SPRITE 0 BODY 0 0 1 1\n", "0 0 0"));
        auto owner = [](const char* name) {
            auto o = std::make_unique<TSurfaceOwner>();
            o->SetImage(name);
            return o;
        };
        Sprites = owner("sprites.png");
        Bomb1 = owner("bomb1.png");
        Bomb2 = owner("bomb2.png");
        Tileset = owner("pics1.png");
        RenderImages.Sprites = Sprites.get();
        RenderImages.Bomb1 = Bomb1.get();
        RenderImages.Bomb2 = Bomb2.get();
        RenderImages.Tileset = Tileset.get();
        // Every sprite used here is the sheet's top-left 8 x 8 block; all others are empty.
        Table = std::make_shared<TArray>(400, true);
        for (int sprite : {0, 65, 321, 347, 100, ItemSprites[5]}) Table->SetValue(sprite, (4 << 6) | 4);
        KeptTable = SpriteTable;
        SpriteTable = Table.get();
        DrawTarget = &Target;
        P = std::make_unique<TPlayer>();
        for (int i = 0; i < 9; ++i) Levels.push_back(std::make_shared<TAdventureLevel>("l" + std::to_string(i)));
        P->Level = Levels[4].get();
        P->NeighbourLevels[4] = Levels[4].get();
        P->X = 30;
        P->Y = 30;
        P->NameTimer = -1;
    }
    void TearDown() override {
        RKeyDown = false;
        DrawTarget = nullptr;
        RenderImages = {};
        SpriteTable = KeptTable;
        Others.clear();
        P.reset();
        Levels.clear();
        Sprites.reset();
        Bomb1.reset();
        Bomb2.reset();
        Tileset.reset();
        FreeDisplay();
        TGameFolderTest::TearDown();
    }
    TServerPlayer& AddOther(int id, double x, double y) {
        Others.push_back(std::make_unique<TServerPlayer>(id));
        TServerPlayer& o = *Others.back();
        o.X = x;
        o.Y = y;
        o.Level = Levels[4].get();
        Levels[4]->Players.push_back(&o);
        return o;
    }
    void Render() {
        P->Renderer->UpdateCamera();
        RenderPlayerFrame(*P);
    }
    // The target pixel of a level position (tiles), moved by (dx, dy) pixels.
    TPixel At(double x, double y, int dx = 4, int dy = 4) const {
        const TPlayField& f = P->Renderer->Field;
        return Target.GetPixel(f.ViewLeft + TileToPixel(x) - TileToPixel(f.CameraX) + dx,
                               f.ViewTop + TileToPixel(y) - TileToPixel(f.CameraY) + dy);
    }
    // A pixel of the field where nothing stands.
    TPixel Background() const { return At(P->X - 10, P->Y); }
    // The pixels around the texts over a character at (x, y): 6 tiles wide, from 4 tiles above it to its
    // middle.
    std::vector<TPixel> OverHead(double x, double y) const {
        std::vector<TPixel> out;
        for (int dy = -64; dy < 24; ++dy)
            for (int dx = -48; dx < 48; ++dx) out.push_back(At(x + 1.5, y, dx, dy));
        return out;
    }
};

bool Same(TPixel pixel, TRgb color) { return SameColor(pixel, PixelRGB(color.R, color.G, color.B)); }

}  // namespace

TEST_F(CharacterDrawTest, ARiderSitsOnItsHorseAndTheGameSheetsServeAnimations) {
    TServerPlayer& rider = AddOther(2, 36, 30);
    rider.Horse = std::make_unique<TAdventureHorse>();
    rider.Horse->SetImage("horse.png");
    rider.SetAni("ride", "");
    Render();
    EXPECT_TRUE(Same(At(rider.X, rider.Y), Green));      // "HORSE": the horse it rides
    EXPECT_TRUE(Same(At(rider.X + 2, rider.Y), Red));    // "SPRITES": the sprites sheet
    EXPECT_TRUE(Same(At(rider.X + 4, rider.Y), Blue));   // "PICS": the tileset in use
    // On foot the horse's part draws nothing.
    rider.Horse.reset();
    Render();
    EXPECT_TRUE(SameColor(At(rider.X, rider.Y), Background()));
    EXPECT_TRUE(Same(At(rider.X + 2, rider.Y), Red));
}

TEST_F(CharacterDrawTest, CarriedThingsComeFromTheirSheetsAndCarriedNPCsDrawThemselves) {
    // Bombs from the bomb sheets, anything else from the sprites, above the carrier's head.
    struct Case {
        int Sprite;
        TRgb Color;
    };
    const Case cases[] = {{65, Yellow}, {321, Yellow}, {347, Magenta}, {100, Red}};
    P->SetAni("carrystill", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sprite);
        P->SetCarrySprite(c.Sprite);
        Render();
        EXPECT_TRUE(Same(At(P->X + 0.5, P->Y - 1.375), c.Color));
    }
    // While lifting, the shadow (sprite 0) lies on the ground line under the object.
    P->SetAni("lift", "");
    P->SetDir(2);
    P->SetCarrySprite(65);
    double x = 0, y = 0, ground = 0;
    ASSERT_TRUE(P->CarriedObjectPlace(x, y, ground));
    Render();
    EXPECT_TRUE(Same(At(x + 0.25, ground + 1.25), Red));
    EXPECT_TRUE(Same(At(x, y), Yellow));

    // A carried NPC (the local player's, or another player's from the server) is drawn where it is carried.
    P->SetCarrySprite(-1);
    P->SetAni("carrystill", "");
    TServerPlayer& other = AddOther(2, 38, 30);
    other.SetAni("carrystill", "");
    auto mineOwned = std::make_unique<TPictureProbe>(), theirsOwned = std::make_unique<TPictureProbe>();
    TPictureProbe &mine = *mineOwned, &theirs = *theirsOwned;
    mine.Image.SetImage("bomb1.png");
    theirs.Image.SetImage("bomb2.png");
    EXPECT_FALSE(CarryNPC(*P, std::move(mineOwned)));
    EXPECT_FALSE(CarryNPC(other, std::move(theirsOwned)));
    Render();
    EXPECT_DOUBLE_EQ(mine.X, P->X + 1);
    EXPECT_DOUBLE_EQ(mine.Y, P->Y - 0.375);
    EXPECT_TRUE(Same(At(mine.X, mine.Y), Yellow));
    EXPECT_DOUBLE_EQ(theirs.X, other.X + 1);
    EXPECT_TRUE(Same(At(theirs.X, theirs.Y), Magenta));
    EXPECT_EQ(TakeCarriedNPC(*P).get(), &mine);
}

TEST_F(CharacterDrawTest, OtherPlayersShowTheirImagesWithinTheirShareAndWeaponsShowTheirs) {
    Write("big.png", SolidPicture(100, 100, Orange));
    Write("wide.png", SolidPicture(100, 80, Pink));
    Write("sheet.png", SolidPicture(200, 200, Olive));
    Write("mark.png", SolidPicture(20, 20, Violet));
    TServerPlayer& other = AddOther(2, 40, 40);
    auto show = [&](const char* name, double x, double y) {
        auto image = std::make_shared<TDisplayedNPCImg>();
        image->Layer = 1;
        image->SetImage(name);
        image->X = x;
        image->Y = y;
        other.ShownImages.push_back(image);
        return image;
    };
    show("big.png", 14, 20);                        // 10000 pixels
    show("wide.png", 22, 20);                       // 8000 more would pass 16384: left out
    auto part = show("sheet.png", 14, 36);          // only its 10 x 10 part counts
    part->PartWidth = part->PartHeight = 10;
    // A weapon's script shows a picture, though the weapon's NPC stands in no level.
    TDisplayedNPCImg weaponShows;
    weaponShows.Layer = 1;
    weaponShows.SetImage("mark.png");
    weaponShows.X = 44;
    weaponShows.Y = 22;
    auto weapon = std::make_unique<TAdventureWeapon>();
    weapon->Name = "marker";
    auto npc = std::make_unique<TPictureProbe>();
    npc->Shows = &weaponShows;
    weapon->NPC = std::move(npc);
    P->Weapons.push_back(std::move(weapon));
    Render();
    EXPECT_TRUE(Same(At(14, 20), Orange));
    EXPECT_TRUE(SameColor(At(22 + 4, 20), Background()));
    EXPECT_TRUE(Same(At(14, 36), Olive));
    EXPECT_TRUE(Same(At(44, 22), Violet));
    // Players are not shown (status bit 0x400 off): neither are their images.
    P->HUDFlags &= ~0x400;
    Render();
    EXPECT_TRUE(SameColor(At(14, 20), Background()));
}

TEST_F(CharacterDrawTest, TextsOverHeadsShowRatingsHeartsAndTheAP) {
    TServerPlayer& other = AddOther(2, 38, 30);
    auto overOther = [&] {
        Render();
        return OverHead(other.X, other.Y);
    };
    auto overMe = [&] {
        Render();
        return OverHead(P->X, P->Y);
    };
    const std::vector<TPixel> nothing = overOther();
    other.ChatText = "1500/350";
    const std::vector<TPixel> ratingText = overOther();
    ASSERT_NE(ratingText, nothing);
    other.ChatText.clear();
    // Another player: the rating while R is held or its timer runs (counted down per drawing).
    RKeyDown = true;
    EXPECT_EQ(overOther(), ratingText);
    RKeyDown = false;
    other.RatingTimer = 5;
    EXPECT_EQ(overOther(), ratingText);
    EXPECT_EQ(other.RatingTimer, 4);
    other.RatingTimer = -1;
    // Its hearts while their timer runs, with the heart sprite over the number.
    other.SetHearts(3);
    other.HeartsTimer = 10;
    Render();
    EXPECT_TRUE(Same(At(other.X + 1.5, other.Y - 1.5, 0, 0), Red));
    EXPECT_EQ(other.HeartsTimer, 9);

    // The local player: the rating with R held, the AP for the chat text "showap", the horse's bushes.
    const std::vector<TPixel> mine = overMe();
    P->ChatText = "1500/350";
    const std::vector<TPixel> myRating = overMe();
    P->ChatText = "50";
    const std::vector<TPixel> myAP = overMe();
    P->ChatText.clear();
    RKeyDown = true;
    EXPECT_EQ(overMe(), myRating);
    EXPECT_NE(myRating, mine);
    RKeyDown = false;
    P->SetAP(50);
    P->ChatText = "showap";
    EXPECT_EQ(overMe(), myAP);
    P->ChatText.clear();
    P->Horse = std::make_unique<TAdventureHorse>();
    P->Horse->Bushes = 2;
    P->ChatText = "3";  // a rider's chat text stands where the bushes do
    const std::vector<TPixel> threeBushes = overMe();
    P->ChatText.clear();
    P->SetStatus(StatusHorseEating);
    EXPECT_EQ(overMe(), threeBushes);  // the bush being eaten counts
    P->Horse->FireCharges = 2;         // a horse with fire in it does not eat
    EXPECT_NE(overMe(), threeBushes);
    P->SetStatus(StatusIdle);
}

TEST_F(CharacterDrawTest, ChestsAreCopiedWholeFromTheTileset) {
    auto chest = std::make_unique<TEditorChest>();
    chest->X = 20;
    chest->Y = 20;
    Levels[4]->Chests.push_back(std::move(chest));
    Render();
    EXPECT_TRUE(Same(At(20, 20), Brown));
    // The block's transparent half is copied as it is, not left out.
    const TPixel keyed = SurfaceOf(Tileset.get())->GetPixel(896 + 24, 244);
    EXPECT_TRUE(SameColor(At(21, 20), keyed));
    EXPECT_FALSE(SameColor(At(21, 20), Background()));
}

// A received animation file that keeps the animation's name and parameters still brings its new sprites.
TEST_F(CharacterDrawTest, AReceivedAnimationFileRebuildsTheImagesOfItsPlayers) {
    Write("a.png", SolidPicture(8, 8, Cyan));
    Write("b.png", SolidPicture(8, 8, Violet));
    Write("levels/wave.mova", OneFrame("SPRITE 0 a.png 0 0 8 8\n", "0 0 0"));
    TServerPlayer& other = AddOther(2, 36, 30);
    other.SetAni("wave", "");
    Render();
    EXPECT_TRUE(Same(At(other.X, other.Y), Cyan));
    AniFileReceived("wave.mova", OneFrame("SPRITE 0 b.png 0 0 8 8\n", "0 0 0"), {&other});
    Render();
    EXPECT_TRUE(Same(At(other.X, other.Y), Violet));
}

// Offline, a file changed on disk is read again into the same animation object when a player sets it
// once more; that player and everyone else playing it draw the new sprites, not the old lists.
TEST_F(CharacterDrawTest, AnAnimationChangedOnDiskRebuildsEveryPlayerPlayingIt) {
    Write("a.png", SolidPicture(8, 8, Cyan));
    Write("b.png", SolidPicture(8, 8, Violet));
    const std::string path = Write("levels/wave.mova", OneFrame("SPRITE 0 a.png 0 0 8 8\n", "0 0 0"));
    TServerPlayer& first = AddOther(2, 36, 30);
    TServerPlayer& second = AddOther(3, 40, 30);
    first.SetAni("wave", "");
    second.SetAni("wave", "");
    Render();
    EXPECT_TRUE(Same(At(first.X, first.Y), Cyan));
    Write("levels/wave.mova", OneFrame("SPRITE 0 b.png 0 0 8 8\n", "0 0 0"));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    first.SetAni("wave", "");  // same name and parameters
    second.StepAni();
    Render();
    EXPECT_TRUE(Same(At(first.X, first.Y), Violet));
    EXPECT_TRUE(Same(At(second.X, second.Y), Violet));
}
