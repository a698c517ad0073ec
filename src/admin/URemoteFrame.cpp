/*
 * Runs the main window and stands between the session and the other windows. ConnectAndLogin opens
 * the connection and starts a timer; each tick lets the session work, and the session calls back
 * through the TAdminView methods, which pass players, chat, flags and accounts on to the window
 * concerned. When a tick reports the session dead, EndConnection takes the windows down and brings
 * the login dialog back, ready for another connect. FTrayShown decides how the window can be
 * hidden, closed and made to blink.
 */
#include "URemoteFrame.h"

#include "UAdminSettings.h"
#include "UAdminUi.h"
#include "UChatWindow.h"
#include "UDBAccountsList.h"
#include "UEditAccount.h"
#include "UEditAccountPlayer.h"
#include "UFlagList.h"
#include "UGetAccountsList.h"
#include "UGlobals.h"
#include "UMessageEditor.h"
#include "UOptionsFrame.h"
#include "UPlayerStats.h"
#include "USendFrame.h"
#include "UStartFrame.h"
#include "UUpdateLevels.h"
#include "UWarpFrame.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace admin {

namespace {
QIcon ProgramIcon() { return QIcon(QStringLiteral(":/varnok/varnok.png")); }
QIcon BlinkIcon() { return QIcon(QStringLiteral(":/varnok/blink.png")); }
QString TrayTip(int players) { return QStringLiteral("Orlum: %1 player(s)").arg(players); }
}  // namespace

// The session belongs to the main window, so Remote must be set before another window calls this.
TAdminSession& TAdminWindows::Session() const { return Remote->Session(); }

// Settings must be set already, since the session is built from it here. The session also receives
// this object as its view before the body below has created the labels, log and tray icon, so it
// must not call the view from its constructor. The other windows may be created later: the button
// actions look them up through W when clicked.
TRemoteFrame::TRemoteFrame(TAdminWindows& windows, const TAdminHistory& history)
    : W(windows), FSession(std::make_unique<TAdminSession>(*windows.Settings, *this, history)) {
    setObjectName(QStringLiteral("RemoteFrame"));
    setWindowTitle(QStringLiteral("QServer2 Varnok 2001/01/08"));
    setWindowIcon(ProgramIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    FHint = new QLabel(central);
    FHint->setObjectName(QStringLiteral("HintLabel"));
    FHint->setWordWrap(true);
    FStatus = new QLabel(QStringLiteral("Starting program..."), central);
    FStatus->setObjectName(QStringLiteral("StatusLabel"));
    FServer = new QLabel(QStringLiteral("Server name: "), central);
    FServer->setObjectName(QStringLiteral("ServerLabel"));
    FCount = new QLabel(QStringLiteral("Current session count: 0"), central);
    FCount->setObjectName(QStringLiteral("CountLabel"));
    layout->addWidget(FHint);
    layout->addWidget(FStatus);
    layout->addWidget(FServer);
    layout->addWidget(FCount);

    auto* buttons = new QGridLayout();
    struct TButton {
        const char* Name;
        const char* Caption;
        std::function<void()> Action;
    };
    const TButton list[] = {
        {"ViewPlayersButton", "&View players", [this] { W.PlayerStats->show(); W.PlayerStats->raise(); }},
        {"ToallsButton", "&Toalls", [this] { W.Chat->show(); W.Chat->raise(); }},
        {"ServerflagsButton", "&Serverflags", [this] { FSession->SendGetServerFlags(); }},
        {"UpdateLevelsButton", "&Update levels", [this] { W.UpdateLevels->Open(); }},
        {"AccountsListButton", "&Accounts list", [this] { W.AccountsList->show(); W.AccountsList->raise(); }},
        {"SQLButton", "S&QL", nullptr},
        {"OptionsButton", "&Options", [this] { W.Options->Open(); }},
    };
    // Buttons fill rows of four: index 3 (Update levels) lands in row 0, column 3, and index 4
    // (Accounts list) in row 1, column 0. An entry with a null action gives a button that is shown
    // but disabled.
    int i = 0;
    for (const TButton& b : list) {
        auto* button = new QPushButton(QString::fromLatin1(b.Caption), central);
        button->setObjectName(QString::fromLatin1(b.Name));
        if (b.Action) connect(button, &QPushButton::clicked, this, b.Action);
        else button->setEnabled(false);
        buttons->addWidget(button, i / 4, i % 4);
        ++i;
    }
    layout->addLayout(buttons);

    FLog = new QTextEdit(central);
    FLog->setObjectName(QStringLiteral("LogView"));
    MakeLineView(FLog);
    FLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(FLog, 1);
    FCommand = new QLineEdit(central);
    FCommand->setObjectName(QStringLiteral("CommandBox"));
    connect(FCommand, &QLineEdit::returnPressed, this, [this] {
        FSession->SendCommand(G(FCommand->text()));
        FCommand->clear();
    });
    layout->addWidget(FCommand);
    setCentralWidget(central);
    resize(520, 420);

    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    connect(FTimer, &QTimer::timeout, this, &TRemoteFrame::Tick);

    FTray = new QSystemTrayIcon(ProgramIcon(), this);
    // The tray icon does not take ownership of its context menu, so the menu gets this window as
    // its parent and is deleted with it.
    FTrayMenu = new QMenu(this);
    FTrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    FTrayMenu->addAction(QStringLiteral("Show Varnok"), this, [this] {
        show();
        raise();
        activateWindow();
    });
    FTrayMenu->addAction(QStringLiteral("Log out"), this, &TRemoteFrame::LogOut);
    FTray->setContextMenu(FTrayMenu);
    connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            show();
            raise();
        }
    });
    SetHint();
}

