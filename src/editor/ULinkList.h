// The link list: the current level's links, to edit, delete or follow.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TEditorLink;
class TLevelEditor;
class TLinkOptions;

class TLinkList : public QDialog {
    Q_OBJECT
public:
    TLinkList(TLevelEditor& editor, TLinkOptions& options, QWidget* parent = nullptr);

    void ShowList();  // fills the list and shows the window
    void EditButtonClick();
    void RemoveButtonClick();
    void LoadButtonClick();
    // An applied link: its row is refreshed, or added when the link is new to the list.
    void LinkChanged(TEditorLink* link);
    void Translate();

    QLabel* Label1;
    QTreeWidget* ListView1;
    QPushButton *EditButton, *LoadButton, *RemoveButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLevelEditor& FEditor;
    TLinkOptions& FOptions;
    void Fill();
    void FillRow(QTreeWidgetItem* row, const TEditorLink& link);
    TEditorLink* RowLink(QTreeWidgetItem* row) const;
};
