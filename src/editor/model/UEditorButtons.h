// Which of the editor's tool buttons are enabled: one pure function of the editor's state, so that the
// window and its tests agree. A key works only while its button is enabled.
#pragma once
#include <array>
#include <cstddef>

enum class TEditorButton {
    New,          // "New"
    Close,        // "Close"
    Open,         // "Open"
    Save,         // "Save"
    SaveAs,       // "Save as"
    Undo,         // "Undo board copy"
    Cut,          // "Cut"
    Copy,         // "Copy"
    Paste,        // "Paste"
    Delete,       // "Delete"
    WarpField,    // "Turn selection into a warp field"
    Links,        // "Edit links"
    Signs,        // "Edit signs"
    Flags,        // "Edit flags"
    Play,         // "Play the current level"
    AddObject,    // "Add the selection to the objects"
    DeleteObject, // "Delete object"
    SaveObjects,  // "Save objects"
    ObjectPage,   // the palette page of the predefined objects
    WorldMap,     // the world map (key M)
    Count
};
inline constexpr int EditorButtonCount = static_cast<int>(TEditorButton::Count);

struct TEditorButtonState {
    bool LevelOpen = false;
    bool HasUndo = false;            // the level has undo steps
    bool SelectionOrFloating = false;
    bool Placing = false;            // something follows the mouse
    bool ObjectPicked = false;       // PickedKind >= 0 and PickedIndex >= 0
    bool BoardCopyFilled = false;    // the board copy holds tiles (width and height above 0) or an object
    bool HasLinks = false;
    bool HasObjects = false;         // the predefined objects list is not empty
};

using TEditorButtons = std::array<bool, EditorButtonCount>;
TEditorButtons EnabledButtons(const TEditorButtonState& state);
inline bool Enabled(const TEditorButtons& buttons, TEditorButton button) {
    return buttons[static_cast<std::size_t>(button)];
}
