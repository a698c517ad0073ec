// Online level changes: asking the server for a level (or entering a cached copy at once), receiving
// it, and the server's board changes of any loaded level.
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageIds.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UPlayerRender.h"
#include "UText.h"

#include <algorithm>

namespace {

// Twelve one bits (0xFFF), so it works both as the upper bound in ApplyBoardChanges and as the
// mask in ApplyFullBoard.
constexpr int MaxTile = 4095;

}  // namespace

TWebLevelServer CurrentWebServer() {
    TWebLevelServer server;
    server.Address = ServerAddress;
    int port = 0;
    // A port text that is no number leaves the port TWebLevelServer starts with.
    if (TextToInt(ServerPort, port)) server.Port = port;
    return server;
}

// Asks for the level and, when a copy is at hand, goes on into ReceiveLevel in the same call;
// otherwise it returns with WaitingForLevel set and the old level still in place.
void TPlayer::EnterLevelOnline(const std::string& level, double x, double y) {
    TAdventureClient* client = CurrentClient();
    if (!client) return;
    const std::string name = ReceivedLevelName(level);
    if (name.empty()) return;
    // Already playing there: the player only moves, and nothing is requested or reloaded.
    if (name == BareFileName(LevelName) && (GetMode() == ModePlay || GetMode() == ModeOverlay)) {
        X = x;
        Y = y;
        return;
    }
    client->IsLeader = false;
    WaitingForLevel = 1;
    EntryX = x;
    EntryY = y;
    // ReceiveLevel takes its LevelName from here, so this must be set before it runs.
    LevelFile = name;
    client->RequestLevel(name, false);

    // A copy of a level of the same group is entered at once: a loaded one, or one from the cache.
    TAdventureLevel* found = nullptr;
    bool cachedSent = false;
    const std::string current = Level ? BareFileName(Level->FileName) : BareFileName(LevelName);
    if (SameLevelGroup(name, current)) {
        if (TAdventureLevel* loaded = FindLoadedLevel(name)) {
            found = loaded;
            // The flag is cleared on first use, so the stamp goes out once per cached copy; a
            // later entry to the same loaded level sends the plain SendEnterLevel below.
            if (loaded->FromCache) {
                loaded->FromCache = false;
                client->SendEnterCachedLevel(loaded->Stamp, x, y, name);
                cachedSent = true;
            }
        } else {
            auto read = std::make_shared<TAdventureLevel>(name);
            read->LoadWebLevel(CurrentWebServer());
            // Without a stamp of five characters the copy is dropped, found stays null and the
            // level is awaited from the server.
            if (read->Stamp.size() == 5) {
                // The list shares ownership, which keeps the raw pointer in found valid once read
                // goes out of scope.
                OnlineLevels.push_back(read);
                found = read.get();
                client->SendEnterCachedLevel(read->Stamp, x, y, name);
                cachedSent = true;
            }
        }
    }
    if (!cachedSent) client->SendEnterLevel(x, y, name);
    if (!found) return;

    // The players of the old level see this one leave it.
    while (!LevelPlayers.empty()) {
        TServerPlayer* p = LevelPlayers.front();
        p->SetProps(PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(0)));
        // A player that stays listed would hold the loop: it is taken out by force.
        if (!LevelPlayers.empty() && LevelPlayers.front() == p) LevelPlayers.erase(LevelPlayers.begin());
    }
    client->IsLeader = false;
    WaitingForLevel = 0;
    // No board and no changes: the copy's tiles stay as they are, and the view is still rebuilt
    // for the new level.
    ReceiveLevel({}, nullptr, false);

    // The players of the levels around hear at once where this one went.
    std::string line(1, static_cast<char>(PeerPosLevel + 32));
    line += FormatCoordProp(X);
    line += FormatCoordProp(Y);
    line += name;
    for (const auto& other : OtherPlayers) {
        if (!other || other->Gone) continue;
        if (std::find(NeighbourNames.begin(), NeighbourNames.end(), other->LevelName) != NeighbourNames.end() &&
            !other->LevelName.empty())
            client->SendToPeer(*other, line);
    }
}

