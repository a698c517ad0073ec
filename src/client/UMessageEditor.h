// The private-message window: writes a message to one or more players, or reads the messages one
// player sent. A read message is shown through a view that loads nothing, after its codes are expanded,
// its bare addresses made links and its tags reduced to an allow-list; a click on a link only asks
// through the web-address window. Read windows are kept hidden in a pool and reused; send windows are
// freed when closed.
#pragma once
#include <QRect>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMessageBanner;
class TMessageBrowser;
class TServerPlayer;

// The window texts; the language file replaces them (TranslateMessageEditor).
struct TMessageEditorTexts {
    std::string SendCaption = "Send Message", ReadCaption = "Read Message";
    std::string SendGroup = "To : ", ReadGroup = "From : ";
    std::string SendLabel = "Enter Message:", ReadLabel = "Message:";
    std::string Cancel = "&Cancel", Close = "&Close", Ignore = "&Ignore", History = "&History", Send = "&Send",
                Reply = "&Reply";
};
extern TMessageEditorTexts MessageEditorTexts;

class TMessageEditor : public QWidget {
public:
    explicit TMessageEditor(QWidget* parent = nullptr);
    ~TMessageEditor() override;

    // The recipient prefix of the message (count and ids, two bytes each) and the one recipient or
    // sender (not owned; none for several).
    std::string Recipients;
    TServerPlayer* Player = nullptr;
    bool SendMode = true;
    bool BrowserReady = false;

    void ReadMessage(TServerPlayer* player);
    void ShowSendMode();
    // The lines as one page in the message view.
    void WriteMessageHtml(const std::vector<std::string>& lines);
    // The window lets go of a player that leaves.
    void ForgetPlayer(const TServerPlayer* player);

    void Button1Click();  // Cancel / Close
    void Button2Click();  // Ignore
    void Button3Click();  // History
    void Button4Click();  // Send / Reply

    QGroupBox* GroupBox1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* Label1 = nullptr;  // the name
    QLabel* Label2 = nullptr;  // "Enter Message:"
    QPlainTextEdit* RichEdit1 = nullptr;
    TMessageBrowser* MessageBrowser = nullptr;  // made with the first read message
    TMessageBanner* BannerBrowser = nullptr;     // the service's banner at the top, while shown
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyTexts();
    void MakeBrowser();
};

// The send windows shown, the hidden read windows kept for reuse, and the rectangle every message
// window shares (moved or resized, each stores it; each new one takes it).
extern std::vector<TMessageEditor*> OpenMessageEditors;
extern std::vector<TMessageEditor*> MessageEditorPool;
extern QRect MessageEditorRect;

// The first pooled window, or a new one.
TMessageEditor* GetMessageEditor();
// A player's unread messages read: shown in a message window, then cleared, its activity now, its
// row re-sorted.
void ReadPendingMessage(TServerPlayer* player);
// A send window for these players (in list order): an open one with the same recipients comes to the
// front, else a new one.
TMessageEditor* OpenSendWindow(const std::vector<TServerPlayer*>& players);
// The player's message history in the server-message window.
void ShowHistory(TServerPlayer* player);
void TranslateMessageEditor();
// The language routine of the message windows (TranslateMessageEditor).
class TTranslatable;
TTranslatable& MessageEditorLanguage();
// Every message window lets go of the player (it leaves the game).
void ForgetPlayerInMessageEditors(const TServerPlayer* player);
// Frees every message window (end of the run, tests).
void FreeMessageEditors();

// Sends a private message (recipient prefix and comma text) when online, logging it for each recipient.
void SendPrivateMessageText(const std::string& payload);
