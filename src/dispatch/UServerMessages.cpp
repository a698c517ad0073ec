#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPeer.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UReceivedFiles.h"
#include "USignCodec.h"
#include "UShell.h"
#include "UText.h"
#include "UWeapons.h"
#include "UWire.h"

#include <algorithm>

int TimeVar = 0;

namespace {

constexpr int BoardCells = 64;
constexpr int MaxTile = 4095;
constexpr int FileTimeBytes = 5;

bool InBoard(int x, int y) { return x >= 0 && x < BoardCells && y >= 0 && y < BoardCells; }

TAdventureLevel* Receiving() { return LocalPlayer ? LocalPlayer->ReceivingLevel : nullptr; }

std::string_view PopFrontName(std::vector<std::string>& names, std::string& out) {
    out.clear();
    if (!names.empty()) {
        out = names.front();
        names.erase(names.begin());
    }
    return out;
}

// "§" separates the lines of server texts.
std::string StoredToLines(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\xA7', '\n');
    return out;
}

// A file name from the server with ".gif" when it is a bare name without extension; whether it may be
// kept is the received-file rule's to say, so nothing is cut off first.
std::string ReceivedFileName(std::string_view name) { return GifNameWhenBare(name); }

// An NPC that goes away leaves the script engine's lists (the run list, the debugger, the player's
// collected and following NPCs) and every online holder before it is freed.
void ForgetServerNPC(TServerPlayer* npc) {
    TLevelNPC* level = npc ? PlayerNPC(npc) : nullptr;
    if (!level) return;
    if (auto* scripted = dynamic_cast<TEditorNPC*>(level); scripted && LocalPlayer)
        ForgetNPC(*LocalPlayer, scripted);
    else
        ForgetNPC(level);
}

bool LevelHolds(const TAdventureLevel* level, const TLevelNPC* npc) {
    return level && std::any_of(level->NPCs.begin(), level->NPCs.end(),
                                [npc](const std::unique_ptr<TLevelNPC>& e) { return e.get() == npc; });
}

// The NPC of a level's list with that id.
TEditorNPC* LevelNPCWithId(const TAdventureLevel* level, int npcId) {
    if (!level) return nullptr;
    for (const auto& e : level->NPCs)
        if (auto* npc = dynamic_cast<TEditorNPC*>(e.get()); npc && npc->PlayerId == npcId) return npc;
    return nullptr;
}

}  // namespace

bool ReceivingCurrentLevel() { return LocalPlayer && LocalPlayer->Level && Receiving() == LocalPlayer->Level; }

TServerPlayer* TServerMessages::GetLevelPlayer(int index) {
    if (index < 0 || index >= static_cast<int>(LevelPlayers.size())) return nullptr;
    return LevelPlayers[static_cast<size_t>(index)];
}

TServerPlayer* TServerMessages::FindLevelPlayer(int playerId) {
    for (TServerPlayer* p : LevelPlayers)
        if (p && p->PlayerId == playerId) return p;
    return nullptr;
}

// ---- lines and raw blocks ----

void TServerMessages::ServerLine(TAdventureClient& client, std::string_view line) {
    if (line.empty()) return;
    HandleLine(client, static_cast<unsigned char>(line[0]) - 32, line.substr(1));
}

