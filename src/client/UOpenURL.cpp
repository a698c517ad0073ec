/*
 * Puts a question between a web address or game file and the desktop program that would open it.
 * The free functions check or resolve their input and pass it to the window in TOpenURLInstance,
 * so they show nothing until one has been constructed. The window keeps the accepted target in
 * FTarget while the question is up, and the Open button sends it to the installed opener or,
 * without one, to the desktop.
 */
#include "UOpenURL.h"

#include "UDisplayModes.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UPlayer.h"
#include "UText.h"
#include "UWebAddress.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

TOpenURL* TOpenURLInstance = nullptr;
std::string OpenURLLabel1 = "Do you want to load the URL ";
std::string OpenURLLabel2 = " with the default browser?";
std::string OpenURLLabel3 = "Do you want to open the file ";
std::string OpenURLLabel4 = " ?";

namespace {
TUrlOpener* gOpener = nullptr;

void OpenWithDesktop(const QUrl& url) {
    if (gOpener) gOpener->Open(url);
    else QDesktopServices::openUrl(url);
}
}  // namespace

void SetUrlOpener(TUrlOpener* opener) { gOpener = opener; }

void ShowURL(std::string_view address) {
    if (TOpenURLInstance) TOpenURLInstance->ShowURL(address);
}

// Each failed check returns "", which OpenWithAssociatedProgram takes as "ask nothing". The cheap
// test of the extension comes before the search on disk.
std::string ViewableGameFile(std::string_view file) {
    namespace fs = std::filesystem;
    if (file.empty()) return "";
    const std::string ext = LowerCase(fs::path(std::string(file)).extension().string());
    if (ext != ".txt" && ext != ".png" && ext != ".gif" && ext != ".jpg") return "";
    const std::string found = FindGameFile(BareFileName(file));
    if (found.empty()) return "";
    std::error_code ec;
    // Resolves symbolic links, so the checks below judge the file that would really open. With the
    // error code, a file that cannot be resolved ends in "" instead of an exception.
    const fs::path real = fs::canonical(found, ec);
    if (ec || !fs::is_regular_file(real, ec)) return "";
    // The link's target decides: it must lie inside the game folder, and be of a viewed kind too.
    if (LowerCase(real.extension().string()) != ext) return "";
    const fs::path folder = fs::canonical(ProgramFolder(), ec);
    if (ec) return "";
    const fs::path rel = real.lexically_relative(folder);
    // With the folder /game, /game/levels/a.png gives "levels/a.png" and passes, while
    // /other/a.png gives "../other/a.png" and is refused. An empty result means no relative path
    // exists, as between two drives.
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return "";
    return real.string();
}

void OpenWithAssociatedProgram(std::string_view file) {
    const std::string path = ViewableGameFile(file);
    if (!path.empty() && TOpenURLInstance) TOpenURLInstance->ShowFile(path);
}

TOpenURL::TOpenURL(QWidget* parent) : TGameDialog(parent) {
    TOpenURLInstance = this;
    setObjectName(QStringLiteral("OpenURL"));
    setWindowTitle(QStringLiteral("Open URL"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Without this the label would guess the format and could render markup inside an address
    // instead of showing it.
    Label1->setTextFormat(Qt::PlainText);
    outer->addWidget(Label1, 1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    OpenButton = new QPushButton(QStringLiteral("&Open"), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    row->addWidget(OpenButton);
    row->addWidget(Button1);
    outer->addLayout(row);
    connect(OpenButton, &QPushButton::clicked, this, [this] { OpenButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(401, 115);
    SetLanguageRoutine(TLanguageSlot::OpenURL, this);
}

TOpenURL::~TOpenURL() {
    ClearLanguageRoutine(TLanguageSlot::OpenURL, this);
    // A window constructed later has taken over the pointer, and destroying the older one must not
    // clear it.
    if (TOpenURLInstance == this) TOpenURLInstance = nullptr;
}

void TOpenURL::Translate() {
    TranslateCaption(this, "OpenURL");
    TranslateString(OpenURLLabel1, "OpenURL-Label1");
    TranslateString(OpenURLLabel2, "OpenURL-Label2");
    TranslateString(OpenURLLabel3, "OpenURL-Label3");
    TranslateString(OpenURLLabel4, "OpenURL-Label4");
    TranslateText(OpenButton, "OpenURL-OpenButton");
    TranslateText(Button1, "OpenURL-CancelButton");
}

void TOpenURL::Ask(const QString& question) {
    Label1->setText(question);
    ShowOverGame();
    if (!IsFullScreen) CenterOnView(this);
}

void TOpenURL::ShowURL(std::string_view address) {
    const auto checked = CheckWebAddress(address);
    // Returning before URL and FTarget change leaves a question already on screen matched to its
    // target.
    if (!checked) return;
    URL = *checked;
    // Strict parsing corrects nothing: a malformed address leaves FTarget invalid, and
    // OpenButtonClick then opens nothing.
    FTarget = QUrl(QString::fromLatin1(URL.c_str()), QUrl::StrictMode);
    Ask(FromGameText(OpenURLLabel1 + " ") + QString::fromLatin1(URL.c_str()) + FromGameText(" " + OpenURLLabel2));
}

void TOpenURL::ShowFile(const std::string& path) {
    URL = path;
    FTarget = QUrl::fromLocalFile(QString::fromStdString(path));
    Ask(FromGameText(OpenURLLabel3) + QString::fromStdString(BareFileName(path)) + FromGameText(OpenURLLabel4));
}

void TOpenURL::OpenButtonClick() {
    hide();
    // OverlayMode is reset only when no overlay is up, so an open weapon menu (OverlayMode 2)
    // stays.
    if (TPlayer* p = LocalPlayer) {
        // The game shows its pause overlay while the other program is in front.
        if (p->GetMode() != ModeOverlay) p->OverlayMode = 0;
        p->SetMode(ModeOverlay);
        p->StatusCounter = 0;
    }
    // Full screen is left first, so that the game does not cover the program about to open.
    if (IsFullScreen) ToggleFullScreen();
    if (FTarget.isValid()) OpenWithDesktop(FTarget);
}

void TOpenURL::Button1Click() { hide(); }
