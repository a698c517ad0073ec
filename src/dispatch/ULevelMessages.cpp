// The levels the server describes: their boards, links, chests, signs and baddies.
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageCommon.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "USignCodec.h"
#include "UWire.h"

#include <algorithm>

// A link that cannot be parsed, or whose level name comes back empty, is dropped without touching
// the level.
void TServerMessages::LevelLink(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    if (!level) return;
    auto link = std::make_unique<TEditorLink>();
    try {
        link->ParseLine(payload);
    } catch (const TConversionError&) {
        return;
    }
    link->LevelName = ReceivedLevelName(link->LevelName);
    if (!link->LevelName.empty()) AddLevelObject(level->Links, std::move(link));
}

// Changes names only: the loaded level object stays and is renamed, and the respawn level follows.
void TServerMessages::CurrentLevelName(std::string_view payload) {
    TPlayer* me = LocalPlayer;
    const std::string name = ReceivedLevelName(payload);
    if (!me || name.empty()) return;
    me->LevelName = name;
    if (me->Level) me->Level->FileName = name;
    me->CurrentLevelName = name;
    me->RespawnLevel = name;
}

void TServerMessages::LevelModTime(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    if (!level || payload.size() < FileTimeBytes) return;
    // The stamp is kept as the raw bytes received, not decoded; anything after them is ignored.
    level->Stamp = std::string(payload.substr(0, FileTimeBytes));
    level->SaveWebLevel(CurrentWebServer(), level->Stamp);
}

// A player waiting for a level takes it through ReceiveLevel; otherwise a copy already loaded is
// brought up to date, from a full board when one is given, else from the changes.
void TServerMessages::LevelArrived(TAdventureClient& client, std::string_view changes, const std::string* board) {
    // Raises the stage to at least 5 and never lowers a later one.
    LoginStage = std::max(LoginStage, 5);
    client.IsLeader = false;
    TPlayer* me = LocalPlayer;
    if (!me) return;
    std::string name;
    // Answers are matched to requests by order, so the front name is taken off before the cases
    // part.
    PopFrontName(client.RequestedLevels, name);
    if (me->WaitingForLevel) {
        me->WaitingForLevel = 0;
        if (!name.empty()) me->LevelFile = name;
        me->ReceiveLevel(changes, board, true);
        return;
    }
    // A cached copy was entered: the server sends what changed since its time stamp.
    TAdventureLevel* level = name.empty() ? nullptr : FindLoadedLevel(name);
    // With no name, or a name that is not loaded, the level being played is meant.
    if (!level) level = me->Level;
    // Set even when null, so that an earlier level does not remain the receiving one.
    me->ReceivingLevel = level;
    if (!level) return;
    if (board) {
        // A full board starts the links and signs afresh; old ones would otherwise stay beside
        // those added later.
        level->Links.clear();
        level->Signs.clear();
        me->ApplyFullBoard(level, *board);
    } else {
        me->ApplyBoardChanges(level, changes);
    }
}

// The payload is x, y, width and height, one byte each with 32 added, then two bytes for each
// tile, row by row.
void TServerMessages::BoardModify(std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TAdventureLevel* level = Receiving();
    if (!me || !level || payload.size() < 4) return;
    // A byte of 42 stands for 10; bytes below 32 give negative values, which is why the size is
    // tested next.
    const int x = static_cast<unsigned char>(payload[0]) - 32, y = static_cast<unsigned char>(payload[1]) - 32;
    const int width = static_cast<unsigned char>(payload[2]) - 32, height = static_cast<unsigned char>(payload[3]) - 32;
    if (width <= 0 || height <= 0) return;
    // Checked before any tile is read: a 3 by 2 area needs 4 + 12 = 16 bytes.
    if (payload.size() < 4 + 2 * static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    // A tile that is no tile number keeps the board's own; cells off the board are skipped by the writer.
    std::vector<std::vector<int>> columns(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height)));
    TAdventureLevel* target = level == me->Level ? me->Level : level;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // In an area 3 wide, column 1 of row 1 starts at byte 4 + 2 * (1 + 3) = 12.
            const size_t at = 4 + 2 * (static_cast<size_t>(i) + static_cast<size_t>(width) * j);
            int tile = DecodeInt2(payload.substr(at, 2));
            // The board is 64 cells wide, so cell (5, 2) is tile 133. Off the board there is no
            // tile to keep, and 0 fills the place.
            if (tile < 0 || tile > MaxTile) tile = InBoard(x + i, y + j) ? target->Board.GetTile(x + i + (y + j) * 64) : 0;
            // The payload runs by rows, but the list is indexed by column first.
            columns[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile;
        }
    me->ModifyBoard(x, y, false, columns);
}