void TServerMessages::HandleLine(TAdventureClient& client, int id, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TWireReader r(payload);
    switch (id) {
        case SvLevelName:
            LevelArrived(client, payload, nullptr);
            break;
        case SvLevelLink:
            if (TAdventureLevel* level = Receiving()) {
                auto link = std::make_unique<TEditorLink>();
                try {
                    link->ParseLine(payload);
                } catch (const TConversionError&) {
                    break;
                }
                link->LevelName = ReceivedLevelName(link->LevelName);
                if (!link->LevelName.empty()) AddLevelObject(level->Links, std::move(link));
            }
            break;
        case SvBaddyProps:
            BaddyProps(payload);
            break;
        case SvNPCProps: {
            const int npcId = r.ReadInt3();
            if (r.Ok() && npcId >= 1) HandleNPCProps(npcId, r.ReadRest());
            break;
        }
        case SvLevelChest:
            LevelChest(payload);
            break;
        case SvLevelSign:
            LevelSign(payload);
            break;
        case SvCurrentLevelName: {
            const std::string name = ReceivedLevelName(payload);
            if (!me || name.empty()) break;
            me->LevelName = name;
            if (me->Level) me->Level->FileName = name;
            me->CurrentLevelName = name;
            me->RespawnLevel = name;
            break;
        }
        case SvBoardModify:
            BoardModify(payload);
            break;
        case SvOtherPlayerProps:
            OtherPlayerProps(payload);
            break;
        case SvPlayerProps:
            LoginStage = std::max(LoginStage, 1);
            if (me) me->ApplyProps(payload);
            client.FirstPropsPending = false;
            break;
        case SvIsLeader:
            if (ReceivingCurrentLevel()) client.IsLeader = true;
            break;
        case SvBombAdd:
        case SvArrowAdd:
        case SvExplosion:
        case SvFireEffect: {
            // The sender's id, then the action's own payload.
            const size_t least = id == SvFireEffect ? 3 : 2;
            if (!ReceivingCurrentLevel() || payload.size() < least) break;
            TServerPlayer* sender = FindLevelPlayer(r.ReadInt2());
            const std::string_view rest = r.ReadRest();
            if (id == SvBombAdd) HandleBombAdd(sender, rest);
            else if (id == SvArrowAdd) HandleArrowAdd(sender, rest);
            else if (id == SvExplosion) HandleExplosion(sender, rest);
            else HandleFireEffect(sender, rest);
            break;
        }
        case SvBombDel:
            if (ReceivingCurrentLevel()) HandleBombDel(payload);
            break;
        case SvHorseAdd:
            if (ReceivingCurrentLevel()) HandleHorseAdd(payload);
            break;
        case SvHorseDel:
            if (ReceivingCurrentLevel()) HandleHorseDel(payload);
            break;
        case SvThrowCarried: {
            const int playerId = r.ReadInt2();
            if (ReceivingCurrentLevel() && r.Ok()) HandleThrowCarried(FindLevelPlayer(playerId));
            break;
        }
        case SvItemAdd:
            if (ReceivingCurrentLevel()) HandleItemAdd(payload);
            break;
        case SvItemDel:
            if (ReceivingCurrentLevel()) HandleItemDel(payload);
            break;
        case SvHurtPlayer: {
            const int playerId = r.ReadInt2();
            if (ReceivingCurrentLevel() && r.Ok()) HandleHurt(FindLevelPlayer(playerId), r.ReadRest());
            break;
        }
        case SvBaddyHurt:
            BaddyHurt(client, payload);
            break;
        case SvWeaponAdd:
            LoginStage = std::max(LoginStage, 3);
            if (me) me->AddServerWeapon(payload);
            break;
        case SvWeaponDel:
            WeaponDel(payload);
            break;
        case SvDefaultWeaponAdd: {
            // Only the item indexes 0..24 name a built-in weapon.
            const int item = payload.empty() ? -1 : static_cast<unsigned char>(payload[0]) - 32;
            if (item < 0 || item >= ItemCount) break;
            LoginStage = std::max(LoginStage, 3);
            if (me) me->AddItemWeapon(item, false);
            break;
        }
        case SvToAll:
            ToAll(payload);
            break;
        case SvPlayerWarp:
            PlayerWarp(client, payload);
            break;
        case SvWarpFailed: {
            if (me) {
                me->LoadFailed = 1;
                me->LoadFailedTimer = 40;
            }
            std::string dropped;
            PopFrontName(client.RequestedLevels, dropped);
            break;
        }
        case SvDisconnectMessage:
            client.DisconnectText = std::string(payload);
            break;
        case SvNPCRemoveFromLevels: {
            const int npcId = r.ReadInt3();
            if (!r.Ok() || npcId < 1) break;
            if (TServerPlayer* npc = FindServerNPC(npcId)) {
                TLevelNPC* asLevelNPC = PlayerNPC(npc);
                std::unique_ptr<TLevelNPC> owned;
                if (auto* scripted = dynamic_cast<TEditorNPC*>(asLevelNPC)) {
                    // Out of every level and out of a run in progress: its script starts afresh where
                    // it comes back.
                    if (LocalPlayer) owned = RemoveNPCFromLevel(*LocalPlayer, scripted);
                    scripted->ClearCompiled();
                }
                if (!owned) owned = TakeNPC(asLevelNPC);
                if (owned) PutNPC(std::move(owned), nullptr);
            }
            break;
        }
        case SvNPCScript:
            NPCScript(payload);
            break;
        case SvFlagSet:
            LoginStage = std::max(LoginStage, 2);
            if (me && !payload.empty()) me->SetFlag(payload);
            break;
        case SvNPCDel: {
            const int npcId = r.ReadInt3();
            if (r.Ok() && npcId >= 1) ForgetServerNPC(FindServerNPC(npcId));
            break;
        }
        case SvFileUpToDate:
            NamedFileAnswer(client, payload, true);
            break;
        case SvFlagDel:
            if (me) me->DeleteFlag(payload);
            break;
        case SvImgProps: {
            const int playerId = r.ReadInt2();
            if (!r.Ok() || playerId < 1 || !ReceivingCurrentLevel()) break;
            if (TServerPlayer* p = FindLevelPlayer(playerId)) p->SetNPCImgProps(r.ReadRest());
            break;
        }
        case SvAdminMessage:
            if (!payload.empty())
                Shell().ShowMessageBox("Administrator Message", StoredToLines(payload), TMsgButtons::Ok,
                                       TMsgIcon::Information);
            break;
        case SvPrivateMessage:
            PrivateMessage(client, payload);
            break;
        case SvPlayerHurtDir: {
            if (!me || payload.size() < 2 || !ReceivingCurrentLevel()) break;
            // The push of the next hurt, -4..4 in sixteenths.
            me->HurtDX = std::clamp((static_cast<unsigned char>(payload[0]) - 32) / 16.0 - 4, -4.0, 4.0);
            me->HurtDY = std::clamp((static_cast<unsigned char>(payload[1]) - 32) / 16.0 - 4, -4.0, 4.0);
            break;
        }
        case SvLevelModTime:
            if (TAdventureLevel* level = Receiving())
                if (payload.size() >= FileTimeBytes) {
                    level->Stamp = std::string(payload.substr(0, FileTimeBytes));
                    level->SaveWebLevel(CurrentWebServer(), level->Stamp);
                }
            break;
        case SvServerMessage:
            ServerMessage(payload);
            break;
        case SvTimeVar: {
            const int value = r.ReadInt4();
            if (r.Ok()) TimeVar = value;
            break;
        }
        case SvRelayMode:
            RelayMode = true;
            break;
        case SvFileUnavailable:
            NamedFileAnswer(client, payload, false);
            break;
        case SvProfile:
            Profile(payload);
            break;
        case SvNPCDelInLevel: {
            const std::string_view levelName = r.ReadShortText();
            const int npcId = r.ReadInt3();
            if (!r.Ok() || payload.size() < 5 || npcId < 1) break;
            const std::string bare = ReceivedLevelName(levelName);
            TAdventureLevel* level = bare.empty() ? nullptr : FindLoadedLevel(bare);
            if (!level) break;
            for (const auto& npc : level->NPCs)
                if (TServerPlayer* p = NPCPlayer(npc.get()); p && p->PlayerId == npcId) {
                    ForgetServerNPC(p);
                    break;
                }
            break;
        }
        case SvClearLevelNPCs:
            ClearLevelNPCs(Receiving(), FirstServerNPCId);
            break;
        case SvShowText:
            ShowText(payload);
            break;
        default:
            break;  // unknown ids
    }
}

