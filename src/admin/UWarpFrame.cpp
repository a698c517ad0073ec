/*
 * Remembers the number of one player and sends that player to the level and place typed in its
 * boxes. OpenFor shows the window only for a player the session knows, and Warp looks the number
 * up again because the player may have gone in between. The boxes keep their text from one opening
 * to the next.
 */
#include "UWarpFrame.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UText.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

TWarpFrame::TWarpFrame(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("WarpFrame"));
    setWindowTitle(QStringLiteral("Quick Warp"));
    auto* form = new QFormLayout(this);
    FLevel = new QLineEdit(QStringLiteral("onlinestartlocal.orlum"), this);
    FLevel->setObjectName(QStringLiteral("LevelBox"));
    FX = new QLineEdit(QStringLiteral("30.5"), this);
    FX->setObjectName(QStringLiteral("XBox"));
    FY = new QLineEdit(QStringLiteral("30"), this);
    FY->setObjectName(QStringLiteral("YBox"));
    form->addRow(QStringLiteral("Level:"), FLevel);
    form->addRow(QStringLiteral("X:"), FX);
    form->addRow(QStringLiteral("Y:"), FY);
    auto* warp = new QPushButton(QStringLiteral("&Warp"), this);
    warp->setObjectName(QStringLiteral("WarpButton"));
    connect(warp, &QPushButton::clicked, this, &TWarpFrame::Warp);
    form->addRow(warp);
    HideOnEscape(this);
}

void TWarpFrame::OpenFor(int playerId) {
    TServerPlayer* p = W.Session().FindPlayer(playerId);
    if (!p) return;
    // Only the number is kept, not the pointer, which may not outlive the player while the window
    // is open.
    FPlayerId = playerId;
    show();
    raise();
}

void TWarpFrame::Warp() {
    if (W.Session().FindPlayer(FPlayerId))
        W.Session().SendWarp(FPlayerId, TextToRealDef(G(FX->text()), 30.5), TextToRealDef(G(FY->text()), 30),
                             G(FLevel->text()));
    // The window goes away whether or not a warp was sent.
    hide();
}

}  // namespace admin
