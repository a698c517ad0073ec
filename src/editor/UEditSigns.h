// The sign editor: the current level's signs, each one's place and text; new and delete.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct TEditorSign;
class TLevelEditor;
class TShowCodes;

class TEditSigns : public QDialog {
    Q_OBJECT
public:
    TEditSigns(TLevelEditor& editor, TShowCodes& codes, QWidget* parent = nullptr);

    void ShowSigns();  // fills the list anew and shows the window
    void NewButtonClick();
    void DeleteButtonClick();
    // Stores the fields into the sign being edited.
    void ApplyFields();
    void Translate();

    QLabel *Label1, *Label2, *Label3;
    QListWidget* ListView1;
    QLineEdit *XField, *YField;
    QPlainTextEdit* TextBox;
    QPushButton *NewButton, *DeleteButton, *CodesButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLevelEditor& FEditor;
    TShowCodes& FCodes;
    TEditedObject<TEditorSign> FSign;  // the sign being edited
    bool FFilling = false;
    TEditorSign* CurrentSign() const;  // FSign while it is still in the level
    void RowChanged();
    void CoordinateTyped(QLineEdit* field, bool isX);
    void RefreshRows();
};