// Makes LevelFile the current level. With a board, the level's contents are replaced; without one,
// changes are applied over what it already holds. The old Level is used for clean-up and followers
// before the pointer is switched.
void TPlayer::ReceiveLevel(std::string_view changes, const std::string* board, bool receiving) {
    LoginStage = 6;
    SetMode(ModePlay);
    if (GetHearts() <= 0) SetHearts(0.5);
    // Kept because LevelName is overwritten next and EnterLevel needs the name of the level left.
    const std::string previous = LevelName;
    LevelName = LevelFile;
    SleepCounter = 0;
    if (Level) {
        Level->Horses.clear();
        Level->FreeMovingObjects();
    }
    NPCScripts().DropCompiledScripts();

    const std::string name = BareFileName(LevelName);
    TAdventureLevel* level = FindLoadedLevel(name);
    if (!level) {
        auto made = std::make_shared<TAdventureLevel>(name);
        OnlineLevels.push_back(made);
        level = made.get();
    }
    // The following NPCs come along into the new level.
    std::vector<std::unique_ptr<TLevelNPC>> followers;
    if (Level && Level != level)
        for (auto it = Level->NPCs.begin(); it != Level->NPCs.end();) {
            auto* sp = NPCPlayer(it->get());
            if (sp && std::find(FollowingNPCs.begin(), FollowingNPCs.end(), sp) != FollowingNPCs.end()) {
                followers.push_back(std::move(*it));
                it = Level->NPCs.erase(it);
            } else {
                ++it;
            }
        }
    // Switched before the tiles are applied: both board methods rebuild the view only when their
    // level is the current one.
    Level = level;
    if (receiving) ReceivingLevel = level;

    if (board) {
        level->Links.clear();
        level->Signs.clear();
        level->AnimatedTiles.clear();
        level->Baddies.clear();
        level->Chests.clear();
        // Gathered first, because ForgetNPC erases from level->NPCs and would invalidate a loop
        // running over it.
        std::vector<const TLevelNPC*> leaving;
        for (const auto& npc : level->NPCs) {
            auto* sp = NPCPlayer(npc.get());
            if (!sp || std::find(FollowingNPCs.begin(), FollowingNPCs.end(), sp) == FollowingNPCs.end())
                leaving.push_back(npc.get());
        }
        for (const TLevelNPC* npc : leaving) ForgetNPC(npc);
        level->NPCs.clear();
        ApplyFullBoard(level, *board);
    } else {
        ApplyBoardChanges(level, changes);
    }
    // Added only now, since the board branch empties level->NPCs and would have destroyed them.
    for (auto& f : followers) {
        if (auto* sp = NPCPlayer(f.get())) sp->Level = level;
        level->NPCs.push_back(std::move(f));
    }
    CurrentLevelName = LevelName;
    SetNoPlayerKilling(false);
    EnterLevel(previous);
    for (const auto& other : OtherPlayers)
        if (other) {
            other->ReleaseImagesIfFar();
            other->LoadImagesIfNear();
        }
}

// Reads records of x, y, width and height, one character each offset by 32, then two characters
// per tile, row by row. A cut-off or malformed record ends the reading; the records before it stay
// applied.
void TPlayer::ApplyBoardChanges(TAdventureLevel* level, std::string_view text) {
    if (!level) return;
    while (text.size() >= 4) {
        const int x = static_cast<unsigned char>(text[0]) - 32, y = static_cast<unsigned char>(text[1]) - 32;
        const int width = static_cast<unsigned char>(text[2]) - 32, height = static_cast<unsigned char>(text[3]) - 32;
        if (width < 0 || height < 0) break;
        // A 2 by 3 block needs 4 + 2 * 6 = 16 characters. An empty block still takes 4, so the
        // loop always advances.
        const size_t need = 4 + 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
        if (text.size() < need) break;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const size_t at = 4 + 2 * (static_cast<size_t>(i) + static_cast<size_t>(width) * j);
                // Base 128, high character first: codes 33 and 37 give 1 * 128 + 5 = 133.
                const int tile = (static_cast<unsigned char>(text[at]) - 32) * 128 +
                                 (static_cast<unsigned char>(text[at + 1]) - 32);
                const int tx = x + i, ty = y + j;
                // Cells off the board and numbers that are no tile are skipped, never wrapped.
                if (tile < 0 || tile > MaxTile || tx < 0 || tx >= 64 || ty < 0 || ty >= 64) continue;
                level->Board.SetTile(tx + ty * 64, tile);
            }
        text.remove_prefix(need);
    }
    if (level == Level) Renderer->RebuildViewBuffer();
}

// Two bytes per tile, low byte first, unlike the changes above. A board that is too short leaves
// the level untouched.
void TPlayer::ApplyFullBoard(TAdventureLevel* level, std::string_view board) {
    if (!level || board.size() < BoardTiles * 2) return;
    for (int i = 0; i < BoardTiles; ++i) {
        const int tile = static_cast<unsigned char>(board[2 * i]) | (static_cast<unsigned char>(board[2 * i + 1]) << 8);
        // Level files keep 12 bits of a tile; the top bits carry nothing.
        level->Board.SetTile(i, tile & MaxTile);
    }
    // Runs after the loop, when all the new tiles are in place.
    level->InitAnimatedTiles();
    if (level == Level) Renderer->RebuildViewBuffer();
}
