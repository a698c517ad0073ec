// Entry of OrlumLevelGen: one window; a successful run of "&Generate World" ends the program.
#include <QApplication>

#include "UMapOptions.h"
#include "UToolWiring.h"
#include "UWiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(LevelGenCaption);
    TToolWiring wiring;
    RequireInterfaces(MissingToolInterfaces());
    TMapOptions window;
    window.show();
    return app.exec();
}