void TServerMessages::ServerRawBlock(TAdventureClient& client, std::string_view block) {
    if (block.empty()) return;
    const int id = static_cast<unsigned char>(block[0]) - 32;
    if (id == SvLevelBoard) {
        if (block.size() < 1 + BoardTiles * 2) return;
        const std::string board(block.substr(1, BoardTiles * 2));
        LevelArrived(client, {}, &board);
    } else if (id == SvFile) {
        ReceivedFile(client, block);
    }
}

void TServerMessages::LevelArrived(TAdventureClient& client, std::string_view changes, const std::string* board) {
    LoginStage = std::max(LoginStage, 5);
    client.IsLeader = false;
    TPlayer* me = LocalPlayer;
    if (!me) return;
    std::string name;
    PopFrontName(client.RequestedLevels, name);
    if (me->WaitingForLevel) {
        me->WaitingForLevel = 0;
        if (!name.empty()) me->LevelFile = name;
        me->ReceiveLevel(changes, board, true);
        return;
    }
    // A cached copy was entered: the server sends what changed since its time stamp.
    TAdventureLevel* level = name.empty() ? nullptr : FindLoadedLevel(name);
    if (!level) level = me->Level;
    me->ReceivingLevel = level;
    if (!level) return;
    if (board) {
        level->Links.clear();
        level->Signs.clear();
        me->ApplyFullBoard(level, *board);
    } else {
        me->ApplyBoardChanges(level, changes);
    }
}

void TServerMessages::BoardModify(std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TAdventureLevel* level = Receiving();
    if (!me || !level || payload.size() < 4) return;
    const int x = static_cast<unsigned char>(payload[0]) - 32, y = static_cast<unsigned char>(payload[1]) - 32;
    const int width = static_cast<unsigned char>(payload[2]) - 32, height = static_cast<unsigned char>(payload[3]) - 32;
    if (width <= 0 || height <= 0) return;
    if (payload.size() < 4 + 2 * static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    // A tile that is no tile number keeps the board's own; cells off the board are skipped by the writer.
    std::vector<std::vector<int>> columns(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height)));
    TAdventureLevel* target = level == me->Level ? me->Level : level;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const size_t at = 4 + 2 * (static_cast<size_t>(i) + static_cast<size_t>(width) * j);
            int tile = DecodeInt2(payload.substr(at, 2));
            if (tile < 0 || tile > MaxTile) tile = InBoard(x + i, y + j) ? target->Board.GetTile(x + i + (y + j) * 64) : 0;
            columns[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile;
        }
    me->ModifyBoard(x, y, false, columns);
}

