/*
 * Writes and reads private messages in windows that TMessageEditors creates, lists and disposes
 * of. FAll owns the windows, FOpen lists those in use, and FPool holds closed read windows waiting
 * for reuse. A window is set up by SetupSend or SetupRead, and a reply turns a read window into a
 * send window in place. Closing has to go through CloseEditor, which hides the window and lets
 * Closed update the lists. All windows share the owner's Rect for their place and size.
 */
#include "UMessageEditor.h"

#include "UAdminHtml.h"
#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UCommaList.h"
#include "UMessageBrowser.h"
#include "UPlayerStats.h"
#include "URTFMessage.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace admin {

namespace {
void LightGrey(QWidget* w) {
    // A child widget does not normally paint its own Window colour, so without this the palette
    // change would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    w->setPalette(p);
}
}  // namespace

// The pooled flag is fixed for the life of the window and decides in Closed whether it is kept or
// deleted.
TMessageEditor::TMessageEditor(TAdminWindows& windows, TMessageEditors& owner, bool pooled)
    : QWidget(nullptr), W(windows), FOwner(owner), FPooled(pooled) {
    setObjectName(QStringLiteral("MessageEditor"));
    auto* layout = new QVBoxLayout(this);
    FGroup = new QGroupBox(this);
    FGroup->setObjectName(QStringLiteral("GroupBox1"));
    LightGrey(FGroup);
    auto* groupLayout = new QHBoxLayout(FGroup);
    auto* paintBox = new QFrame(FGroup);
    paintBox->setObjectName(QStringLiteral("PaintBox1"));
    paintBox->setFixedSize(32, 32);
    LightGrey(paintBox);
    FName = new QLabel(FGroup);
    FName->setObjectName(QStringLiteral("Label1"));
    FName->setTextFormat(Qt::PlainText);
    LightGrey(FName);
    groupLayout->addWidget(paintBox);
    groupLayout->addWidget(FName, 1);
    layout->addWidget(FGroup);
    FTextLabel = new QLabel(this);
    layout->addWidget(FTextLabel);
    FEdit = new QPlainTextEdit(this);
    FEdit->setObjectName(QStringLiteral("RichEdit1"));
    layout->addWidget(FEdit, 1);
    FBrowser = new TMessageBrowser(this);
    FBrowser->setObjectName(QStringLiteral("MessageBrowser"));
    // Links go to OpenWebAddress in percent-encoded form, so a space in the address arrives as
    // %20.
    connect(FBrowser, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { OpenWebAddress(url.toEncoded().toStdString()); });
    layout->addWidget(FBrowser, 1);
    auto* buttons = new QHBoxLayout();
    FCancel = new QPushButton(this);
    FCancel->setObjectName(QStringLiteral("Button1"));
    FHistory = new QPushButton(QStringLiteral("&History"), this);
    FHistory->setObjectName(QStringLiteral("Button3"));
    FSend = new QPushButton(this);
    FSend->setObjectName(QStringLiteral("Button4"));
    buttons->addWidget(FCancel);
    buttons->addStretch(1);
    buttons->addWidget(FHistory);
    buttons->addWidget(FSend);
    layout->addLayout(buttons);
    connect(FCancel, &QPushButton::clicked, this, &TMessageEditor::CloseEditor);
    connect(FSend, &QPushButton::clicked, this, &TMessageEditor::SendOrReply);
    connect(FHistory, &QPushButton::clicked, this, [this] {
        // A history belongs to one player. The lookup happens at the click because that player may
        // have left since the window opened.
        if (FRecipients.size() != 1) return;
        if (TServerPlayer* p = W.Session().FindPlayer(FRecipients[0])) W.History->ShowHistory(*p);
    });
    setGeometry(FOwner.Rect);
}

// Serves new windows and replies alike, so it also undoes everything SetupRead may have set: the
// visible browser, the read-only state and the grey palette. Taking the recipients by value lets
// SendOrReply pass FRecipients itself.
void TMessageEditor::SetupSend(std::vector<int> recipients, const std::string& label) {
    FRecipients = std::move(recipients);
    FSendMode = true;
    setWindowTitle(QStringLiteral("Send Message"));
    FGroup->setTitle(QStringLiteral("To : "));
    FName->setText(Q(label));
    FTextLabel->setText(QStringLiteral("Enter Message:"));
    FCancel->setText(QStringLiteral("&Cancel"));
    FSend->setText(QStringLiteral("&Send"));
    FHistory->setVisible(FRecipients.size() == 1);
    FBrowser->hide();
    FEdit->clear();
    FEdit->setReadOnly(false);
    FEdit->setBackgroundVisible(false);
    // An empty palette removes the colours set for reading and returns to the inherited ones.
    FEdit->setPalette(QPalette());
    FEdit->show();
    show();
    raise();
    activateWindow();
    FEdit->setFocus();
}

