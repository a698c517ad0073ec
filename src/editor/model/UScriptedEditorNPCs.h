// The editor's NPCs as the game makes them: scripted NPCs (TEditorNPC) with their pictures, their
// character looks and the restricted "playerenters" run that gives a character its look. NPCs that are
// only level-file records are served as the plain implementation serves them.
#pragma once
#include <memory>

#include "UEditorNPCAccess.h"

class TPlayer;

class TScriptedEditorNPCs final : public TPlainEditorNPCs {
public:
    TScriptedEditorNPCs();
    ~TScriptedEditorNPCs() override;

    std::unique_ptr<TLevelNPC> MakeNPC(double x, double y, const std::string& author) override;
    std::unique_ptr<TLevelNPC> Clone(const TLevelNPC& npc) override;
    void SetPosition(TLevelNPC& npc, double x, double y) override;
    bool SetImage(TLevelNPC& npc, const std::string& name) override;
    void SetVisible(TLevelNPC& npc, bool visible) override;
    void SetScript(TLevelNPC& npc, const std::string& stored) override;
    TNPCLook Look(const TLevelNPC& npc, int& width, int& height) override;
    void Draw(TLevelNPC& npc, TSurface& target, int left, int top) override;
    bool Covers(const TLevelNPC& npc, int dx, int dy) override;
    void Release(TLevelNPC& npc) override;
    void Reload(TLevelNPC& npc) override;
    void RunPlayerEnters(TLevelNPC& npc) override;

private:
    // The player the restricted runs read when no game runs (made on first use).
    std::unique_ptr<TPlayer> FStandIn;
    // Body colouring scratch image.
    TSurface FWork{48, 48};
};
