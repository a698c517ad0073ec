// Entry of OrlumLevelGen: one window; a successful run of "&Generate World" ends the program.
#include <QApplication>

#include "ULevelGenWiring.h"
#include "UMapOptions.h"
#include "UWiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(LevelGenCaption);
    TLevelGenWiring wiring;
    RequireInterfaces(MissingLevelGenInterfaces());
    TMapOptions window;
    window.show();
    return app.exec();
}
