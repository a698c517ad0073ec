// script_probe: the script compiler and evaluator from the command line, for tests that check them
// from outside. Runs offline with the game's world, a default local player and an empty level, over
// the file index of the build's game folder (ORLUM_GAME_DIR overrides it).
//
//   script_probe list FILE       compiled commands: index, code, depth, target, text (TAB-separated)
//   script_probe check FILE      "ok", or error, position, length and message
//   script_probe eval EXPR       the value of the expression
//   script_probe evalbool EXPR   1 or 0 for the expression as a condition
//   script_probe run FILE [--frames N]
//                                FILE as the script of an NPC at (20, 20) of an empty level, the player
//                                at (30, 30) entering it, then N frames (20) of script runs; prints the
//                                NPC's chat, the player's flags, the NPC's this. variables and the values
//                                of NPC and player, TAB-separated
//
// FILE holds a script as text (LF or CRLF). Exit 1 on a compile error, 2 on a usage or file error.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameScripts.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UGameRandom.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayer.h"
#include "UPlayerFlags.h"
#include "UServerFiles.h"
#include "UWiring.h"

namespace {

void Put(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// The probe has no windows: the chat line never has the keyboard.
class TNoWindows final : public TGameWindows {
public:
    void ShowReconnectWindow(std::string_view) override {}
    bool ChatLineActive() override { return false; }
    void ToggleChatLine() override {}
    bool ServerMessageVisible() override { return false; }
    void HideServerMessage() override {}
    void ReleaseMapHint() override {}
    void RefreshPlayerListRow(int) override {}
    void PlayerListAdd(int) override {}
    void PlayerListRemove(int) override {}
    void PlayerListResort(int) override {}
    void PlayerListSort(bool) override {}
    void HidePlayerList() override {}
    std::vector<int> PlayerListSelection() override { return {}; }
    bool Head(int, TGameHead&) override { return false; }
    void SetIdentityNickname(std::string_view) override {}
    void ShowServerMessage(std::string_view, bool) override {}
    void ShowAdminMessage(std::string_view, std::string_view) override {}
    void ShowProfile(const std::vector<std::string>&, bool) override {}
    void DisplayFinalizing() override {}
    void DisplaySurfacesRestored() override {}
    void DisplayModesProbed() override {}
    void ShowURL(std::string_view) override {}
    void OpenGameFile(std::string_view) override {}
    void DebuggerStopped() override {}
    void DebuggerStepped() override {}
    void HideToolWindows() override {}
    void PlayEditedLevel(const std::string&) override {}
};

int Usage() {
    std::fputs("usage: script_probe list|check FILE | eval|evalbool EXPRESSION | run FILE [--frames N]\n", stderr);
    return 2;
}

// The run fixture: the NPC's script runs through the player's entry and N frames; then its state.
int RunScriptFile(const std::string& text, int frames, TPlayer& player, TAdventureLevel& level) {
    GameRandom().Seed(12345);
    auto made = MakeScriptedNPC(20, 20, "", TextToStored(text));
    TEditorNPC* npc = made.get();
    made->Level = &level;
    level.NPCs.push_back(std::move(made));
    SetLocalPlayer(&player);
    SendEventToNPCs(player, "playerenters");
    RunLevelScripts(player, false, false);
    for (int f = 0; f < frames; ++f) {
        RunLevelScripts(player, true, true);
        for (auto& n : level.NPCs)
            if (auto* e = dynamic_cast<TEditorNPC*>(n.get())) e->StepTimers();
    }
    // The NPC may have destroyed itself: then only the player's values remain.
    bool alive = false;
    for (auto& n : level.NPCs) alive = alive || n.get() == npc;
    if (alive && !npc->ChatText.empty()) Put("chat\t" + npc->ChatText);
    for (const std::string& flag : PlayerFlags.Lines()) Put("flag\t" + flag);
    if (alive) {
        std::vector<std::pair<std::string, double>> vars;
        for (auto& v : npc->ThisVariables) vars.emplace_back(v->Name, v->Value);
        std::sort(vars.begin(), vars.end());
        for (auto& [name, value] : vars) Put("this." + name + "\t" + RealToText(value));
        Put("npc.x\t" + RealToText(npc->X));
        Put("npc.y\t" + RealToText(npc->Y));
        Put(std::string("npc.visible\t") + (npc->Visible ? "1" : "0"));
        Put("npc.image\t" + npc->GetImageName());
    }
    Put("player.x\t" + RealToText(player.X));
    Put("player.y\t" + RealToText(player.Y));
    Put("player.hearts\t" + RealToText(player.GetHearts()));
    Put("player.rupees\t" + RealToText(player.GetRupees()));
    Put("player.darts\t" + RealToText(player.GetDarts()));
    Put("player.bombs\t" + RealToText(player.GetBombs()));
    SetLocalPlayer(nullptr);
    return 0;
}

void PutError() {
    Put("error\t" + std::to_string(ScriptErrorPos) + "\t" + std::to_string(ScriptErrorLen) + "\t" + ScriptErrorText);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1], argument = argv[2];
    int frames = 20;
    if (mode == "run" && argc == 5 && std::string(argv[3]) == "--frames") {
        char* end = nullptr;
        const long n = std::strtol(argv[4], &end, 10);
        if (!end || *end || n < 0 || n > 1000000) return Usage();
        frames = static_cast<int>(n);
    } else if (argc != 3) {
        return Usage();
    }
    if (mode != "list" && mode != "check" && mode != "eval" && mode != "evalbool" && mode != "run") return Usage();

    const char* dir = std::getenv("ORLUM_GAME_DIR");
    const std::string gameDir = dir && *dir ? dir : ORLUM_GAME_DIR_DEFAULT;
    SetProgramFolder(gameDir + "/");
    SetLevelFolder(gameDir + "/");
    IndexFolder(gameDir);
    SetOnline(false);
    // Offline with no server: a missing picture or sound is looked for and left out, as in the game.
    TNoServerFiles files;
    InstallInterface<TServerFiles>(&files);
    TNoWindows windows;
    InstallInterface<TGameWindows>(&windows);
    TGameScripts scripts;
    InstallInterface<TNPCScripts>(&scripts);

    TAdventureLevel level("probe.orlum");
    TPlayer player;
    player.Level = &level;
    ScriptPlayer = &player;

    int result = 0;
    if (mode == "run") {
        std::string text;
        if (!ReadWholeFile(argument, text)) {
            std::fprintf(stderr, "script_probe: cannot read %s\n", argument.c_str());
            result = 2;
        } else {
            player.X = 30;
            player.Y = 30;
            player.NeighbourLevels[4] = &level;
            result = RunScriptFile(text, frames, player, level);
        }
    } else if (mode == "list" || mode == "check") {
        std::string text;
        if (!ReadWholeFile(argument, text)) {
            std::fprintf(stderr, "script_probe: cannot read %s\n", argument.c_str());
            result = 2;
        } else {
            TEditorNPC npc(-1);
            npc.Script = TextToStored(text);
            if (mode == "list") {
                npc.CompileScript();
                if (ScriptErrorRecorded()) {
                    PutError();
                    result = 1;
                } else {
                    for (size_t i = 0; i < npc.Commands->size(); ++i) {
                        const TAdventureCommand& c = *(*npc.Commands)[i];
                        Put(std::to_string(i) + "\t" + std::to_string(c.Code) + "\t" + std::to_string(c.Depth) + "\t" +
                            std::to_string(c.Target) + "\t" + c.Text);
                    }
                }
            } else {
                npc.CheckScript();
                if (ScriptErrorRecorded()) {
                    PutError();
                    result = 1;
                } else {
                    Put("ok");
                }
            }
        }
    } else {
        TEditorNPC evaluator(-1);
        const auto op = evaluator.CompileExpression(argument, mode == "evalbool");
        const double value = evaluator.EvaluateOperation(op.get());
        Put(mode == "eval" ? RealToText(value) : std::string(value != 0 ? "1" : "0"));
    }
    player.Level = nullptr;
    ScriptPlayer = nullptr;
    InstallInterface<TGameWindows>(nullptr);
    InstallInterface<TServerFiles>(nullptr);
    return result;
}
