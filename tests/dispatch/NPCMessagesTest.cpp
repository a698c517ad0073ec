// The NPCs a server describes: made from their properties, moved, touched, scripted and deleted; the
// limits on what a server may make the client keep; and what a script on a server NPC sends back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ByteStrings.h"
#include "ImageFixtures.h"
#include "OnlineFixture.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UGameFiles.h"
#include "UGameScripts.h"
#include "UGlobals.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "UWire.h"

namespace {

std::string At(double x, double y) { return Entry(NPCPropX, Bytes({32 + int(x * 2)})) + Entry(NPCPropY, Bytes({32 + int(y * 2)})); }

// The small online game of the fuzz targets (a local player on "here.orlum", the level the server is
// describing; player 7 on it, 8 elsewhere; the real dispatcher behind a recording connection), with the
// player standing at (30, 30).
class NPCMessages : public ::testing::Test {
protected:
    TOnlineFixture Online;
    TRecordingClient* Client = Online.Client.get();
    TPlayer* Me = Online.Me.get();
    TAdventureLevel* Here = Me->Level;

    void SetUp() override {
        Me->X = 30;
        Me->Y = 30;
    }
    void Send(int id, std::string_view payload = {}) {
        Online.Game.ServerLine(*Client, static_cast<char>(id + 32) + std::string(payload));
    }
    void NPCProps(int id, std::string_view props) { Send(SvNPCProps, EncodeInt3(id) + std::string(props)); }
    static TEditorNPC* Server(int id) { return dynamic_cast<TEditorNPC*>(FindServerNPC(id)); }
    static bool Holds(const TAdventureLevel* level, const TEditorNPC* npc) {
        for (const auto& e : level->NPCs)
            if (e.get() == static_cast<const TLevelNPC*>(npc)) return true;
        return false;
    }
    static bool Pending(const TEditorNPC* npc, const std::string& event) {
        return std::find(npc->PendingEvents.begin(), npc->PendingEvents.end(), event) != npc->PendingEvents.end();
    }
};

TEST_F(NPCMessages, ServerNPCsAreMadeFromTheirProperties) {
    NPCProps(1000, At(10, 12) + Entry(NPCPropChat, Bytes({34}) + "hi"));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->X, 10);
    EXPECT_EQ(npc->Y, 12);
    EXPECT_EQ(npc->ChatText, "hi");
    EXPECT_TRUE(Holds(Here, npc));
    EXPECT_EQ(npc->Level, Here);
    EXPECT_TRUE(Pending(npc, "playerenters"));
    // Its properties count as sent already.
    ASSERT_NE(npc->LastSentProps, nullptr);
    TGameScripts().SendChangedNPCProps();
    EXPECT_TRUE(Client->LinesOf(3).empty());

    // A smaller id is an NPC of the level being described, not a global one.
    NPCProps(5, At(3, 4));
    EXPECT_EQ(FindServerNPC(5), nullptr);
    ASSERT_EQ(Here->NPCs.size(), 2u);
    EXPECT_EQ(NPCPlayer(Here->NPCs[1].get())->PlayerId, 5);
    NPCProps(5, At(6, 4));
    EXPECT_EQ(Here->NPCs.size(), 2u);
    EXPECT_EQ(Here->NPCs[1]->Record().X, 6);

    // Ids below 1 are ignored; so are level NPCs while no level is being described.
    NPCProps(0, At(1, 1));
    Me->ReceivingLevel = nullptr;
    NPCProps(6, At(1, 1));
    EXPECT_EQ(Here->NPCs.size(), 2u);
    // A global NPC without a level being described rests outside every level.
    NPCProps(1001, At(1, 1));
    ASSERT_NE(Server(1001), nullptr);
    EXPECT_EQ(Server(1001)->Level, nullptr);
}

