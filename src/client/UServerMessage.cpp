/*
 * Shows a server message as rich text or as HTML, each on its own page, and saves it to a file.
 * ShowRTF and ShowHTML keep the source they were given and set ShowingRTF, which tells SaveTo
 * which source to write; the widgets' contents are never read back. One dialog serves many
 * messages: closing just hides it, and the next message replaces the content.
 */
#include "UServerMessage.h"

#include "UFileWrite.h"
#include "UMessageBrowser.h"
#include "UMessageMarkup.h"
#include "UOpenURL.h"
#include "URichText.h"
#include "UText.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TServerMessage* TServerMessageInstance = nullptr;
std::string RTFMessageCaption = "Server message";


TServerMessage::TServerMessage(QWidget* parent) : TGameDialog(parent) {
    TServerMessageInstance = this;
    setObjectName(QStringLiteral("ServerMessage"));
    setWindowTitle(FromGameText(RTFMessageCaption));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 6);
    Pages = new QStackedWidget(this);
    RichEdit1 = new QTextEdit(Pages);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    Pages->addWidget(RichEdit1);
    outer->addWidget(Pages, 1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    Button1 = new QPushButton(QStringLiteral("&Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    row->addWidget(Button1);
    row->addWidget(CloseButton);
    row->addSpacing(6);
    outer->addLayout(row);
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(430, 375);
    SetLanguageRoutine(TLanguageSlot::ServerMessage, this);
}

TServerMessage::~TServerMessage() {
    ClearLanguageRoutine(TLanguageSlot::ServerMessage, this);
    if (TServerMessageInstance == this) TServerMessageInstance = nullptr;
}

void TServerMessage::Translate() {
    // Changes the shared caption alone; a window already open gets the new title at the next
    // ShowRTF or ShowHTML.
    TranslateString(RTFMessageCaption, "RTFMessage");
    TranslateText(CloseButton, "RTFMessage-CloseButton");
}

void TServerMessage::ShowRTF(std::string_view bytes) {
    // An empty message neither opens the window nor replaces the one shown before.
    if (bytes.empty()) return;
    RtfBytes.assign(bytes);
    setWindowTitle(FromGameText(RTFMessageCaption));
    // The document is built from runs, never from markup.
    RichEdit1->clear();
    FillRichDocument(*RichEdit1->document(), ReadRichText(bytes), RichEdit1->font());
    // Puts the view back at the top, so that a long message is read from its beginning.
    RichEdit1->moveCursor(QTextCursor::Start);
    Pages->setCurrentWidget(RichEdit1);
    ShowOverGame();
    ShowingRTF = true;
}

void TServerMessage::ShowHTML(const std::vector<std::string>& lines) {
    // The browser is made at the first HTML message and reused afterwards.
    if (!Browser) {
        Browser = new TMessageBrowser(Pages);
        Browser->setObjectName(QStringLiteral("Browser"));
        // With link opening off, a click doesn't load the target into this page; it just raises
        // anchorClicked, which passes the address to ShowURL. Full encoding turns a blank into
        // %20, for example.
        Browser->setOpenLinks(false);
        Browser->setOpenExternalLinks(false);
        Browser->setFrameShape(QFrame::NoFrame);
        connect(Browser, &QTextBrowser::anchorClicked, this,
                [](const QUrl& url) { ShowURL(ToGameText(url.toString(QUrl::FullyEncoded))); });
        Pages->addWidget(Browser);
    }
    std::string html;
    for (const std::string& line : lines) html += ExpandMessageCodes(line) + '\n';
    Browser->setHtml(FromGameText(BoundMarkup(html)));
    setWindowTitle(FromGameText(RTFMessageCaption));
    Pages->setCurrentWidget(Browser);
    ShowOverGame();
    // Kept as received, before ExpandMessageCodes, so a saved file holds the codes and not their
    // expansions.
    HTMLLines = lines;
    ShowingRTF = false;
}

void TServerMessage::CloseButtonClick() { hide(); }

bool TServerMessage::SaveTo(const std::string& path) const {
    std::string bytes;
    if (ShowingRTF) {
        // The file name decides, not the filter picked in the dialog. "Note.RTF" gets the original
        // bytes, while "note.txt" or "note" gets plain text, with each U+2028 line separator
        // turned into a newline.
        if (EndsWith(LowerCase(path), ".rtf")) bytes = RtfBytes;
        else bytes = ToGameText(RichTextPlain(ReadRichText(RtfBytes)).replace(QChar(0x2028), QLatin1Char('\n')));
    } else {
        // Each line gets its own newline, the last one too: "a" and "b" become "a\nb\n".
        for (const std::string& line : HTMLLines) bytes += line + "\n";
    }
    return !WriteFileReplacing(path, bytes);
}

void TServerMessage::Button1Click() {
    const QString path =
        ShowingRTF ? QFileDialog::getSaveFileName(this, QString(), QStringLiteral("*.rtf"),
                                                  QStringLiteral("RTF file (*.rtf);;Text file (*.txt);;All files (*)"))
                   : QFileDialog::getSaveFileName(this, QString(), QStringLiteral("*.html"),
                                                  QStringLiteral("HTML file (*.html *.htm);;All files (*)"));
    // Cancelling the file dialog returns an empty path, and then nothing is written.
    if (!path.isEmpty()) SaveTo(path.toStdString());
}
