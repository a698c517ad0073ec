// Varnok's windows, created once in a fixed order and living for the whole run (the message windows
// come and go). Each window reaches the others through this set; the main window owns the session.
#pragma once
#include <memory>
#include <string>

namespace admin {

class TRemoteFrame;
class TStartFrame;
class TPlayerStats;
class TEditAccountPlayer;
class TUpdateLevels;
class TSendFrame;
class TChatWindow;
class TFlagList;
class TRTFMessage;
class TDBAccountsList;
class TGetAccountsList;
class TEditAccount;
class TOptionsFrame;
class TWarpFrame;
class TMessageEditors;
class TAdminLogin;
class TAdminHistory;
class TAdminSession;
struct TAdminSettings;

struct TAdminWindows {
    TAdminSettings* Settings = nullptr;
    TAdminLogin* Login = nullptr;  // the stored account and password
    std::string ConfigPath;        // "controlconfig.txt"

    TRemoteFrame* Remote = nullptr;
    TStartFrame* Start = nullptr;
    TPlayerStats* PlayerStats = nullptr;
    TEditAccountPlayer* EditAccountPlayer = nullptr;
    TUpdateLevels* UpdateLevels = nullptr;
    TSendFrame* SendFrame = nullptr;
    TChatWindow* Chat = nullptr;
    TFlagList* FlagList = nullptr;
    TRTFMessage* History = nullptr;
    TDBAccountsList* AccountsList = nullptr;
    TGetAccountsList* GetAccounts = nullptr;
    TEditAccount* EditAccount = nullptr;
    TOptionsFrame* Options = nullptr;
    TWarpFrame* Warp = nullptr;
    TMessageEditors* Messages = nullptr;

    TAdminSession& Session() const;
    // Saves "controlconfig.txt" and the stored login.
    void SaveSettings() const;
};

// Creates every window, hidden, in Varnok's order (the main window first, the login dialog second).
// The set must outlive the windows.
void CreateAdminWindows(TAdminWindows& windows, const TAdminHistory& history);
// Deletes every window (the main window last).
void FreeAdminWindows(TAdminWindows& windows);

}  // namespace admin
