// Recording fakes of the interfaces through which the lower layers call up. The test main installs one
// of each that the test program can see, and empties their records before every test; a test reads the
// records, sets the answers it needs, or installs a fake of its own for one test.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "UWiring.h"

#if __has_include("UGameWindows.h")
#include "UGameWindows.h"
#define ORLUM_FAKE_GAME_WINDOWS 1
class TRecordingGameWindows : public TGameWindows {
public:
    std::vector<std::string> Reconnects;    // texts of the reconnect window
    std::vector<std::string> Calls;         // every other call by name
    std::vector<int> RefreshedRows;         // player ids of redrawn player-list rows
    bool ChatActive = false, ServerMessageShown = false;

    void ShowReconnectWindow(std::string_view text) override { Reconnects.emplace_back(text); }
    bool ChatLineActive() override { return ChatActive; }
    void ToggleChatLine() override { Calls.push_back("ToggleChatLine"); }
    bool ServerMessageVisible() override { return ServerMessageShown; }
    void HideServerMessage() override {
        Calls.push_back("HideServerMessage");
        ServerMessageShown = false;
    }
    void ReleaseMapHint() override { Calls.push_back("ReleaseMapHint"); }
    void RefreshPlayerListRow(int playerId) override { RefreshedRows.push_back(playerId); }
    void DisplayFinalizing() override { Calls.push_back("DisplayFinalizing"); }
    void DisplaySurfacesRestored() override { Calls.push_back("DisplaySurfacesRestored"); }
    void DisplayModesProbed() override { Calls.push_back("DisplayModesProbed"); }
    void Clear() { *this = TRecordingGameWindows(); }
};
#endif

#if __has_include("UServerFiles.h")
#include "UServerFiles.h"
#define ORLUM_FAKE_SERVER_FILES 1
class TRecordingServerFiles : public TServerFiles {
public:
    std::vector<std::string> Missing, Updates, Downloads;
    // Answers of FindReceivedFile by bare name; a name not listed was not received.
    std::vector<std::pair<std::string, TReceivedFile>> Received;

    void RequestMissingFile(const std::string& name) override { Missing.push_back(name); }
    void RequestFileUpdate(const std::string& name) override { Updates.push_back(name); }
    TReceivedFile FindReceivedFile(const std::string& bareName) override {
        for (const auto& [name, file] : Received)
            if (name == bareName) return file;
        return {};
    }
    void StartImageDownload(const std::string& url) override { Downloads.push_back(url); }
    void Clear() { *this = TRecordingServerFiles(); }
};
#endif

#if __has_include("UOnlineGame.h")
#include "UOnlineGame.h"
#define ORLUM_FAKE_ONLINE_GAME 1
class TRecordingOnlineGame : public TOnlineGame {
public:
    std::vector<std::string> Lines, RawBlocks;
    std::vector<TCachedStream*> Files;
    int LoginsStarted = 0, Resets = 0;

    void ServerLine(TAdventureClient&, std::string_view line) override { Lines.emplace_back(line); }
    void ServerRawBlock(TAdventureClient&, std::string_view block) override { RawBlocks.emplace_back(block); }
    void LoginStarting() override { ++LoginsStarted; }
    void ResetOnlineGame() override { ++Resets; }
    void FileReceived(TCachedStream* file) override { Files.push_back(file); }
    void Clear() { *this = TRecordingOnlineGame(); }
};
#endif

// One fake of each interface this test program can see.
struct TRecordingFakes {
#ifdef ORLUM_FAKE_GAME_WINDOWS
    TRecordingGameWindows Windows;
#endif
#ifdef ORLUM_FAKE_SERVER_FILES
    TRecordingServerFiles ServerFiles;
#endif
#ifdef ORLUM_FAKE_ONLINE_GAME
    TRecordingOnlineGame OnlineGame;
#endif

    // Installs every fake (again), with empty records.
    void InstallAll() {
#ifdef ORLUM_FAKE_GAME_WINDOWS
        Windows.Clear();
        InstallInterface<TGameWindows>(&Windows);
#endif
#ifdef ORLUM_FAKE_SERVER_FILES
        ServerFiles.Clear();
        InstallInterface<TServerFiles>(&ServerFiles);
#endif
#ifdef ORLUM_FAKE_ONLINE_GAME
        OnlineGame.Clear();
        InstallInterface<TOnlineGame>(&OnlineGame);
#endif
    }
    // Removes every installed interface this program can see (a test of the real wiring).
    static void UninstallAll() {
#ifdef ORLUM_FAKE_GAME_WINDOWS
        InstallInterface<TGameWindows>(nullptr);
#endif
#ifdef ORLUM_FAKE_SERVER_FILES
        InstallInterface<TServerFiles>(nullptr);
#endif
#ifdef ORLUM_FAKE_ONLINE_GAME
        InstallInterface<TOnlineGame>(nullptr);
#endif
    }
};

inline TRecordingFakes& Fakes() {
    static TRecordingFakes fakes;
    return fakes;
}