TRemoteFrame::~TRemoteFrame() = default;

void TRemoteFrame::SetHint() {
    FHint->setText(FTrayShown ? QStringLiteral("This program runs as a system tray application. Right-click on the "
                                               "icon and select 'Log out' to end the program.")
                              : QStringLiteral("No system tray is available. Close this window to log out and end "
                                               "the program."));
}

// The tray is looked up anew at each connect, and the hint text follows the result. On failure the
// login dialog has not been hidden yet, so the user can correct the boxes and try again.
bool TRemoteFrame::ConnectAndLogin(const std::string& server, const std::string& port) {
    FTrayShown = QSystemTrayIcon::isSystemTrayAvailable();
    SetHint();
    // Neither 0 nor 1 equals -1, so the first ShowBlink of this connection sets the icon whatever
    // its argument.
    FBlinkShown = -1;
    if (FTrayShown) {
        FTray->setIcon(ProgramIcon());
        FTray->setToolTip(TrayTip(0));
        FTray->show();
    }
    if (!FSession->Connect(server, port)) {
        RemoveTray();
        ShowMessageBox("Warning", "Cannot connect to the server!", TMsgButtons::Ok, TMsgIcon::Warning);
        return false;
    }
    FStatus->setText(QStringLiteral("Connected at port ") + Q(port));
    FServer->setText(QStringLiteral("Server name: ") + Q(server));
    W.Start->hide();
    show();
    // EndConnection shows this text, so one left from an earlier connection must go before the new
    // one starts.
    W.Settings->DisconnectText.clear();
    // The login is queued before the timer starts, so it is already waiting at the first tick.
    FSession->QueueLogin();
    FTimer->start();
    W.PlayerStats->StartBlinking();
    return true;
}

void TRemoteFrame::Tick() {
    // A modal box inside a tick runs the event loop; the timer must not start another tick meanwhile.
    if (FInTick) return;
    FInTick = true;
    const bool alive = FSession->Tick();
    FInTick = false;
    // FInTick is cleared before this call, because EndConnection opens a modal box and can run for
    // long. Without a connection there is nothing to end, and a dead tick is ignored.
    if (!alive && FSession->HasConnection()) EndConnection();
}

void TRemoteFrame::RemoveTray() {
    FTray->hide();
    FTrayShown = false;
}

// The order matters. The timer and blinking stop first because the box below runs the event loop,
// and ticks would otherwise go on during it. The session is disconnected after the box, so
// HasConnection can still be true while it is open; FEnding keeps a second call in that time from
// opening another box.
void TRemoteFrame::EndConnection() {
    if (FEnding) return;
    FEnding = true;
    FTimer->stop();
    W.PlayerStats->StopBlinking();
    hide();
    for (QWidget* w : std::initializer_list<QWidget*>{W.PlayerStats, W.SendFrame, W.UpdateLevels, W.EditAccount,
                                                      W.EditAccountPlayer, W.GetAccounts, W.AccountsList, W.Warp})
        w->hide();
    W.Messages->CloseAll();
    RemoveTray();
    // Text set during the connection wins; the standard sentence is for an end without one.
    const std::string text =
        W.Settings->DisconnectText.empty() ? std::string("You have been disconnected!") : W.Settings->DisconnectText;
    ShowMessageBox("Orlum Varnok", text, TMsgButtons::Ok, TMsgIcon::Error);
    FSession->Disconnect();
    FStatus->setText(QStringLiteral("Starting program..."));
    FEnding = false;
    W.Start->show();
}

