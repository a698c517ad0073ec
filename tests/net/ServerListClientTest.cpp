/*
 * Runs the server list client against a Python list server started afresh for each way of
 * answering, and checks the reply parser by itself on hand-built bytes. Entries go to the server
 * as JSON on its command line, come back over a local connection, and reach a recorder through the
 * client's receiver interface while the test polls. Time limits are tested by moving a clock
 * variable that the client reads through a callback, so no test waits for them in real time.
 */
#include "PeerProcess.h"
#include "UServerListClient.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// A whole list replaces what is held and a single entry is appended, so either way of delivery
// must leave the same List.
struct TRecorder : TServerListReceiver {
    std::vector<TServerEntry> List;
    int WholeLists = 0;
    void ServerListReceived(std::vector<TServerEntry> entries) override {
        List = std::move(entries);
        ++WholeLists;
    }
    void ServerEntryReceived(TServerEntry entry) override { List.push_back(std::move(entry)); }
};

// Entries with 16, 8 and 6 given fields, one of them empty, so that the field count and the zero
// length both matter.
const std::vector<TServerEntry> Servers = {
    {"Aldmoor", "English", "A friendly world", "http://aldmoor.example/", "1.0", "12", "127.0.0.1", "14900"},
    {"Brightfen", "Deutsch", "Eine zweite Welt", "", "1.0", "3", "127.0.0.1", "14901", "bigmap.txt", "map.png",
     "13.1875", "8", "minimap.txt", "map2.png", "5.1875", "7"},
    {"Cinder", "English", "Short", "", "1.0", "0"},
};

// An array of string arrays. Latin-1 maps each byte to one character, so no field byte is lost on
// the way into JSON.
std::string EntriesJson(const std::vector<TServerEntry>& entries) {
    QJsonArray list;
    for (const auto& e : entries) {
        QJsonArray fields;
        for (const auto& f : e) fields.append(QString::fromLatin1(f.c_str()));
        list.append(fields);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
}
}  // namespace

TEST(ServerListReply, ParsedIntoEntries) {
    // Counts and lengths are one byte plus 32: 34 announces two entries, 34 two fields, 35 the
    // three bytes of "abc", 32 an empty field. The second entry has one field that claims nine
    // bytes where two are left.
    const std::string payload = std::string(1, char(32 + 2)) + char(32 + 2) + char(32 + 3) + "abc" + char(32 + 0) +
                                char(32 + 1) + char(32 + 9) + "xy";
    const auto list = ReadServerList(payload);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (TServerEntry{"abc", ""}));
    EXPECT_EQ(list[1], (TServerEntry{"xy"}));  // a length past the end takes what remains
    // Byte 32 is a count of zero; byte 20 lies below the offset and must not turn into a huge
    // count.
    EXPECT_TRUE(ReadServerList(std::string(1, char(32))).empty());
    EXPECT_TRUE(ReadServerList(std::string(1, char(20)) + "abc").empty());
    EXPECT_TRUE(ReadServerList("").empty());
    // At most 1000 entries of a list are kept.
    std::string many(1, char(255));
    // Byte 255 announces 255 - 32 = 223 entries, here of one single-byte field each; the second
    // argument cuts them to 100.
    for (int i = 0; i < 223; ++i) many += std::string(1, char(33)) + char(33) + "x";
    EXPECT_EQ(ReadServerList(many, 100).size(), 100u);
}

// The list server answers in each of its ways; the client's list always matches.
TEST(ServerListClient, EveryWayOfAnsweringGivesTheList) {
    struct {
        const char* Mode;
        std::vector<TServerEntry> Expected;
        bool Closes;
    } cases[] = {
        {"whole", Servers, true},
        {"onebyone", Servers, false},
        {"short", {Servers[0], Servers[1]}, true},
        {"longfield", Servers, true},
        {"silent", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Expected cannot stand in for what is sent in every mode: the silent server is given all
        // entries too, yet none may arrive.
        const std::vector<TServerEntry>& sent = std::string(c.Mode) == "short" ? c.Expected : Servers;
        TPeerProcess server("list_server.py", {"--mode", c.Mode, "--entries", EntriesJson(sent)});
        ASSERT_TRUE(server.Started());
        TRecorder recorder;
        int64_t now = 0;
        // The lambda captures by reference, so a later change to now is seen at the next Poll; now
        // and recorder must outlive the client.
        TServerListClient client(recorder, [&now] { return now; });
        client.Start("127.0.0.1", server.Port);
        // Real time bounds the wait; the client's limits run on the test's clock only.
        auto settled = [&] {
            if (c.Closes) return client.State() == TServerListClient::TState::Done;
            return !c.Expected.empty() && recorder.List.size() >= c.Expected.size();
        };
        // Socket -1 makes the poll a plain 10 ms pause. In silent mode settled never holds, so
        // running out of time is the expected result there.
        EXPECT_EQ(PollUntil(-1, 0, settled, [&] { client.Poll(); }, c.Expected.empty() ? 1 : 10), !c.Expected.empty());
        EXPECT_EQ(recorder.List, c.Expected);
        if (c.Closes) {
            EXPECT_EQ(client.State(), TServerListClient::TState::Done);
        } else {
            // Kept open: the list's limit ends it, and what arrived stays.
            EXPECT_EQ(client.Poll(), TServerListClient::TState::Waiting);
            // The clock has stood at 0 since Start, so this lands exactly on the limit, which
            // already counts as expired.
            now += TServerListClient::ListLimitMs;
            EXPECT_EQ(client.Poll(), TServerListClient::TState::Done);
            EXPECT_EQ(recorder.List, c.Expected);
        }
        const QJsonObject report = server.Command({{"cmd", "report"}});
        EXPECT_TRUE(report.value("newmain").toBool()) << QJsonDocument(report).toJson().toStdString();
    }
}

TEST(ServerListClient, UnreachableServerFails) {
    // A port nobody listens on: refused at once.
    int64_t now = 0;
    TRecorder recorder;
    int port = 0;
    {
        // Leaving the scope stops the server and waits for its process, which frees the port
        // before the client tries it.
        TPeerProcess server("list_server.py", {"--mode", "silent"});
        port = server.Port;
    }
    TServerListClient refused(recorder, [&now] { return now; });
    refused.Start("127.0.0.1", port);
    // The clock stays at 0 here, so the failure comes from the refusal and not from the connect
    // limit.
    EXPECT_TRUE(PollUntil(-1, 0, [&] { return refused.State() != TServerListClient::TState::Connecting; },
                          [&] { refused.Poll(); }, 5));
    EXPECT_EQ(refused.State(), TServerListClient::TState::Failed);

    // A name that is no host, and the connect limit on the test's clock.
    TServerListClient bad(recorder, [&now] { return now; });
    bad.Start("", ListServerPort);
    EXPECT_EQ(bad.Poll(), TServerListClient::TState::Failed);
    TServerListClient slow(recorder, [&now] { return now; });
    slow.Start("10.255.255.1", ListServerPort);  // unroutable: the connect stays pending
    // Some networks reject the address at once; the limit can only be checked while the connect is
    // still pending.
    if (slow.Poll() == TServerListClient::TState::Connecting) {
        now += TServerListClient::ConnectLimitMs;
        EXPECT_EQ(slow.Poll(), TServerListClient::TState::Failed);
    }
}
