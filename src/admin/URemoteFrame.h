// Varnok's main window: connection status, the buttons that open the other windows, the log of
// administration lines and the command box; the notification icon; the 100 ms timer that drives the
// session. It answers the session's calls to the windows.
#pragma once
#include <QMainWindow>
#include <memory>

#include "UAdminSession.h"
#include "UAdminView.h"
#include "UAdminWindows.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;

namespace admin {

class TRemoteFrame : public QMainWindow, public TAdminView {
    Q_OBJECT
public:
    TRemoteFrame(TAdminWindows& windows, const TAdminHistory& history);
    ~TRemoteFrame() override;

    TAdminSession& Session() { return *FSession; }

    // Adds the icon, connects and queues the login; false (and a box) when the connect failed.
    bool ConnectAndLogin(const std::string& server, const std::string& port);
    // The end of a connection: windows hidden, the box with the server's last word, the login dialog.
    void EndConnection();
    // "Log out": the icon goes and the program ends.
    void LogOut();
    void AddLogLine(std::string_view text);
    void UpdateCounts();
    // The icon of the notification area (or, without one, of this window): the blink icon or not.
    void ShowBlink(bool on);
    bool HasTray() const { return FTrayShown; }
    // One tick of the timer (tests call it directly).
    void Tick();

    // TAdminView
    void PlayerAdded(TServerPlayer& player) override;
    void PlayerChanged(TServerPlayer& player, unsigned changes) override;
    void PlayerMessagesChanged(TServerPlayer& player) override;
    void PlayerLeaving(TServerPlayer& player) override;
    void CountsChanged(int players) override;
    void PacketHandled() override;
    bool ChatVisible() const override;
    void ChatLine(std::string_view name, std::string_view text, TServerPlayer* player) override;
    void LogLine(std::string_view text) override;
    void ServerFlags(const std::vector<std::string>& flags) override;
    void AccountNames(const std::vector<std::string>& names) override;
    void ShowAccount(const TServerAccount& account) override;
    void ShowAccountPlayer(const TServerAccountPlayer& record) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetHint();
    void RemoveTray();

    TAdminWindows& W;
    std::unique_ptr<TAdminSession> FSession;
    QLabel* FHint;
    QLabel* FStatus;
    QLabel* FServer;
    QLabel* FCount;
    QTextEdit* FLog;
    QLineEdit* FCommand;
    QTimer* FTimer;
    QSystemTrayIcon* FTray;
    QMenu* FTrayMenu;
    bool FTrayShown = false;
    bool FInTick = false;
    bool FEnding = false;
    bool FLoggedOut = false;  // "Log out" ran: the program ends, and its windows close without asking
    int FBlinkShown = -1;  // -1 not set yet
};

}  // namespace admin
