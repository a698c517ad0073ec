#include "UGameScripts.h"

#include "UNPC.h"
#include "UPlayer.h"

std::unique_ptr<TLevelNPC> TGameScripts::MakeLevelNPC(const TNPCRecord& record, TAdventureLevel* level) {
    // The record itself until scripted NPCs are built.
    return std::make_unique<TPlainNPC>(record);
}

bool TGameScripts::DebuggerPaused() {
    // Nothing is ever held until the script debugger is built.
    return false;
}

void TGameScripts::RunLevelScripts(bool levelTimeouts, bool weaponTimeouts) {
    // Nothing yet: script runs come with the NPC runtime.
}

void TGameScripts::SendEventToNPCs(const std::string& event) {
    // Nothing yet: events are queued for scripts by the NPC runtime.
}

void TGameScripts::CheckTouch() {
    // Nothing yet: touching NPCs comes with the NPC runtime.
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
    // Nothing yet: compiled scripts come with the script language.
}
