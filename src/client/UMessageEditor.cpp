/*
 * Private messages are written, read and answered in one window class that switches between a send
 * mode and a read mode. An incoming text goes from the player's unread string through ReadMessage
 * into the message view or the plain edit field; an outgoing one goes from the edit field through
 * Button4Click to SendPrivateMessageText. Recipients, a byte prefix, ties the two together,
 * because a reply reuses the prefix that reading set. A window with a message view goes back to
 * the pool when closed, and one without is deleted. Three global lists hold plain pointers to the
 * windows, and the destructor keeps them in step.
 */
#include "UMessageEditor.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "UAdventureClient.h"
#include "UWire.h"
#include "UCommaList.h"
#include "UGameDialog.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULanguage.h"
#include "UMessageBanner.h"
#include "UMessageBrowser.h"
#include "UMessageLog.h"
#include "UMessageMarkup.h"
#include "UMoreOptions.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UOpenURL.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerList.h"
#include "UServerMessage.h"
#include "USocialFiles.h"
#include "UText.h"

TMessageEditorTexts MessageEditorTexts;
std::vector<TMessageEditor*> OpenMessageEditors;
std::vector<TMessageEditor*> MessageEditorPool;
QRect MessageEditorRect(232, 32, 480, 384);

namespace {

// Every message window that exists, shown or pooled, so that a leaving player is forgotten by all.
std::vector<TMessageEditor*> AllMessageEditors;

// The icon box and the name group are both filled with this grey, so the icon's background does
// not stand out from the group around it.
const QColor KeyColour(192, 192, 192);

// Compares addresses and never looks into w, so the destructor can use it. A window that is not in
// the list changes nothing, so callers need no check first.
void Remove(std::vector<TMessageEditor*>& list, const TMessageEditor* w) {
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Looks p up by address among the players present without dereferencing it, so the answer also
// holds for a pointer whose player has been freed.
bool IsOtherPlayer(const TServerPlayer* p) {
    return p && std::any_of(OtherPlayers.begin(), OtherPlayers.end(), [p](const auto& o) { return o.get() == p; });
}

// A message section's text codes, expanded for the local player (nothing without one). A message line
// stays one line, so "#b" gives nothing; what the codes produce still passes the tag filter after this.
std::string ExpandForLocalPlayer(std::string_view inner) { return ReplaceCodesForPlayer(inner, false, LocalPlayer); }

// Reads the owner's Player afresh at each paint, so after that field changes an update() is enough
// to show or clear the icon.
class TIconBox : public QWidget {
public:
    TIconBox(TMessageEditor* owner, QWidget* parent) : QWidget(parent), FOwner(owner) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KeyColour);
        // The drawing below dereferences Player, so one that has left OtherPlayers is dropped
        // first and just the grey square remains.
        if (FOwner->Player && !IsOtherPlayer(FOwner->Player)) FOwner->Player = nullptr;
        if (FOwner->Player) DrawPlayerIconOnCanvas(painter, *FOwner->Player, 0, 0);
    }

private:
    TMessageEditor* FOwner;
};

QString Text(const std::string& s) { return FromGameText(s); }

}  // namespace

std::string ExpandMessageCodes(std::string_view line) { return ExpandMessageSections(line, ExpandForLocalPlayer); }

