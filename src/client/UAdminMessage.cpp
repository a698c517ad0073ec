/*
 * Collects administrator messages in one text and shows them in a single non-modal box. AddMessage
 * appends to Text, trims it from the front and schedules one refresh of the text widget, then
 * opens the box if it is hidden. Hiding the box by any route empties Text, so the next message
 * starts afresh.
 */
#include "UAdminMessage.h"

#include "UText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TAdminMessage* TAdminMessageInstance = nullptr;

TAdminMessage::TAdminMessage(QWidget* parent) : TGameDialog(parent) {
    TAdminMessageInstance = this;
    setObjectName(QStringLiteral("AdminMessage"));
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    Icon = new QLabel(this);
    Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Icon->setAlignment(Qt::AlignTop);
    row->addWidget(Icon);
    Messages = new QPlainTextEdit(this);
    Messages->setObjectName(QStringLiteral("Messages"));
    Messages->setReadOnly(true);
    Messages->setFrameShape(QFrame::NoFrame);
    // Server texts are shown as they are, never as markup.
    Messages->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    row->addWidget(Messages, 1);
    outer->addLayout(row, 1);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(420, 200);
}

TAdminMessage::~TAdminMessage() {
    if (TAdminMessageInstance == this) TAdminMessageInstance = nullptr;
}

void TAdminMessage::AddMessage(std::string_view caption, std::string_view text) {
    if (!Text.empty()) Text += "\n\n";
    Text += text;
    if (Text.size() > MaxAdminMessageBytes) {
        // With 65546 bytes the cut starts at 10. If the next line feeds are at 40 and 41, it moves
        // to 42, past the blank line between messages. If only line feeds follow, everything goes;
        // if no line feed follows, the last 65536 bytes stay.
        size_t cut = Text.size() - MaxAdminMessageBytes;
        // From the start of the next line that holds text.
        const size_t lineEnd = Text.find('\n', cut);
        if (lineEnd != std::string::npos) cut = std::min(Text.find_first_not_of('\n', lineEnd), Text.size());
        Text.erase(0, cut);
    }
    setWindowTitle(FromGameText(caption));
    // Messages arriving before the event loop runs share one refresh, which reads Text when it
    // fires and so includes them all. Passing this as context drops the refresh if the box is
    // destroyed first.
    if (!FUpdatePending) {
        FUpdatePending = true;
        QTimer::singleShot(0, this, [this] {
            FUpdatePending = false;
            Messages->setPlainText(FromGameText(Text));
            Messages->moveCursor(QTextCursor::End);
        });
    }
    if (!isVisible()) {
        CenterOnView(this);
        ShowOverGame();
    }
}

void TAdminMessage::hideEvent(QHideEvent* event) {
    // Clearing here, not in the button's handler, also covers closing by the window frame or
    // Escape.
    Text.clear();
    TGameDialog::hideEvent(event);
}
