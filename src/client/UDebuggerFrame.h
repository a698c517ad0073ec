// The script debugger: the NPCs of the player's level and of its weapons in a chooser, the chosen
// NPC's compiled script one command a row (breakpoints in the mark column, the stopped command in
// blue), its attributes and this.variables, the level's counts and variables and the player's flags,
// and the buttons that tell a stopped script how to go on. Every list is refreshed in place each frame
// while the window is shown.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QListView;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class TEditorNPC;
class TScriptRows;

class TDebuggerFrame : public TGameDialog, public TTranslatable {
public:
    explicit TDebuggerFrame(QWidget* parent = nullptr);
    ~TDebuggerFrame() override;
    void Translate() override;

    // The frame's refresh, in this order.
    void UpdateNPCList();
    void UpdateAttributes();
    void UpdateThisVariables();
    void UpdateVariables();
    void UpdateFlags();
    void UpdateViews();
    // Chooses the first NPC of that debugger name (the level's first, then the weapons').
    void SelectNPC(const std::string& name);
    // The chooser's current name chosen again (when the window is opened).
    void ComboBox1Click();
    // The script view takes the chosen NPC's command count.
    void LoadScript();
    // The stopped command is brought into view (only while the window is shown).
    void ShowCurrentCommand();
    // A script stopped at `npc`: it becomes the chosen NPC and its script is loaded.
    void StoppedAt(TEditorNPC* npc);
    // No NPC is chosen any more (the editor changed its level).
    void ClearChosenNPC();
    // A click in the script view at a point of its viewport: in the mark column it toggles the row's
    // breakpoint.
    void ScriptViewClicked(int x, int y);
    // The chosen NPC while it is still one the chooser lists, else none.
    TEditorNPC* DebuggedNPC() const;

    QGroupBox* GroupBox1 = nullptr;  // this.vars
    QGroupBox* GroupBox2 = nullptr;  // vars
    QGroupBox* GroupBox3 = nullptr;  // script
    QGroupBox* GroupBox4 = nullptr;  // flags
    QGroupBox* GroupBox5 = nullptr;  // NPC attributes
    QWidget* Panel3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QListView* ListView4 = nullptr;
    QTreeWidget* ListView1 = nullptr;  // level counts and variables
    QTreeWidget* ListView2 = nullptr;  // this.vars
    QTreeWidget* ListView3 = nullptr;  // flags
    QTreeWidget* ListView5 = nullptr;  // attributes
    std::array<QPushButton*, 5> Buttons{};
    QSplitter* Splitter1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitFlagsColumn();
    void FitChooser();
    void StopNextCall();
    TEditorNPC* FDebugged = nullptr;
    TScriptRows* FRows = nullptr;
};
extern TDebuggerFrame* TDebuggerFrameInstance;

// The debugger's views, while it is shown (the frame loop).
void UpdateDebuggerViews();
