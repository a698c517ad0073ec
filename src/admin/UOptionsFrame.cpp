/*
 * Edits the administrator's options. Open copies the settings into the widgets, and
 * CloseButtonClick copies them back, saves them and tells the session only about changes that
 * concern the server. Hiding the window by other means leaves the settings as they were.
 */
#include "UOptionsFrame.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UPlayerStats.h"
#include "UStartFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

TOptionsFrame::TOptionsFrame(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("OptionsFrame"));
    setWindowTitle(QStringLiteral("Options"));
    auto* form = new QFormLayout(this);
    FNickname = new QLineEdit(this);
    FNickname->setObjectName(QStringLiteral("NicknameBox"));
    // The same limit as in the start window, so both accept the same nicknames.
    FNickname->setMaxLength(TStartFrame::MaxNickname);
    form->addRow(QStringLiteral("Nickname:"), FNickname);
    // Creates a check box with its own row; the object name is only for finding it.
    auto check = [&](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(box);
        return box;
    };
    FNoMass = check("NoMassBox", "Ignore mass messages");
    FNoHtml = check("NoHtmlBox", "Don't use HTML for PMs");
    FNoImages = check("NoImagesBox", "No images in PMs");
    FAway = check("AwayBox", "Attach '- away' to when player list closed");
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &TOptionsFrame::CloseButtonClick);
    form->addRow(close);
}

void TOptionsFrame::Open() {
    const TAdminSettings& s = *W.Settings;
    FNickname->setText(Q(s.ShownNickname()));
    FNoMass->setChecked(s.IgnoreMassMessages);
    FNoHtml->setChecked(s.NoHtmlInMessages);
    FNoImages->setChecked(s.NoImagesInMessages);
    FAway->setChecked(s.AttachAway);
    show();
    raise();
}

void TOptionsFrame::CloseButtonClick() {
    TAdminSettings& s = *W.Settings;
    // The old values are needed after the overwrite to see what changed.
    const TAdminSettings before = s;
    s.Nickname = G(FNickname->text());
    // An emptied box falls back to the account name, so the nickname is not stored empty unless
    // the account is.
    if (s.Nickname.empty()) s.Nickname = s.Account;
    s.IgnoreMassMessages = FNoMass->isChecked();
    s.NoHtmlInMessages = FNoHtml->isChecked();
    s.NoImagesInMessages = FNoImages->isChecked();
    s.AttachAway = FAway->isChecked();
    W.SaveSettings();
    hide();
    if (s.IgnoreMassMessages != before.IgnoreMassMessages) W.Session().SendOptions();
    // Both settings shape the name others see, so either change sends it again. The away mark is
    // asked for only while the player list is hidden: switching it on with the list open sends
    // false.
    if (s.Nickname != before.Nickname || s.AttachAway != before.AttachAway)
        W.Session().SendNickname(s.AttachAway && !W.PlayerStats->isVisible());
}

}  // namespace admin