void TMessageEditor::SetupRead(TServerPlayer& player, const std::string& unread) {
    // Id and nickname are kept for a reply, which then needs no lookup of the player.
    FRecipients = {player.PlayerId};
    FSendMode = false;
    FPlayerNickname = player.Nickname;
    setWindowTitle(QStringLiteral("Read Message"));
    FGroup->setTitle(QStringLiteral("From : "));
    FName->setText(Q(player.Nickname));
    FTextLabel->setText(QStringLiteral("Message:"));
    FCancel->setText(QStringLiteral("&Close"));
    FSend->setText(QStringLiteral("&Reply"));
    FHistory->setVisible(true);
    const std::vector<std::string> lines = SplitCommaText(unread);
    // Exactly one of the two views is visible: the read-only plain editor when HTML is switched
    // off, otherwise the browser with a page built from the lines.
    if (W.Settings->NoHtmlInMessages) {
        FBrowser->hide();
        SetEditLines(FEdit, lines);
        FEdit->setReadOnly(true);
        QPalette p = FEdit->palette();
        // The button colour as background marks the text as not editable.
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        FEdit->setPalette(p);
        FEdit->show();
        FEdit->setFocus();
    } else {
        FEdit->hide();
        FBrowser->setHtml(Q(MessagePage(lines, W.Settings->NoImagesInMessages)));
        FBrowser->show();
        FBrowser->setFocus();
    }
    show();
    raise();
}

// In a read window this only switches to writing to the same player; a second call sends. An empty
// text closes without sending, and a failed send leaves the window open with its text.
void TMessageEditor::SendOrReply() {
    if (!FSendMode) {
        SetupSend(FRecipients, FPlayerNickname);
        return;
    }
    const std::string text = JoinCommaText(EditLines(FEdit));
    if (!text.empty() && !W.Session().SendPrivateMessage(FRecipients, text)) return;
    CloseEditor();
}

// Closed may schedule this window for deletion, so callers should do nothing more with it
// afterwards.
void TMessageEditor::CloseEditor() {
    hide();
    FOwner.Closed(this);
}

void TMessageEditor::closeEvent(QCloseEvent* event) {
    // Refusing Qt's own close leaves hiding and bookkeeping to CloseEditor, so the title bar
    // button acts like Cancel.
    event->ignore();
    CloseEditor();
}

void TMessageEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CloseEditor();
        return;
    }
    // Control is required, so a plain Enter is not taken as a command to send.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        SendOrReply();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMessageEditor::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Only a normal, visible window sets the shared rectangle. The setGeometry calls on hidden
    // windows and the size of a maximized one do not count.
    if (isVisible() && !isMaximized() && !isMinimized()) FOwner.Rect = geometry();
}

void TMessageEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible() && !isMaximized() && !isMinimized()) FOwner.Rect = geometry();
}

TMessageEditors::~TMessageEditors() {
    // FAll includes open and pooled windows. Those already given to deleteLater were taken out of
    // it, so none is deleted twice.
    for (TMessageEditor* e : FAll) delete e;
}

TMessageEditor* TMessageEditors::OpenSend(std::vector<int> recipients, bool toAll) {
    // The same recipients twice, in whatever order, are the same window.
    std::sort(recipients.begin(), recipients.end());
    // unique removes only equal neighbours, hence the sort before it: {7, 3, 7} becomes {3, 7}.
    // The sorted list is also what makes the comparison with open windows work.
    recipients.erase(std::unique(recipients.begin(), recipients.end()), recipients.end());
    if (recipients.empty()) return nullptr;
    // A read window that was turned into a reply is found here too, since it is in send mode with
    // its one recipient. The window found keeps its text and label.
    for (TMessageEditor* e : FOpen) {
        if (e->SendMode() && e->Recipients() == recipients) {
            e->show();
            e->raise();
            return e;
        }
    }
    std::string label = toAll ? "to all" : "to selected";
    if (!toAll && recipients.size() == 1) {
        TServerPlayer* p = W.Session().FindPlayer(recipients[0]);
        // The label stays empty when the player has left in the meantime.
        label = p ? p->Nickname : std::string();
    }
    auto* editor = new TMessageEditor(W, *this, false);
    FAll.push_back(editor);
    FOpen.push_back(editor);
    editor->SetupSend(std::move(recipients), label);
    return editor;
}

TMessageEditor* TMessageEditors::Read(TServerPlayer& player) {
    TMessageEditor* editor = nullptr;
    if (!FPool.empty()) {
        editor = FPool.front();
        FPool.erase(FPool.begin());
        // The constructor places new windows only; a pooled one still has the place where it was
        // closed.
        editor->setGeometry(Rect);
    } else {
        editor = new TMessageEditor(W, *this, true);
        FAll.push_back(editor);
    }
    FOpen.push_back(editor);
    editor->SetupRead(player, W.Session().TakeUnread(player));
    return editor;
}

void TMessageEditors::Closed(TMessageEditor* editor) {
    FOpen.erase(std::remove(FOpen.begin(), FOpen.end(), editor), FOpen.end());
    if (editor->Pooled()) {
        // The search keeps a window that is closed twice from entering the pool twice, which would
        // let two reads share it.
        if (std::find(FPool.begin(), FPool.end(), editor) == FPool.end()) FPool.push_back(editor);
    } else {
        FAll.erase(std::remove(FAll.begin(), FAll.end(), editor), FAll.end());
        // The call usually comes from a slot or event of this very window, so deletion waits until
        // control is back in the event loop.
        editor->deleteLater();
    }
    if (W.PlayerStats->isVisible()) W.PlayerStats->raise();
}

void TMessageEditors::CloseAll() {
    // Works on a copy because each CloseEditor erases its window from FOpen.
    const std::vector<TMessageEditor*> open = FOpen;
    for (TMessageEditor* e : open) e->CloseEditor();
}

}  // namespace admin
