/*
 * Writes one message to a chosen player or to everybody. OpenForAll and OpenFor set the target in
 * FPlayerId and the title, then Open shows an emptied box; Send reads the target back when the
 * button is clicked.
 */
#include "USendFrame.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UText.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TSendFrame::TSendFrame(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("SendFrame"));
    auto* layout = new QVBoxLayout(this);
    FText = new QPlainTextEdit(this);
    FText->setObjectName(QStringLiteral("MessageBox"));
    layout->addWidget(FText, 1);
    auto* send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("SendButton"));
    connect(send, &QPushButton::clicked, this, &TSendFrame::Send);
    layout->addWidget(send, 0, Qt::AlignRight);
    HideOnEscape(this);
    resize(400, 220);
}

void TSendFrame::OpenForAll() {
    FPlayerId.reset();
    setWindowTitle(QStringLiteral("Send Message To All"));
    Open();
}

void TSendFrame::OpenFor(int playerId) {
    TServerPlayer* p = W.Session().FindPlayer(playerId);
    // For an unknown id the window stays as it was, with its earlier target and text.
    if (!p) return;
    FPlayerId = playerId;
    setWindowTitle(QStringLiteral("Send Message To ") + Q(p->Nickname));
    Open();
}

void TSendFrame::Open() {
    FText->clear();
    show();
    raise();
    FText->setFocus();
}

void TSendFrame::Send() {
    // The lines travel as one text; the game shows "§" as a line break.
    const std::vector<std::string> lines = EditLines(FText);
    std::string text;
    // The separator precedes all lines but the first: "a" and "b" give "a\xA7b", with one byte
    // between them.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\xA7" : "") + lines[i];
    if (!Trim(text).empty()) {
        // This tests whether an id is present, not its value, so id 0 is still a player. One who
        // left while the text was being typed gets nothing, and the window hides all the same.
        if (!FPlayerId) W.Session().SendMessageToAll(text);
        else if (W.Session().FindPlayer(*FPlayerId)) W.Session().SendMessageToPlayer(*FPlayerId, text);
    }
    hide();
}

}  // namespace admin