void TServerMessages::LevelChest(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    if (!level || payload.size() < 3) return;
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
    if (!level || payload.size() < 2) return;
    const int x = static_cast<unsigned char>(payload[0]) - 32, y = static_cast<unsigned char>(payload[1]) - 32;
    if (!InBoard(x, y)) return;
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(x, y, DecodeSignText(payload.substr(2)));
    AddLevelObject(level->Signs, std::move(sign));
}

void TServerMessages::OtherPlayerProps(std::string_view payload) {
    if (LoginStage < 1) return;
    LoginStage = std::max(LoginStage, 4);
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    if (!r.Ok() || playerId < 1) return;
    const std::string_view props = r.ReadRest();
    if (TServerPlayer* known = FindOtherPlayer(playerId)) {
        known->SetProps(props);
    } else {
        auto made = std::make_unique<TServerPlayer>(playerId);
        made->LastActivity = UnixTimeNow();
        TServerPlayer* p = made.get();
        OtherPlayers.push_back(std::move(made));
        p->SetProps(props);
        if (!p->Gone) GameWindows().PlayerListAdd(playerId);
    }
    // A player that left is out of every list already; its owner frees it now.
    std::erase_if(OtherPlayers, [](const std::unique_ptr<TServerPlayer>& p) { return !p || p->Gone; });
}

void TServerMessages::ToAll(std::string_view payload) {
    if (NetOptions.NoToAlls || payload.size() < 3) return;
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    if (static_cast<unsigned char>(payload[2]) < 32) return;
    const std::string_view text = r.ReadShortText();
    TServerPlayer* p = FindOtherPlayer(playerId);
    if (!p || p->Ignored) return;
    if (!p->ToAllTexts.empty() && p->ToAllTexts.back() == text) return;
    p->ToAllTexts.emplace_back(text);
    while (p->ToAllTexts.size() > MaxToAllTexts) p->ToAllTexts.erase(p->ToAllTexts.begin());
}

void TServerMessages::PlayerWarp(TAdventureClient& client, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const std::string name = ReceivedLevelName(r.ReadRest());
    client.IsLeader = false;
    if (!me || !r.Ok() || name.empty()) return;
    me->WaitingForLevel = 1;
    me->EntryX = x;
    me->EntryY = y;
    me->LevelFile = name;
    me->RespawnLevel = name;
    me->RespawnX = x;
    me->RespawnY = y;
    client.RequestedLevels.insert(client.RequestedLevels.begin(), name);
    auto ownName = [](std::string_view level) {
        const size_t cut = level.find_last_of("\xA7$");
        return std::string(cut == std::string_view::npos ? level : level.substr(cut + 1));
    };
    if (ownName(name) != ownName(BareFileName(me->LevelName))) me->LoadFailed = 0;
}

void TServerMessages::PrivateMessage(TAdventureClient& client, std::string_view payload) {
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    if (!r.Ok() || playerId < 1) return;
    TServerPlayer* p = FindOtherPlayer(playerId);
    if (!p) return;
    const std::string_view text = r.ReadRest();
    const bool autoReply = text == AutoReplyText;
    const bool wasFlagged = p->IgnoresUs;
    p->IgnoresUs = autoReply;
    if (autoReply) {
        if (!wasFlagged) GameWindows().PlayerListResort(playerId);
        return;
    }
    if (p->Ignored) {
        client.SendPrivateMessage(EncodeInt2(1) + EncodeInt2(playerId) + AutoReplyText);
        return;
    }
    p->AppendMessageLog("Opposite", text);
    if (p->UnreadMessages.empty()) {
        p->UnreadMessages = std::string(text);
    } else {
        p->UnreadMessages += '\n';
        p->UnreadMessages += text;
    }
    // The newest part is kept.
    if (p->UnreadMessages.size() > MaxUnreadBytes)
        p->UnreadMessages.erase(0, p->UnreadMessages.size() - MaxUnreadBytes);
    p->LastActivity = UnixTimeNow();
    GameWindows().PlayerListResort(playerId);
}

void TServerMessages::ServerMessage(std::string_view payload) {
    const std::string text = StoredToLines(payload);
    const bool rich = StartsWith(text, "{\\rtf1");
    const std::string file = ProgramFolder() + (rich ? "servermessage.rtf" : "servermessage.html");
    std::string old;
    if (ReadWholeFile(file, old) && old == text) return;  // shown once, also across runs
    (void)WriteFileReplacing(file, text);
    GameWindows().ShowServerMessage(text, rich);
}

