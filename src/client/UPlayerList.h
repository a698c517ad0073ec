// The player list: every other online player in five groups (staff, buddies, guild, the others, the
// ignored), players with unread messages first and their icon blinking, and the social actions:
// message, history, buddy, ignore, profile. Rows are only appended while the window is hidden and
// sorted when it shows or at the next blink.
#pragma once
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ULanguage.h"
#include "UPlayerRows.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TPlayerList;

// Every row in display order: the five headers first at start-up, then the players' rows.
extern std::vector<std::unique_ptr<TPListItem>> PlayerRows;
extern std::array<std::string, PlayerGroupCount> PlayerGroupNames;

class TPlayerRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The model's side of the row changes the list makes.
    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginMoveRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endMoveRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;
};

class TPlayerRowDelegate : public QStyledItemDelegate {
public:
    explicit TPlayerRowDelegate(TPlayerList* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TPlayerList* FList;
};

// Typing finds players by the start of their nickname, never a group header.
class TPlayerListView : public QListView {
public:
    using QListView::QListView;
    void keyboardSearch(const QString& search) override;

private:
    QString FTyped;
    qint64 FLastKey = 0;
};

class TPlayerList : public QWidget, public TTranslatable {
public:
    explicit TPlayerList(QWidget* parent = nullptr);
    ~TPlayerList() override;
    void Translate() override;

    void AddPlayer(TServerPlayer* player);
    // Before a player is freed: its row goes, and every message and profile window forgets it.
    void RemovePlayer(TServerPlayer* player);
    void RefreshPlayer(TServerPlayer* player, bool redraw, bool resort, bool resort2);
    void SortRows(bool now);
    std::vector<TServerPlayer*> SelectedPlayers() const;
    void Blink();
    int IndexOfPlayer(const TServerPlayer* player) const;
    void InsertRow(std::unique_ptr<TPListItem> row);
    void ResortRow(TServerPlayer* player);
    void MoveRow(int index);
    void UpdateCount();

    // The menu's check marks for the selection; false when no player is selected.
    bool PrepareMenu();
    void MessageClick();
    void HistoryClick();
    void BuddyClick();
    void IgnoreClick();
    void ProfileClick();
    void ProfileButtonClick();
    void OptionsButtonClick();
    // Double click or Enter on a row.
    void ActivateRow(int index);

    bool BlinkPhase = false;
    bool NeedsSorting = false;

    QLabel* Panel1 = nullptr;
    TPlayerListView* ListView1 = nullptr;
    TPlayerRowModel* Model = nullptr;
    QPushButton* Button1 = nullptr;  // "&Profile"
    QPushButton* Button2 = nullptr;  // "&Options"
    QMenu* PopupMenu1 = nullptr;
    std::array<QAction*, 5> MenuItems{};  // Message, History, Buddy, Ignore, Profile
    QAction* BuddyItem() const { return MenuItems[2]; }
    QAction* IgnoreItem() const { return MenuItems[3]; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SortNow();
    void ComputeKey(TPListItem& row) const;
    bool SortByName() const;
};
extern TPlayerList* TPlayerListInstance;

// Every tenth frame.
void BlinkPlayerList();
