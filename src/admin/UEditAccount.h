// "Edit Account": one account record of the server's database, new or existing.
#pragma once
#include <QWidget>
#include <optional>

#include "UAdminAccounts.h"
#include "UAdminWindows.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace admin {

class TEditAccount : public QWidget {
    Q_OBJECT
public:
    explicit TEditAccount(TAdminWindows& windows);
    void ShowAccount(const TServerAccount& account, bool isNew);
    // Sends the record (AdmAddAccount for a new one) and hides.
    void ApplyAccount();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TAdminWindows& W;
    std::optional<TServerAccount> FRecord;  // while shown
    bool FNew = false;
    QLineEdit* FName;
    QLineEdit* FPassword;
    QLineEdit* FEmail;
    QLineEdit* FLevel;
    QLineEdit* FWorlds;
    QLineEdit* FBanTime;
    QPlainTextEdit* FBanReason;
    QCheckBox* FBanned;
    QCheckBox* FLoadOnly;
};

}  // namespace admin
