// Floods of server lines that would each fill the memory: every list they feed keeps to its bound, and a
// second flood of the same kind holds nothing more than the first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ByteStrings.h"
#include "HeldBytes.h"
#include "OnlineFixture.h"
#include "UAdventureClient.h"
#include "UComputer.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UOrlumAni.h"
#include "UPlayerFlags.h"
#include "UPlayerProps.h"
#include "USurfaceOwner.h"
#include "UWebClient.h"
#include "UWire.h"
#include "UWiring.h"

namespace {

struct TFlood {
    const char* Name;
    int Lines;  // per round
    // The server line number `i` of the flood (a second round goes on numbering where the first ended).
    std::function<void(TOnlineFixture&, int i)> Send;
    // Whether what the flood fed keeps to its bounds.
    std::function<void(TOnlineFixture&)> Check;
    // What the first round may make the process hold (0: not measured).
    size_t MaxHeld = 0;
};

void Line(TOnlineFixture& f, int id, const std::string& payload) {
    f.Game.ServerLine(*f.Client, static_cast<char>(id + 32) + payload);
}

std::string Text(size_t n, int i) { return std::to_string(i) + std::string(n, 'a'); }

// NPC `npc` of the flood shows `picture`.
void NPCPicture(TOnlineFixture& f, int npc, const std::string& picture) {
    Line(f, SvNPCProps,
         EncodeInt3(1000 + npc) + Entry(NPCPropImage, static_cast<char>(32 + picture.size()) + picture));
}

// What the small game holds before a flood of pictures (its players' pictures) is not counted: taken as
// the flood's first line goes out.
struct TBaseline {
    size_t Owners = 0;
    size_t Requests = 0;
    void Take(int i) {
        if (i != 0) return;
        Owners = SurfaceOwners.size();
        Requests = CurrentClient()->FileRequests.size();
    }
};

TEST(FloodBounds, EveryListAServerFeedsKeepsToItsBound) {
    const int npcs = 600;  // NPCs the floods of pictures cycle through
    const size_t requests = TAdventureClient::OutstandingRequests + TRequestQueue::MaxWaitingRequests;
    TBaseline base;
    const TFlood floods[] = {
        {"flags of 240 KB", 40, [](TOnlineFixture& f, int i) { Line(f, SvFlagSet, Text(240 << 10, i)); },
         [](TOnlineFixture&) {
             EXPECT_LE(PlayerFlags.Bytes(), MaxFlagBytes);
             EXPECT_GT(PlayerFlags.Count(), 20);
         },
         // A line is kept once: its index views it.
         MaxFlagBytes + (2u << 20)},
        {"tiny flags", 150000, [](TOnlineFixture& f, int i) { Line(f, SvFlagSet, std::to_string(i)); },
         [](TOnlineFixture&) { EXPECT_LE(PlayerFlags.Bytes(), MaxFlagBytes); }},
        {"NPC scripts", 300,
         [](TOnlineFixture& f, int i) {
             Line(f, SvNPCProps, EncodeInt3(1000 + i));
             // Every tenth script is past the bound of one script.
             Line(f, SvNPCScript, EncodeInt3(1000 + i) + Text(i % 10 ? 60 << 10 : 240 << 10, i));
         },
         [](TOnlineFixture&) {
             EXPECT_LE(TEditorNPC::ServerScriptBytes(), MaxServerScriptBytes);
             size_t kept = 0;
             for (TServerPlayer* p : ServerNPCs) {
                 const auto* npc = dynamic_cast<const TEditorNPC*>(p);
                 ASSERT_NE(npc, nullptr);
                 EXPECT_LE(npc->Script.size(), MaxServerScript);
                 if (!npc->Script.empty()) ++kept;
             }
             EXPECT_GT(kept, 200u);
         },
         MaxServerScriptBytes + (8u << 20)},
        {"warps with long names", 100,
         [](TOnlineFixture& f, int i) { Line(f, SvPlayerWarp, "44" + Text(i % 2 ? 240 << 10 : 10, i)); },
         [](TOnlineFixture& f) {
             EXPECT_LE(f.Client->RequestedLevels.size(), TAdventureClient::MaxRequestedLevels);
             for (const std::string& name : f.Client->RequestedLevels) EXPECT_LE(name.size(), MaxLevelNameLength);
         }},
        {"short warps", 20000, [](TOnlineFixture& f, int i) { Line(f, SvPlayerWarp, "44" + std::to_string(i)); },
         [](TOnlineFixture& f) {
             EXPECT_EQ(f.Client->RequestedLevels.size(), TAdventureClient::MaxRequestedLevels);
         }},
        {"warps through ever new levels", 300,
         [](TOnlineFixture& f, int i) {
             // A server NPC stands in the first level; it outlives the level when that is let go.
             if (i == 0) Line(f, SvNPCProps, EncodeInt3(1000));
             Line(f, SvPlayerWarp, "44w" + std::to_string(i) + ".orlum");
             Line(f, SvLevelName, std::string("!\"\"!") + EncodeInt2(16) + EncodeInt2(16));
         },
         [](TOnlineFixture& f) {
             EXPECT_LE(OnlineLevels.size(), MaxOnlineLevels);
             EXPECT_NE(FindLoadedLevel(f.Me->Level->FileName), nullptr);
             TServerPlayer* npc = FindServerNPC(1000);
             ASSERT_NE(npc, nullptr);
             EXPECT_EQ(npc->Level, nullptr);
             EXPECT_EQ(DetachedNPCs.size(), 1u);
         }},
        {"baddies that die as they come", 50000,
         // Id, then the mode "dead".
         [](TOnlineFixture& f, int i) { Line(f, SvBaddyProps, {char(32 + i % 200), char(32 + 5), char(32 + BaddyDead)}); },
         [](TOnlineFixture& f) {
             EXPECT_LE(f.Me->Level->DeadBaddies.size(), size_t(MaxLevelObjects));
             EXPECT_LE(f.Me->Level->Baddies.size(), size_t(MaxLevelObjects));
         }},
        {"signs of 120 KB", 300,
         [](TOnlineFixture& f, int i) { Line(f, SvLevelSign, "  " + std::string(120 << 10, 'A' + i % 20)); },
         [](TOnlineFixture& f) {
             EXPECT_LE(f.Me->Level->Signs.size(), size_t(MaxLevelObjects));
             for (const auto& sign : f.Me->Level->Signs) EXPECT_LE(sign->Text.size(), MaxReceivedSignText);
         }},
        {"one missing picture on many NPCs", 2 * npcs,
         [&](TOnlineFixture& f, int i) {
             base.Take(i);
             NPCPicture(f, i % npcs, "same.png");
         },
         [&](TOnlineFixture& f) {
             EXPECT_LE(SurfaceOwners.size(), base.Owners + 1) << "every NPC showing it is one more owner";
             EXPECT_LE(f.Client->FileRequests.size(), base.Requests + 1);
         }},
        {"distinct missing pictures", int(2 * requests),
         [&](TOnlineFixture& f, int i) {
             base.Take(i);
             NPCPicture(f, i % npcs, "missing" + std::to_string(i) + ".png");
         },
         [&](TOnlineFixture& f) {
             EXPECT_LE(SurfaceOwners.size(), base.Owners + npcs);
             EXPECT_LE(f.Client->FileRequests.size(), base.Requests + requests);
         }},
        {"distinct web pictures", int(2 * TWebDownloads::MaxWaiting),
         [](TOnlineFixture& f, int i) {
             NPCPicture(f, i % npcs, "http://127.0.0.1:9/p" + std::to_string(i) + ".png");
         },
         [](TOnlineFixture&) {
             EXPECT_LE(WebDownloads().WaitingCount(), TWebDownloads::MaxWaiting);
             EXPECT_LE(WebDownloads().LiveCount(), TWebDownloads::MaxLive);
         }},
        {"distinct animation names", int(2 * MaxCachedAnis),
         [&](TOnlineFixture& f, int i) {
             base.Take(i);
             Line(f, SvOtherPlayerProps,
                  EncodeInt2(7) + PlayerPropEntry(PlayerPropAni, FormatTextProp("flood" + std::to_string(i))));
         },
         [&](TOnlineFixture& f) {
             EXPECT_LE(CachedAniCount(), MaxCachedAnis);
             EXPECT_LE(f.Client->FileRequests.size(), base.Requests + requests);
         }},
    };
    TOnlineFixture::InitializeFolder();
    // Pictures and animations are asked for through the connection's queues, as in the game.
    static TConnectionFiles files;
    InstallInterface<TServerFiles>(&files);
    for (const TFlood& flood : floods) {
        SCOPED_TRACE(flood.Name);
        TOnlineFixture f;
        const size_t before = HeldBytes();
        for (int i = 0; i < flood.Lines; ++i) flood.Send(f, i);
        flood.Check(f);
        if (flood.MaxHeld) EXPECT_LT(HeldBytes(), before + flood.MaxHeld);
        const size_t held = HeldBytes();
        for (int i = flood.Lines; i < 2 * flood.Lines; ++i) flood.Send(f, i);
        flood.Check(f);
        EXPECT_LT(HeldBytes(), held + (4u << 20)) << "a second flood holds more";
        WebDownloads().Clear();
        FreeAniCache();
    }
}

}  // namespace
