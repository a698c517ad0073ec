/*
 * Asks for the login data and four server times, stores them in the shared settings and starts the
 * connection. The boxes are filled from the settings at construction; OK writes them back, saves
 * them and hands server and port to the main window, which hides this dialog once connected.
 * Cancelling ends the program instead.
 */
#include "UStartFrame.h"

#include "UAdminSettings.h"
#include "UAdminUi.h"
#include "UGlobals.h"
#include "URemoteFrame.h"
#include "UText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {
// Each row ties a label and an object name to two settings fields through member pointers, so one
// loop can build, fill and read back a time. Row i belongs to FTimes[i] and FKeep[i]; a new row
// also means raising the loops' limit of 4.
struct TTimeSetting {
    const char* Label;
    const char* Name;
    int TAdminSettings::*Value;
    bool TAdminSettings::*Send;
};
constexpr TTimeSetting TimeSettings[4] = {
    {"Respawn time (seconds):", "RespawnTime", &TAdminSettings::RespawnTime, &TAdminSettings::SendRespawnTime},
    {"Horse lifetime (seconds):", "HorseLifetime", &TAdminSettings::HorseLifetime, &TAdminSettings::SendHorseLifetime},
    {"AP increment time (seconds):", "APIncrementTime", &TAdminSettings::APIncrementTime,
     &TAdminSettings::SendAPIncrement},
    {"Baddy respawn time (seconds):", "BaddyRespawnTime", &TAdminSettings::BaddyRespawnTime,
     &TAdminSettings::SendBaddyRespawn},
};
}  // namespace

TStartFrame::TStartFrame(TAdminWindows& windows) : QDialog(nullptr), W(windows) {
    setObjectName(QStringLiteral("StartFrame"));
    setWindowTitle(QStringLiteral("Varnok Login"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto box = [&](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(223);  // what a text's length byte holds
        form->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    FNickname = box("NicknameBox", "Nickname:");
    // Replaces the general limit of 223 set inside box().
    FNickname->setMaxLength(MaxNickname);
    FServer = box("ServerBox", "Server name:");
    FPort = box("PortBox", "Server port:");
    FAccount = box("AccountBox", "Account:");
    FPassword = box("PasswordBox", "Password:");
    FPassword->setEchoMode(QLineEdit::Password);
    layout->addLayout(form);
    auto* times = new QGridLayout();
    for (int i = 0; i < 4; ++i) {
        times->addWidget(new QLabel(QString::fromLatin1(TimeSettings[i].Label), this), i, 0);
        FTimes[i] = new QLineEdit(this);
        FTimes[i]->setObjectName(QString::fromLatin1(TimeSettings[i].Name) + QStringLiteral("Box"));
        times->addWidget(FTimes[i], i, 1);
        FKeep[i] = new QCheckBox(QStringLiteral("don't change"), this);
        FKeep[i]->setObjectName(QString::fromLatin1(TimeSettings[i].Name) + QStringLiteral("Keep"));
        QLineEdit* time = FTimes[i];
        connect(FKeep[i], &QCheckBox::toggled, time, [time](bool keep) { time->setEnabled(!keep); });
        times->addWidget(FKeep[i], i, 2);
    }
    layout->addLayout(times);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    // OK does not accept the dialog: it stays open when the connect fails, with the entries still
    // in place.
    connect(buttons, &QDialogButtonBox::accepted, this, &TStartFrame::OKButtonClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TStartFrame::reject);
    layout->addWidget(buttons);
    // OK is the default button: Enter in the server-name box (or any box) logs in.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    FillBoxes();
}

void TStartFrame::FillBoxes() {
    const TAdminSettings& s = *W.Settings;
    FNickname->setText(Q(s.ShownNickname()));
    FServer->setText(Q(s.ServerName));
    FPort->setText(Q(s.ServerPort));
    FAccount->setText(Q(s.Account));
    FPassword->setText(Q(s.Password));
    for (int i = 0; i < 4; ++i) {
        FTimes[i]->setText(QString::number(s.*TimeSettings[i].Value));
        // The check box is the reverse of the setting: Send true leaves "don't change" unchecked.
        FKeep[i]->setChecked(!(s.*TimeSettings[i].Send));
        // The toggled signal comes only when the check state changes, so the edit box is also set
        // here for a state that was already right.
        FTimes[i]->setEnabled(!FKeep[i]->isChecked());
    }
}

void TStartFrame::OKButtonClick() {
    TAdminSettings& s = *W.Settings;
    s.Account = G(FAccount->text());
    s.Password = G(FPassword->text());
    s.Nickname = G(FNickname->text());
    // An empty nickname falls back to the account name, which is why the account is read first.
    if (s.Nickname.empty()) s.Nickname = s.Account;
    s.ServerName = G(FServer->text());
    s.ServerPort = G(FPort->text());
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        // Text that is not a number leaves the old value: with 15 stored and "abc" typed, 15
        // remains. The Send flag still follows its check box.
        if (TextToInt(G(FTimes[i]->text()), v)) s.*TimeSettings[i].Value = v;
        s.*TimeSettings[i].Send = !FKeep[i]->isChecked();
    }
    // Saved before connecting, so the entries are kept even if the server cannot be reached.
    W.SaveSettings();
    W.Remote->ConnectAndLogin(s.ServerName, s.ServerPort);
}

// Escape and closing the dialog also arrive here, as QDialog turns both into a reject, so they end
// the program just as Cancel does.
void TStartFrame::reject() {
    QDialog::reject();
    RequestApplicationEnd();
}

}  // namespace admin
