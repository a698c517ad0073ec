#include "UGameScripts.h"

#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayer.h"

std::unique_ptr<TLevelNPC> TGameScripts::MakeLevelNPC(const TNPCRecord& record, TAdventureLevel* level) {
    auto npc = MakeScriptedNPC(record.X, record.Y, record.Image, record.Script);
    npc->Level = level;
    return npc;
}

bool TGameScripts::DebuggerPaused() { return ::DebuggerPaused; }

void TGameScripts::RunLevelScripts(bool levelTimeouts, bool weaponTimeouts) {
    if (LocalPlayer) ::RunLevelScripts(*LocalPlayer, levelTimeouts, weaponTimeouts);
}

void TGameScripts::SendEventToNPCs(const std::string& event) {
    if (LocalPlayer) ::SendEventToNPCs(*LocalPlayer, event);
}

void TGameScripts::CheckTouch() {
    if (LocalPlayer) ::CheckTouch(*LocalPlayer);
}

bool TGameScripts::EvaluateCoordinate(const std::string& expression, double& value) {
    if (!LocalPlayer) return false;
    TPlayer* saved = ScriptPlayer;
    ScriptPlayer = LocalPlayer;
    ScriptErrorText.clear();
    TEditorNPC evaluator(-1);
    const auto op = evaluator.CompileExpression(expression, false);
    const bool ok = !ScriptErrorRecorded();
    if (ok) value = evaluator.EvaluateOperation(op.get());
    ScriptErrorText.clear();
    ScriptPlayer = saved;
    return ok;
}

void TGameScripts::DropCompiledScripts() {
    if (LocalPlayer) ::DropCompiledScripts(*LocalPlayer);
}
