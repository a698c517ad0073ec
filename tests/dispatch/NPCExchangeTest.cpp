// A server NPC against the independent Python game server: the server makes the NPC from its
// properties and sends its script; the script runs in the client, and the client's answer is compared
// byte by byte with what the server's own property codec builds.
#include <gtest/gtest.h>

#include <poll.h>

#include "../net/GameServerPeer.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameScripts.h"
#include "UGlobals.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UServerMessages.h"

TEST(NPCExchange, AScriptOnAServerNPCAnswersTheServer) {
    ResetGlobals();
    UseTestServerLogin();
    TGameServerPeer server;
    ASSERT_TRUE(server.Started()) << "cannot start " << TPeerProcess::ScriptPath("game_server.py");

    TServerMessages game;
    InstallInterface<TOnlineGame>(&game);
    TPlayer me;
    SetLocalPlayer(&me);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("square.orlum"));
    me.Level = me.ReceivingLevel = OnlineLevels.back().get();
    me.X = me.Y = 30;
    {
        TAdventureClient client;
        ASSERT_TRUE(FlushClient(client));  // the login line
        ASSERT_TRUE(server.Command({{"cmd", "accept"}, {"timeout", 20}}).value("ok").toBool());
        // The NPC's properties leave its visibility bits at their defaults.
        const QJsonObject npc{{"msg", "npc"}, {"id", 1000}, {"props", QJsonArray{QJsonArray{2, 30}, QJsonArray{3, 10}}}};
        const QJsonObject script{{"msg", "npc_script"}, {"id", 1000}, {"script", "if (playerenters) {x = 20;}"}};
        ASSERT_TRUE(server.Command({{"cmd", "send"}, {"messages", QJsonArray{npc, script}}}).value("ok").toBool());
        auto made = [] { return dynamic_cast<TEditorNPC*>(FindServerNPC(1000)); };
        ASSERT_TRUE(PollUntil(client.Socket, POLLIN, [&] { return made() && !made()->Script.empty(); },
                              [&] { client.ReadPackets(); }));

        RunLevelScripts(me, false, false);
        TGameScripts().SendChangedNPCProps();
        ASSERT_TRUE(FlushClient(client));
        const QJsonObject expected{{"id", 3}, {"npc", 1000}, {"props", QJsonArray{QJsonArray{2, 20}, QJsonArray{13, 17}}}};
        const QJsonObject got = server.Command({{"cmd", "expect"}, {"lines", QJsonArray{expected}}, {"timeout", 10}});
        EXPECT_TRUE(got.value("ok").toBool()) << QJsonDocument(got).toJson().toStdString();
    }
    ForgetOnlineGame();
    SetLocalPlayer(nullptr);
    InstallInterface<TOnlineGame>(&Fakes().OnlineGame);
}