TEST_F(NPCMessages, AtMostTenThousandServerNPCs) {
    std::vector<std::unique_ptr<TServerPlayer>> stands;
    for (size_t i = 0; i < MaxServerNPCs; ++i) {
        stands.push_back(std::make_unique<TServerPlayer>(int(100000 + i)));
        ServerNPCs.push_back(stands.back().get());
    }
    NPCProps(1000, At(1, 1));
    EXPECT_EQ(FindServerNPC(1000), nullptr);
    EXPECT_EQ(ServerNPCs.size(), MaxServerNPCs);
    EXPECT_TRUE(Here->NPCs.empty());
    // One leaves from the middle: the one that took its place is still found by its id.
    ServerNPCs.Remove(stands[10].get());
    EXPECT_EQ(FindServerNPC(100000 + int(MaxServerNPCs) - 1), stands.back().get());
    EXPECT_EQ(FindServerNPC(100010), nullptr);
    NPCProps(1000, At(1, 1));
    EXPECT_NE(Server(1000), nullptr);
    ServerNPCs.clear();
}

TEST_F(NPCMessages, KnownNPCsMoveTouchAndLand) {
    NPCProps(1000, At(10, 10) + Entry(NPCPropImage, Bytes({36}) + "tree"));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetImageName(), "tree.gif");

    // Another level being described takes it there; the current level takes it back with "playerenters".
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("next.orlum"));
    TAdventureLevel* next = OnlineLevels.back().get();
    Me->ReceivingLevel = next;
    NPCProps(1000, At(5, 5));
    EXPECT_TRUE(Holds(next, npc));
    EXPECT_FALSE(Holds(Here, npc));
    Me->ReceivingLevel = Here;
    npc->PendingEvents.clear();
    NPCProps(1000, At(6, 6));
    EXPECT_TRUE(Holds(Here, npc));
    EXPECT_FALSE(Holds(next, npc));
    EXPECT_TRUE(Pending(npc, "playerenters"));

    // Another player that carried it lets go.
    TServerPlayer* other = FindOtherPlayer(7);
    ASSERT_NE(other, nullptr);
    Send(SvOtherPlayerProps, EncodeInt2(7) + PlayerPropEntry(PlayerPropCarryNPC, FormatInt3Prop(1000)));
    ASSERT_EQ(other->CarriedNPC(), npc);
    other->SetCarrySprite(261);
    NPCProps(1000, At(7, 7));
    EXPECT_EQ(other->CarriedNPC(), nullptr);
    EXPECT_TRUE(Holds(Here, npc));
    EXPECT_EQ(other->GetCarrySprite(), -1);

    // A server update ends a throw: the NPC lands in the level.
    std::unique_ptr<TLevelNPC> owned = TakeNPC(npc);
    ASSERT_NE(owned, nullptr);
    auto carry = std::make_unique<TAdventureCarry>();
    carry->NPC = std::move(owned);
    Here->Carried.push_back(std::move(carry));
    NPCProps(1000, At(8, 8));
    EXPECT_TRUE(Here->Carried.empty());
    EXPECT_TRUE(Holds(Here, npc));
    EXPECT_EQ(npc->X, 8);
}

TEST_F(NPCMessages, TouchWhenAServerNPCMovesUnderThePlayer) {
    NPCProps(1000, At(10, 10));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    npc->SetShownAsCharacter(true);  // a character covers its 48-pixel box
    npc->PendingEvents.clear();
    NPCProps(1000, At(30, 30));
    EXPECT_TRUE(Pending(npc, "playertouchsme"));
    npc->PendingEvents.clear();
    NPCProps(1000, Entry(NPCPropChat, Bytes({33}) + "a"));  // not moved: no touch
    EXPECT_FALSE(Pending(npc, "playertouchsme"));
}

TEST_F(NPCMessages, NamesFromTheServer) {
    NPCProps(1000, Entry(NPCPropImage, Bytes({32 + 24}) + "http://127.0.0.1:9/x.png") +
                       Entry(NPCPropHead, Bytes({132 + 11}) + "../../x.gif") +
                       Entry(NPCPropBody, Bytes({32 + 9}) + "/etc/body"));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetImageName(), "http://127.0.0.1:9/x.png");
    EXPECT_EQ(npc->HeadImage->ImageName(), "x.gif");
    EXPECT_EQ(npc->BodyImage->ImageName(), "body.gif");
    // The address went to the image downloads only, never to the file requests.
    const auto& files = Fakes().ServerFiles;
    EXPECT_NE(std::find(files.Downloads.begin(), files.Downloads.end(), "http://127.0.0.1:9/x.png"), files.Downloads.end());
    for (const std::string& name : files.Missing) EXPECT_EQ(name.find("http"), std::string::npos) << name;
}

