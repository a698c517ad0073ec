// Scripts that send more than the connection's queue holds while the server reads nothing. The close the
// overflow causes is only asked for inside the send: the script finishes with its NPC, its level and the
// level's variables as they were, and the close, with the reset of the online game it brings, happens
// once, after the frame's step.
#include <gtest/gtest.h>

#include "../net/GameServerPeer.h"
#include "OnlineFixture.h"
#include "RecordingFakes.h"
#include "UGameConnection.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UWeapons.h"

namespace {

// Sends about 100 KB of packed lines a run: each pass replaces a string flag with a new random value.
const std::string Flood =
    "for (this.i = 0; this.i < 4000; this.i++) {"
    " setstring flood,#v(random(0,1000000))#v(random(0,1000000))#v(random(0,1000000))#v(random(0,1000000)); }";

class ConnectionLife : public ::testing::Test {
protected:
    TOnlineFixture Online;
    TPlayer* Me = Online.Me.get();
    std::unique_ptr<TGameServerPeer> Server;
    TAdventureClient* Client = nullptr;

    void SetUp() override {
        UseTestServerLogin();
        Server = std::make_unique<TGameServerPeer>();
        ASSERT_TRUE(Server->Started());
        Client = &OpenGameConnection();
        ASSERT_TRUE(Client->Connected);
        ASSERT_TRUE(FlushClient(*Client));  // the login
        ASSERT_TRUE(Server->Command({{"cmd", "accept"}}).value("ok").toBool());
        LoginStage = 6;
    }
    void TearDown() override { FreeGameConnection(); }

    // The server reads nothing: what the client sends fills the socket's buffers until the socket
    // takes no more and the queue is near its limit, as after a while of play against a stuck server.
    void FillTheSocket() {
        uint32_t seed = 7;
        std::string noise(4000, ' ');
        for (int line = 0; line < 20000; ++line) {
            for (char& c : noise) {
                seed = seed * 1103515245u + 12345u;
                c = static_cast<char>(32 + (seed >> 16) % 200);
            }
            Client->SendLine(1, noise);
            Client->FlushOutput();
            if (Client->SendQueue.size() > TOrlumClient::SendQueueLimit - 64 * 1024) return;
        }
    }
    // Frames of the game without the drawing: the scripts' step, then the flush. True once a step
    // ended with the close asked for.
    bool RunFramesUntilTheCloseIsAsked() {
        FillTheSocket();
        if (Client->CloseRequested()) return false;
        for (int frame = 0; frame < 10; ++frame) {
            SendEventToNPCs(*Me, "playerenters");
            RunLevelScripts(*Me, true, true);
            if (Client->CloseRequested()) return true;
            Client->FlushOutput();
        }
        return false;
    }
    // What the end of the frame does, checked: the online game goes, once.
    void FinishTheFrame() {
        EXPECT_EQ(CurrentClient(), Client);
        EXPECT_TRUE(Fakes().Windows.Reconnects.empty());
        EXPECT_TRUE(FinishGameConnectionClose());
        EXPECT_FALSE(FinishGameConnectionClose());
        EXPECT_EQ(CurrentClient(), nullptr);
        EXPECT_FALSE(Client->Connected);
        EXPECT_TRUE(OnlineLevels.empty());
        EXPECT_EQ(Me->Level, nullptr);
        // The server's weapons went with its game.
        EXPECT_TRUE(Me->Weapons.empty());
        EXPECT_EQ(Me->SelectedWeapon, -1);
        EXPECT_EQ(Fakes().Windows.Reconnects,
                  std::vector<std::string>{"You have been disconnected from the game server."});
    }
};

TEST_F(ConnectionLife, AnNPCScriptThatOverfillsTheQueueFinishesOnItsNPC) {
    Me->PutNPCIntoLevel(MakeScriptedNPC(10, 10, "", TextToStored("if (playerenters) { " + Flood +
                                                                  " this.after = width; x = x + 1; }")));
    TEditorNPC* npc = dynamic_cast<TEditorNPC*>(Me->Level->NPCs.back().get());
    ASSERT_NE(npc, nullptr);
    const double x = npc->X;
    ASSERT_TRUE(RunFramesUntilTheCloseIsAsked());
    // The run that overflowed went on to its end on the NPC it belongs to; nothing more went out.
    EXPECT_GT(npc->X, x);
    ASSERT_NE(npc->ThisVariable("after", false), nullptr);
    EXPECT_TRUE(Client->SendQueue.empty());
    EXPECT_TRUE(Client->PendingLines.empty());
    EXPECT_EQ(OnlineLevels.size(), 1u);
    FinishTheFrame();
}

TEST_F(ConnectionLife, AWeaponScriptThatOverfillsTheQueueFinishesOnItsLevel) {
    AddWeaponNPC(*Me, "Wand", MakeScriptedNPC(0, 0, "wand.png", TextToStored("if (playerenters) { level.count = 1; " +
                                                                             Flood + " level.count = level.count + 1; }")));
    ASSERT_NE(FindWeapon(*Me, "Wand"), nullptr);
    TAdventureLevel* level = Me->Level;
    ASSERT_TRUE(RunFramesUntilTheCloseIsAsked());
    // The run finished on the level's variable: it was set before the flood and raised after it.
    EXPECT_EQ(Me->Level, level);
    ASSERT_EQ(level->Variables.size(), 1u);
    const auto* count = dynamic_cast<const TAdventureVariable*>(level->Variables[0].get());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Value, 2);
    FinishTheFrame();
}

}  // namespace
