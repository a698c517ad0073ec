// The start screen: language, character and nickname, and the way into a game or the editor.
#pragma once
#include <QDialog>
#include <QImage>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

// One entry of "headsconfig.txt".
struct TAdventureHead {
    std::string Name;
    std::string ImageFile;
    QImage Icon;  // 16 x 16, filled by the icon maker when one is installed
    bool Male = false;
    std::array<std::string, 5> ColourNames;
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

class TConnectFrame : public QDialog {
    Q_OBJECT
public:
    explicit TConnectFrame(const std::vector<std::string>& args, QWidget* parent = nullptr);
    ~TConnectFrame() override;

    bool Leaving = false;
    QComboBox* languagebox = nullptr;
    QComboBox* characterbox = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr;  // "&Start Online"
    QPushButton* Button2 = nullptr;  // "&Training"
    QPushButton* Button3 = nullptr;  // "&Options"

    void FormCreate(const std::vector<std::string>& args);
    void LoadHeads();
    void StartGame();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormClose();

protected:
    void reject() override;  // Escape closes the screen like its close box
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
extern TConnectFrame* ConnectFrame;
