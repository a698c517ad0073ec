/*
 * Routes what the server sends to the handlers of TServerMessages: the first byte minus 32 is the
 * id and the rest is the payload. Text lines go from ServerLine to HandleLine, while raw blocks
 * carry only level boards and files. LoginStage, shared with the player handlers, rises with the
 * kinds of message received and never falls here. Actions of play are dropped unless the level
 * being described is the one being played, so the message that selects the level has to come
 * before them. The last two methods prepare for a login and clear up after an online game.
 */
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UGlobals.h"
#include "UMessageCommon.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UWire.h"

#include <algorithm>

int TimeVar = 0;

// ---- lines and raw blocks ----

void TServerMessages::ServerLine(TAdventureClient& client, std::string_view line) {
    if (line.empty()) return;
    // The cast matters where char is signed: byte 200 gives id 168 instead of a negative number.
    HandleLine(client, static_cast<unsigned char>(line[0]) - 32, line.substr(1));
}

// The reader and the payload both start at the first byte after the id. A case that reads an id
// from the reader must hand on ReadRest(), while handlers given the payload parse it from the
// start. The local player may be null, so each case that uses it checks.
void TServerMessages::HandleLine(TAdventureClient& client, int id, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TWireReader r(payload);
    switch (id) {
        case SvLevelName:
            // Only a name here, so no board is passed; ServerRawBlock makes the opposite call,
            // with a board and an empty name.
            LevelArrived(client, payload, nullptr);
            break;
        case SvLevelLink:
            LevelLink(payload);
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
        case SvCurrentLevelName:
            CurrentLevelName(payload);
            break;
        case SvBoardModify:
            BoardModify(payload);
            break;
        case SvOtherPlayerProps:
            OtherPlayerProps(payload);
            break;
        case SvPlayerProps:
            // The first step of the login: flags raise the stage to 2, weapons to 3 and other
            // players to 4. These properties also come later in the game, hence std::max instead
            // of a plain assignment.
            LoginStage = std::max(LoginStage, 1);
            if (me) me->ApplyProps(payload);
            // Cleared after ApplyProps, so the mark is still set while the first properties are
            // being applied.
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
            // A fire effect needs a third byte because its payload is a single one; the other
            // handlers check their own length through the reader.
            if (!ReceivingCurrentLevel() || payload.size() < least) break;
            // An unknown sender is passed on as nullptr: bombs, arrows and explosions still happen
            // without an owner, but a fire effect needs the sender's position and does nothing.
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
            // An empty payload was turned into -1 above and ends here too, before the login stage
            // is raised.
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
            // The refused request leaves the front of the queue so that the next name moves up. An
            // empty queue is left as it is, and the name taken out is not needed.
            PopFrontName(client.RequestedLevels, dropped);
            break;
        }
        case SvDisconnectMessage:
            client.DisconnectText = std::string(payload);
            break;
        case SvNPCRemoveFromLevels:
            NPCRemoveFromLevels(payload);
            break;
        case SvNPCScript:
            NPCScript(payload);
            break;
        case SvFlagSet:
            LoginStage = std::max(LoginStage, 2);
            if (me && !payload.empty()) me->SetFlag(payload);
            break;
        case SvNPCDel:
            NPCDel(payload);
            break;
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
            AdminMessage(payload);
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
            LevelModTime(payload);
            break;
        case SvServerMessage:
            ServerMessage(payload);
            break;
        case SvTimeVar: {
            const int value = r.ReadInt4();
            // A payload that is too short leaves the old value in place.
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
        case SvNPCDelInLevel:
            NPCDelInLevel(payload);
            break;
        case SvClearLevelNPCs:
            // The limit spares the NPCs with global ids, which may belong to no level; only ids
            // from 1 up to just below it are removed.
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
        // The id byte and two bytes for each tile. A shorter block is dropped whole, and extra
        // bytes at the end of a longer one are ignored.
        if (block.size() < 1 + BoardTiles * 2) return;
        const std::string board(block.substr(1, BoardTiles * 2));
        LevelArrived(client, {}, &board);
    } else if (id == SvFile) {
        // Gets the whole block with its id byte still in front, unlike the line handlers.
        ReceivedFile(client, block);
    }
}

// ---- the rest of the online game ----

void TServerMessages::LoginStarting() {
    if (!LocalPlayer) return;
    // Flags of an earlier session must not mix with those the server is about to send through
    // SvFlagSet.
    PlayerFlags.Clear();
    LocalPlayer->ForgetSentProps();
}

void TServerMessages::ResetOnlineGame() {
    // The loop below ends because each WeaponDel takes one weapon out. It passes a copy of the
    // name, since the original is destroyed with the weapon while the call is still running.
    ForgetOnlineGame();
    // The server's weapons go with its game, each as a deleted one goes: out of the runs first.
    if (TPlayer* me = LocalPlayer) {
        while (!me->Weapons.empty()) WeaponDel(std::string(me->Weapons.back()->Name));
        // Removing the last weapon already selects -1; this covers a list that was empty from the
        // start.
        me->SelectWeapon(-1);
    }
}