TMessageEditor::TMessageEditor(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MessageEditor"));
    // Qt must not delete the window on close, because closeEvent decides between keeping it in the
    // pool and freeing it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 6);
    // The banner fills the top panel; without one the panel takes no room.
    BannerBrowser = new TMessageBanner(this);
    connect(BannerBrowser, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { ShowURL(ToGameText(url.toString(QUrl::FullyEncoded))); });
    outer->addWidget(BannerBrowser, 0, Qt::AlignHCenter);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setAutoFillBackground(true);
    QPalette keyed = GroupBox1->palette();
    keyed.setColor(QPalette::Window, KeyColour);
    GroupBox1->setPalette(keyed);
    auto* nameRow = new QHBoxLayout(GroupBox1);
    PaintBox1 = new TIconBox(this, GroupBox1);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A nickname is text from another player. Without the plain format the label could take tags
    // in it for rich text.
    Label1->setTextFormat(Qt::PlainText);
    nameRow->addWidget(PaintBox1);
    nameRow->addWidget(Label1, 1);
    outer->addWidget(GroupBox1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    outer->addWidget(Label2);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // Keys go to the widget that has the focus, so the field needs the filter as well as the
    // window; otherwise Escape and Ctrl+Enter would not reach eventFilter while someone types.
    RichEdit1->installEventFilter(this);
    outer->addWidget(RichEdit1, 1);
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
    int n = 1;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
        b->setObjectName(QStringLiteral("Button%1").arg(n++));
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    installEventFilter(this);
    // The window is still hidden here, so moveEvent and resizeEvent do not write this rectangle
    // back.
    setGeometry(MessageEditorRect);
    AllMessageEditors.push_back(this);
    ApplyTexts();
}

// Takes the window out of all three lists, since a pointer left behind would be used by the next
// search, reuse or player departure.
TMessageEditor::~TMessageEditor() {
    Remove(AllMessageEditors, this);
    Remove(OpenMessageEditors, this);
    Remove(MessageEditorPool, this);
}

// Picks the texts by SendMode, so that flag must be set before the call. A new translation reaches
// an existing window the next time it changes mode or reads a message, not at once.
void TMessageEditor::ApplyTexts() {
    const TMessageEditorTexts& t = MessageEditorTexts;
    setWindowTitle(Text(SendMode ? t.SendCaption : t.ReadCaption));
    GroupBox1->setTitle(Text(SendMode ? t.SendGroup : t.ReadGroup));
    Label2->setText(Text(SendMode ? t.SendLabel : t.ReadLabel));
    Button1->setText(Text(SendMode ? t.Cancel : t.Close));
    Button2->setText(Text(t.Ignore));
    Button3->setText(Text(t.History));
    Button4->setText(Text(SendMode ? t.Send : t.Reply));
}

// Makes the message view once, when it is first needed. BrowserReady then stays true for the
// window's life and makes closeEvent pool it.
void TMessageEditor::MakeBrowser() {
    if (MessageBrowser) return;
    MessageBrowser = new TMessageBrowser(this);
    MessageBrowser->setObjectName(QStringLiteral("MessageBrowser"));
    MessageBrowser->installEventFilter(this);
    // A link is only ever offered through the web-address window, which shows it and asks.
    connect(MessageBrowser, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { ShowURL(ToGameText(url.toString(QUrl::FullyEncoded))); });
    // The constructor installed a QVBoxLayout, which makes the cast valid. The view goes directly
    // before the edit field with the same stretch, so whichever of the two is visible takes the
    // free room.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(outer->indexOf(RichEdit1), MessageBrowser, 1);
    BrowserReady = true;
}

void TMessageEditor::WriteMessageHtml(const std::vector<std::string>& lines) {
    MakeBrowser();
    MessageBrowser->setHtml(FromGameText(MessageHtml(lines, GameOptions.font, !GameOptions.nohtmlimages)));
}

// Turns the window into a reader for this player's unread text. It leaves that text in place;
// ReadPendingMessage clears it afterwards.
void TMessageEditor::ReadMessage(TServerPlayer* player) {
    if (!player) return;
    SendMode = false;
    std::vector<std::string> lines;
    size_t pos = 0;
    const std::string& unread = player->UnreadMessages;
    // Messages are separated by newlines and each is comma text for its own lines. With "a,b\nc",
    // the first pass takes "a,b" (0 to 3), the second takes "c" (4 to 5), and pos 6 then passes
    // size 5 and ends the loop. A missing newline gives npos, which min cuts to the size.
    while (pos <= unread.size()) {
        const size_t end = std::min(unread.find('\n', pos), unread.size());
        for (const std::string& line : SplitCommaText(unread.substr(pos, end - pos))) lines.push_back(ExpandMessageCodes(line));
        pos = end + 1;
    }
    // The sender becomes the one recipient, which is what Reply sends to and what Ignore and
    // History decode.
    Recipients = RecipientPrefix({player->PlayerId});
    Player = player;
    Label1->setText(Text(player->Nickname));
    if (IsFullScreen) CenterOnView(this);
    ApplyTexts();
    Button2->setVisible(true);
    Button3->setVisible(true);
    // OpenSendWindow searches this list, so a window that now reads must not be found there as if
    // it were a send window for the same player.
    Remove(OpenMessageEditors, this);
    if (GameOptions.nohtmlinpms) {
        // A pooled window may still have a view from an earlier read, made while HTML was allowed.
        if (MessageBrowser) MessageBrowser->hide();
        QStringList shown;
        for (const std::string& line : lines) shown << Text(line);
        RichEdit1->setPlainText(shown.join(QLatin1Char('\n')));
        RichEdit1->setReadOnly(true);
        RichEdit1->setBackgroundRole(QPalette::Button);
        RichEdit1->show();
        show();
        raise();
        RichEdit1->setFocus();
    } else {
        MakeBrowser();
        RichEdit1->hide();
        MessageBrowser->show();
        show();
        raise();
        MessageBrowser->setFocus();
        WriteMessageHtml(lines);
    }
}

// Recipients must be set before the call, because it decides whether History is offered. Both a
// new send window and a reply come through here, and any text in the edit field is discarded.
void TMessageEditor::ShowSendMode() {
    SendMode = true;
    RichEdit1->clear();
    if (IsFullScreen) CenterOnView(this);
    ApplyTexts();
    Button2->setVisible(false);
    // Two bytes of count and two per id make 4 bytes for exactly one recipient; two recipients
    // give 6, and there is no single history to show.
    Button3->setVisible(Recipients.size() == 4);
    RichEdit1->setReadOnly(false);
    RichEdit1->setBackgroundRole(QPalette::Base);
    if (MessageBrowser) MessageBrowser->hide();
    RichEdit1->show();
    if (std::find(OpenMessageEditors.begin(), OpenMessageEditors.end(), this) == OpenMessageEditors.end())
        OpenMessageEditors.push_back(this);
    show();
    raise();
    RichEdit1->setFocus();
}

// Drops just the pointer and the icon. The name and the Recipients bytes stay, so the window
// remains usable.
void TMessageEditor::ForgetPlayer(const TServerPlayer* player) {
    if (Player == player) {
        Player = nullptr;
        PaintBox1->update();
    }
}

void TMessageEditor::Button1Click() { close(); }

void TMessageEditor::Button2Click() {
    // Offline, or with several recipients, the click does nothing and the window stays open.
    if (!IsOnline() || Recipients.size() != 4) return;
    // Skips the two count bytes and decodes the id. The lookup goes by id, not by Player, and
    // finds nothing if the player has left; the window then just closes.
    if (TServerPlayer* p = FindOtherPlayer(DecodeInt2(std::string_view(Recipients).substr(2)))) {
        IgnorePlayerInMemory(*p);
        if (TPlayerListInstance) TPlayerListInstance->RefreshPlayer(p, false, true, false);
    }
    close();
}

void TMessageEditor::Button3Click() {
    if (Recipients.size() != 4) return;
    // A player who is no longer present gives null here, which ShowHistory ignores.
    ShowHistory(FindOtherPlayer(DecodeInt2(std::string_view(Recipients).substr(2))));
}

// In read mode the click merely turns the window into a reply to the same Recipients; in send mode
// it sends and closes.
void TMessageEditor::Button4Click() {
    if (!SendMode) {
        ShowSendMode();
        return;
    }
    // Blank lines at the end are cut off while those inside the message stay: "Hi", "", "you", " "
    // becomes "Hi", "", "you".
    std::vector<std::string> lines;
    for (const QString& line : RichEdit1->toPlainText().split(QLatin1Char('\n'))) lines.push_back(ToGameText(line));
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    const std::string text = lines.empty() ? std::string() : JoinCommaText(lines);
    // With nothing to send the window stays open for typing.
    if (text.empty()) return;
    if (IsOnline()) SendPrivateMessageText(Recipients + text);
    close();
}

// Serves the window, the edit field and the message view alike. Returning true keeps the key from
// the watched widget. Ctrl+Enter acts as Button4, so it starts a reply while reading and sends
// while writing.
bool TMessageEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            Button4Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A window that has read through the message view is kept for reuse, also after it was turned into
// a reply.
void TMessageEditor::closeEvent(QCloseEvent* event) {
    Remove(OpenMessageEditors, this);
    if (BrowserReady) {
        // Listed twice, the window could be handed out by GetMessageEditor for two messages at
        // once.
        if (std::find(MessageEditorPool.begin(), MessageEditorPool.end(), this) == MessageEditorPool.end())
            MessageEditorPool.push_back(this);
        event->accept();
    } else {
        event->accept();
        // The window is still inside its own event handler, so deletion has to wait for the event
        // loop.
        deleteLater();
    }
    if (TPlayerListInstance && TPlayerListInstance->isVisible()) TPlayerListInstance->raise();
}

void TMessageEditor::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A hidden, maximised or minimised window does not store its rectangle, so the next new window
    // gets a normal position and size.
    if (isVisible() && windowState() == Qt::WindowNoState) MessageEditorRect = geometry();
}

void TMessageEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible() && windowState() == Qt::WindowNoState) MessageEditorRect = geometry();
}

// The banner runs while the window is shown: this starts it and hideEvent stops it. The service
// settings are read again each time, so a changed host or page applies at the next showing.
void TMessageEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    PaintBox1->update();
    const TServiceSettings service = ReadServiceSettings();
    BannerBrowser->Start(BannerPageAddress(service.WebHost, service.BannerPage));
}

void TMessageEditor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    BannerBrowser->Stop();
}

// The window leaves the pool here and returns when it is closed. It still carries its previous
// state, which ReadMessage replaces.
TMessageEditor* GetMessageEditor() {
    if (!MessageEditorPool.empty()) {
        TMessageEditor* w = MessageEditorPool.front();
        MessageEditorPool.erase(MessageEditorPool.begin());
        return w;
    }
    return new TMessageEditor();
}

void ReadPendingMessage(TServerPlayer* player) {
    if (!player) return;
    // Must come before the clear below, because ReadMessage works on the player's unread string
    // itself, not on a copy.
    GetMessageEditor()->ReadMessage(player);
    player->UnreadMessages.clear();
    player->LastActivity = UnixTimeNow();
    if (TPlayerListInstance) TPlayerListInstance->RefreshPlayer(player, false, true, false);
}

