// The NPC editor: an NPC's image, its script editor, delete.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLevelEditor;
class TLevelNPC;
class TPersonAction;

class TEditPerson : public QDialog {
    Q_OBJECT
public:
    TEditPerson(TLevelEditor& editor, TPersonAction& action, QWidget* parent = nullptr);

    // The index is a position in the editor's level at the time of the call.
    void LoadNPC(int index);
    // Does nothing without a held NPC or with an unchanged name, so extra calls do no harm.
    void ApplyImage();
    void DeleteNPC();
    void Translate();

    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2;
    QLineEdit* ImageEdit;
    QPushButton *BrowseButton, *ActionButton, *DeleteButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLevelEditor& FEditor;
    // Bound at construction, so the action window has to be made before this one.
    TPersonAction& FAction;
    // Released whenever the window hides.
    TEditedObject<TLevelNPC> FNPC;
    TLevelNPC* Current() const;
    void Browse();
};
