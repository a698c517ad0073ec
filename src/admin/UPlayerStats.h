// The player list: every player online, sorted by the chosen column (staff and unread messages first
// in the icon column), with a blink for unread messages, keys, and the player menu.
#pragma once
#include <QWidget>
#include <vector>

#include "UAdminWindows.h"

class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace admin {

class TServerPlayer;

class TPlayerStats : public QWidget {
    Q_OBJECT
public:
    explicit TPlayerStats(TAdminWindows& windows);

    void AddPlayer(TServerPlayer& player);
    void RefreshPlayer(TServerPlayer& player, unsigned changes);
    void RefreshMessages(TServerPlayer& player);
    void RemovePlayer(TServerPlayer& player);
    void UpdateButtons();
    // Sorts when a change marked the list and it is shown.
    void SortIfMarked();
    void SortNow();
    void StartBlinking();
    void StopBlinking();
    void Blink();

    // The selected players' ids, in list order.
    std::vector<int> SelectedIds() const;
    // The ids in list order (tests read the order).
    std::vector<int> RowIds() const;
    QTreeWidget* List() const { return FList; }
    // Enter or a double click: the unread messages, else a message window to the player.
    void OpenPlayer(int playerId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* ItemOf(int playerId) const;
    void FillRow(QTreeWidgetItem* item, const TServerPlayer& player);
    void SetRowIcon(QTreeWidgetItem* item, const TServerPlayer& player);

    TAdminWindows& W;
    QTreeWidget* FList;
    QPushButton* FAdminToAll;
    QPushButton* FMessageToAll;
    QTimer* FBlinkTimer;
    int FSortColumn = 0;
    bool FSortPending = false;
    bool FBlinkOn = false;
};

}  // namespace admin