TEST_F(NPCMessages, ScriptsAndDeletions) {
    // A script for an unknown NPC changes nothing.
    Send(SvNPCScript, EncodeInt3(1000) + "x = 1;");
    EXPECT_EQ(FindServerNPC(1000), nullptr);

    NPCProps(1000, At(10, 10));
    NPCProps(1001, At(11, 10));
    TEditorNPC* npc = Server(1000);
    npc->PendingEvents.clear();
    Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {x = 20;}");
    EXPECT_EQ(npc->Script, "if (playerenters) {x = 20;}");
    EXPECT_TRUE(Pending(npc, "playerenters"));

    // Deleted, it leaves every list, the debugger's hold included, and is freed.
    DebuggerNPC = npc;
    Me->FollowingNPCs.push_back(npc);
    Send(SvNPCDel, EncodeInt3(1000));
    EXPECT_EQ(FindServerNPC(1000), nullptr);
    EXPECT_EQ(DebuggerNPC, nullptr);
    EXPECT_TRUE(Me->FollowingNPCs.empty());
    EXPECT_EQ(Here->NPCs.size(), 1u);

    // Out of every level, it stays known and its script starts afresh.
    TEditorNPC* other = Server(1001);
    other->RunScript(Me);
    Send(SvNPCRemoveFromLevels, EncodeInt3(1001));
    EXPECT_EQ(Server(1001), other);
    EXPECT_TRUE(Here->NPCs.empty());
    EXPECT_EQ(other->Level, nullptr);
    EXPECT_EQ(other->Commands, nullptr);

    // In a named level; then every level NPC below 1000.
    NPCProps(1002, At(1, 1));
    NPCProps(7, At(2, 2));
    NPCProps(8, At(3, 3));
    Send(SvNPCDelInLevel, Bytes({32 + 10}) + "here.orlum" + EncodeInt3(1002));
    EXPECT_EQ(FindServerNPC(1002), nullptr);
    EXPECT_EQ(Here->NPCs.size(), 2u);
    Send(SvClearLevelNPCs);
    EXPECT_TRUE(Here->NPCs.empty());
}

// A server NPC the server puts into another level leaves the runs of the level being played and drops
// the code compiled there (against that level's variables); where it is played next it compiles its
// script afresh, a new one included.
TEST_F(NPCMessages, AServerNPCMovedToAnotherLevelRunsItsScriptAfresh) {
    NPCProps(1000, At(30, 10));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {x = 20;}");
    RunLevelScripts(*Me, false, false);
    ASSERT_NE(npc->Commands, nullptr);

    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("next.orlum"));
    TAdventureLevel* next = OnlineLevels.back().get();
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("third.orlum"));
    TAdventureLevel* third = OnlineLevels.back().get();
    Me->ReceivingLevel = next;
    NPCProps(1000, At(5, 5));
    EXPECT_TRUE(Holds(next, npc));
    EXPECT_FALSE(Holds(Here, npc));
    EXPECT_EQ(npc->Level, next);
    EXPECT_EQ(npc->Commands, nullptr);
    EXPECT_TRUE(DetachedNPCs.empty());

    // From one level that is not played to another, compiled there or not, the same way.
    npc->Script = "if (playerenters) {x = 21;}";
    npc->CompileScript();
    Me->ReceivingLevel = third;
    NPCProps(1000, At(6, 6));
    EXPECT_TRUE(Holds(third, npc));
    EXPECT_FALSE(Holds(next, npc));
    EXPECT_EQ(npc->Commands, nullptr);

    // The server gives it a new script while it is away; back in the played level it runs that one.
    Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {x = 12;}");
    Me->ReceivingLevel = Here;
    NPCProps(1000, At(7, 7));
    ASSERT_TRUE(Holds(Here, npc));
    RunLevelScripts(*Me, false, false);
    EXPECT_EQ(npc->X, 12);
}

