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
    // Read-only: a link's text never creates a variable; a text that does not compile keeps the
    // player's coordinate.
    if (!LocalPlayer) return false;
    ScriptErrorText.clear();
    value = EvaluateForPlayer(expression, LocalPlayer);
    const bool ok = ScriptErrorText.empty();
    ScriptErrorText.clear();
    return ok;
}

std::string TGameScripts::ReplaceCodesForPlayer(const std::string& text, bool allowLineBreaks) {
    return ::ReplaceCodesForPlayer(text, allowLineBreaks, LocalPlayer);
}

void TGameScripts::DropCompiledScripts() {
    if (LocalPlayer) ::DropCompiledScripts(*LocalPlayer);
}
