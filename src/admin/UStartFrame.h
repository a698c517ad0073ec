// The login dialog: the server, the account and its password, the nickname, and the four server times
// with their "don't change" boxes. OK saves the settings and logs in; Cancel or closing ends Varnok.
#pragma once
#include <QDialog>

#include "UAdminWindows.h"

class QCheckBox;
class QLineEdit;

namespace admin {

class TStartFrame : public QDialog {
    Q_OBJECT
public:
    explicit TStartFrame(TAdminWindows& windows);

    // Fills the boxes from the settings (an empty nickname shows the account).
    void FillBoxes();
    void OKButtonClick();

    // The nickname box takes at most this many bytes, so " - away" always fits a text.
    static constexpr int MaxNickname = 216;

protected:
    void reject() override;

private:
    TAdminWindows& W;
    QLineEdit* FNickname;
    QLineEdit* FServer;
    QLineEdit* FPort;
    QLineEdit* FAccount;
    QLineEdit* FPassword;
    QLineEdit* FTimes[4];
    QCheckBox* FKeep[4];
};

}  // namespace admin
