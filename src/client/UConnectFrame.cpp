/*
 * Shows the start screen and reads the list of playable heads that it offers. The constructor
 * builds the controls, and FormCreate fills them from the options, the installed language files
 * and headsconfig.txt, or hands a file from the command line to the editor. The player's changes
 * go straight into GameOptions, Nickname and HeadIndex. The start buttons set OnlineSession and
 * run StartGame, which saves the options, starts the chosen mode and closes the window; closing it
 * in another way ends the program.
 */
#include "UConnectFrame.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UCommaList.h"
#include "UGameFiles.h"
#include "UMoreOptions.h"
#include "UPaintButton.h"
#include "UPlayerProps.h"
#include "UGlobals.h"
#include "UImageAnimation.h"
#include "UJpeg.h"
#include "UText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <fstream>
#include <sstream>

// Rows of the character box and entries here have the same order, so one index serves both. Only
// lines with a usable picture get in.
std::vector<TAdventureHead> HeadList;
int HeadIndex = 0;
QImage StartScreenPicture;
// Set while a start screen is open; it is cleared on closing, before the window itself is freed.
TConnectFrame* ConnectFrame = nullptr;

// Reads "name = picture, sex, colours". "Anna = a.png, female, red" gives the name "Anna", the
// picture "a.png" and Male false. The equals sign and two commas after it are required; without
// them the result is false and head is left unchanged.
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
    // Only the exact lower-case word "male" counts; other text, "Male" included, gives false.
    head.Male = Trim(line.substr(c1 + 1, c2 - c1 - 1)) == "male";
    const auto colours = SplitCommaText(line.substr(c2 + 1));
    // Fills exactly five colours. A missing or unknown name takes the default for its place, and
    // names beyond the fifth are ignored.
    for (size_t k = 0; k < 5; ++k) {
        const int named = k < colours.size() ? ColorIndex(colours[k]) : -1;
        head.Colors[k] = named >= 0 ? named : ColorIndex(DefaultColorNames[k]);
    }
    return true;
}

bool MakeHeadIconFromImage(const std::string& path, TAdventureHead& head) {
    std::unique_ptr<TImageAnimation> img;
    // A picture that cannot be read costs only its own head: LoadHeads skips the line and goes on.
    try {
        img = LoadImageFile(path);
    } catch (...) {
        return false;
    }
    if (!img) return false;
    img->NextFrame();
    if (img->Width <= 0 || img->Height <= 0) return false;
    // Without a transparent entry the first nearly black one takes that part: (7,7,7) qualifies,
    // (8,0,0) does not.
    if (img->TransparentIndex < 0)
        for (int i = 0; i < 256; ++i) {
            const TRGB& c = img->Palette[static_cast<size_t>(i)];
            if (c.R < 8 && c.G < 8 && c.B < 8) {
                img->TransparentIndex = i;
                break;
            }
        }
    // The transparent entry gets the key colour, which DrawHeadIcon later replaces with the
    // background. This has to come before ApplyPalette and the reading of the colour table, or the
    // icon would keep the old colour.
    if (img->TransparentIndex >= 0) img->Palette[static_cast<size_t>(img->TransparentIndex)] = DefaultKeyColor;
    img->ApplyPalette();
    const auto colours = img->ColorTableValues();
    QImage icon(16, 16, QImage::Format_RGB32);
    // Every second row and column of the 32 x 32 front view; nothing is blended.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Columns 0 to 30 and rows 64 to 94 are sampled: icon pixel (15,15) comes from
            // (30,94).
            const int sx = x * 2, sy = 64 + y * 2;
            const int index = img->PixelIndex(sx, sy);
            // A negative index would fall outside the table, so such a pixel becomes black.
            const uint32_t rgb = index < 0 ? 0u : colours[static_cast<size_t>(index)];
            icon.setPixel(x, y, 0xFF000000u | rgb);
        }
    head.Icon = icon;
    return true;
}

// Compares bare file names, so folders do not matter, and the first match wins. The pointer leads
// into HeadList and is invalid once that list is refilled.
const TAdventureHead* FindHeadByImage(std::string_view fileName) {
    const std::string bare = BareFileName(fileName);
    for (const TAdventureHead& h : HeadList)
        if (BareFileName(h.ImageFile) == bare) return &h;
    return nullptr;
}