// A character NPC keeps decoded pictures only while it is near the player: the server moving it into the
// level being played shows its head and body again (after the player's warp had let them go), and moving
// it to a level far away lets them go.
TEST_F(NPCMessages, AServerNPCMovedToThePlayedLevelShowsItsPictures) {
    fixtures::TGif gif;
    gif.Width = 32;
    gif.Height = 32;
    gif.Frames.push_back({0, 0, 32, 32, std::vector<uint8_t>(32 * 32, 1)});
    for (const char* name : {"movedhead.gif", "movedbody.gif"}) {
        const std::string path = ProgramFolder() + name;
        std::ofstream(path, std::ios::binary) << fixtures::MakeGif(gif);
        AddToFileIndex(name, path);
    }
    Me->NeighbourLevels.fill(nullptr);
    Me->NeighbourLevels[4] = Here;
    NPCProps(1000, At(20, 20) + Entry(NPCPropImage, Bytes({35}) + "#c#") +
                       Entry(NPCPropHead, Bytes({132 + 13}) + "movedhead.gif") +
                       Entry(NPCPropBody, Bytes({32 + 13}) + "movedbody.gif"));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(npc->ShownAsCharacter());
    ASSERT_TRUE(npc->HeadImage->HasImage());

    // The player warps to a second level: the first one's NPCs are far now and let their pictures go.
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("second.orlum"));
    TAdventureLevel* second = OnlineLevels.back().get();
    Me->Level = second;
    Me->NeighbourLevels[4] = second;
    npc->ReleaseImagesIfFar();
    ASSERT_FALSE(npc->HeadImage->HasImage());

    // The server moves the NPC to the player.
    Me->ReceivingLevel = second;
    NPCProps(1000, At(27, 26));
    ASSERT_TRUE(Holds(second, npc));
    EXPECT_TRUE(npc->HeadImage->HasImage());
    EXPECT_TRUE(npc->BodyImage->HasImage());

    // And back to the first level, which is far: the pictures go, their names stay.
    Me->ReceivingLevel = Here;
    NPCProps(1000, At(20, 20));
    ASSERT_TRUE(Holds(Here, npc));
    EXPECT_FALSE(npc->HeadImage->HasImage());
    EXPECT_EQ(npc->HeadImage->ImageName(), "movedhead.gif");
    Me->Level = Here;
    Me->ReceivingLevel = Here;
}

// A character NPC's hurt reaches as far from its middle (x + 1.5, y + 1.5) to either side of the player's
// middle (x + 1.5, y + 2); ten tiles is the reach.
TEST_F(NPCMessages, AHurtFromACharacterNPCIsMeasuredFromItsMiddle) {
    struct Row {
        const char* What;
        double X;
        bool Hurts;
    };
    const Row rows[] = {
        {"ten tiles to the left", 20, true},
        {"ten and a half to the right", 40.5, false},
        {"nine and a half to the right", 39.5, true},
    };
    for (const Row& row : rows) {
        NPCProps(1000, At(row.X, 30.5) + Entry(NPCPropImage, Bytes({35}) + "#c#"));
        ASSERT_TRUE(Server(1000)->ShownAsCharacter());
        Me->SetStatus(0);
        Me->SetHearts(3);
        Send(SvHurtPlayer, EncodeInt2(7) + Bytes({96, 96, 34}) + EncodeInt3(1000));
        EXPECT_EQ(Me->GetHearts() < 3, row.Hurts) << row.What;
    }
}

// The server's properties for the local player: another carried id puts a held NPC back into the level
// and makes the player idle; without a carried NPC nothing changes.
TEST_F(NPCMessages, TheServerPutsDownOnlyACarriedNPC) {
    struct Row {
        const char* What;
        bool Carrying;
        int Id;
        bool Held;  // still carried after
    };
    const Row rows[] = {
        {"another id puts it back", true, 0, false},
        {"a different NPC's id puts it back", true, 1001, false},
        {"the same id keeps it", true, 1000, true},
        {"nothing carried: the player goes on as it was", false, 0, false},
        {"nothing carried, some id", false, 1001, false},
    };
    for (const Row& row : rows) {
        NPCProps(1000, At(31, 28));
        TEditorNPC* npc = Server(1000);
        ASSERT_NE(npc, nullptr) << row.What;
        Me->Carrying = 1;
        if (row.Carrying) EXPECT_FALSE(CarryNPC(*Me, Me->RemoveNPCFromLevel(npc)));
        Send(SvPlayerProps, PlayerPropEntry(PlayerPropCarryNPC, FormatInt3Prop(row.Id)));
        EXPECT_EQ(Me->CarriedNPC() == npc, row.Held) << row.What;
        EXPECT_EQ(Holds(Here, npc), !row.Held) << row.What;
        EXPECT_EQ(Me->Carrying, row.Carrying && !row.Held ? 0 : 1) << row.What;
        Send(SvNPCDel, EncodeInt3(1000));
        EXPECT_EQ(Me->CarriedNPC(), nullptr) << row.What;
    }
}

