// The web-address window: a web address (a script's URL command, a server's homepage, a link) or a
// game file a script names is never opened directly. The window shows exactly what would be opened
// and asks; only "&Open" hands it to the desktop, as one argument, never through a shell.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <QUrl>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

// Where "&Open" sends what it opens: the desktop's default program, or a recorder in tests.
class TUrlOpener {
public:
    virtual ~TUrlOpener() = default;
    virtual void Open(const QUrl& url) = 0;
};
// Installs the opener (nullptr: the desktop's). The caller keeps it alive while installed.
void SetUrlOpener(TUrlOpener* opener);

// The question's texts (keys "OpenURL-Label1" to "-Label4").
extern std::string OpenURLLabel1, OpenURLLabel2, OpenURLLabel3, OpenURLLabel4;

// Asks to open a web address (game text). An address that does not pass the address rules shows nothing.
void ShowURL(std::string_view address);
// A script's "showfile": a game file inside the game folder, of a kind only viewed (".txt", ".png",
// ".gif", ".jpg"), after the same question. Never a program, never a file a server or file may name
// outside the game folder.
void OpenWithAssociatedProgram(std::string_view file);
// The file OpenWithAssociatedProgram would open (its real path), or "" when it may not be opened.
std::string ViewableGameFile(std::string_view file);

class TOpenURL : public TGameDialog, public TTranslatable {
public:
    explicit TOpenURL(QWidget* parent = nullptr);
    ~TOpenURL() override;
    void Translate() override;

    // The exact address or file to open, as shown.
    std::string URL;
    void ShowURL(std::string_view address);
    void ShowFile(const std::string& path);
    void OpenButtonClick();
    void Button1Click();

    QLabel* Label1 = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* Button1 = nullptr;  // "&Cancel"

private:
    void Ask(const QString& question);
    QUrl FTarget;
};
extern TOpenURL* TOpenURLInstance;
