#include "UGameScripts.h"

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
    // No expression evaluates until the script language is built: the player keeps its coordinate.
    return false;
}

void TGameScripts::DropCompiledScripts() {
    // Nothing yet: compiled scripts come with the script language.
}
