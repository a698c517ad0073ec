/*
 * Shows one player's stored messages in a read-only view and saves them to a file. ShowHistory
 * reads the account's history, turns it into lines kept in FLines and renders those; SaveTo
 * formats the same lines again without looking at the view. A save therefore holds what was last
 * shown, and before the first ShowHistory there are no lines to write.
 */
#include "URTFMessage.h"

#include "UAdminPlayer.h"
#include "UAdminSettings.h"
#include "UAdminUi.h"
#include "UFileWrite.h"
#include "UGlobals.h"
#include "UText.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace admin {

TRTFMessage::TRTFMessage(TAdminWindows& windows, const TAdminHistory& history)
    : QWidget(nullptr), W(windows), FHistory(history) {
    setObjectName(QStringLiteral("RTFMessage"));
    auto* layout = new QVBoxLayout(this);
    FView = new QTextEdit(this);
    FView->setObjectName(QStringLiteral("RichEdit1"));
    FView->setReadOnly(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(11);
    FView->setFont(font);
    FView->setTabStopDistance(30);
    layout->addWidget(FView, 1);
    auto* buttons = new QHBoxLayout();
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    connect(save, &QPushButton::clicked, this, [this] {
        // An empty path means the dialog was cancelled: nothing is written and no warning appears.
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save text"), QStringLiteral("*.rtf"));
        if (!path.isEmpty() && !SaveTo(path.toStdString()))
            ShowMessageBox("Warning", "The history could not be saved.", TMsgButtons::Ok, TMsgIcon::Warning);
    });
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(480, 360);
}

void TRTFMessage::ShowHistory(const TServerPlayer& player) {
    FLines = HistoryLines(FHistory.Read(player.Account), W.Settings->Account, player.Nickname);
    setWindowTitle(QStringLiteral("History: ") + Q(player.Nickname));
    FView->clear();
    QTextCursor cursor(FView->document());
    bool first = true;
    for (const THistoryLine& line : FLines) {
        QTextCharFormat format;
        format.setFontWeight(line.Header ? QFont::Bold : QFont::Normal);
        format.setForeground(line.Color == THistoryColor::Purple ? QColor(128, 0, 128)
                             : line.Color == THistoryColor::Red  ? QColor(255, 0, 0)
                                                                 : QColor(0, 0, 0));
        // A cleared document already holds one empty block, and the first line goes into it; a new
        // block before it would leave a blank line on top. Three lines thus insert two blocks.
        if (!first) cursor.insertBlock(QTextBlockFormat(), format);
        first = false;
        // The tab sets message text 30 pixels in, below its bold header.
        cursor.insertText((line.Header ? QString() : QStringLiteral("\t")) + Q(line.Text), format);
    }
    FView->moveCursor(QTextCursor::Start);
    show();
    raise();
}

bool TRTFMessage::SaveTo(const std::string& path) const {
    // Lower-casing serves the test alone: "Log.RTF" is written as RTF under its own spelling.
    // WriteFileReplacing gives a true value on failure, hence the negation below.
    const std::string bytes = EndsWith(LowerCase(path), ".rtf") ? HistoryRtf(FLines) : HistoryPlainText(FLines);
    return !WriteFileReplacing(path, bytes);
}

void TRTFMessage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace admin