// Three bytes are enough for an opened chest; a closed one needs two more, for its item and its
// sign.
void TServerMessages::LevelChest(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    if (!level || payload.size() < 3) return;
    // 32 means closed, 33 and above opened.
    const bool opened = static_cast<unsigned char>(payload[0]) > 32;
    const int x = static_cast<unsigned char>(payload[1]) - 32, y = static_cast<unsigned char>(payload[2]) - 32;
    if (!InBoard(x, y)) return;
    auto chest = std::make_unique<TEditorChest>();
    chest->X = x;
    chest->Y = y;
    chest->Opened = opened;
    if (!opened) {
        if (payload.size() < 5) return;
        chest->Item = static_cast<unsigned char>(payload[3]) - 32;
        chest->SignIndex = static_cast<unsigned char>(payload[4]) - 32;
        if (chest->Item < 0 || chest->Item >= ItemCount) return;
    }
    AddLevelObject(level->Chests, std::move(chest));
}

void TServerMessages::LevelSign(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    // With fewer than two bytes the substr below would throw; with exactly two it gives empty sign
    // code.
    if (!level || payload.size() < 2) return;
    const int x = static_cast<unsigned char>(payload[0]) - 32, y = static_cast<unsigned char>(payload[1]) - 32;
    if (!InBoard(x, y)) return;
    auto sign = std::make_unique<TEditorSign>();
    // The text is cut to its bound; the code past what could fill it is not even decoded.
    std::string text = DecodeSignText(payload.substr(2, 2 * MaxReceivedSignText));
    if (text.size() > MaxReceivedSignText) text.resize(MaxReceivedSignText);
    sign->Setup(x, y, std::move(text));
    AddLevelObject(level->Signs, std::move(sign));
}
void TServerMessages::BaddyProps(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    TWireReader r(payload);
    const int index = r.ReadByte();
    if (!level || !r.Ok()) return;
    // Stays null for a level other than the one being played, and then no leap is shown.
    TPlayer* me = ReceivingCurrentLevel() ? LocalPlayer : nullptr;
    TComputer* baddy = level->FindBaddy(index);
    const bool created = !baddy;
    if (created) {
        // Place and the other values are only a start; the properties that follow are applied to
        // it below.
        auto made = std::make_unique<TComputer>(nullptr, 30.5, 30, 0, index, "", "", "");
        made->Level = level;
        baddy = AddLevelObject(level->Baddies, std::move(made));
        // The level may refuse the new baddy, and then its properties are dropped.
        if (!baddy) return;
    }
    // Read before the properties are applied, since they can change the mode.
    const bool wasDead = baddy->Mode == BaddyDead;
    baddy->SetBaddyProps(r.ReadRest(), me);
    // One made only to die is freed at once: no step of it is at work here.
    if (created && !level->DeadBaddies.empty() && level->DeadBaddies.back().get() == baddy) {
        // This frees the baddy, so the pointer must not be used afterwards.
        level->DeadBaddies.pop_back();
        return;
    }
    // One that appears (or comes back) on the level being played jumps out of the ground.
    if (me && (created || (wasDead && baddy->Mode != BaddyDead))) me->AddLeap(0, baddy->X, baddy->Y);
}

// Only the client that leads the level works out the hit; the others ignore the message.
void TServerMessages::BaddyHurt(TAdventureClient& client, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    if (!me || !client.IsLeader || !ReceivingCurrentLevel() || payload.size() < 4) return;
    TWireReader r(payload);
    const int index = r.ReadByte();
    const double dx = r.ReadPush(), dy = r.ReadPush();
    // A negative power counts as 0.
    const int power = std::max(0, r.ReadByte());
    TComputer* baddy = me->Level->FindBaddy(index);
    if (!baddy) return;
    // A hopping baddy is hit where it is in the air.
    const double hop = baddy->HopHeight();
    // With Y at 20 and a hop of 2, the hit is placed at 18 and 19.
    baddy->TakeHit(*me, true, false, baddy->X, baddy->Y - hop, baddy->Y + 1 - hop, dx, dy, power);
}
