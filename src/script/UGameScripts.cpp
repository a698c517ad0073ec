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

std::unique_ptr<TLevelNPC> TGameScripts::MakeWeaponNPC(const std::string&, const std::string& script,
                                                       const std::string& image) {
    // In no level: the frame runs it with the player's weapons, and firing places it at the player.
    return MakeScriptedNPC(0, 0, image, script);
}

std::unique_ptr<TLevelNPC> TGameScripts::MakeServerWeaponNPC(std::string_view properties) {
    // A weapon the server gives: a scripted NPC in no level that reads its look and script values
    // from the weapon's property stream.
    std::unique_ptr<TEditorNPC> npc = MakeScriptedNPC(0, 0, "", "");
    npc->SetNPCProps(properties);
    return npc;
}

void TGameScripts::SendChangedNPCProps() {
    // The server NPCs of the player's level send what their scripts changed.
    if (!LocalPlayer || !LocalPlayer->Level) return;
    for (const auto& npc : LocalPlayer->Level->NPCs)
        if (auto* scripted = dynamic_cast<TEditorNPC*>(npc.get()); scripted && scripted->PlayerId > 0)
            scripted->SendChangedNPCProps();
}
