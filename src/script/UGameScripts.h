// The script engine's answer to play: the NPCs of level files and the scripts' side of the player's
// frame and events.
#pragma once
#include "UNPCScripts.h"

class TGameScripts final : public TNPCScripts {
public:
    std::unique_ptr<TLevelNPC> MakeLevelNPC(const TNPCRecord& record, TAdventureLevel* level) override;
    bool DebuggerPaused() override;
    void RunLevelScripts(bool levelTimeouts, bool weaponTimeouts) override;
    void SendEventToNPCs(const std::string& event) override;
    void CheckTouch() override;
    bool EvaluateCoordinate(const std::string& expression, double& value) override;
    std::string ReplaceCodesForPlayer(const std::string& text, bool allowLineBreaks) override;
    void DropCompiledScripts() override;
    std::unique_ptr<TLevelNPC> MakeWeaponNPC(const std::string& name, const std::string& script,
                                             const std::string& image) override;
    std::unique_ptr<TLevelNPC> MakeServerWeaponNPC(std::string_view properties) override;
    void SendChangedNPCProps() override;
};
