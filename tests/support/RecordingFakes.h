// Recording fakes of the interfaces through which the lower layers call up. The test main installs one
// of each that the test program can see, and empties their records before every test; a test reads the
// records, sets the answers it needs, or installs a fake of its own for one test.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UWiring.h"

#if __has_include("UShell.h")
#include "UShell.h"
#define ORLUM_FAKE_SHELL 1
class TRecordingShell : public TShell {
public:
    struct TBox {
        std::string Caption, Text;
        TMsgButtons Buttons;
        TMsgIcon Icon;
    };
    std::vector<TBox> Boxes;
    // The answer of the next boxes; unset: the first button (Ok or Yes).
    std::vector<TMsgResult> Answers;
    std::map<std::string, std::string, std::less<>> Texts;  // language texts by key
    int EndRequests = 0;
    std::function<void()> OnEnd;  // e.g. ends a running message loop
    // Runs while a box is "open", after it was recorded: what the message loop of a real box would
    // run meanwhile (timers, frames, reads).
    std::function<void()> OnBox;
    // Asked for a text no entry of Texts gives (e.g. the real language files); unset: the fallback.
    std::function<std::string(std::string_view, std::string_view)> Language;

    TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                              TMsgIcon icon) override {
        Boxes.push_back({std::string(caption), std::string(text), buttons, icon});
        if (OnBox) OnBox();
        if (!Answers.empty()) {
            TMsgResult r = Answers.front();
            Answers.erase(Answers.begin());
            return r;
        }
        return buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel ? TMsgResult::Ok : TMsgResult::Yes;
    }
    std::string LanguageText(std::string_view key, std::string_view fallback) override {
        auto it = Texts.find(key);
        if (it != Texts.end()) return it->second;
        return Language ? Language(key, fallback) : std::string(fallback);
    }
    void EndApplication() override {
        ++EndRequests;
        if (OnEnd) OnEnd();
    }
    void Clear() { *this = TRecordingShell(); }
};
#endif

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
    // Player-list calls as "Add 7", "Remove 7", "Resort 7", "Sort now", "Sort later", "Hide".
    std::vector<std::string> ListCalls;
    void PlayerListAdd(int playerId) override { ListCalls.push_back("Add " + std::to_string(playerId)); }
    void PlayerListRemove(int playerId) override { ListCalls.push_back("Remove " + std::to_string(playerId)); }
    void PlayerListResort(int playerId) override { ListCalls.push_back("Resort " + std::to_string(playerId)); }
    void PlayerListSort(bool now) override { ListCalls.push_back(now ? "Sort now" : "Sort later"); }
    void HidePlayerList() override { ListCalls.push_back("Hide"); }
    std::vector<int> Selection;  // ids chosen in the player list
    std::vector<int> PlayerListSelection() override { return Selection; }
    // The head list's answers and what the windows were shown.
    std::vector<TGameHead> Heads{{"Head three", "head3.png", true, {2, 0, 10, 4, 18}, {}}};
    std::vector<std::string> Nicknames;
    std::vector<std::pair<std::string, bool>> ServerMessages;  // text, rich text
    std::vector<std::pair<std::vector<std::string>, bool>> Profiles;
    bool Head(int index, TGameHead& head) override {
        if (index < 0 || index >= static_cast<int>(Heads.size())) return false;
        head = Heads[size_t(index)];
        return true;
    }
    void SetIdentityNickname(std::string_view nickname) override { Nicknames.emplace_back(nickname); }
    void ShowServerMessage(std::string_view text, bool richText) override { ServerMessages.emplace_back(text, richText); }
    std::vector<std::pair<std::string, std::string>> AdminMessages;  // caption, text
    void ShowAdminMessage(std::string_view caption, std::string_view text) override { AdminMessages.emplace_back(caption, text); }
    void ShowProfile(const std::vector<std::string>& fields, bool own) override { Profiles.emplace_back(fields, own); }
    void DisplayFinalizing() override { Calls.push_back("DisplayFinalizing"); }
    void DisplaySurfacesRestored() override { Calls.push_back("DisplaySurfacesRestored"); }
    void DisplayModesProbed() override { Calls.push_back("DisplayModesProbed"); }
    void HideToolWindows() override { Calls.push_back("HideToolWindows"); }
    void PlayEditedLevel(const std::string& levelFile) override { Calls.push_back("PlayEditedLevel " + levelFile); }
    void ShowURL(std::string_view address) override { Calls.push_back("ShowURL " + std::string(address)); }
    void OpenGameFile(std::string_view path) override { Calls.push_back("OpenGameFile " + std::string(path)); }
    void DebuggerStopped() override { Calls.push_back("DebuggerStopped"); }
    void DebuggerStepped() override { Calls.push_back("DebuggerStepped"); }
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
#include "UPeer.h"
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
    // The UDP channel: the peers a test puts here, and the lines they sent.
    std::vector<TPeer*> Level, Nearby, Known;
    std::vector<std::pair<TPeer*, std::string>> PeerLines;
    std::vector<TPeer*> LevelPeers() override { return Level; }
    std::vector<TPeer*> NearbyPeers() override { return Nearby; }
    TPeer* PeerAt(uint32_t address, int port) override {
        for (TPeer* p : Known)
            if (p && p->GetPeerAddress() == address && p->UDPPort == port) return p;
        return nullptr;
    }
    void PeerLine(TPeer& sender, std::string_view line) override { PeerLines.emplace_back(&sender, std::string(line)); }
    void Clear() { *this = TRecordingOnlineGame(); }
};
#endif

