/*
 * Builds and deletes Varnok's set of windows and saves the settings they share. Every window
 * receives the same TAdminWindows and finds the others through its pointers, so the set is filled
 * in one fixed order and emptied in the reverse one.
 */
#include "UAdminWindows.h"

#include "UAdminSettings.h"
#include "UChatWindow.h"
#include "UDBAccountsList.h"
#include "UEditAccount.h"
#include "UEditAccountPlayer.h"
#include "UFlagList.h"
#include "UGetAccountsList.h"
#include "UMessageEditor.h"
#include "UOptionsFrame.h"
#include "UPlayerStats.h"
#include "URTFMessage.h"
#include "URemoteFrame.h"
#include "USendFrame.h"
#include "UStartFrame.h"
#include "UUpdateLevels.h"
#include "UWarpFrame.h"

#include <QFont>

namespace admin {

void TAdminWindows::SaveSettings() const {
    // The result is not looked at: the login is saved even when the file could not be written.
    SaveConfigFile(*Settings, ConfigPath);
    if (Login) Login->Save(*Settings);
}

void CreateAdminWindows(TAdminWindows& w, const TAdminHistory& history) {
    // Messages name the font "Dialog": the desktop's sans-serif font stands for it.
    QFont::insertSubstitution(QStringLiteral("Dialog"), QStringLiteral("Sans Serif"));
    // Each constructor runs while the pointers assigned after it are not yet set. It may keep the
    // reference to `w`, but must not use a later window.
    w.Remote = new TRemoteFrame(w, history);
    w.Start = new TStartFrame(w);
    w.PlayerStats = new TPlayerStats(w);
    w.EditAccountPlayer = new TEditAccountPlayer(w);
    w.UpdateLevels = new TUpdateLevels(w);
    w.SendFrame = new TSendFrame(w);
    w.Chat = new TChatWindow(w);
    w.FlagList = new TFlagList(w);
    w.History = new TRTFMessage(w, history);
    w.AccountsList = new TDBAccountsList(w);
    w.GetAccounts = new TGetAccountsList(w);
    w.EditAccount = new TEditAccount(w);
    w.Options = new TOptionsFrame(w);
    w.Warp = new TWarpFrame(w);
    w.Messages = new TMessageEditors(w);
}

void FreeAdminWindows(TAdminWindows& w) {
    delete w.Messages;
    delete w.Warp;
    delete w.Options;
    delete w.EditAccount;
    delete w.GetAccounts;
    delete w.AccountsList;
    delete w.History;
    delete w.FlagList;
    delete w.Chat;
    delete w.SendFrame;
    delete w.UpdateLevels;
    delete w.EditAccountPlayer;
    delete w.PlayerStats;
    delete w.Start;
    delete w.Remote;
    // Keeps the settings, login and path and sets every window pointer back to null, so a second
    // call deletes nothing. The three values must follow the order of the struct's first members.
    w = TAdminWindows{w.Settings, w.Login, w.ConfigPath};
}

}  // namespace admin
