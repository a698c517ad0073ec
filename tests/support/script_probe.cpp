// script_probe: the script compiler and evaluator from the command line, for tests that check them
// from outside. Runs offline with the game's world, a default local player and an empty level, over
// the file index of the build's game folder (ORLUM_GAME_DIR overrides it).
//
//   script_probe list FILE       compiled commands: index, code, depth, target, text (TAB-separated)
//   script_probe check FILE      "ok", or error, position, length and message
//   script_probe eval EXPR       the value of the expression
//   script_probe evalbool EXPR   1 or 0 for the expression as a condition
//
// FILE holds a script as text (LF or CRLF). Exit 1 on a compile error, 2 on a usage or file error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UPlayer.h"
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
    void DisplayFinalizing() override {}
    void DisplaySurfacesRestored() override {}
    void DisplayModesProbed() override {}
    void HideToolWindows() override {}
    void PlayEditedLevel(const std::string&) override {}
};

int Usage() {
    std::fputs("usage: script_probe list|check FILE | eval|evalbool EXPRESSION\n", stderr);
    return 2;
}

void PutError() {
    Put("error\t" + std::to_string(ScriptErrorPos) + "\t" + std::to_string(ScriptErrorLen) + "\t" + ScriptErrorText);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string mode = argv[1], argument = argv[2];
    if (mode != "list" && mode != "check" && mode != "eval" && mode != "evalbool") return Usage();

    const char* dir = std::getenv("ORLUM_GAME_DIR");
    const std::string gameDir = dir && *dir ? dir : ORLUM_GAME_DIR_DEFAULT;
    SetProgramFolder(gameDir + "/");
    SetLevelFolder(gameDir + "/");
    IndexFolder(gameDir);
    SetOnline(false);
    TNoWindows windows;
    InstallInterface<TGameWindows>(&windows);

    TAdventureLevel level("probe.orlum");
    TPlayer player;
    player.Level = &level;
    ScriptPlayer = &player;

    int result = 0;
    if (mode == "list" || mode == "check") {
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
    return result;
}
