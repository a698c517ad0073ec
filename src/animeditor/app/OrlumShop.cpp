// Entry of OrlumShop, the animation editor.
#include "UAudio.h"
#include "UEditFrame.h"
#include "UShopFiles.h"
#include "UToolWiring.h"
#include "UWiring.h"

#include <QApplication>
#include <QFile>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TToolWiring wiring;
    RequireInterfaces(MissingToolInterfaces());
    shop::SetupGameFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

    // One optional animation file, taken as the path given.
    std::string argument;
    if (argc > 1 && argv[1][0]) {
        std::error_code ec;
        const std::filesystem::path given(argv[1]);
        const std::filesystem::path full = std::filesystem::absolute(given, ec);
        argument = (ec ? given : full.lexically_normal()).string();
    }

    // Without an audio device the preview is silent; everything else works.
    std::unique_ptr<TAudioMixer> mixer = CreateSdlMixer();
    mixer->Open(8);

    int rc = 0;
    {
        shop::TEditFrame window(mixer.get(), argument);
        window.show();
        rc = app.exec();
    }
    mixer->Close();
    return rc;
}
