/*
 * Edits the server's flags as plain text, one flag on a line. ShowFlags replaces the text with the
 * given list, and Send turns the whole text back into a list for the session.
 */
#include "UFlagList.h"

#include "UAdminSession.h"
#include "UAdminUi.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TFlagList::TFlagList(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("FlagList"));
    setWindowTitle(QStringLiteral("Server flags"));
    auto* layout = new QVBoxLayout(this);
    FFlags = new QPlainTextEdit(this);
    FFlags->setObjectName(QStringLiteral("FlagsBox"));
    // Without wrapping, a line on screen is exactly one flag.
    FFlags->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(FFlags, 1);
    auto* send = new QPushButton(QStringLiteral("&Send"), this);
    send->setObjectName(QStringLiteral("SendButton"));
    connect(send, &QPushButton::clicked, this, &TFlagList::Send);
    layout->addWidget(send, 0, Qt::AlignRight);
    HideOnEscape(this);
    resize(360, 400);
}

void TFlagList::ShowFlags(const std::vector<std::string>& flags) {
    SetEditLines(FFlags, flags);
    show();
    raise();
}

void TFlagList::Send() {
    std::vector<std::string> flags;
    // Empty lines are skipped, so clearing the text sends an empty list.
    for (std::string& line : EditLines(FFlags))
        if (!line.empty()) flags.push_back(std::move(line));
    // On failure the window stays open and keeps the text.
    if (W.Session().SendServerFlags(flags)) hide();
}

}  // namespace admin
