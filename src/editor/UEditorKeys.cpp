// The editor's keys: the shortcuts of the tool buttons, and the plain letters that act only while the
// objects box does not take letters itself.
#include "UEditorControls.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>

void TEditorControls::MakeShortcuts() {
    auto button = [this](TEditorButton b) { return Button(b); };
    // Keys work only while their button is enabled: a disabled action ignores its shortcut.
    auto keys = [&](TEditorButton b, std::initializer_list<QKeySequence> k) { button(b)->setShortcuts(QList<QKeySequence>(k)); };
    keys(TEditorButton::Undo, {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Z)});
    keys(TEditorButton::Paste, {QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_V)});
    keys(TEditorButton::Copy, {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)});
    keys(TEditorButton::Cut, {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X)});
    keys(TEditorButton::Delete, {QKeySequence(Qt::Key_Delete)});
    keys(TEditorButton::New, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    keys(TEditorButton::Open, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    keys(TEditorButton::Save, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    // The plain letters: only while the objects box does not have the keys (it takes letters itself).
    const std::pair<Qt::Key, TEditorButton> plain[] = {{Qt::Key_L, TEditorButton::Links},
                                                       {Qt::Key_M, TEditorButton::WorldMap},
                                                       {Qt::Key_P, TEditorButton::Play},
                                                       {Qt::Key_S, TEditorButton::Signs}};
    for (const auto& [key, b] : plain) {
        auto* shortcut = new QShortcut(QKeySequence(key), FWindow);
        shortcut->setObjectName(QStringLiteral("Key") + QKeySequence(key).toString());
        const TEditorButton target = b;
        connect(shortcut, &QShortcut::activated, this, [this, target] {
            if (!FShown || !Enabled(Editor.Buttons(), target)) return;
            if (target == TEditorButton::WorldMap) OpenDialog(TEditorDialog::WorldMap, -1);
            else Button(target)->trigger();
        });
        FPlainButtons.emplace_back(shortcut, b);
    }
}

void TEditorControls::UpdatePlainKeys() {
    const TEditorButtons on = Editor.Buttons();
    const bool boxHasKeys = ComboBox1->hasFocus();
    for (const auto& [shortcut, b] : FPlainButtons) shortcut->setEnabled(FShown && !boxHasKeys && Enabled(on, b));
}
