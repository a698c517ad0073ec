/*
 * Edits one server account, existing or new. ShowAccount keeps a copy of the record and fills the
 * boxes from it; ApplyAccount collects the boxes, merges them into that copy and sends the result
 * with the "new" flag. The copy lives only while the window is open: hiding drops it, so
 * ShowAccount must run before each edit.
 */
#include "UEditAccount.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UCommaList.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace admin {

TEditAccount::TEditAccount(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("EditAccount"));
    setWindowTitle(QStringLiteral("Edit Account"));
    auto* form = new QFormLayout(this);
    auto box = [&](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    FName = box("NameBox", "Account name:");
    FPassword = box("PasswordBox", "Password:");
    FPassword->setEchoMode(QLineEdit::Password);
    FEmail = box("EmailBox", "E-mail:");
    FLevel = box("AdminLevelBox", "Admin level:");
    FWorlds = box("AdminWorldsBox", "Admin worlds:");
    FBanTime = box("BanTimeBox", "Ban time:");
    // For display only: ApplyAccount does not collect it.
    FBanTime->setReadOnly(true);
    FBanReason = new QPlainTextEdit(this);
    FBanReason->setObjectName(QStringLiteral("BanReasonBox"));
    form->addRow(QStringLiteral("Ban reason:"), FBanReason);
    FBanned = new QCheckBox(QStringLiteral("Banned"), this);
    FBanned->setObjectName(QStringLiteral("BannedBox"));
    FLoadOnly = new QCheckBox(QStringLiteral("Load only"), this);
    FLoadOnly->setObjectName(QStringLiteral("LoadOnlyBox"));
    form->addRow(FBanned);
    form->addRow(FLoadOnly);
    auto* buttons = new QHBoxLayout();
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    connect(apply, &QPushButton::clicked, this, &TEditAccount::ApplyAccount);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    form->addRow(buttons);
    HideOnEscape(this);
}

void TEditAccount::ShowAccount(const TServerAccount& account, bool isNew) {
    // The whole record is kept, not just what the boxes show, because ApplyAccount uses it as the
    // base for the changes. A call while the window is open replaces the record and any edits not
    // yet applied.
    FRecord = account;
    FNew = isNew;
    FName->setText(Q(account.Name));
    // The name can be typed only for a new account; for an existing one it stays as the server
    // gave it.
    FName->setReadOnly(!isNew);
    // The box is never filled from the record. If nothing is typed, ApplyAccount passes on an
    // empty password.
    FPassword->clear();
    FEmail->setText(Q(account.Email));
    FLevel->setText(QString::number(account.AdminLevel));
    FWorlds->setText(Q(account.AdminWorlds));
    FBanTime->setText(Q(account.BanTime));
    // The reason is stored as one comma text and shown with one entry per line; ApplyAccount hands
    // it back as lines.
    SetEditLines(FBanReason, SplitCommaText(account.BanReason));
    FBanned->setChecked(account.Banned);
    FLoadOnly->setChecked(account.LoadOnly);
    show();
    raise();
}

void TEditAccount::ApplyAccount() {
    // After a hide there is no record to merge into, and dereferencing it below would be invalid.
    if (!FRecord) return;
    TAccountBoxes boxes;
    boxes.Name = G(FName->text());
    boxes.Password = G(FPassword->text());
    boxes.Email = G(FEmail->text());
    boxes.AdminLevel = G(FLevel->text());
    boxes.AdminWorlds = G(FWorlds->text());
    boxes.BanReasonLines = EditLines(FBanReason);
    boxes.Banned = FBanned->isChecked();
    boxes.LoadOnly = FLoadOnly->isChecked();
    // The window hides only when SendAccount succeeds, so after a failure the typed values stay
    // for another try. The hide also runs hideEvent, which drops the record.
    if (W.Session().SendAccount(ApplyAccountBoxes(*FRecord, boxes), FNew)) hide();
}

void TEditAccount::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system. The record has to survive it, or Apply
    // would do nothing once the window is restored.
    if (event->spontaneous()) return;  // minimised, not closed
    FRecord.reset();
    // A typed password does not stay in the box of a closed window, whether it was applied or not.
    FPassword->clear();
}

}  // namespace admin