// Carrying has one owner: the NPC in a player's hands lies in no level, and it goes with the online game.
class CarriedServerNPC : public NPCMessages {
protected:
    TEditorNPC* Npc = nullptr;

    // A character NPC in front of the player (facing down) that the player lifts.
    void SetUp() override {
        NPCMessages::SetUp();
        NPCProps(1000, At(30, 32) + Entry(NPCPropImage, Bytes({35}) + "#c#"));
        Npc = Server(1000);
        ASSERT_NE(Npc, nullptr);
        Npc->CanBeCarriedFlag = true;
        Me->SetDir(2);
        ASSERT_TRUE(Me->LiftInFront());
        ASSERT_EQ(Me->CarriedNPC(), Npc);
        ASSERT_FALSE(Holds(Here, Npc));
    }
};

// The connection drops while the player carries a server NPC: the player's hands are empty, and neither a
// respawn nor a lift in the next (offline) level brings the old game's NPC into it.
TEST_F(CarriedServerNPC, GoesWithTheOnlineGame) {
    Me->Carrying = 1;
    Online.Game.ResetOnlineGame();
    EXPECT_FALSE(Me->IsCarrying());
    EXPECT_EQ(Me->Carrying, 0);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("offline.orlum"));
    TAdventureLevel* offline = OnlineLevels.back().get();
    Me->Level = offline;
    Me->Respawn(true);
    EXPECT_FALSE(Me->LiftInFront());
    EXPECT_TRUE(offline->NPCs.empty());
    EXPECT_TRUE(DetachedNPCs.empty());
}

// Another player's carried-NPC property claims the NPC the local player carries: the other player carries
// it, the local player nothing, and it lies in no level, also after the local player respawns or lifts.
TEST_F(CarriedServerNPC, ClaimedByAnotherPlayerLeavesTheLocalPlayersHands) {
    Me->Carrying = 1;
    Send(SvOtherPlayerProps, EncodeInt2(7) + PlayerPropEntry(PlayerPropCarryNPC, FormatInt3Prop(1000)));
    TServerPlayer* other = FindOtherPlayer(7);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->CarriedNPC(), Npc);
    EXPECT_EQ(Me->CarriedNPC(), nullptr);
    EXPECT_EQ(Me->Carrying, 0);
    Me->Respawn(true);
    EXPECT_FALSE(Me->LiftInFront());
    EXPECT_FALSE(Holds(Here, Npc));
    EXPECT_EQ(CarrierOf(Npc), other);
    // Thrown by the other player, it lands in the level once.
    ASSERT_NE(other->ThrowCarried(*Me, 0), nullptr);
    for (int tick = 0; tick < 20 && !Holds(Here, Npc); ++tick) Me->LevelObjectsTick(false);
    EXPECT_TRUE(Holds(Here, Npc));
    EXPECT_EQ(std::count_if(Here->NPCs.begin(), Here->NPCs.end(), [this](const auto& n) { return n.get() == Npc; }), 1);
    EXPECT_EQ(CarrierOf(Npc), nullptr);
}

// Another player that leaves the level takes the NPC it carries along: its compiled script goes, so
// that it compiles again where it is played next.
TEST_F(NPCMessages, APlayerLeavingTheLevelDropsTheScriptOfWhatItCarries) {
    NPCProps(1000, At(10, 10));
    TEditorNPC* npc = Server(1000);
    ASSERT_NE(npc, nullptr);
    auto otherProps = [this](int id, const std::string& props) { Send(SvOtherPlayerProps, EncodeInt2(id) + props); };
    otherProps(7, PlayerPropEntry(PlayerPropCarryNPC, FormatInt3Prop(1000)));
    ASSERT_EQ(FindOtherPlayer(7)->CarriedNPC(), npc);
    npc->Script = "x = 1;";
    npc->CompileScript();
    ASSERT_NE(npc->Commands, nullptr);
    otherProps(7, PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(0)));
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_EQ(npc->Commands, nullptr);
}

