// The server list: asks the list server for the game servers, shows them with their players and
// details, takes the account and password, and "&Connect" starts the online game on the chosen one.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"
#include "UServerListClient.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class TPaintButton;

// The account page of the service's web site, or "" without a web host.
std::string AccountPageAddress();
// The list's title: the language's "ServerList", else the web host + " Server List".
std::string ServerListTitle();

class TServerListFrame : public TGameDialog, public TTranslatable, public TServerListReceiver {
public:
    explicit TServerListFrame(QWidget* parent = nullptr);
    ~TServerListFrame() override;
    void Translate() override;

    void RequestServerList();
    void SetServerList(std::vector<TServerEntry> entries);
    void FillServerList();
    void AddServerItem(const TServerEntry& entry, int index);
    void ShowServerDetails();
    void Timer1Timer();
    void ListView1Change();
    void Button1Click();
    void accountboxChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FormClose();
    // The options put a stored password into the box.
    void ShowPassword(const std::string& password);

    void ServerListReceived(std::vector<TServerEntry> entries) override;
    void ServerEntryReceived(TServerEntry entry) override;

    std::vector<TServerEntry> Entries;
    int SelectedIndex = -1;
    std::unique_ptr<TServerListClient> Client;
    // Milliseconds for the list client's limits; tests drive them.
    std::function<int64_t()> Clock;
    QImage Background;

private:
    // A tick is running: a message box inside it (a corrupt packet, a failure) runs a message loop in
    // which the timer fires on; such a tick returns at once instead of polling, or freeing, the client
    // the outer one is still inside.
    bool FInTimer = false;

public:

    QLabel* GroupBox1 = nullptr;  // the heading "Active Servers"
    QLabel* NamePanel = nullptr;
    QLabel* PlayersPanel = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QLineEdit* Edit4 = nullptr;
    TPaintButton* SpeedButton1 = nullptr;
    TPaintButton* SpeedButton2 = nullptr;
    QComboBox* accountbox = nullptr;
    QLineEdit* passedit = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TPaintButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;  // Escape closes it like its close box
    void closeEvent(QCloseEvent* event) override;

private:
    void ClientFailed();
    bool FWaitingShown = false;
};
extern TServerListFrame* TServerListFrameInstance;
