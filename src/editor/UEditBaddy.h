// The baddy editor: a baddy's type and its three verses.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct TEditorBaddy;
class TLevelEditor;

class TEditBaddy : public QDialog {
    Q_OBJECT
public:
    TEditBaddy(TLevelEditor& editor, QWidget* parent = nullptr);

    void LoadBaddy(int index);
    // Writes type and verses to the held baddy; does nothing when none is held. Hiding the window
    // calls it too.
    void ApplyFields();
    void DeleteButtonClick();
    void Translate();

    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QComboBox* TypeSelect;
    QLineEdit *Verse1Edit, *Verse2Edit, *Verse3Edit;
    QPushButton *DeleteButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLevelEditor& FEditor;
    // Held from LoadBaddy until the window hides or the baddy is deleted. It is resolved against
    // the editor's level through Current() at each use.
    TEditedObject<TEditorBaddy> FBaddy;
    TEditorBaddy* Current() const;
    void TypeSelectChange();
    void EnableVerses();
};
