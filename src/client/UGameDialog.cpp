/*
 * Shows the client's dialogs above the game: ShowOverGame sets the on-top flag, centres the dialog
 * in full-screen mode and then shows it, while the show and hide events bring back the arrow
 * cursor.
 */
#include "UGameDialog.h"

#include "UAdventure.h"
#include "UDisplay.h"
#include "UGlobals.h"
#include "UHelpers.h"

#include <QApplication>
#include <QScreen>

TGameDialog::TGameDialog(QWidget* parent) : QDialog(parent) {}

void RestoreArrowCursor() {
    if (Adventure) {
        Adventure->ShowArrowCursor();
        return;
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void CenterOnView(QWidget* window) {
    if (!window) return;
    QRect area;
    if (IsFullScreen && Adventure) {
        const QPoint origin = Adventure->mapToGlobal(QPoint(0, 0));
        area = QRect(origin, QSize(ViewWidth(), ViewHeight()));
    } else if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    // The frame's size includes the title bar and borders. A window 400 wide in an area 1000 wide
    // is moved 300 from its left edge.
    const QSize size = window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void TGameDialog::ShowOverGame() {
    const bool onTop = IsFullScreen;
    // Changing a window flag hides a visible window, so it is done only when needed and before
    // show().
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (onTop) CenterOnView(this);
    show();
    raise();
    activateWindow();
}

void TGameDialog::showEvent(QShowEvent* event) {
    RestoreArrowCursor();
    QDialog::showEvent(event);
}

void TGameDialog::hideEvent(QHideEvent* event) {
    RestoreArrowCursor();
    QDialog::hideEvent(event);
}
