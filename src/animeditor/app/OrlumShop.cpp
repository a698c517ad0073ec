// Entry of OrlumShop. The window is filled in as the program grows.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("OrlumShop");
    w.resize(640, 480);
    w.show();
    return app.exec();
}