#if __has_include("UNPCScripts.h")
#include "UNPCScripts.h"
#define ORLUM_FAKE_NPC_SCRIPTS 1
class TRecordingScripts : public TNPCScripts {
public:
    std::vector<TNPCRecord> MadeNPCs;
    std::vector<TAdventureLevel*> MadeFor;  // the level each NPC joined (nullptr: an editor level)
    std::vector<std::string> Events;
    std::vector<std::pair<bool, bool>> Runs;  // level timeouts, weapon timeouts
    int Touches = 0, Drops = 0;
    bool Paused = false;
    std::map<std::string, double> Coordinates;  // answers of EvaluateCoordinate; others fail
    std::function<void()> OnRun;                // called inside every RunLevelScripts
    std::vector<std::string> Weapons;           // names of the weapon NPCs made
    // Makes a weapon's NPC (a test's stand-in for its script); by default its picture and script.
    std::function<std::unique_ptr<TLevelNPC>(const std::string& name)> WeaponFactory;
    // The picture a server weapon's properties name.
    std::string ServerWeaponImage;

    std::unique_ptr<TLevelNPC> MakeLevelNPC(const TNPCRecord& record, TAdventureLevel* level) override {
        MadeNPCs.push_back(record);
        MadeFor.push_back(level);
        return std::make_unique<TPlainNPC>(record);
    }
    bool DebuggerPaused() override { return Paused; }
    void RunLevelScripts(bool levelTimeouts, bool weaponTimeouts) override {
        Runs.emplace_back(levelTimeouts, weaponTimeouts);
        if (OnRun) OnRun();
    }
    void SendEventToNPCs(const std::string& event) override { Events.push_back(event); }
    void CheckTouch() override { ++Touches; }
    bool EvaluateCoordinate(const std::string& expression, double& value) override {
        auto it = Coordinates.find(expression);
        if (it == Coordinates.end()) return false;
        value = it->second;
        return true;
    }
    std::string ReplaceCodesForPlayer(const std::string& text, bool) override { return text; }
    void DropCompiledScripts() override { ++Drops; }
    std::unique_ptr<TLevelNPC> MakeWeaponNPC(const std::string& name, const std::string& script,
                                             const std::string& image) override {
        Weapons.push_back(name);
        if (WeaponFactory) return WeaponFactory(name);
        return std::make_unique<TPictureNPC>(image, script);
    }
    std::unique_ptr<TLevelNPC> MakeServerWeaponNPC(std::string_view) override {
        return std::make_unique<TPictureNPC>(ServerWeaponImage, "");
    }
    int NPCPropSends = 0;
    void SendChangedNPCProps() override { ++NPCPropSends; }
    void Clear() { *this = TRecordingScripts(); }
};
#endif