void TServerMessages::Profile(std::string_view payload) {
    std::vector<std::string> fields;
    while (!payload.empty()) {
        const int n = static_cast<unsigned char>(payload[0]) - 32;
        if (n < 0) break;
        payload.remove_prefix(1);
        const size_t take = std::min(static_cast<size_t>(n), payload.size());
        fields.push_back(Trim(payload.substr(0, take)));
        payload.remove_prefix(take);
    }
    if (fields.empty()) return;
    const bool own = LocalPlayer && SameText(fields[0], LocalPlayer->Account);
    GameWindows().ShowProfile(fields, own);
}

void TServerMessages::ReceivedFile(TAdventureClient& client, std::string_view block) {
    if (block.size() <= 1 + FileTimeBytes) return;
    TWireReader r(block.substr(1));
    const uint32_t time = r.ReadTime();
    const std::string_view name = r.ReadShortText();
    const std::string fileName = ReceivedFileName(name);
    if (!IsAcceptableReceivedName(fileName) || !ServerMaySupply(ReceivedFileKey(fileName))) {
        // Refused, but answered: the request queue moves on. The game's own files stay as shipped.
        client.FileArrived(fileName);
        return;
    }
    auto file = std::make_unique<TCachedStream>();
    file->FileName = fileName;
    file->FileTime = time;
    file->Stream = std::string(r.ReadRest());
    TCachedStream* kept = AddReceivedFile(std::move(file));
    client.FileArrived(fileName);
    if (kept) FileReceived(kept);
}

void TServerMessages::NamedFileAnswer(TAdventureClient& client, std::string_view name, bool upToDate) {
    const std::string fileName = ReceivedFileName(name);
    if (upToDate && IsAcceptableReceivedName(fileName)) {
        auto file = std::make_unique<TCachedStream>();
        file->FileName = fileName;
        TCachedStream* kept = AddReceivedFile(std::move(file));
        client.FileArrived(fileName);
        if (kept) FileReceived(kept);
        return;
    }
    client.FileArrived(fileName);
}

void TServerMessages::ShowText(std::string_view text) {
    TPlayer* me = LocalPlayer;
    if (!me) return;
    // Read like a sign: the text codes are expanded for the player first, then the end is trimmed.
    me->ShowReadingText(std::string(text));
    std::string& shown = me->ReadingText;
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
}

void TServerMessages::ClearLevelNPCs(TAdventureLevel* level, int below) {
    if (!level) return;
    std::vector<const TLevelNPC*> leaving;
    for (const auto& npc : level->NPCs)
        if (TServerPlayer* p = NPCPlayer(npc.get()); p && p->PlayerId >= 1 && p->PlayerId < below)
            leaving.push_back(npc.get());
    for (const TLevelNPC* npc : leaving) ForgetServerNPC(NPCPlayer(const_cast<TLevelNPC*>(npc)));
}

// ---- NPCs ----

void TServerMessages::HandleNPCProps(int npcId, std::string_view props) {
    TPlayer* me = LocalPlayer;
    TAdventureLevel* receiving = Receiving();
    const bool current = ReceivingCurrentLevel();
    const bool global = npcId >= FirstServerNPCId;
    TEditorNPC* npc = nullptr;
    if (global) {
        TServerPlayer* known = FindServerNPC(npcId);
        npc = known ? dynamic_cast<TEditorNPC*>(PlayerNPC(known)) : nullptr;
        if (known && !npc) return;
    } else {
        // Smaller ids are NPCs of the level being described only.
        if (!receiving) return;
        npc = LevelNPCWithId(receiving, npcId);
    }

    if (!npc) {
        if (global && ServerNPCs.size() >= MaxServerNPCs) return;
        auto made = std::make_unique<TEditorNPC>(npcId);
        made->SetNPCProps(props);
        if (!made->GetImageName().empty()) made->SetImage(made->GetImageName());
        // What the server sent is what it has: only later changes go back.
        made->SendChangedNPCProps();
        if (global) ServerNPCs.push_back(made.get());
        if (current && me) {
            TEditorNPC* raw = made.get();
            PutNPCIntoLevel(*me, std::move(made));
            raw->AddEvent("playerenters");
        } else {
            PutNPC(std::move(made), receiving);
        }
        return;
    }

    const double oldX = npc->X, oldY = npc->Y;
    npc->SetNPCProps(props);
    if (receiving && me) {
        if (current && !LevelHolds(receiving, npc)) {
            if (auto owned = TakeNPC(npc)) {
                owned.release();
                PutNPCIntoLevel(*me, std::unique_ptr<TEditorNPC>(npc));
                npc->AddEvent("playerenters");
            }
        } else if (current && (npc->X != oldX || npc->Y != oldY)) {
            // It moved under the player's feet: the level's NPCs hear that it touches the player.
            const int at = receiving->FindNPCAt(false, me->X + 1.5, me->Y + 2);
            if (at >= 0 && static_cast<size_t>(at) < receiving->NPCs.size() && receiving->NPCs[static_cast<size_t>(at)].get() == npc)
                SendEventToNPCs(*me, "playertouchsme", at);
        } else if (!current && !LevelHolds(receiving, npc)) {
            if (auto owned = TakeNPC(npc)) PutNPC(std::move(owned), receiving);
        }
    }
    if (global)
        for (const auto& p : OtherPlayers)
            if (p && p->CarriedNPC == npc) {
                p->CarriedNPC = nullptr;
                p->SetCarrySprite(-1);
                p->SetAni("idle", "");
            }
}

