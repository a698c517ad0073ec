/*
 * Shows a small window of fixed size with one centred, wrapped text. The constructor builds the
 * label and records the window in TShortMessageInstance; ShowText then sets caption and text
 * before it places and shows the window, while SetText changes the text alone.
 */
#include "UShortMessage.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TShortMessage* TShortMessageInstance = nullptr;

TShortMessage::TShortMessage(QWidget* parent) : TGameDialog(parent) {
    TShortMessageInstance = this;
    setObjectName(QStringLiteral("ShortMessage"));
    setWindowTitle(QStringLiteral("Short Message"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(20, 20, 20, 20);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Anything that looks like markup in the text is shown as typed.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    inner->addWidget(Label1);
    outer->addWidget(panel);
    setFixedSize(274, 100);
}

void TShortMessage::ShowText(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    SetText(text);
    // Centred on the desktop, or on the view in full-screen mode.
    CenterOnView(this);
    ShowOverGame();
}

void TShortMessage::SetText(const QString& text) { Label1->setText(text); }