// An animation that does not continue, set again under the same name, goes to the server again, so
// that other players see it start over: a second sword swing, a script's setani for the player and its
// setcharani for its NPC.
TEST_F(NPCMessages, AnimationsSetAgainAreSentAgain) {
    for (const char* name : {"sword", "swing"}) {
        const std::string path = ProgramFolder() + name + ".mova";
        std::ofstream(path, std::ios::binary) << "SPRITE 0 BODY 0 0 8 8\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n";
        AddToFileIndex(std::string(name) + ".mova", path);
    }
    NPCProps(1000, At(30, 10));
    Client->FirstPropsPending = false;
    Me->SendChangedProps();  // the first update only records what the server has
    auto sentTimes = [this](int lineId, const std::string& entry) {
        const std::vector<std::string> lines = Client->LinesOf(lineId);
        return std::count_if(lines.begin(), lines.end(),
                             [&entry](const std::string& l) { return l.find(entry) != std::string::npos; });
    };

    Me->SetWeaponsEnabled(true);
    Me->SetSwordPower(1);
    for (int swing = 0; swing < 2; ++swing) {
        Me->SwingSword();
        Me->SendChangedProps();
    }
    EXPECT_EQ(sentTimes(2, PlayerPropEntry(PlayerPropAni, FormatTextProp("sword"))), 2);

    for (int run = 0; run < 2; ++run) {
        Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {setani swing,; setcharani swing,;}");
        RunLevelScripts(*Me, false, false);
        Me->SendChangedProps();
        TGameScripts().SendChangedNPCProps();
    }
    EXPECT_EQ(sentTimes(2, PlayerPropEntry(PlayerPropAni, FormatTextProp("swing"))), 2);
    EXPECT_EQ(sentTimes(3, PlayerPropEntry(NPCPropAnimation, FormatTextProp("swing"))), 2);
}

// The server's NPC runs its script in the client; the next property sync tells the server what the
// script changed: the x it set, and that the NPC has had its "created" run.
TEST_F(NPCMessages, AScriptOnAServerNPCSendsItsChanges) {
    NPCProps(1000, At(30, 10));
    Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {x = 20;}");
    RunLevelScripts(*Me, false, false);
    TGameScripts().SendChangedNPCProps();
    EXPECT_EQ(Client->LinesOf(3), std::vector<std::string>{Bytes({32, 39, 136}) + "\"H-1"});
    TGameScripts().SendChangedNPCProps();
    EXPECT_EQ(Client->LinesOf(3).size(), 1u);
}

// Scripts ask the server to make and delete NPCs online.
TEST_F(NPCMessages, PutNPCAndDestroyGoToTheServer) {
    NPCProps(1000, At(30, 10));
    Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {putnpc Tree.png,Sub/Guard.txt,10,12.5; destroy;}");
    RunLevelScripts(*Me, false, false);
    EXPECT_EQ(Client->LinesOf(21), std::vector<std::string>{Bytes({32 + 8}) + "tree.png" + Bytes({32 + 9}) + "guard.txt" +
                                                            Bytes({52, 57})});
    EXPECT_EQ(Client->LinesOf(22), std::vector<std::string>{Bytes({32, 39, 136})});
}


// A script's hit on another player goes to that player's client, but never to a player of full
// alignment, nor from a level where player killing is off.
TEST_F(NPCMessages, AScriptHitsOnlyPlayersThatMayBeHit) {
    TServerPlayer* seven = FindOtherPlayer(7);
    ASSERT_NE(seven, nullptr);
    NPCProps(1000, At(30, 10));
    struct Row {
        const char* What;
        int AP;
        bool NoPlayerKilling;
        size_t Datagrams;
    };
    const Row rows[] = {
        {"an ordinary player is hit", 50, false, 1},
        {"full alignment", 100, false, 0},
        {"no player killing here", 50, true, 0},
    };
    for (const Row& row : rows) {
        Client->Datagrams.clear();
        seven->SetAP(row.AP);
        Me->SetNoPlayerKilling(row.NoPlayerKilling);
        Send(SvNPCScript, EncodeInt3(1000) + "if (playerenters) {hitplayer 1,2,31,30;}");
        RunLevelScripts(*Me, false, false);
        EXPECT_EQ(Client->Datagrams.size(), row.Datagrams) << row.What;
    }
    EXPECT_TRUE(Client->LinesOf(26).empty()) << "both sides have a UDP port: no ClHitPlayer";
}

}  // namespace