void TServerMessages::NPCScript(std::string_view payload) {
    TWireReader r(payload);
    const int npcId = r.ReadInt3();
    if (!r.Ok() || npcId < 1) return;
    TServerPlayer* known = FindServerNPC(npcId);
    auto* npc = known ? dynamic_cast<TEditorNPC*>(PlayerNPC(known)) : nullptr;
    if (!npc) return;
    npc->Script = std::string(r.ReadRest());
    npc->ClearCompiled();
    if (ReceivingCurrentLevel() && LevelHolds(Receiving(), npc)) npc->AddEvent("playerenters");
}

// ---- what other players do ----

namespace {

// The local player while it stands in a level: the actions of others happen there.
TPlayer* PlayerInLevel() { return LocalPlayer && LocalPlayer->Level ? LocalPlayer : nullptr; }

int OwnerId(TServerPlayer* sender, bool owned) { return owned && sender ? sender->PlayerId : NoOwner; }

}  // namespace

void TServerMessages::HandleBombAdd(TServerPlayer* sender, std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte(), fuse = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    // A fuse below zero would go off before it was drawn.
    if (TAdventureBomb* bomb = me->PutBomb(bits & 7, std::max(0, fuse), bits & 8, false, x, y))
        bomb->Owner = OwnerId(sender, bits & 8);
}

void TServerMessages::HandleBombDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    if (TPlayer* me = PlayerInLevel(); me && r.Ok()) me->RemoveBomb(false, x, y);
}

void TServerMessages::HandleThrowCarried(TServerPlayer* sender) {
    TPlayer* me = PlayerInLevel();
    if (!me || !sender || sender == me) return;
    if (TAdventureCarry* thrown = sender->ThrowCarried(*me, 0)) thrown->Thrower = sender->PlayerId;
}

void TServerMessages::HandleArrowAdd(TServerPlayer* sender, std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte(), sprite = r.ReadByte(), value = r.ReadByte() - 1;
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    const int dir = bits & 3;
    if (bits & 4) me->RemoveFlying(dir, sprite, x, y);
    // Marked as the player's own while it may not be hurt by others, so that it flies by harmlessly.
    if (TAdventureFlying* shot = me->ShootFlying(sprite, me->GetNoPlayerKilling() ? 1 : 0, false, 1, x, y, dir, value))
        shot->Shooter = OwnerId(sender, bits & 8);
}

void TServerMessages::HandleFireEffect(TServerPlayer* sender, std::string_view payload) {
    TPlayer* me = PlayerInLevel();
    if (!me || !sender || payload.empty()) return;
    const int f = static_cast<unsigned char>(payload[0]) - 32;
    if (f < 0) return;
    // From the sender's mouth: its centre moved out in the direction it faces.
    static constexpr double Offset[4][2] = {{0, -2.5}, {-2.5, -0.8}, {0, 1.2}, {2.5, -0.8}};
    const int dir = FloorMod(sender->GetDir(), 4);
    me->AddExplosionLine(dir, f / 8, sender->X + 0.5 + Offset[dir][0], sender->Y + 1 + Offset[dir][1], f % 8, NoOwner);
}

void TServerMessages::HandleExplosion(TServerPlayer* sender, std::string_view payload) {
    TWireReader r(payload);
    const int length = r.ReadByte();
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    const int power = std::min(std::max(bits & 7, 1), 3);
    me->PlaySound(power == 3 ? "thunder" : "bomb", x + 1, y + 1);
    me->AddExplosionCross(length, power, x, y, OwnerId(sender, bits & 8));
}

void TServerMessages::HandleHorseAdd(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok() || bits < 0) return;
    const int bushes = bits < 28 ? bits / 4 : 6;
    if (TAdventureHorse* horse = me->AddHorse(ReceivedImageName(r.ReadRest()), bits % 4, false, x, y))
        horse->Bushes = bushes;
}

