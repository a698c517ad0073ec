// What scripted NPCs show in the play field: a hidden one shows nothing of itself but keeps its shown
// images; the pictures of NPCs, enemies and horses follow the levels around the player; an NPC carried
// by another player leaves and comes back with its carrier.
#include <gtest/gtest.h>

#include <algorithm>

#include "../players/PlayersTestSupport.h"
#include "FakeScriptWorld.h"
#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UCarriedNPCs.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayerProps.h"
#include "UPlayerRender.h"

namespace {

class NPCPictures : public TGameFolderTest {};

// Builds the draw list afresh on each call and compares by address, so it tells whether this very
// object would be drawn now.
bool Collected(TPlayer& player, const TDrawableObject* object) {
    const std::vector<TDrawEntry> list = player.Renderer->CollectDrawables();
    return std::any_of(list.begin(), list.end(), [object](const TDrawEntry& e) { return e.Object == object; });
}

}  // namespace

TEST_F(NPCPictures, AHiddenNPCLeavesNoPictureOrWordsButItsShownImagesStay) {
    WriteImage("sign.png", 32, 32);
    WriteImage("glow.png", 16, 16);
    struct TCase {
        const char* Name;
        void (*Hide)(TEditorNPC& npc, TPlayer& player);
    } cases[] = {
        {"its script hides it after speaking",
         [](TEditorNPC& npc, TPlayer& player) {
             // The words are set before the NPC hides, so the text is still there when the NPC is
             // not drawn.
             npc.Script = TextToStored("if (playerenters) { message hi; hide; }");
             npc.RunEvent("playerenters", &player);
             EXPECT_EQ(npc.ChatText, "hi");
         }},
        {"the server hides it through its visibility",
         [](TEditorNPC& npc, TPlayer&) {
             npc.ChatText = "hi";
             // This is one property: a byte of 32 plus its id, then the value raised by 32 as
             // well, so 32 stands for 0, not visible.
             npc.SetNPCProps(std::string(1, char(32 + NPCPropVisibility)) + char(32));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeScriptWorld world;
        TPlayer& player = *world.Player;
        TEditorNPC& npc = world.AddNPC(30, 20, false);
        npc.SetImage("sign.png");
        auto shown = std::make_shared<TDisplayedNPCImg>();
        shown->SetImage("glow.png");
        npc.ShownImages.push_back(shown);
        // Makes sure the NPC was drawn to begin with, so that its absence below is the work of
        // Hide.
        ASSERT_TRUE(Collected(player, &npc));

        c.Hide(npc, player);
        EXPECT_FALSE(npc.IsVisible());
        EXPECT_FALSE(Collected(player, &npc));
        EXPECT_TRUE(Collected(player, shown.get()));
    }
}

// World grid a | b | c | d: standing in a, the player has b around it; in d, only c.
TEST_F(NPCPictures, TheLevelsAroundThePlayerHoldTheirPicturesAndNoOthers) {
    for (const char* name : {"sign.png", "glow.png", "enemy.png", "steed.gif", "ghost.png"}) WriteImage(name, 32, 32);
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    BigMapLevels = {"a.orlum", "b.orlum", "c.orlum", "d.orlum"};
    BigMapColumns = 4;
    BigMapRows = 1;
    for (const std::string& name : BigMapLevels) OnlineLevels.push_back(std::make_shared<TAdventureLevel>(name));
    TAdventureLevel& a = *OnlineLevels[0];
    TAdventureLevel& b = *OnlineLevels[1];
    TAdventureLevel& d = *OnlineLevels[3];

    // The NPC belongs to b.NPCs after the move but stays at the same address, so the returned
    // pointer holds until the level lets the NPC go.
    auto addNPC = [&b](const std::string& image) {
        auto npc = std::make_unique<TEditorNPC>(-1);
        npc->Level = &b;
        npc->SetImage(image);
        TEditorNPC& result = *npc;
        b.NPCs.push_back(std::move(npc));
        return &result;
    };
    TEditorNPC* npc = addNPC("sign.png");
    auto shown = std::make_shared<TDisplayedNPCImg>();
    shown->SetImage("glow.png");
    npc->ShownImages.push_back(shown);
    TEditorNPC* hidden = addNPC("ghost.png");
    hidden->SetVisible(false);
    hidden->ReleaseAllImages();
    auto hiddenShows = std::make_shared<TDisplayedNPCImg>();
    hiddenShows->SetImage("glow.png");
    hidden->ShownImages.push_back(hiddenShows);
    TComputer* enemy = b.Baddies.emplace_back(std::make_unique<TComputer>(nullptr, 5, 5, 0, 1, "", "", "", "enemy.png")).get();
    TAdventureHorse* horse = b.Horses.emplace_back(std::make_unique<TAdventureHorse>()).get();
    horse->SetImage("steed.gif");

    // One loop can ask all of these through their shared base class. The image shown by the hidden
    // NPC is among them because it comes and goes with the level like the others; the hidden NPC's
    // own picture is checked apart.
    const std::pair<const char*, TSurfaceOwner*> holders[] = {
        {"npc", npc->ImageHolder.get()}, {"shown image", shown.get()}, {"enemy", enemy}, {"horse", horse},
        {"what a hidden npc shows", hiddenShows.get()}};
    auto expectPictures = [&](bool held, const char* step) {
        for (const auto& [name, holder] : holders) {
            EXPECT_EQ(holder->GetAnimation() != nullptr, held) << name << ", " << step;
            // The name stays when the picture goes, so the picture can be found again on the way
            // back.
            EXPECT_FALSE(holder->ImageName.empty()) << name << " keeps its name";
        }
        EXPECT_EQ(hidden->ImageHolder->GetAnimation(), nullptr) << "a hidden NPC takes none, " << step;
    };
    auto enter = [&player](TAdventureLevel& level, const std::string& from) {
        player.Level = &level;
        player.EnterLevel(from);
    };

    enter(a, "");
    // The neighbours are counted three to a column, with the player's own level in the middle at
    // 4. The level to the right is the middle of the third column: 2 * 3 + 1 = 7.
    ASSERT_EQ(player.NeighbourLevels[7], &b);
    expectPictures(true, "b beside the player");
    enter(d, "a.orlum");
    expectPictures(false, "b out of sight");
    enter(a, "d.orlum");
    expectPictures(true, "b beside the player again");

    // The player points at levels that OnlineLevels keeps alive, so these pointers are turned back
    // before the list is emptied.
    player.Level = &world.Level;
    player.NeighbourLevels = {};
    OnlineLevels.clear();
}

TEST_F(NPCPictures, AnNPCCarriedByAnotherPlayerLeavesAndComesBackWithIt) {
    WriteImage("parcel.png", 32, 32);
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    TRecordingClient client;
    SetLocalPlayer(&player);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
    TAdventureLevel& here = *OnlineLevels.back();
    player.Level = &here;
    player.NeighbourLevels = {};
    // With its own level in the middle place, the player has the carrier's level in sight.
    player.NeighbourLevels[4] = &here;

    auto owned = std::make_unique<TEditorNPC>(60);
    // Taken before the move into CarryNPC; the NPC stays at its address under its new owner, so it
    // can still be asked below.
    TEditorNPC& parcel = *owned;
    parcel.SetImage("parcel.png");
    OtherPlayers.push_back(std::make_unique<TServerPlayer>(9));
    TServerPlayer& carrier = *OtherPlayers.back();
    carrier.SetProps(PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                     PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
    (void)CarryNPC(carrier, std::move(owned));

    // JoinLevel 0 takes the carrier out of the level and the 1 further down brings it back; the
    // NPC object lives on in between.
    carrier.SetProps(PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(0)));
    EXPECT_EQ(parcel.ImageHolder->GetAnimation(), nullptr) << "it leaves with its carrier";
    // Hidden while away, so that being visible afterwards can only come from the carrier's return.
    parcel.SetVisible(false);
    carrier.SetProps(PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
    EXPECT_TRUE(parcel.IsVisible());
    EXPECT_NE(parcel.ImageHolder->GetAnimation(), nullptr) << "it comes back shown, with its picture";

    ForgetOnlineGame();
    player.Level = &world.Level;
    player.NeighbourLevels = {};
    SetLocalPlayer(nullptr);
}

// A hidden character whose level went out of sight and came back holds no pictures; when the server
// shows it, it takes them again.
TEST_F(NPCPictures, AHiddenCharacterShownByTheServerComesWithItsBody) {
    WriteImage("body.png", 32, 32);
    TFakeScriptWorld world;
    SetLocalPlayer(world.Player.get());
    TEditorNPC& npc = world.AddNPC(30, 20, false);
    auto entry = [](int id, const std::string& value) { return std::string(1, char(32 + id)) + value; };
    auto visibility = [&](bool shown) { return entry(NPCPropVisibility, std::string(1, char(32 + (shown ? 1 : 0)))); };

    // One message holds two properties: the image, whose value is the length 3 raised by 32 and
    // then #c#, which makes the NPC a character, and the visibility, which hides it.
    npc.SetNPCProps(entry(NPCPropImage, std::string(1, char(32 + 3)) + "#c#") + visibility(false));
    ASSERT_TRUE(npc.ShownAsCharacter());
    // These two calls do what a level going out of sight and coming back does to its NPCs; the
    // second has to respect that the NPC is hidden.
    npc.ReleaseImages();
    npc.LoadImages();
    ASSERT_TRUE(npc.BodyImage);
    EXPECT_FALSE(npc.BodyImage->HasImage()) << "hidden, it takes no pictures back";
    npc.SetNPCProps(visibility(true));
    EXPECT_TRUE(npc.BodyImage->HasImage());
    // The local player is a global pointer to an object the world owns, so it is cleared before
    // the world goes.
    SetLocalPlayer(nullptr);
}
