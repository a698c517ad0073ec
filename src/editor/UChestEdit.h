// The chest editor: the item in a chest and the sign shown when it is opened.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEditSigns;
class TEditorChest;
class TLevelEditor;

class TChestEdit : public QDialog {
    Q_OBJECT
public:
    TChestEdit(TLevelEditor& editor, TEditSigns& signs, QWidget* parent = nullptr);

    void LoadChest(int index);
    void DeleteChest();
    void Translate();

    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2, *Label3;
    QComboBox* ItemSelect;
    QLineEdit* SignField;
    QPushButton *SignButton, *DeleteButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TLevelEditor& FEditor;
    TEditSigns& FSigns;
    TEditedObject<TEditorChest> FChest;
    TEditorChest* Current() const;
};
