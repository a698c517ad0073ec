#include "UStartup.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UAdventureClient.h"
#include "UCompositionRoot.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULanguage.h"
#include "UMoreOptions.h"
#include "UPlayerIcons.h"
#include "USettingsStore.h"
#include "UText.h"

#include <filesystem>
#include <QPointer>

bool StartGameClient(const std::vector<std::string>& args) {
    RequireGameInterfaces();
    ApplyFullScreenModeName(FullScreenModeName);
    // Windows are hidden and shown again; the program ends only through Terminating's end request.
    qApp->setQuitOnLastWindowClosed(false);
    new TAdventure();
    TMoreOptionsInstance = new TMoreOptions();
    new TConnectFrame(args);
    if (Terminating) return false;
    CreateClientWindows();
    // The editor opened from the command line: the windows made since then take the language too.
    if (Adventure->Mode == 1) SetLanguage(GameOptions.language);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, Adventure, [](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) ApplicationActivated();
    });
    if (!args.empty()) {
        ConnectFrame->Leaving = true;
        ConnectFrame->close();
        Adventure->show();
    } else {
        ConnectFrame->show();
    }
    return !Terminating;
}

void ShutdownGameClient() {
    delete ConnectFrame;
    FreeClientWindows();
    delete Adventure;
    FreePlayerIcons();
    HeadList.clear();
    ClearLanguage();
    ResetOptionsStores();
    StartScreenPicture = QImage();
    LoadingPicture = QImage();
    ClearFileIndex();
}

void ResetClientSettings() {
    GameOptions = TGameOptions();
    Nickname.clear();
    RecentAccounts.clear();
    LoginAccount.clear();
    LoginPassword.clear();
    ClearLanguage();
    ResetOptionsStores();
    std::error_code ec;
    std::filesystem::remove(TSettingsStore::FilePath(), ec);
}

int RunGameClient(QApplication& app, const std::vector<std::string>& args) {
    int rc = 0;
    // A fatal start-up problem has already shown its box; the message loop is not entered.
    if (StartGameClient(args)) rc = app.exec();
    ShutdownGameClient();
    if (ExitCode != 0) return ExitCode;
    return rc;
}