#if __has_include("UEditorNPCAccess.h")
#include "UEditorNPCAccess.h"
#define ORLUM_FAKE_EDITOR_NPCS 1
// The plain NPCs' access, recording what the editor asks of scripts and pictures.
class TRecordingEditorNPCs : public TPlainEditorNPCs {
public:
    // "enters", "release" or "reload", with the NPC's script.
    std::vector<std::pair<std::string, std::string>> Calls;

    void RunPlayerEnters(TLevelNPC& npc) override { Calls.emplace_back("enters", npc.Record().Script); }
    void Release(TLevelNPC& npc) override {
        Calls.emplace_back("release", npc.Record().Script);
        TPlainEditorNPCs::Release(npc);
    }
    void Reload(TLevelNPC& npc) override {
        Calls.emplace_back("reload", npc.Record().Script);
        TPlainEditorNPCs::Reload(npc);
    }
    // The scripts of the calls of one kind, in order.
    std::vector<std::string> Of(const std::string& kind) const {
        std::vector<std::string> scripts;
        for (const auto& [k, script] : Calls)
            if (k == kind) scripts.push_back(script);
        return scripts;
    }
    void Clear() {
        Calls.clear();
        ForgetPictures();
    }
};
#endif

// One fake of each interface this test program can see.
struct TRecordingFakes {
#ifdef ORLUM_FAKE_SHELL
    TRecordingShell Shell;
#endif
#ifdef ORLUM_FAKE_GAME_WINDOWS
    TRecordingGameWindows Windows;
#endif
#ifdef ORLUM_FAKE_SERVER_FILES
    TRecordingServerFiles ServerFiles;
#endif
#ifdef ORLUM_FAKE_ONLINE_GAME
    TRecordingOnlineGame OnlineGame;
#endif
#ifdef ORLUM_FAKE_NPC_SCRIPTS
    TRecordingScripts Scripts;
#endif
#ifdef ORLUM_FAKE_EDITOR_NPCS
    TRecordingEditorNPCs EditorNPCs;
#endif

    // Installs every fake (again), with empty records.
    void InstallAll() {
#ifdef ORLUM_FAKE_SHELL
        Shell.Clear();
        InstallInterface<TShell>(&Shell);
#endif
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
#ifdef ORLUM_FAKE_NPC_SCRIPTS
        Scripts.Clear();
        InstallInterface<TNPCScripts>(&Scripts);
#endif
#ifdef ORLUM_FAKE_EDITOR_NPCS
        EditorNPCs.Clear();
        InstallInterface<TEditorNPCAccess>(&EditorNPCs);
#endif
    }
    // Removes every installed interface this program can see (a test of the real wiring).
    static void UninstallAll() {
#ifdef ORLUM_FAKE_SHELL
        InstallInterface<TShell>(nullptr);
#endif
#ifdef ORLUM_FAKE_GAME_WINDOWS
        InstallInterface<TGameWindows>(nullptr);
#endif
#ifdef ORLUM_FAKE_SERVER_FILES
        InstallInterface<TServerFiles>(nullptr);
#endif
#ifdef ORLUM_FAKE_ONLINE_GAME
        InstallInterface<TOnlineGame>(nullptr);
#endif
#ifdef ORLUM_FAKE_NPC_SCRIPTS
        InstallInterface<TNPCScripts>(nullptr);
#endif
#ifdef ORLUM_FAKE_EDITOR_NPCS
        InstallInterface<TEditorNPCAccess>(nullptr);
#endif
    }
};

inline TRecordingFakes& Fakes() {
    static TRecordingFakes fakes;
    return fakes;
}
