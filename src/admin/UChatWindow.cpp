/*
 * Shows chat lines in a read-only view and sends what is typed below it to everybody. SendLine
 * passes the text to the session and adds the administrator's own line itself, through the same
 * AddLine that formats any other name. Selecting a player's account in the view opens that
 * player's menu.
 */
#include "UChatWindow.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UPlayerMenu.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace admin {

TChatWindow::TChatWindow(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("ChatWindow"));
    setWindowTitle(QStringLiteral("Toalls"));
    auto* layout = new QVBoxLayout(this);
    FView = new QTextEdit(this);
    FView->setObjectName(QStringLiteral("ChatView"));
    MakeLineView(FView);
    // Mouse events of a text view arrive at its viewport, so the filter has to sit there and not
    // on the view.
    FView->viewport()->installEventFilter(this);
    FLine = new QLineEdit(this);
    FLine->setObjectName(QStringLiteral("ChatLine"));
    connect(FLine, &QLineEdit::returnPressed, this, &TChatWindow::SendLine);
    layout->addWidget(FView, 1);
    layout->addWidget(FLine);
    // The line box is where the administrator types; the view only shows.
    FView->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(FLine);
    HideOnEscape(this);
    resize(480, 320);
}

void TChatWindow::AddLine(std::string_view name, std::string_view text) {
    std::string shown(name);
    // A name of 20 bytes stays whole; one of 21 becomes 19 and a dot, so the result never exceeds
    // 20.
    if (shown.size() > 20) shown = shown.substr(0, 19) + ".";
    AppendNamedLine(FView, shown + ":", " " + std::string(text));
}

void TChatWindow::SendLine() {
    // The line added is the text SendToAll returns, not the text typed. Without a result nothing
    // is added, but the box is cleared all the same.
    if (std::optional<std::string> sent = W.Session().SendToAll(G(FLine->text())))
        AddLine(W.Settings->ShownNickname(), *sent);
    FLine->clear();
}

bool TChatWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A selection that is exactly an online player's account opens that player's menu.
        const std::string selected = G(FView->textCursor().selectedText());
        if (TServerPlayer* p = selected.empty() ? nullptr : W.Session().FindPlayerByAccount(selected)) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The menu is given the player's id rather than the pointer, which is not valid once
            // the player has left.
            ShowPlayerMenu(W, p->PlayerId, {}, this, at);
        }
    }
    // The release is passed on even after a menu was shown, so the view can finish its own mouse
    // handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace admin
