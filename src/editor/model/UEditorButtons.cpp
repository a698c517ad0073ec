/*
 * Turns a snapshot of the editor's state into one on/off flag for each tool button, indexed by the
 * enum value. All flags start false, so a button that gets no line here stays disabled.
 */
#include "UEditorButtons.h"

TEditorButtons EnabledButtons(const TEditorButtonState& s) {
    TEditorButtons on{};
    auto set = [&on](TEditorButton b, bool value) { on[static_cast<std::size_t>(b)] = value; };
    const bool level = s.LevelOpen;
    // Cut, Copy and Delete also accept a picked object or something being placed. WarpField and
    // AddObject ask for SelectionOrFloating again, so a picked object alone leaves both off.
    const bool editable = level && (s.SelectionOrFloating || s.Placing || s.ObjectPicked);
    set(TEditorButton::New, true);
    set(TEditorButton::Close, level);
    set(TEditorButton::Open, true);
    set(TEditorButton::Save, level);
    set(TEditorButton::SaveAs, level);
    set(TEditorButton::Undo, level && s.HasUndo);
    set(TEditorButton::Cut, editable);
    set(TEditorButton::Copy, editable);
    set(TEditorButton::Paste, level && s.BoardCopyFilled);
    set(TEditorButton::Delete, editable);
    set(TEditorButton::WarpField, editable && s.SelectionOrFloating);
    set(TEditorButton::Links, level && s.HasLinks);
    set(TEditorButton::Signs, level);
    set(TEditorButton::Flags, true);
    set(TEditorButton::Play, level);
    set(TEditorButton::AddObject, editable && s.SelectionOrFloating);
    set(TEditorButton::DeleteObject, s.HasObjects);
    set(TEditorButton::SaveObjects, s.HasObjects);
    set(TEditorButton::ObjectPage, s.HasObjects);
    set(TEditorButton::WorldMap, true);
    return on;
}
