// Entry of the game client.
#include "UCompositionRoot.h"
#include "UGameFiles.h"
#include "UStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlum"));
    // The game's files lie beside the program.
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    TGameWiring wiring;
    std::vector<std::string> args;
    const QStringList qargs = QCoreApplication::arguments();
    if (qargs.size() > 1) args.push_back(qargs[1].toStdString());
    return RunGameClient(app, args);
}