// The players must not be null, as each one's id is read. Windows match when their whole prefixes
// are equal, so one open for two players is not reused for just one of them.
TMessageEditor* OpenSendWindow(const std::vector<TServerPlayer*>& players) {
    if (players.empty()) return nullptr;
    std::vector<int> ids;
    for (const TServerPlayer* p : players) ids.push_back(p->PlayerId);
    const std::string recipients = RecipientPrefix(ids);
    for (TMessageEditor* w : OpenMessageEditors)
        if (w->Recipients == recipients) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
    // Send windows do not come from the pool. Unless it later reads a message, this one has no
    // message view and is freed on close.
    auto* w = new TMessageEditor();
    w->Recipients = recipients;
    w->Player = players.size() == 1 ? players.front() : nullptr;
    w->Label1->setText(players.size() == 1 ? Text(players.front()->Nickname) : QStringLiteral("to selected"));
    w->ShowSendMode();
    return w;
}

// Fills the shared server-message window, replacing what its text field held. Does nothing without
// a player or before that window exists.
void ShowHistory(TServerPlayer* player) {
    TServerMessage* window = TServerMessageInstance;
    if (!player || !window) return;
    QTextEdit* edit = window->RichEdit1;
    edit->clear();
    edit->setReadOnly(true);
    edit->setAcceptRichText(false);
    QFont font(QStringLiteral("Sans Serif"), 11);
    font.setStyleHint(QFont::SansSerif);
    edit->document()->setDefaultFont(font);
    edit->setTabStopDistance(30);
    QTextCursor cursor(edit->document());
    std::vector<TMessageLogEntry> entries;
    const std::vector<std::string> pairs = player->LoadMessageLog();
    // The log is a flat list of pairs. An odd last string has no partner and is left out: five
    // strings give two entries.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) entries.push_back({pairs[i], pairs[i + 1]});
    const std::string you = LocalPlayer ? LocalPlayer->Nickname : std::string("You");
    bool first = true;
    for (const THistoryLine& line : MessageLogLines(entries, you, player->Nickname)) {
        // The break goes before each line but the first, so the text neither starts nor ends with
        // an empty paragraph.
        if (!first) cursor.insertBlock();
        first = false;
        QTextCharFormat f;
        f.setFont(font);
        if (line.Header) {
            f.setFontWeight(QFont::Bold);
            f.setForeground(line.Color == THistoryColor::Purple ? QColor(128, 0, 128) : QColor(255, 0, 0));
            cursor.insertText(Text(line.Text), f);
        } else {
            f.setForeground(Qt::black);
            // The tab indents the message body under its header by the 30-pixel tab stop set
            // above.
            cursor.insertText(QLatin1Char('\t') + Text(line.Text), f);
        }
    }
    edit->moveCursor(QTextCursor::Start);
    std::string caption = MessageEditorTexts.History;
    // The button text marks its shortcut key with "&", which a window title would show literally;
    // "&History" gives "History: " and the nickname.
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    window->setWindowTitle(Text(caption + ": " + player->Nickname));
    window->Pages->setCurrentWidget(edit);
    window->ShowOverGame();
}

