// "DB Accounts List": the account names of the last query, sorted, with type-ahead, and what can be
// done with an account: add, delete, edit, and edit the player stored with it.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "UAdminWindows.h"

class QListView;
class QPushButton;
class QStringListModel;

namespace admin {

class TDBAccountsList : public QWidget {
    Q_OBJECT
public:
    explicit TDBAccountsList(TAdminWindows& windows);
    void SetNames(const std::vector<std::string>& names);
    std::vector<std::string> Names() const;
    // The selected account, "" when none.
    std::string Selected() const;
    void UpdateButtons();
    void DeleteSelected();
    void EditPlayer();
    QListView* List() const { return FList; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAdminWindows& W;
    QListView* FList;
    QStringListModel* FModel;
    QPushButton* FDelete;
    QPushButton* FEdit;
    QPushButton* FEditPlayer;
};

}  // namespace admin
