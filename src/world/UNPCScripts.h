// What play asks of the script engine: the NPC made from a level file's entry, the scripts' side of the
// local player's frame and events, and whether the debugger holds a script. The script engine answers.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "ULevelModel.h"

class TAdventureLevel;

class TNPCScripts {
public:
    static constexpr const char* InterfaceName = "TNPCScripts";
    virtual ~TNPCScripts() = default;

    // The NPC of a level file entry: made visible, its image set by name and its script set. `level` is
    // the running level it joins, or nullptr for an editor level; the reader adds it to the level.
    virtual std::unique_ptr<TLevelNPC> MakeLevelNPC(const TNPCRecord& record, TAdventureLevel* level) = 0;
    // The debugger holds a paused script: the frame reads and sends nothing, the player stands still.
    virtual bool DebuggerPaused() = 0;
    // The scripts of the player's level and of its weapons run once; the flags tell whose timeouts count.
    virtual void RunLevelScripts(bool levelTimeouts, bool weaponTimeouts) = 0;
    // An event for the NPCs of the player's level and its weapons ("playerenters", "playerchats", ...).
    virtual void SendEventToNPCs(const std::string& event) = 0;
    // After a step: the NPCs the player walked into are touched.
    virtual void CheckTouch() = 0;
    // A link's arrival coordinate that is neither a number nor "playerx"/"playery", evaluated for the
    // player; false on a script error.
    virtual bool EvaluateCoordinate(const std::string& expression, double& value) = 0;
    // A shown text (a sign's) with its text codes replaced for the local player; "#b" breaks the line
    // only when line breaks are allowed.
    virtual std::string ReplaceCodesForPlayer(const std::string& text, bool allowLineBreaks) = 0;
    // The compiled scripts of the carried, weapon and following NPCs are dropped: they compile again in
    // the new level.
    virtual void DropCompiledScripts() = 0;
    // The NPC of a weapon: visible, with its image, running its script (a built-in weapon's).
    virtual std::unique_ptr<TLevelNPC> MakeWeaponNPC(const std::string& name, const std::string& script,
                                                     const std::string& image) = 0;
    // The NPC of a weapon the server adds, made from its property stream.
    virtual std::unique_ptr<TLevelNPC> MakeServerWeaponNPC(std::string_view properties) = 0;
    // Online: every server NPC of the player's level sends what its script changed.
    virtual void SendChangedNPCProps() = 0;
};

TNPCScripts& NPCScripts();

// The answer of a program without a script engine (the level generator, the animation editor): an NPC
// of a level file stays its file record, no script ever runs, and nothing is paused. A program
// installs it on purpose; it is never a default.
class TPlainNPCScripts final : public TNPCScripts {
public:
    std::unique_ptr<TLevelNPC> MakeLevelNPC(const TNPCRecord& record, TAdventureLevel*) override {
        return std::make_unique<TPlainNPC>(record);
    }
    bool DebuggerPaused() override { return false; }
    void RunLevelScripts(bool, bool) override {}
    void SendEventToNPCs(const std::string&) override {}
    void CheckTouch() override {}
    bool EvaluateCoordinate(const std::string&, double&) override { return false; }
    std::string ReplaceCodesForPlayer(const std::string& text, bool) override { return text; }
    void DropCompiledScripts() override {}
    std::unique_ptr<TLevelNPC> MakeWeaponNPC(const std::string&, const std::string& script,
                                             const std::string& image) override {
        return std::make_unique<TPictureNPC>(image, script);
    }
    std::unique_ptr<TLevelNPC> MakeServerWeaponNPC(std::string_view) override {
        return std::make_unique<TPlainNPC>(TNPCRecord{});
    }
    void SendChangedNPCProps() override {}
};
