// Entry of OrlumShop, the animation editor.
#include "UAudio.h"
#include "UEditFrame.h"
#include "UGlobals.h"
#include "UQtMessageBox.h"
#include "UShell.h"
#include "UShopFiles.h"
#include "UWiring.h"

#include <QApplication>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace {
// The editor's answers to what the lower layers ask of the program: boxes, English texts, the end.
class TShopShell final : public TShell {
public:
    TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                              TMsgIcon icon) override {
        return QtMessageBox(caption, text, buttons, icon);
    }
    std::string LanguageText(std::string_view, std::string_view fallback) override { return std::string(fallback); }
    void EndApplication() override { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TShopShell shell;
    InstallInterface<TShell>(&shell);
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
