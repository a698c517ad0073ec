/*
 * Converts text between the game's strings and Qt, fills line views and edit boxes, and handles
 * Escape and web addresses for the windows. MakeLineView prepares a view once and AppendNamedLine
 * then adds to it; EditLines and SetEditLines are each other's counterpart for multi-line boxes.
 * The functions keep no state of their own.
 */
#include "UAdminUi.h"

#include "UGlobals.h"
#include "UText.h"
#include "UWebAddress.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace admin {

QString Q(std::string_view text) { return FromGameText(text); }
std::string G(const QString& text) { return ToGameText(text); }

void MakeLineView(QTextEdit* view) {
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->document()->setMaximumBlockCount(MaxViewLines);
}

void AppendNamedLine(QTextEdit* view, std::string_view bold, std::string_view plain) {
    // A cursor of its own, so the text goes to the end wherever the user's caret or selection is.
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plainFormat;
    plainFormat.setForeground(Qt::black);
    plainFormat.setFontWeight(QFont::Normal);
    // An empty document already has one block; inserting another would leave a blank first line.
    if (!view->document()->isEmpty()) cursor.insertBlock(QTextBlockFormat(), plainFormat);
    QTextCharFormat boldFormat = plainFormat;
    boldFormat.setForeground(Qt::red);
    boldFormat.setFontWeight(QFont::Bold);
    // Inserted as text: whatever the server sent is never markup.
    if (!bold.empty()) cursor.insertText(Q(bold), boldFormat);
    if (!plain.empty()) cursor.insertText(Q(plain), plainFormat);
    // Set after the insertions, because they move the scroll bar's maximum.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

std::vector<std::string> EditLines(const QPlainTextEdit* box) {
    QString text = box->toPlainText();
    // CR LF is folded before the lone CR: the other way round "a\r\nb" would become three lines,
    // with an empty one in the middle.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n')).replace(QChar::LineSeparator, QChar('\n'));
    std::vector<std::string> lines;
    // Splitting an empty text would give one empty line; an empty box has to give none. A break at
    // the end does count: "a\n" gives "a" and "".
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QChar('\n'))) lines.push_back(G(line));
    return lines;
}

void SetEditLines(QPlainTextEdit* box, const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << Q(line);
    box->setPlainText(list.join(QChar('\n')));
}

namespace {

class TEscapeHider : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The cast holds because HideOnEscape, the one place that creates this filter,
            // installs it on widgets only.
            static_cast<QWidget*>(watched)->hide();
            return true;
        }
        return false;
    }
};

}  // namespace

void OpenWebAddress(std::string_view address) {
    const std::optional<std::string> checked = CheckWebAddress(address);
    if (!checked) return;
    // The question shows the same checked string that is opened below, so the user confirms
    // exactly what the browser gets.
    const std::string question = "Do you want to load the URL  " + *checked + "  with the default browser?";
    if (ShowMessageBox("Open URL", question, TMsgButtons::YesNo, TMsgIcon::Question) != TMsgResult::Yes) return;
    // The address is taken as already percent-encoded, and strict mode rejects a malformed one
    // instead of repairing it.
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(*checked), QUrl::StrictMode));
}

// The window is the filter's parent and deletes it.
void HideOnEscape(QWidget* window) { window->installEventFilter(new TEscapeHider(window)); }

}  // namespace admin
