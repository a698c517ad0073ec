/*
 * Builds the context menu for one player and runs it. The actions capture the player's id instead
 * of a pointer, and those that need the player's data look it up when chosen and do nothing if it
 * is gone.
 */
#include "UPlayerMenu.h"

#include "UAdminSession.h"
#include "UMessageEditor.h"
#include "URTFMessage.h"
#include "USendFrame.h"
#include "UText.h"
#include "UWarpFrame.h"

#include <QMenu>

namespace admin {

QMenu* BuildPlayerMenu(TAdminWindows& w, int id, std::vector<int> recipients, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PlayerMenu"));
    // After this the list has at least one entry, so a private message has a recipient.
    if (recipients.empty()) recipients.push_back(id);
    // Every entry looks the player up again: it may have left while the menu was open.
    auto player = [&w, id]() { return w.Session().FindPlayer(id); };
    // The list is captured by value, because the parameter is gone by the time the entry is
    // chosen.
    menu->addAction(QStringLiteral("&Private Message"), menu, [&w, recipients] { w.Messages->OpenSend(recipients); });
    menu->addAction(QStringLiteral("&History"), menu, [&w, player] {
        if (TServerPlayer* p = player()) w.History->ShowHistory(*p);
    });
    // Goes by id alone, so no lookup is needed here.
    menu->addAction(QStringLiteral("&Edit Attributes"), menu, [&w, id] { w.Session().SendGetPlayerAttributes(id); });
    menu->addAction(QStringLiteral("Edit A&ccount"), menu, [&w, player] {
        if (TServerPlayer* p = player()) w.Session().SendGetAccount(p->Account);
    });
    menu->addAction(QStringLiteral("&Admin Message"), menu, [&w, id] { w.SendFrame->OpenFor(id); });
    menu->addAction(QStringLiteral("&Warp"), menu, [&w, id] { w.Warp->OpenFor(id); });
    menu->addAction(QStringLiteral("&Update Level"), menu, [&w, player] {
        TServerPlayer* p = player();
        if (!p) return;
        // A level name of only blanks counts as none, and no update is sent.
        const std::string level = Trim(p->Level);
        if (!level.empty()) w.Session().SendUpdateLevels({level});
    });
    menu->addAction(QStringLiteral("&Disconnect"), menu, [&w, id] { w.Session().SendDisconnect(id); });
    return menu;
}

void ShowPlayerMenu(TAdminWindows& windows, int playerId, std::vector<int> recipients, QWidget* parent,
                    const QPoint& globalPos) {
    QMenu* menu = BuildPlayerMenu(windows, playerId, std::move(recipients), parent);
    // exec returns once the menu is closed. Deleting it later lets a chosen action finish first,
    // and without it each menu would live as long as its parent.
    menu->exec(globalPos);
    menu->deleteLater();
}

}  // namespace admin
