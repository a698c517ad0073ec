// The start screen: language, character and nickname, and the way into a game or the editor.
#pragma once
#include "ULanguage.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QLabel;
class QPainter;
class QRect;
class TPaintButton;

// One entry of "headsconfig.txt".
struct TAdventureHead {
    std::string Name;
    std::string ImageFile;
    QImage Icon;  // 16 x 16, filled by the icon maker when one is installed
    bool Male = false;
    std::array<int, 5> Colors{};  // colour indices; an entry that names no colour took the default
};
extern std::vector<TAdventureHead> HeadList;
extern int HeadIndex;
extern QImage StartScreenPicture;
inline constexpr const char* DefaultColorNames[5] = {"orange", "white", "blue", "red", "black"};

// Parses one line of "headsconfig.txt". False for a line to skip (no "=", no "," after the image, no
// second ","); the image file is not looked up here.
bool ParseHeadLine(std::string_view line, TAdventureHead& head);
// Makes a head's icon from its image file (full path): the 32 x 32 front view at (0, 64) shrunk to
// 16 x 16 without blending, the transparent colour turned into RGB(192, 192, 192). False when the
// image cannot be decoded.
bool MakeHeadIconFromImage(const std::string& path, TAdventureHead& head);

// The first head whose image file's bare name equals the given one's (ASCII case ignored), or nullptr.
const TAdventureHead* FindHeadByImage(std::string_view fileName);
// A head's icon at (x, y) with the key colour in the painter's background colour; nothing for an
// index outside the list.
void DrawHeadIcon(int index, int x, int y, QPainter& painter);
// One line of a character box: the icon 4 pixels in, vertically centred, the text 24 pixels in.
void DrawHeadComboItem(int index, const QRect& rect, const QString& text, QPainter& painter);
// The display names of the installed language files ("languagedeutsch.txt" gives "Deutsch"), sorted
// without regard to case. The retired language files are taken out of the file index on the way.
QStringList InstalledLanguages();

class TConnectFrame : public QDialog, public TTranslatable {
    Q_OBJECT
public:
    explicit TConnectFrame(const std::vector<std::string>& args, QWidget* parent = nullptr);
    ~TConnectFrame() override;
    void Translate() override;

    bool Leaving = false;
    QLabel* Label1 = nullptr;  // the welcome text
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* languagebox = nullptr;
    QComboBox* characterbox = nullptr;
    QLineEdit* Edit3 = nullptr;
    TPaintButton* Button1 = nullptr;  // "&Start Online"
    TPaintButton* Button2 = nullptr;  // "&Training"
    TPaintButton* Button3 = nullptr;  // "&Options"

    void FormCreate(const std::vector<std::string>& args);
    void LoadHeads();
    void LoadLanguages();
    void StartGame();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void languageboxChange();
    void characterboxChange();
    void Edit3Change();
    void FormClose();

protected:
    void reject() override;  // Escape closes the screen like its close box
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
extern TConnectFrame* ConnectFrame;
