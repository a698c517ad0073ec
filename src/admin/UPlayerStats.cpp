/*
 * Lists the players of the session, one row each, and opens messages, menus and commands for them.
 * A row is tied to its player only by the id stored in it, so the session stays the source of all
 * data and rows are looked up by id. Changes to players update the row at once but only mark the
 * order as stale; SortIfMarked or the next showing of the window does the sorting. A timer flips
 * FBlinkOn, which the rows and the remote window share, so that unread messages blink in step.
 */
#include "UPlayerStats.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UMessageEditor.h"
#include "UPlayerMenu.h"
#include "URemoteFrame.h"
#include "USendFrame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace admin {

namespace {
// The player id sits under this role in column 0 of each row.
constexpr int IdRole = Qt::UserRole;
QIcon PlayerIcon() { return QIcon(QStringLiteral(":/varnok/player.png")); }
QIcon MessageIcon() { return QIcon(QStringLiteral(":/varnok/message.png")); }
}  // namespace

TPlayerStats::TPlayerStats(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("PlayerStats"));
    setWindowTitle(QStringLiteral("Player statistics"));
    auto* layout = new QVBoxLayout(this);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("ListView1"));
    FList->setColumnCount(PlayerColumnCount);
    FList->setHeaderLabels({QString(), QStringLiteral("Nickname"), QStringLiteral("Account"), QStringLiteral("Level"),
                            QStringLiteral("ID")});
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->header()->setSectionsClickable(true);
    FList->setColumnWidth(ColumnIcon, 28);
    FList->setColumnWidth(ColumnNickname, 150);
    FList->setColumnWidth(ColumnAccount, 100);
    FList->setColumnWidth(ColumnLevel, 150);
    FList->setColumnWidth(ColumnId, 50);
    // The list has the keyboard focus, so its keys are caught in eventFilter before it handles
    // them itself.
    FList->installEventFilter(this);
    connect(FList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        FSortColumn = column;
        SortNow();
    });
    connect(FList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenPlayer(item->data(0, IdRole).toInt()); });
    connect(FList, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = FList->itemAt(pos);
        if (!item) return;
        // A right click outside the selection selects that row alone; one inside keeps the
        // selection, so the menu can address several players.
        if (!item->isSelected()) {
            FList->clearSelection();
            item->setSelected(true);
        }
        // The position is relative to the viewport, not to the whole list with its header, and has
        // to be mapped from there.
        ShowPlayerMenu(W, item->data(0, IdRole).toInt(), SelectedIds(), this, FList->viewport()->mapToGlobal(pos));
    });
    layout->addWidget(FList, 1);
    auto* buttons = new QHBoxLayout();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    FAdminToAll = new QPushButton(QStringLiteral("&Admin Message To All"), this);
    FAdminToAll->setObjectName(QStringLiteral("AdminToAllButton"));
    connect(FAdminToAll, &QPushButton::clicked, this, [this] { W.SendFrame->OpenForAll(); });
    FMessageToAll = new QPushButton(QStringLiteral("&Private Message To All"), this);
    FMessageToAll->setObjectName(QStringLiteral("MessageToAllButton"));
    // The recipients are collected at the click, so the message goes to the players listed at that
    // moment.
    connect(FMessageToAll, &QPushButton::clicked, this, [this] { W.Messages->OpenSend(RowIds(), true); });
    buttons->addWidget(close);
    buttons->addWidget(FAdminToAll);
    buttons->addWidget(FMessageToAll);
    layout->addLayout(buttons);
    resize(540, 380);
    FBlinkTimer = new QTimer(this);
    // Half a second on and half a second off, once StartBlinking has started the timer.
    FBlinkTimer->setInterval(500);
    connect(FBlinkTimer, &QTimer::timeout, this, &TPlayerStats::Blink);
    UpdateButtons();
}

// A linear search, since sorting moves the rows and no index stays valid. Returns null for a
// player without a row.
QTreeWidgetItem* TPlayerStats::ItemOf(int playerId) const {
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        if (FList->topLevelItem(i)->data(0, IdRole).toInt() == playerId) return FList->topLevelItem(i);
    return nullptr;
}

void TPlayerStats::SetRowIcon(QTreeWidgetItem* item, const TServerPlayer& player) {
    // The message icon shows only in the on phase; a row without unread messages has the player
    // icon in both.
    item->setIcon(0, player.HasUnread() && FBlinkOn ? MessageIcon() : PlayerIcon());
}

void TPlayerStats::FillRow(QTreeWidgetItem* item, const TServerPlayer& player) {
    item->setData(0, IdRole, player.PlayerId);
    // Starts after the icon column, which has no text and carries the id and the icon instead.
    for (int column = ColumnNickname; column < PlayerColumnCount; ++column)
        item->setText(column, Q(PlayerColumnText(player, column)));
    item->setTextAlignment(ColumnId, Qt::AlignCenter);
    SetRowIcon(item, player);
}

void TPlayerStats::AddPlayer(TServerPlayer& player) {
    auto* item = new QTreeWidgetItem();
    FillRow(item, player);
    FList->addTopLevelItem(item);
    // The row stays at the end for now, so a burst of arrivals costs one sort instead of one for
    // each player.
    FSortPending = true;
    UpdateButtons();
}

