// Floods a hostile server can send, fed through the real dispatcher: each list they fill grows at most
// to its bound, and what the client holds stays flat while the flood goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ByteStrings.h"
#include "OnlineFixture.h"
#include "UAdventureClient.h"
#include "UNPC.h"
#include "UOrlumAni.h"
#include "UPlayerProps.h"
#include "USurfaceOwner.h"
#include "UWebClient.h"
#include "UWire.h"
#include "UWiring.h"

namespace {

struct TMeasure {
    const char* What;
    std::function<size_t()> Value;
    size_t Bound;
};

struct TFlood {
    const char* Name;
    size_t Lines;  // per round
    std::function<std::string(size_t)> Line;
    std::vector<TMeasure> Measures;
};

std::string Text(std::string_view text) { return static_cast<char>(32 + text.size()) + std::string(text); }

std::string NPCPicture(size_t npc, const std::string& picture) {
    return static_cast<char>(SvNPCProps + 32) + EncodeInt3(int(1000 + npc)) + Entry(NPCPropImage, Text(picture));
}

TEST(FloodBounds, EveryListAServerFillsKeepsItsBoundAndMemoryStaysFlat) {
    const size_t npcs = 600;  // NPCs the floods of pictures cycle through
    const size_t requests = TAdventureClient::OutstandingRequests + TRequestQueue::MaxWaitingRequests;
    const TFlood floods[] = {
        {"one missing picture on many NPCs", 2 * npcs, [&](size_t i) { return NPCPicture(i % npcs, "same.png"); },
         {{"picture owners", [] { return SurfaceOwners.size(); }, 1},
          {"file requests", [] { return CurrentClient()->FileRequests.size(); }, 1}}},
        {"distinct missing pictures", 2 * requests,
         [&](size_t i) { return NPCPicture(i % npcs, "missing" + std::to_string(i) + ".png"); },
         {{"picture owners", [] { return SurfaceOwners.size(); }, npcs},
          {"file requests", [] { return CurrentClient()->FileRequests.size(); }, requests}}},
        {"distinct web pictures", 2 * TWebDownloads::MaxWaiting,
         [&](size_t i) { return NPCPicture(i % npcs, "http://127.0.0.1:9/p" + std::to_string(i) + ".png"); },
         {{"waiting downloads", [] { return WebDownloads().WaitingCount(); }, TWebDownloads::MaxWaiting},
          {"live downloads", [] { return WebDownloads().LiveCount(); }, TWebDownloads::MaxLive}}},
        {"distinct animation names", 2 * MaxCachedAnis,
         [](size_t i) {
             return static_cast<char>(SvOtherPlayerProps + 32) + EncodeInt2(7) +
                    PlayerPropEntry(PlayerPropAni, FormatTextProp("flood" + std::to_string(i)));
         },
         {{"cached animations", [] { return CachedAniCount(); }, MaxCachedAnis},
          {"file requests", [] { return CurrentClient()->FileRequests.size(); }, requests}}},
    };
    for (const TFlood& flood : floods) {
        SCOPED_TRACE(flood.Name);
        TConnectionFiles files;  // requests go to the connection's queues
        TOnlineFixture online;
        InstallInterface<TServerFiles>(&files);
        size_t sent = 0;
        auto measure = [&] {
            std::vector<size_t> values;
            for (const TMeasure& m : flood.Measures) values.push_back(m.Value());
            return values;
        };
        // What the small game holds before the flood (its players' pictures) is not counted.
        const std::vector<size_t> before = measure();
        auto round = [&] {
            for (size_t k = 0; k < flood.Lines; ++k) online.Game.ServerLine(*online.Client, flood.Line(sent++));
            std::vector<size_t> grown = measure();
            for (size_t m = 0; m < grown.size(); ++m) grown[m] -= std::min(grown[m], before[m]);
            return grown;
        };
        const std::vector<size_t> first = round();
        const std::vector<size_t> second = round();
        for (size_t m = 0; m < flood.Measures.size(); ++m) {
            EXPECT_LE(second[m], flood.Measures[m].Bound) << flood.Measures[m].What;
            EXPECT_EQ(second[m], first[m]) << flood.Measures[m].What << " grew";
        }
        WebDownloads().Clear();
        FreeAniCache();
    }
}

}  // namespace
