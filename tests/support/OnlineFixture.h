// The small online game that the fuzz targets of server lines, peer lines and property streams and the
// NPC message tests run on: a local player on a level that the server is describing, two other players
// (one on the level), a connection that only records what it would send, and the real dispatcher behind
// it. Every input starts from the same state.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RecordingClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "UServerFiles.h"
#include "UWiring.h"

class TOnlineFixture {
public:
    TServerMessages Game;
    std::unique_ptr<TRecordingClient> Client;
    std::unique_ptr<TPlayer> Me;

    // Files the server may make the client write go into a scratch folder of this process.
    static void InitializeFolder() {
        static TNoServerFiles files;
        InstallInterface<TServerFiles>(&files);
        char tmpl[] = "/tmp/orlum_fuzz_online_XXXXXX";
        static const std::string folder = std::string(mkdtemp(tmpl)) + "/";
        SetProgramFolder(folder);
        SetLevelFolder(folder);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
    }

    TOnlineFixture() {
        ResetGlobals();
        SaveImages = false;
        InstallInterface<TOnlineGame>(&Game);
        Client = std::make_unique<TRecordingClient>(14900);
        Me = std::make_unique<TPlayer>();
        SetLocalPlayer(Me.get());
        Me->PlayerId = 5;
        OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
        Me->Level = OnlineLevels.back().get();
        Me->ReceivingLevel = Me->Level;
        Me->LevelName = "here.orlum";
        LoginStage = 6;
        Game.ServerLine(*Client, static_cast<char>(SvOtherPlayerProps + 32) + EncodeInt2(7) +
                                     PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                                     PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)) +
                                     PlayerPropEntry(PlayerPropIPAddress, FormatIPAddressProp(0x7F000001u)) +
                                     PlayerPropEntry(PlayerPropUDPPort, FormatInt3Prop(40000)));
        Game.ServerLine(*Client, static_cast<char>(SvOtherPlayerProps + 32) + EncodeInt2(8) +
                                     PlayerPropEntry(PlayerPropLevel, FormatTextProp("far.orlum")));
    }
    ~TOnlineFixture() {
        ForgetOnlineGame();
        ReceivedFiles.clear();
        Me.reset();
        Client.reset();
    }
};