void TranslateMessageEditor() {
    TMessageEditorTexts& t = MessageEditorTexts;
    TranslateString(t.SendCaption, "Message-Caption1");
    TranslateString(t.ReadCaption, "Message-Caption2");
    // Group titles are set by hand because they keep a space on either side: a value "To :"
    // becomes " To : ". A missing or blank value leaves the text as it was.
    for (auto [text, key] : {std::pair{&t.SendGroup, "Message-Groupbox1"}, std::pair{&t.ReadGroup, "Message-Groupbox2"}}) {
        std::string value;
        if (LanguageValue(key, value) && !Trim(value).empty()) *text = " " + Trim(value) + " ";
    }
    TranslateString(t.SendLabel, "Message-Label1");
    TranslateString(t.ReadLabel, "Message-Label2");
    TranslateString(t.Cancel, "Message-CancelButton");
    TranslateString(t.Close, "Message-CloseButton");
    TranslateString(t.Ignore, "Message-IgnoreButton");
    TranslateString(t.History, "Message-HistoryButton");
    TranslateString(t.Send, "Message-SendButton");
    TranslateString(t.Reply, "Message-ReplyButton");
    TranslateString(NetTexts.AdminCaption, "Message-Admin");
}

TTranslatable& MessageEditorLanguage() {
    struct TLanguage : TTranslatable {
        void Translate() override { TranslateMessageEditor(); }
    };
    // Created at the first call and kept until the program ends, so the returned reference can be
    // stored.
    static TLanguage language;
    return language;
}

// Goes through the full list, because a shown read window is in neither the open list nor the
// pool.
void ForgetPlayerInMessageEditors(const TServerPlayer* player) {
    for (TMessageEditor* w : AllMessageEditors) w->ForgetPlayer(player);
}

void FreeMessageEditors() {
    // Each delete removes the window from AllMessageEditors, which would upset a loop over that
    // list itself, so a copy is walked.
    const std::vector<TMessageEditor*> all = AllMessageEditors;
    for (TMessageEditor* w : all) delete w;
    OpenMessageEditors.clear();
    MessageEditorPool.clear();
}

// Without a client or a connection nothing is logged either, so the log does not gain a message
// that was not handed to the client.
void SendPrivateMessageText(const std::string& payload) {
    TAdventureClient* client = CurrentClient();
    if (!client || !IsOnline()) return;
    LogSentPrivateMessage(payload);
    client->SendPrivateMessage(payload);
}