void TServerMessages::HandleHorseDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    if (TPlayer* me = PlayerInLevel(); me && r.Ok()) me->Level->RemoveHorsesAt(x, y);
}

void TServerMessages::HandleItemAdd(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int item = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok() || !IsSentItem(item)) return;
    me->LayItem(item, ReceivedItemLifetime, false, x, y);
    me->PlaySound("item", x + 1, y + 1);
}

void TServerMessages::HandleItemDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    me->RemoveLaidItem(false, x, y);
    me->PlaySound("extra", x + 1, y + 1);
}

void TServerMessages::HandleHurt(TServerPlayer* sender, std::string_view payload) {
    TPlayer* me = PlayerInLevel();
    if (!me || !me->CanBeHurt() || payload.size() < 3) return;
    if (sender && TagContains(sender->Nickname, me->Nickname)) return;
    TWireReader r(payload);
    const double dx = r.ReadPush(), dy = r.ReadPush();
    // At most a heart; a power byte below 32 would heal.
    const double damage = std::clamp(r.ReadByte() / 2.0, 0.0, 1.0);
    const int npcId = r.Remaining() >= 3 ? r.ReadInt3() : 0;
    double distX = 0, distY = 0;
    if (npcId > 0) {
        const TLevelNPC* npc = nullptr;
        for (const auto& candidate : me->Level->NPCs)
            if (TServerPlayer* p = NPCPlayer(candidate.get()); p && p->PlayerId == npcId) npc = candidate.get();
        if (!npc) return;
        int width = 0, height = 0;
        npc->ImageSize(width, height);
        const TNPCRecord at = npc->Record();
        distX = at.X + width / 32.0 - (me->X + 1.5);
        distY = at.Y + height / 32.0 - (me->Y + 2);
    } else {
        if (!sender) return;
        distX = sender->X - me->X;
        distY = sender->Y - me->Y;
    }
    if (distX * distX + distY * distY > MaxHurtDistanceSquared) return;
    me->Hurt(dx, dy, damage);
    if (npcId <= 0 && me->GetHearts() <= 0) me->SendKilledBy(sender->PlayerId);
}

void TServerMessages::BaddyProps(std::string_view payload) {
    TAdventureLevel* level = Receiving();
    TWireReader r(payload);
    const int index = r.ReadByte();
    if (!level || !r.Ok()) return;
    TPlayer* me = ReceivingCurrentLevel() ? LocalPlayer : nullptr;
    TComputer* baddy = level->FindBaddy(index);
    const bool created = !baddy;
    if (created) {
        auto made = std::make_unique<TComputer>(nullptr, 30.5, 30, 0, index, "", "", "");
        made->Level = level;
        baddy = AddLevelObject(level->Baddies, std::move(made));
        if (!baddy) return;
    }
    const bool wasDead = baddy->Mode == BaddyDead;
    baddy->SetBaddyProps(r.ReadRest(), me);
    // One that appears (or comes back) on the level being played jumps out of the ground.
    if (me && (created || (wasDead && baddy->Mode != BaddyDead))) me->AddLeap(0, baddy->X, baddy->Y);
}

void TServerMessages::BaddyHurt(TAdventureClient& client, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    if (!me || !client.IsLeader || !ReceivingCurrentLevel() || payload.size() < 4) return;
    TWireReader r(payload);
    const int index = r.ReadByte();
    const double dx = r.ReadPush(), dy = r.ReadPush();
    const int power = std::max(0, r.ReadByte());
    TComputer* baddy = me->Level->FindBaddy(index);
    if (!baddy) return;
    // A hopping baddy is hit where it is in the air.
    const double hop = baddy->HopHeight();
    baddy->TakeHit(*me, true, false, baddy->X, baddy->Y - hop, baddy->Y + 1 - hop, dx, dy, power);
}

void TServerMessages::WeaponDel(std::string_view name) {
    TPlayer* me = LocalPlayer;
    const int index = me ? FindWeaponIndex(*me, name) : -1;
    if (index < 0) return;
    std::unique_ptr<TLevelNPC> npc = std::move(me->Weapons[static_cast<size_t>(index)]->NPC);
    me->Weapons.erase(me->Weapons.begin() + index);
    me->SelectWeapon(std::min(me->SelectedWeapon, static_cast<int>(me->Weapons.size()) - 1));
    // Out of the script runs first; freed once no script runs.
    if (auto* scripted = dynamic_cast<TEditorNPC*>(npc.get())) ForgetNPC(*me, scripted);
    DisposeNPC(std::move(npc));
}

// ---- the rest of the online game ----

void TServerMessages::LoginStarting() {
    if (!LocalPlayer) return;
    PlayerFlags.Clear();
    LocalPlayer->ForgetSentProps();
}

void TServerMessages::ResetOnlineGame() { ForgetOnlineGame(); }

