// Entry of Varnok, the administration client: the composition root. It reads the settings, creates
// the windows in their order and shows the login dialog.
#include "UAdminHistory.h"
#include "UAdminSettings.h"
#include "UAdminWiring.h"
#include "UAdminWindows.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UKeyring.h"
#include "USettingsStore.h"
#include "UStartFrame.h"
#include "UWiring.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnok/varnok.png")));
    // The windows are hidden and shown again; only the login dialog's Cancel or "Log out" end Varnok.
    app.setQuitOnLastWindowClosed(false);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    admin::TAdminWiring wiring;
    RequireInterfaces(admin::MissingAdminInterfaces());

    admin::TAdminSettings settings;
    const std::string configPath = admin::AdminConfigPath();
    admin::LoadConfigFile(settings, configPath);
    TSettingsStore store(QString::fromLatin1(admin::AdminSettingsGroup));
    TSystemKeyring keyring;
    admin::TAdminLogin login(store, &keyring);
    login.Load(settings);
    admin::TAdminHistory history(admin::TAdminHistory::DefaultFolder());

    admin::TAdminWindows windows;
    windows.Settings = &settings;
    windows.Login = &login;
    windows.ConfigPath = configPath;
    admin::CreateAdminWindows(windows, history);
    windows.Start->FillBoxes();
    windows.Start->show();
    const int code = ApplicationEndRequested() ? 0 : app.exec();
    admin::FreeAdminWindows(windows);
    return code;
}
