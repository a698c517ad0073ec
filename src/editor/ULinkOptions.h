// The link editor: one link's level name, warp field and destination. Modal; a new link joins the level
// only when OK succeeds.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

#include <memory>

#include "ULevelModel.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLevelEditor;
class TLinkList;

class TLinkOptions : public QDialog {
    Q_OBJECT
public:
    TLinkOptions(TLevelEditor& editor, QWidget* parent = nullptr);
    ~TLinkOptions() override;

    // Edits a link of the current level, or (nullptr) a new warp field made from the selection.
    void EditLink(TEditorLink* link);
    void EditNewLinkFromSelection();
    // OK: true when the fields were good and applied.
    bool OKButtonClick();
    void Translate();
    // The link list, whose rows follow an applied link (set once by the editor's controls).
    TLinkList* List = nullptr;

    QLineEdit *LevelEdit, *XEdit, *YEdit, *WEdit, *HEdit, *NewXEdit, *NewYEdit;
    QPushButton *OKButton, *CancelButton;
    QGroupBox *GroupBox1, *GroupBox2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TLevelEditor& FEditor;
    TEditedObject<TEditorLink> FLink;  // a link of the current level
    std::unique_ptr<TEditorLink> FNewLink;  // or one not yet in any list
    void Fill(const TEditorLink& link);
};