void TRemoteFrame::LogOut() {
    // Set before the application is asked to end. RemoveTray clears FTrayShown, so without this
    // flag closeEvent would ask its question again while a connection is open.
    FLoggedOut = true;
    RemoveTray();
    FTimer->stop();
    RequestApplicationEnd();
}

void TRemoteFrame::closeEvent(QCloseEvent* event) {
    // The end of the program closes every window once more; after "Log out" that is no question.
    if (FLoggedOut) {
        event->accept();
        return;
    }
    // Outside a logout the close is refused, and the window is at most hidden. With a tray icon,
    // or with no connection to lose, it hides without asking; otherwise a Yes goes through LogOut,
    // which ends the whole program.
    event->ignore();
    if (FTrayShown || !FSession->HasConnection()) {
        hide();
        return;
    }
    // Without a notification icon this window is the only way out.
    if (ShowMessageBox("Varnok", "Log out and end Varnok?", TMsgButtons::YesNo, TMsgIcon::Question) == TMsgResult::Yes)
        LogOut();
}

void TRemoteFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // With no tray icon a hidden window could not be called back from there, so it is
        // minimized and stays in reach.
        if (FTrayShown) hide();
        else showMinimized();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Splits at the first colon, which stays with the name: "Server: ready" becomes "Server:" and "
// ready", the space kept in the text. Later colons belong to the text, and a line without one gets
// an empty name.
void TRemoteFrame::AddLogLine(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) AppendNamedLine(FLog, {}, text);
    else AppendNamedLine(FLog, text.substr(0, colon + 1), text.substr(colon + 1));
}

// Counts the session's player list itself, so CountsChanged can leave its argument unused.
void TRemoteFrame::UpdateCounts() {
    const int n = static_cast<int>(FSession->Players().size());
    FCount->setText(QStringLiteral("Current session count: %1").arg(n));
    FTray->setToolTip(TrayTip(n));
}

// Repeated calls with the same state return at once, so the icon is touched just on a change.
void TRemoteFrame::ShowBlink(bool on) {
    if (FBlinkShown == int(on)) return;
    FBlinkShown = on;
    const QIcon icon = on ? BlinkIcon() : ProgramIcon();
    if (FTrayShown) FTray->setIcon(icon);
    else setWindowIcon(icon);
}

void TRemoteFrame::PlayerAdded(TServerPlayer& player) { W.PlayerStats->AddPlayer(player); }
void TRemoteFrame::PlayerChanged(TServerPlayer& player, unsigned changes) { W.PlayerStats->RefreshPlayer(player, changes); }
void TRemoteFrame::PlayerMessagesChanged(TServerPlayer& player) { W.PlayerStats->RefreshMessages(player); }
void TRemoteFrame::PlayerLeaving(TServerPlayer& player) { W.PlayerStats->RemovePlayer(player); }
void TRemoteFrame::CountsChanged(int) {
    UpdateCounts();
    W.PlayerStats->UpdateButtons();
}
// Sorting waits until a packet is done, so several player changes in one packet cost one sort at
// most.
void TRemoteFrame::PacketHandled() { W.PlayerStats->SortIfMarked(); }
bool TRemoteFrame::ChatVisible() const { return W.Chat->isVisible(); }
void TRemoteFrame::ChatLine(std::string_view name, std::string_view text, TServerPlayer*) { W.Chat->AddLine(name, text); }
void TRemoteFrame::LogLine(std::string_view text) { AddLogLine(text); }
void TRemoteFrame::ServerFlags(const std::vector<std::string>& flags) { W.FlagList->ShowFlags(flags); }
void TRemoteFrame::AccountNames(const std::vector<std::string>& names) { W.AccountsList->SetNames(names); }
void TRemoteFrame::ShowAccount(const TServerAccount& account) { W.EditAccount->ShowAccount(account, false); }
void TRemoteFrame::ShowAccountPlayer(const TServerAccountPlayer& record) { W.EditAccountPlayer->ShowRecord(record); }

}  // namespace admin
