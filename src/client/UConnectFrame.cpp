#include "UConnectFrame.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UImageAnimation.h"
#include "UJpeg.h"
#include "UText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <fstream>
#include <sstream>

std::vector<TAdventureHead> HeadList;
int HeadIndex = 0;
QImage StartScreenPicture;
TConnectFrame* ConnectFrame = nullptr;

namespace {
// The class library's comma text: items split at "," (and blanks), double quotes group an item.
std::vector<std::string> CommaText(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32) ++i;
    };
    skipBlanks();
    while (i < s.size()) {
        std::string item;
        if (s[i] == '"') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        item.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.push_back(s[i++]);
            }
        } else {
            while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > 32) item.push_back(s[i++]);
        }
        out.push_back(item);
        skipBlanks();
        if (i < s.size() && s[i] == ',') {
            ++i;
            skipBlanks();
            if (i >= s.size()) out.emplace_back();
        }
    }
    return out;
}
}  // namespace

bool ParseHeadLine(std::string_view line, TAdventureHead& head) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const size_t c1 = line.find(',', eq + 1);
    if (c1 == std::string_view::npos) return false;
    const size_t c2 = line.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return false;
    head = TAdventureHead{};
    head.Name = Trim(line.substr(0, eq));
    head.ImageFile = Trim(line.substr(eq + 1, c1 - eq - 1));
    head.Male = Trim(line.substr(c1 + 1, c2 - c1 - 1)) == "male";
    const auto colours = CommaText(line.substr(c2 + 1));
    for (size_t k = 0; k < 5; ++k) head.ColourNames[k] = k < colours.size() && !colours[k].empty() ? colours[k] : DefaultColorNames[k];
    return true;
}

bool MakeHeadIconFromImage(const std::string& path, TAdventureHead& head) {
    std::unique_ptr<TImageAnimation> img;
    try {
        img = LoadImageFile(path);
    } catch (...) {
        return false;
    }
    if (!img) return false;
    img->NextFrame();
    if (img->Width <= 0 || img->Height <= 0) return false;
    if (img->TransparentIndex < 0)
        for (int i = 0; i < 256; ++i) {
            const TRGB& c = img->Palette[static_cast<size_t>(i)];
            if (c.R < 8 && c.G < 8 && c.B < 8) {
                img->TransparentIndex = i;
                break;
            }
        }
    if (img->TransparentIndex >= 0) img->Palette[static_cast<size_t>(img->TransparentIndex)] = DefaultKeyColor;
    img->ApplyPalette();
    const auto colours = img->ColorTableValues();
    QImage icon(16, 16, QImage::Format_RGB32);
    // Every second row and column of the 32 x 32 front view; nothing is blended.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int sx = x * 2, sy = 64 + y * 2;
            const int index = img->PixelIndex(sx, sy);
            const uint32_t rgb = index < 0 ? 0u : colours[static_cast<size_t>(index)];
            icon.setPixel(x, y, 0xFF000000u | rgb);
        }
    head.Icon = icon;
    return true;
}

TConnectFrame::TConnectFrame(const std::vector<std::string>& args, QWidget* parent) : QDialog(parent) {
    ConnectFrame = this;
    setObjectName(QStringLiteral("StartScreen"));
    setWindowTitle(QStringLiteral("Orlum"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(476, 330);
    auto label = [&](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(x, y, 90, 22);
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        return l;
    };
    label("Language:", 150, 150);
    languagebox = new QComboBox(this);
    languagebox->setGeometry(240, 150, 160, 22);
    label("Character:", 150, 180);
    characterbox = new QComboBox(this);
    characterbox->setGeometry(240, 180, 160, 22);
    characterbox->setMaxVisibleItems(10);
    label("Nick Name:", 150, 210);
    Edit3 = new QLineEdit(this);
    Edit3->setGeometry(240, 210, 160, 22);
    Button1 = new QPushButton(QStringLiteral("&Start Online"), this);
    Button2 = new QPushButton(QStringLiteral("&Training"), this);
    Button3 = new QPushButton(QStringLiteral("&Options"), this);
    Button1->setGeometry(40, 270, 120, 30);
    Button2->setGeometry(178, 270, 120, 30);
    Button3->setGeometry(316, 270, 120, 30);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(characterbox, &QComboBox::currentIndexChanged, this, [](int i) {
        if (i >= 0) HeadIndex = i;
    });
    FormCreate(args);
}

TConnectFrame::~TConnectFrame() {
    if (ConnectFrame == this) ConnectFrame = nullptr;
}

void TConnectFrame::FormCreate(const std::vector<std::string>& args) {
    Leaving = false;
    languagebox->addItem(QStringLiteral("English"));
    SetLanguage("English");
    LoadHeads();
    for (const auto& h : HeadList) characterbox->addItem(FromGameText(h.Name));
    if (!HeadList.empty()) characterbox->setCurrentIndex(0);
    if (StartScreenPicture.isNull()) StartScreenPicture = LoadJpegResource("SCREENIMG1");
    if (Terminating) return;
    if (args.empty()) return;
    const std::string ext = LowerCase(BareFileName(args[0]));
    if (EndsWith(ext, ".osave") || EndsWith(ext, ".osa")) {
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"), "Save games are not supported anymore.",
                       TMsgButtons::Ok, TMsgIcon::Error);
        FatalStartupEnd();
        return;
    }
    if (Adventure) Adventure->StartEditor(args[0]);
}

void TConnectFrame::LoadHeads() {
    const std::string path = ProgramFolder() + "headsconfig.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ShowFileNotFound("headsconfig.txt");
        FatalStartupEnd();
        return;
    }
    HeadList.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TAdventureHead head;
        if (!ParseHeadLine(line, head)) continue;
        const std::string image = FindGameFile(head.ImageFile);
        if (image.empty()) continue;
        if (!MakeHeadIconFromImage(image, head)) continue;
        HeadList.push_back(std::move(head));
    }
    if (HeadList.empty()) {
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"),
                       LanguageText("StartScreen-Error0", "There must be at least one entry in headsconfig.txt!"),
                       TMsgButtons::Ok, TMsgIcon::Error);
        FatalStartupEnd();
    }
}

void TConnectFrame::StartGame() {
    Leaving = true;
    hide();
    SetLanguage("English");
    if (Adventure) {
        Adventure->LoadResources();
        if (!Terminating && !OnlineSession) {
            Adventure->StartSession(true);
            if (!Terminating) Adventure->show();
        }
    }
    if (!Terminating && OnlineSession && TServerListFrameInstance) TServerListFrameInstance->show();
    close();
}

void TConnectFrame::Button1Click() {
    OnlineSession = true;
    StartGame();
}

void TConnectFrame::Button2Click() {
    OnlineSession = false;
    StartGame();
}

void TConnectFrame::Button3Click() {
    if (TMoreOptionsInstance) TMoreOptionsInstance->show();
}

void TConnectFrame::FormClose() {
    if (!Leaving) {
        // Closing the start screen ends the program (a normal end).
        Terminating = true;
        RequestApplicationEnd();
    }
}

void TConnectFrame::reject() { close(); }

void TConnectFrame::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    // The window frees itself once it is closed.
    deleteLater();
    if (ConnectFrame == this) ConnectFrame = nullptr;
}

void TConnectFrame::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (!StartScreenPicture.isNull())
        p.drawImage(0, 0, StartScreenPicture);
    else
        p.fillRect(rect(), QColor(40, 60, 40));
    QDialog::paintEvent(event);
}
