// What the level editor's model asks of the window that shows it. Two small interfaces: one for what the
// window must do (draw, texts, cursors, controls, dialogs), one for questions the user answers (file
// dialogs and message boxes). The editor window implements both; tests record and answer them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "UShell.h"

enum class TEditorCursor { Arrow, Move };

// The editor's dialogs and tool windows that the model opens.
enum class TEditorDialog {
    Baddy,            // the baddy editor, for the baddy at the index
    Chest,            // the chest editor, for the chest at the index
    NPC,              // the NPC editor, for the NPC at the index
    CharacterWizard,  // the character wizard, for the new NPC at the index
    ObjectName,       // the name of a new predefined object (PendingObject)
    Links,            // the link list
    WarpField,        // the link editor, for the new link at the index
    Signs,            // the sign editor
    Flags,            // the flag editor
    WorldMap,         // the world map
};

class TEditorWindow {
public:
    virtual ~TEditorWindow() = default;
    // The editor view is drawn again (after every change).
    virtual void Redraw() = 0;
    // The palette box is painted again.
    virtual void PaintPalette() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetViewCursor(TEditorCursor cursor) = 0;
    virtual void SetPaletteCursor(TEditorCursor cursor) = 0;
    // The tool buttons follow the editor's state (EnabledButtons).
    virtual void UpdateButtons() = 0;
    // The open levels changed: tabs, captions, the current tab, and whether the tab row and scroll bars show.
    virtual void LevelsChanged() = 0;
    // The level view's scroll bars move to the level's position (the editor guards against redraws).
    virtual void ShowScrollPosition(int x, int y) = 0;
    // The palette page or the palette scroll position changed.
    virtual void PaletteChanged() = 0;
    // The predefined objects or the chosen one changed.
    virtual void ObjectsChanged() = 0;
    // The current tile's picture.
    virtual void ShowCurrentTile() = 0;
    // The tool windows are hidden before the level changes, so that they apply their fields to their own level.
    virtual void HideToolWindows() = 0;
    virtual void OpenDialog(TEditorDialog dialog, int index) = 0;
};

class TEditorQuestions {
public:
    virtual ~TEditorQuestions() = default;
    virtual TMsgResult Ask(const std::string& caption, const std::string& text, TMsgButtons buttons, TMsgIcon icon) = 0;
    // Chosen existing files (several may be chosen); none when cancelled. Paths as the system spells them.
    virtual std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                               const std::string& start) = 0;
    // A file name to save under; the dialog confirms replacing an existing file. "" when cancelled.
    virtual std::string SaveFile(const std::string& title, const std::string& filter, const std::string& start) = 0;
};

// The save dialog, with `extension` appended to a name typed without one; the user is asked (caption
// `warning`) before that longer name replaces an existing file. "" when cancelled or declined.
std::string AskSaveName(TEditorQuestions& questions, const std::string& title, const std::string& filter,
                        const std::string& start, std::string_view extension, const std::string& warning);