// Works on a copy of the icon, so the stored one keeps its key colour for the next background.
void DrawHeadIcon(int index, int x, int y, QPainter& painter) {
    if (index < 0 || index >= static_cast<int>(HeadList.size())) return;
    QImage icon = HeadList[static_cast<size_t>(index)].Icon.convertToFormat(QImage::Format_RGB32);
    if (icon.isNull()) return;
    // The caller must set the painter's background first, as it shows through the transparent
    // pixels.
    const QRgb back = painter.background().color().rgb();
    const QRgb key = qRgb(DefaultKeyColor.R, DefaultKeyColor.G, DefaultKeyColor.B);
    for (int py = 0; py < icon.height(); ++py)
        for (int px = 0; px < icon.width(); ++px)
            if ((icon.pixel(px, py) & 0xFFFFFFu) == (key & 0xFFFFFFu)) icon.setPixel(px, py, back);
    painter.drawImage(QRect(x, y, 16, 16), icon);
}

// The icon takes 16 pixels with 4 on either side, hence text from 24. In a row 16 high, half the
// height less 8 is 0, so the icon starts at the row's top.
void DrawHeadComboItem(int index, const QRect& rect, const QString& text, QPainter& painter) {
    DrawHeadIcon(index, rect.left() + 4, rect.top() + rect.height() / 2 - 8, painter);
    painter.drawText(QRect(rect.left() + 24, rect.top(), rect.width() - 24, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
}

QStringList InstalledLanguages() {
    QStringList names;
    const auto entries = FileIndexEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::string name = LowerCase(it->first);
        // "language" and ".txt" make 12 characters, so a longer name has at least one letter
        // between them, which the capital letter below relies on.
        if (!StartsWith(name, "language") || !EndsWith(name, ".txt") || name.size() <= 12) continue;
        // Languages of earlier versions that are never offered nor found again.
        if (name == "languagefrancais.txt" || name == "languageportugues.txt" || name == "languageswedish.txt") {
            RemoveFromFileIndex(name);
            continue;
        }
        // Cut from the name in its original case: "languagedeutsch.txt" has 19 characters, so 7
        // are taken from position 8, giving "Deutsch".
        QString display = FromGameText(it->first.substr(8, it->first.size() - 12));
        display[0] = display[0].toUpper();
        // Names that differ only in case count as one language; the walk runs backwards, so the
        // later entry of the index is kept.
        bool known = false;
        for (const QString& n : names) known |= n.compare(display, Qt::CaseInsensitive) == 0;
        if (!known) names << display;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

namespace {
// The character box's lines: each head's icon beside its name.
class THeadDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row number is used as the index into HeadList. The background is set to the row's
    // colour, so a selected line shows its highlight through the icon.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        p->fillRect(option.rect, back);
        p->setBackground(back);
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        DrawHeadComboItem(index.row(), option.rect, index.data().toString(), *p);
        p->restore();
    }
    // Adds the 24 pixels of the icon strip to the text's width and fixes the height at that of an
    // icon.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 24, 16};
    }
};

QLabel* StartLabel(const QString& text, QWidget* parent, const char* name, int x, int y, int w) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 22);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    return l;
}
}  // namespace

