// The NPC script editor: an NPC's script beside the command reference, with a syntax test that marks
// the first error in the text.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTextBrowser;
class TEditSigns;
class TLevelEditor;
class TLevelNPC;

class TPersonAction : public QDialog {
    Q_OBJECT
public:
    TPersonAction(TLevelEditor& editor, TEditSigns& signs, QWidget* parent = nullptr);

    // Shows the NPC's script; nullptr forgets the NPC only.
    void LoadNPC(int index);
    void TestButtonClick();
    // The least width of the command reference: about 46 characters of its text and its scroll bar.
    static int CommandReferenceWidth(const QWidget* box);
    void Translate();
    // The reference was found and read.
    bool HasReference() const { return FReference; }

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QSplitter* Splitter1;
    QPlainTextEdit* ScriptBox;
    QTextBrowser* CommandsBox;
    QLineEdit* ErrorLine;
    QPushButton *SignButton, *TestButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TLevelEditor& FEditor;
    TEditSigns& FSigns;
    TEditedObject<TLevelNPC> FNPC;
    bool FReference = false;
    TLevelNPC* Current() const;
    void LoadReference();
    void ShowContextMenu(const QPoint& at);
    void ShowError(const std::string& message);
    // The script box shows the stored script.
    void ShowStoredScript(const std::string& stored);
};
