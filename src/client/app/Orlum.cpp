// Entry of the game client.
#include "UCompositionRoot.h"
#include "UGameFiles.h"
#include "USettingsStore.h"
#include "USocialFiles.h"
#include "UStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlum"));
    // The game's files lie beside the program.
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    // Message histories, profiles and account lists are the player's own: they live beside its settings.
    const std::string settings = TSettingsStore::FilePath();
    SetSocialFolder(settings.substr(0, settings.rfind('/') + 1));
    TGameWiring wiring;
    std::vector<std::string> args;
    const QStringList qargs = QCoreApplication::arguments();
    if (qargs.size() > 1) args.push_back(qargs[1].toStdString());
    return RunGameClient(app, args);
}
