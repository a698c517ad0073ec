#include "UStartup.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UCompositionRoot.h"
#include "UConnectFrame.h"
#include "UAdventureClient.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULanguage.h"
#include "UMoreOptions.h"
#include "USettingsStore.h"
#include "UText.h"
#include "UWebClient.h"

#include <QMessageBox>

#include <filesystem>
#include <QPointer>

namespace {
TMsgResult QtMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons, TMsgIcon icon) {
    QMessageBox box;
    box.setWindowTitle(FromGameText(caption));
    box.setText(FromGameText(text));
    switch (icon) {
        case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case TMsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
        case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case TMsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return TMsgResult::Yes;
        case QMessageBox::No: return TMsgResult::No;
        case QMessageBox::Cancel: return TMsgResult::Cancel;
        default: return buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel;
    }
}
}  // namespace

void InstallQtHandlers() {
    SetMessageBoxHandler(QtMessageBox);
    // Posted: before the message loop runs it ends the loop as soon as it starts; inside it, after
    // the current event.
    SetEndRequestHandler([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
}

void WireClientHooks() {
    auto fill = [](auto& hook, auto fn) {
        if (!hook) hook = fn;
    };
    fill(ClientHooks.DisplayInitialised, [] { return DisplayInitialized(); });
    fill(ClientHooks.InitDisplay, [] { InitDisplay(); });
    fill(ClientHooks.ReadNetwork, [] {
        if (TAdventureClient* c = CurrentClient()) c->ReadPackets();
    });
    fill(ClientHooks.PollDownloads, [] { WebDownloads().Poll(); });
    fill(ClientHooks.FlushOutput, [] {
        if (TAdventureClient* c = CurrentClient()) c->FlushOutput();
    });
    fill(ClientHooks.Shutdown, [] { FreeDisplay(); });
}

bool StartGameClient(const std::vector<std::string>& args) {
    RequireGameInterfaces();
    WireClientHooks();
    // Windows are hidden and shown again; the program ends only through Terminating's end request.
    qApp->setQuitOnLastWindowClosed(false);
    new TAdventure();
    SetFileReceivedHandler([](TCachedStream* file) {
        if (Adventure) Adventure->FileReceived(file);
    });
    TMoreOptionsInstance = new TMoreOptions();
    new TConnectFrame(args);
    if (Terminating) return false;
    CreateClientWindows();
    // The editor opened from the command line: the windows made since then take the language too.
    if (Adventure->Mode == 1) SetLanguage(GameOptions.language);
    if (ClientHooks.AppActivate)
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, Adventure, [](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive && ClientHooks.AppActivate) ClientHooks.AppActivate();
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
    SetFileReceivedHandler(nullptr);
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