TConnectFrame::TConnectFrame(const std::vector<std::string>& args, QWidget* parent) : QDialog(parent) {
    ConnectFrame = this;
    setObjectName(QStringLiteral("StartScreen"));
    setWindowTitle(QStringLiteral("Orlum"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(476, 330);
    Label1 = new QLabel(QStringLiteral("Welcome to Orlum! Select your character, then press 'Training' for some offline "
                                       "training levels, and 'Start' for the online mode."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(30, 96, 416, 44);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    Label2 = StartLabel(QStringLiteral("Language:"), this, "Label2", 110, 150, 120);
    languagebox = new QComboBox(this);
    languagebox->setObjectName(QStringLiteral("languagebox"));
    languagebox->setGeometry(240, 150, 160, 22);
    Label4 = StartLabel(QStringLiteral("Character:"), this, "Label4", 110, 180, 120);
    characterbox = new QComboBox(this);
    characterbox->setObjectName(QStringLiteral("characterbox"));
    characterbox->setGeometry(240, 180, 160, 22);
    characterbox->setMaxVisibleItems(10);
    characterbox->setItemDelegate(new THeadDelegate(characterbox));
    Label5 = StartLabel(QStringLiteral("Nick Name:"), this, "Label5", 110, 210, 120);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(240, 210, 160, 22);
    Button1 = new TPaintButton(QStringLiteral("&Start Online"), this);
    Button2 = new TPaintButton(QStringLiteral("&Training"), this);
    Button3 = new TPaintButton(QStringLiteral("&Options"), this);
    const char* names[] = {"Button1", "Button2", "Button3"};
    const char* glyphs[] = {":/GLYPH_START1", ":/GLYPH_START2", ":/GLYPH_START3"};
    TPaintButton* buttons[] = {Button1, Button2, Button3};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setObjectName(QLatin1String(names[i]));
        // The buttons start at 40, 178 and 316. The last ends at 436, which leaves 40 on the right
        // as on the left.
        buttons[i]->setGeometry(40 + 138 * i, 270, 120, 30);
        buttons[i]->SetGlyph(QImage(QLatin1String(glyphs[i])));
    }
    connect(Button1, &QAbstractButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QAbstractButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QAbstractButton::clicked, this, [this] { Button3Click(); });
    // Registered only after the labels and buttons exist, because Translate writes to them.
    SetLanguageRoutine(TLanguageSlot::StartScreen, this);
    FormCreate(args);
    // Connected after the boxes were filled: only the player's own changes count.
    connect(languagebox, &QComboBox::currentIndexChanged, this, [this] { languageboxChange(); });
    connect(characterbox, &QComboBox::currentIndexChanged, this, [this] { characterboxChange(); });
    connect(Edit3, &QLineEdit::textEdited, this, [this] { Edit3Change(); });
    Button1->setFocus();
}

// The global pointer is cleared only if it still means this window, so a newer start screen keeps
// its own.
TConnectFrame::~TConnectFrame() {
    ClearLanguageRoutine(TLanguageSlot::StartScreen, this);
    if (ConnectFrame == this) ConnectFrame = nullptr;
}

void TConnectFrame::Translate() {
    TranslateCaption(this, "StartScreen");
    TranslateText(Label1, "StartScreen-Label1");
    TranslateText(Label2, "StartScreen-Label2");
    TranslateText(Label4, "StartScreen-Label4");
    TranslateText(Label5, "StartScreen-Label5");
    TranslateText(Button1, "StartScreen-Button1");
    TranslateText(Button2, "StartScreen-Button2");
    TranslateText(Button3, "StartScreen-Button3");
}

void TConnectFrame::LoadLanguages() {
    languagebox->clear();
    languagebox->addItems(InstalledLanguages());
    if (languagebox->count() > 0) languagebox->setCurrentIndex(0);
}

void TConnectFrame::FormCreate(const std::vector<std::string>& args) {
    Leaving = false;
    Translate();
    LoadLanguages();
    std::string& language = GameOptions.language;
    const int found = languagebox->findText(FromGameText(language), Qt::MatchFixedString);
    // A stored language that is not in the box is replaced by English in the options themselves,
    // so the next save writes English.
    if (found < 0) language = "English";
    const int selected = languagebox->findText(FromGameText(language), Qt::MatchFixedString);
    if (selected >= 0) languagebox->setCurrentIndex(selected);
    SetLanguage(language);
    LoadHeads();
    // LoadHeads may have ended the start-up; the boxes are then left unfilled and no file is
    // opened.
    if (Terminating) return;
    for (const auto& h : HeadList) characterbox->addItem(FromGameText(h.Name));
    if (!HeadList.empty()) characterbox->setCurrentIndex(0);
    HeadIndex = 0;
    // The head is stored by name, so it is found again after headsconfig.txt is reordered. The
    // match ignores case, and an unknown name leaves the first head chosen.
    const int head = characterbox->findText(FromGameText(GameOptions.head), Qt::MatchFixedString);
    if (head >= 0) {
        HeadIndex = head;
        characterbox->setCurrentIndex(head);
    }
    if (StartScreenPicture.isNull()) StartScreenPicture = LoadJpegResource("SCREENIMG1");
    if (args.empty()) {
        Edit3->setText(FromGameText(Nickname));
        return;
    }
    // Only the first argument is used. Lower case makes the test catch ".OSAVE" as well.
    const std::string ext = LowerCase(BareFileName(args[0]));
    if (EndsWith(ext, ".osave") || EndsWith(ext, ".osa")) {
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"), "Save games are not supported anymore.",
                       TMsgButtons::Ok, TMsgIcon::Error);
        FatalStartupEnd();
        return;
    }
    if (Adventure) Adventure->StartEditor(args[0]);
}

void TConnectFrame::LoadHeads() {
    const std::string path = ProgramFolder() + "headsconfig.txt";
    // Binary mode leaves the carriage return of a Windows line end in place, so it is cut off line
    // by line below.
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
    // Also reached when the file has lines but none of them had a valid form and a usable picture.
    if (HeadList.empty()) {
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                       LanguageString("StartScreen-Error0", "There must be at least one entry in headsconfig.txt!"),
                       TMsgButtons::Ok, TMsgIcon::Error);
        FatalStartupEnd();
    }
}

void TConnectFrame::StartGame() {
    // Must be set before close below, or FormClose would take the closing for the end of the
    // program.
    Leaving = true;
    hide();
    SaveOptions();
    SetLanguage(GameOptions.language);
    if (Adventure) {
        Adventure->LoadResources();
        // LoadResources and StartSession can both end the start-up, so the flag is tested after
        // each before a window is shown.
        if (!Terminating) {
            if (OnlineSession) {
                if (TServerListFrameInstance) {
                    TServerListFrameInstance->ShowOverGame();
                    TServerListFrameInstance->RequestServerList();
                }
            } else {
                Adventure->StartSession(true);
                if (!Terminating) Adventure->show();
            }
        }
    }
    // The window is already hidden, but Qt still delivers the close event, which arranges for it
    // to be freed.
    close();
}

// OnlineSession has to be set first, since StartGame chooses between server list and offline
// session by it.
void TConnectFrame::Button1Click() {
    OnlineSession = true;
    StartGame();
}

void TConnectFrame::Button2Click() {
    OnlineSession = false;
    StartGame();
}

void TConnectFrame::Button3Click() {
    if (TMoreOptionsInstance) TMoreOptionsInstance->ShowOverGame();
}

// The texts change at once, while the choice reaches the options file through SaveOptions in
// StartGame. An index of -1 means that nothing is selected.
void TConnectFrame::languageboxChange() {
    if (languagebox->currentIndex() < 0) return;
    GameOptions.language = ToGameText(languagebox->currentText());
    SetLanguage(GameOptions.language);
}

void TConnectFrame::characterboxChange() {
    if (characterbox->currentIndex() < 0) return;
    HeadIndex = characterbox->currentIndex();
    GameOptions.head = ToGameText(characterbox->currentText());
}

void TConnectFrame::Edit3Change() { Nickname = ToGameText(Edit3->text()); }

void TConnectFrame::FormClose() {
    if (!Leaving) {
        // Closing the start screen ends the program (a normal end).
        Terminating = true;
        RequestApplicationEnd();
    }
}

// Escape reaches a dialog as reject, which by default only hides it. Sent through close, it runs
// FormClose and ends the program like the close button.
void TConnectFrame::reject() { close(); }

// Deletion waits for the event loop, because close can run inside StartGame, a method of this very
// object. The global pointer is cleared at once, so nobody reaches the window while it waits.
void TConnectFrame::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    // The window frees itself once it is closed.
    deleteLater();
    if (ConnectFrame == this) ConnectFrame = nullptr;
}

// The background is drawn here first; Qt then paints the labels, boxes and buttons over it.
void TConnectFrame::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (!StartScreenPicture.isNull())
        p.drawImage(0, 0, StartScreenPicture);
    else
        p.fillRect(rect(), QColor(40, 60, 40));
    QDialog::paintEvent(event);
}