void TPlayerStats::RefreshPlayer(TServerPlayer& player, unsigned changes) {
    QTreeWidgetItem* item = ItemOf(player.PlayerId);
    if (!item) return;
    FillRow(item, player);
    // Indexed by the sort column, one entry for each column, with the icon column tied to the
    // nickname. Sorted by account, a change of level alone leaves the order as it is and marks
    // nothing.
    const unsigned sortChanges[] = {ChangedNickname, ChangedNickname, ChangedAccount, ChangedLevel, ChangedId};
    if (FSortColumn >= 0 && FSortColumn < PlayerColumnCount && (changes & sortChanges[FSortColumn])) FSortPending = true;
}

void TPlayerStats::RefreshMessages(TServerPlayer& player) {
    if (QTreeWidgetItem* item = ItemOf(player.PlayerId)) SetRowIcon(item, player);
    // Unread messages matter to the order only when sorting by the icon column.
    if (FSortColumn == ColumnIcon) FSortPending = true;
}

void TPlayerStats::RemovePlayer(TServerPlayer& player) {
    // Deleting an item also takes it out of the tree, and deleting null does nothing if there is
    // no row.
    delete ItemOf(player.PlayerId);
    UpdateButtons();
}

void TPlayerStats::UpdateButtons() {
    const bool any = FList->topLevelItemCount() > 0;
    FAdminToAll->setEnabled(any);
    FMessageToAll->setEnabled(any);
}

void TPlayerStats::SortIfMarked() {
    // While the window is hidden the mark stays set, and showEvent sorts in any case.
    if (FSortPending && isVisible()) SortNow();
}

void TPlayerStats::SortNow() {
    FSortPending = false;
    std::vector<const TServerPlayer*> players;
    for (const auto& p : W.Session().Players()) players.push_back(p.get());
    // Stable, so players that compare equal keep the order of the session.
    std::stable_sort(players.begin(), players.end(), [this](const TServerPlayer* a, const TServerPlayer* b) {
        return PlayerSortsBefore(*a, *b, FSortColumn);
    });
    // Selection and current row are noted as ids before the rows are taken out, because taking
    // them out loses both.
    const std::vector<int> selected = SelectedIds();
    QTreeWidgetItem* current = FList->currentItem();
    const int currentId = current ? current->data(0, IdRole).toInt() : -1;
    QList<QTreeWidgetItem*> items;
    for (const TServerPlayer* p : players) {
        QTreeWidgetItem* item = ItemOf(p->PlayerId);
        // A player of the session may have no row yet and is passed over.
        if (!item) continue;
        FList->takeTopLevelItem(FList->indexOfTopLevelItem(item));
        items.push_back(item);
    }
    // All sorted rows were taken out, so this puts them back in order, after any row whose player
    // the session no longer has.
    FList->insertTopLevelItems(FList->topLevelItemCount(), items);
    for (QTreeWidgetItem* item : items) {
        const int id = item->data(0, IdRole).toInt();
        item->setSelected(std::find(selected.begin(), selected.end(), id) != selected.end());
        // NoUpdate makes the row current without touching the selection just restored.
        if (id == currentId) FList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

// The ids come in the order of the rows on screen.
std::vector<int> TPlayerStats::SelectedIds() const {
    std::vector<int> ids;
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        if (FList->topLevelItem(i)->isSelected()) ids.push_back(FList->topLevelItem(i)->data(0, IdRole).toInt());
    return ids;
}

std::vector<int> TPlayerStats::RowIds() const {
    std::vector<int> ids;
    for (int i = 0; i < FList->topLevelItemCount(); ++i) ids.push_back(FList->topLevelItem(i)->data(0, IdRole).toInt());
    return ids;
}

void TPlayerStats::StartBlinking() { FBlinkTimer->start(); }

void TPlayerStats::StopBlinking() {
    FBlinkTimer->stop();
    // With the phase off, any icon set from now on is the plain one, until blinking starts again.
    FBlinkOn = false;
    W.Remote->ShowBlink(false);
}

void TPlayerStats::Blink() {
    // The phase flips even with nothing unread, so a message arriving later joins the running
    // rhythm.
    FBlinkOn = !FBlinkOn;
    bool anyUnread = false;
    for (const auto& p : W.Session().Players()) {
        // Rows without unread messages need no repainting here; RefreshMessages sets their icon
        // when that state changes.
        if (!p->HasUnread()) continue;
        anyUnread = true;
        if (QTreeWidgetItem* item = ItemOf(p->PlayerId)) SetRowIcon(item, *p);
    }
    W.Remote->ShowBlink(anyUnread && FBlinkOn);
}

// Used by double click and Enter: unread messages come first, and without any a window for writing
// opens.
void TPlayerStats::OpenPlayer(int playerId) {
    TServerPlayer* p = W.Session().FindPlayer(playerId);
    if (!p) return;
    if (p->HasUnread()) W.Messages->Read(*p);
    else W.Messages->OpenSend({playerId});
}

void TPlayerStats::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // An open list means the administrator is present, so the nickname is sent without the away
    // mark; hideEvent sends it with the mark.
    if (W.Settings->AttachAway) W.Session().SendNickname(false);
    // Catches up on changes that SortIfMarked left alone while the window was hidden.
    SortNow();
}

void TPlayerStats::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (W.Settings->AttachAway) W.Session().SendNickname(true);
}

bool TPlayerStats::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the handling of a key, so the list does not act on it as well. Delete
    // and Enter need a current row and otherwise pass through.
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = FList->currentItem();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        if (key == Qt::Key_Delete && item) {
            // Concerns the current row only, even when several are selected, and sends without
            // asking first.
            W.Session().SendDisconnect(item->data(0, IdRole).toInt());
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            OpenPlayer(item->data(0, IdRole).toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace admin