void TServerMessages::FileReceived(TCachedStream* file) { RefreshReceivedFile(file); }

// ---- the UDP channel ----

std::vector<TPeer*> TServerMessages::LevelPeers() {
    std::vector<TPeer*> peers;
    for (TServerPlayer* p : LevelPlayers)
        if (p && !p->Gone) peers.push_back(p);
    return peers;
}

std::vector<TPeer*> TServerMessages::NearbyPeers() {
    std::vector<TPeer*> peers;
    TPlayer* me = LocalPlayer;
    if (!me) return peers;
    const std::string current = me->Level ? BareFileName(me->Level->FileName) : BareFileName(me->LevelName);
    const std::vector<std::string> names = NearbyLevelNames(current, me->NeighbourNames, me->X, me->Y);
    for (const auto& p : OtherPlayers) {
        if (!p || p->Gone || p->LevelName.empty()) continue;
        if (p->LevelName == names.front()) {
            peers.push_back(p.get());
        } else if (!p->NoConnectLevels && std::find(names.begin() + 1, names.end(), p->LevelName) != names.end()) {
            peers.push_back(p.get());
        }
    }
    return peers;
}

TPeer* TServerMessages::PeerAt(uint32_t address, int port) {
    for (const auto& p : OtherPlayers)
        if (p && !p->Gone && p->UDPPort > 0 && p->UDPPort == port && p->GetPeerAddress() == address) return p.get();
    return nullptr;
}

void TServerMessages::PeerLine(TPeer& sender, std::string_view line) {
    if (auto* p = dynamic_cast<TServerPlayer*>(&sender)) HandlePeerMessage(*p, line);
}

void TServerMessages::HandlePeerMessage(TServerPlayer& sender, std::string_view line) {
    if (line.empty() || sender.Gone) return;
    const int id = static_cast<unsigned char>(line[0]) - 32;
    const std::string_view payload = line.substr(1);
    switch (id) {
        case PeerProps: {
            if (payload.size() < 5) return;
            std::string stream;
            for (size_t i = 0; i < PeerPropIds.size(); ++i) {
                stream += static_cast<char>(PeerPropIds[i] + 32);
                stream += payload[i];
            }
            sender.SetProps(stream);
            return;
        }
        case PeerImgProps:
            sender.SetNPCImgProps(payload);
            return;
        case PeerChat:
            sender.ChatText = WireText(payload, MaxPeerChat);
            return;
        case PeerLevel:
            sender.SetProps(PlayerPropEntry(PlayerPropLevel, FormatTextProp(payload)));
            return;
        case PeerPosLevel: {
            if (payload.size() < 2) return;
            std::string stream{static_cast<char>(PlayerPropX + 32), payload[0], static_cast<char>(PlayerPropY + 32),
                               payload[1]};
            stream += PlayerPropEntry(PlayerPropLevel, FormatTextProp(payload.substr(2)));
            sender.SetProps(stream);
            return;
        }
        default:
            break;
    }
    // The actions of play happen only on the level both stand in; a bomb, a horse and a hurt are taken
    // at most once a second from each player.
    TPlayer* me = LocalPlayer;
    const bool onLevel = me && me->Level && sender.Level == me->Level;
    auto oncePerSecond = [](int& last) {
        TAdventureClient* client = CurrentClient();
        const int now = static_cast<int>(client ? client->PeerSecond() : SecondsOfDay());
        const bool run = now != last;
        last = now;
        return run;
    };
    switch (id) {
        case PeerBombAdd:
            if (oncePerSecond(sender.LastBombSecond) && onLevel) HandleBombAdd(&sender, payload);
            break;
        case PeerHorseAdd:
            if (oncePerSecond(sender.LastHorseSecond) && onLevel) HandleHorseAdd(payload);
            break;
        case PeerHurt:
            if (oncePerSecond(sender.LastHurtSecond) && onLevel) HandleHurt(&sender, payload);
            break;
        case PeerBombDel:
            if (onLevel) HandleBombDel(payload);
            break;
        case PeerArrowAdd:
            if (onLevel) HandleArrowAdd(&sender, payload);
            break;
        case PeerFireEffect:
            if (onLevel) HandleFireEffect(&sender, payload);
            break;
        case PeerExplosion:
            if (onLevel) HandleExplosion(&sender, payload);
            break;
        case PeerHorseDel:
            if (onLevel) HandleHorseDel(payload);
            break;
        case PeerThrowCarried:
            if (onLevel) HandleThrowCarried(&sender);
            break;
        case PeerItemAdd:
            if (onLevel) HandleItemAdd(payload);
            break;
        case PeerItemDel:
            if (onLevel) HandleItemDel(payload);
            break;
        default:
            break;  // unknown ids
    }
}
