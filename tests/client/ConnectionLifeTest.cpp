// The game's connection through many drops and reconnects, driven as the player does: the server goes,
// the frame closes the connection and shows the reconnect window, "&Reconnect" makes the next one.
#include "WindowsFixture.h"
#include "../net/GameServerPeer.h"

#include "UClientInterfaces.h"
#include "UGameConnection.h"
#include "UReconnectFrame.h"

#include <QJsonArray>
#include <QLabel>

#include "HeldBytes.h"

TEST_F(WindowsTest, FiftyDropsAndReconnectsKeepTheMemoryFlat) {
    PutGameFolder();
    Start();
    UseTestServerLogin();
    TGameServerPeer server;
    ASSERT_TRUE(server.Started());
    TClientGameWindows windows;
    InstallInterface<TGameWindows>(&windows);
    Adventure->show();
    TReconnectFrame& reconnect = *TReconnectFrameInstance;
    const QJsonArray hello{QJsonObject{{"msg", "to_all"}, {"id", 2}, {"text", "hi"}}};
    size_t held = 0, resident = 0;
    for (int cycle = 0; cycle < 55; ++cycle) {
        SCOPED_TRACE(cycle);
        reconnect.Button1Click();  // "&Reconnect"
        TAdventureClient* client = CurrentClient();
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(client, OwnedGameConnection());
        ASSERT_TRUE(FlushClient(*client));  // the login
        ASSERT_TRUE(server.Command({{"cmd", "accept"}}).value("ok").toBool());
        // A packet first, so that each connection holds its whole receiving side; then the server goes.
        ASSERT_TRUE(server.Command({{"cmd", "send"}, {"messages", hello}}).value("ok").toBool());
        server.Command({{"cmd", "close"}});
        ASSERT_TRUE(WaitFor([&] { return CurrentClient() == nullptr; }, [&] { Adventure->DXTimer1Timer(); }));
        EXPECT_TRUE(reconnect.isVisible());
        EXPECT_EQ(reconnect.Label1->text(), QStringLiteral("You have been disconnected from the game server."));
        // The closed connection is still the one held, until the next reconnect frees it.
        EXPECT_EQ(OwnedGameConnection(), client);
        if (cycle == 4) {
            held = HeldBytes();
            resident = ResidentBytes();
        }
    }
    // A connection kept per cycle would be 50 times its buffers (over 12 MB).
    EXPECT_LT(HeldBytes(), held + (3u << 20));
    std::printf("50 reconnects: held %+lld bytes, resident %+lld bytes\n",
                static_cast<long long>(HeldBytes()) - static_cast<long long>(held),
                static_cast<long long>(ResidentBytes()) - static_cast<long long>(resident));
    // "&Play offline" frees the last one.
    reconnect.Button2Click();
    EXPECT_EQ(OwnedGameConnection(), nullptr);
    InstallInterface<TGameWindows>(&Fakes().Windows);
}
