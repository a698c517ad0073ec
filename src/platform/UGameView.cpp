/*
 * Shows the back buffer in a widget and reports mouse events in back-buffer pixels. Present asks
 * for a paint, either soon or when a timer reaches the next estimated refresh, and paintEvent
 * reads the buffer only then. TargetRect decides where the picture lies; painting and MapToView
 * both use it, so clicks match what is seen.
 */
#include "UGameView.h"

#include <QMetaMethod>

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

TGameView::TGameView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the widget before painting, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    FRefreshClock.start();
    FRefreshTimer.setSingleShot(true);
    FRefreshTimer.setTimerType(Qt::PreciseTimer);
    connect(&FRefreshTimer, &QTimer::timeout, this, [this] { repaint(); });
}

void TGameView::SetWaitVertical(bool on) {
    FWaitVertical = on;
    // A frame waiting for the refresh is shown now.
    if (!on && FRefreshTimer.isActive()) {
        FRefreshTimer.stop();
        update();
    }
}

int TGameView::MillisecondsToRefresh() const {
    const QScreen* s = screen();
    double rate = s ? s->refreshRate() : 60.0;
    // A screen that reports no sensible rate is taken to refresh 60 times a second.
    if (!(rate >= 20.0 && rate <= 1000.0)) rate = 60.0;
    const qint64 period = qint64(1e9 / rate), now = FRefreshClock.nsecsElapsed();
    // Rounds up to the next whole period. At 60 Hz a period is 16666666 ns; 20 ms on the clock
    // gives a next refresh at 33333332 ns, so 13.3 ms remain and the result is 14, never before
    // the boundary.
    const qint64 next = (now / period + 1) * period;
    return int(std::max<qint64>(1, (next - now + 999999) / 1000000));
}

void TGameView::Present() {
    if (!FWaitVertical) {
        // Painted as soon as the running event is done; several flips within one event paint once.
        update();
        return;
    }
    // A running timer is left alone, since restarting it would push the paint back with each new
    // frame.
    if (!FRefreshTimer.isActive()) FRefreshTimer.start(MillisecondsToRefresh());
}

void TGameView::SetFullScreenView(bool on, int width, int height) {
    FFullScreen = on;
    FModeWidth = std::max(1, width);
    FModeHeight = std::max(1, height);
    update();
}

int TGameView::ShownWidth() const {
    // Bounded by the back buffer so that the source rectangle in paintEvent never reaches outside
    // the image.
    return std::min(FFullScreen ? FModeWidth : width(), FBackBuffer.Width());
}
int TGameView::ShownHeight() const {
    return std::min(FFullScreen ? FModeHeight : height(), FBackBuffer.Height());
}

QRect TGameView::TargetRect() const {
    const int sw = ShownWidth(), sh = ShownHeight();
    if (!FFullScreen || sw <= 0 || sh <= 0) return QRect(0, 0, sw, sh);
    // Largest rectangle of the view's shape that fits the widget, centred.
    const double scale = std::min(double(width()) / sw, double(height()) / sh);
    // A 640x480 view on a 1920x1080 widget scales by min(3, 2.25) = 2.25 to 1440x1080, with bars
    // of 240 pixels left and right.
    const int tw = int(sw * scale), th = int(sh * scale);
    return QRect((width() - tw) / 2, (height() - th) / 2, tw, th);
}

QPoint TGameView::MapToView(QPoint p) const {
    if (!FFullScreen) return p;
    const QRect t = TargetRect();
    if (t.width() <= 0 || t.height() <= 0) return p;
    // With those sizes, widget point (960, 540) becomes (320, 240). Points in the bars are not
    // clamped: x = 0 gives -106.
    return QPoint(int((p.x() - t.x()) * double(ShownWidth()) / t.width()),
                  int((p.y() - t.y()) * double(ShownHeight()) / t.height()));
}

void TGameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target = TargetRect();
    // Everything outside the shown picture is black.
    const QRegion outside = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& r : outside) painter.fillRect(r, Qt::black);
    if (target.isEmpty()) return;
    const QImage frame = FBackBuffer.Image();
    const QRect source(0, 0, ShownWidth(), ShownHeight());
    if (target.size() == source.size()) {
        painter.drawImage(target.topLeft(), frame, source);
    } else {
        // Without smoothing, enlarged pixels keep hard edges instead of blurring.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, frame, source);
    }
}

void TGameView::mousePressEvent(QMouseEvent* e) {
    // The base handler ignores the event, which is what makes Qt offer it to the parent; emitting
    // to no receiver would swallow it.
    if (isSignalConnected(QMetaMethod::fromSignal(&TGameView::MousePressed)))
        emit MousePressed(e, MapToView(e->position().toPoint()));
    else
        QWidget::mousePressEvent(e);
}
void TGameView::mouseMoveEvent(QMouseEvent* e) {
    if (isSignalConnected(QMetaMethod::fromSignal(&TGameView::MouseMoved)))
        emit MouseMoved(e, MapToView(e->position().toPoint()));
    else
        QWidget::mouseMoveEvent(e);
}
void TGameView::mouseReleaseEvent(QMouseEvent* e) {
    if (isSignalConnected(QMetaMethod::fromSignal(&TGameView::MouseReleased)))
        emit MouseReleased(e, MapToView(e->position().toPoint()));
    else
        QWidget::mouseReleaseEvent(e);
}
void TGameView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base handler calls mousePressEvent, so without a listener here a double click arrives as
    // MousePressed, if that is connected.
    if (isSignalConnected(QMetaMethod::fromSignal(&TGameView::MouseDoubleClicked)))
        emit MouseDoubleClicked(e, MapToView(e->position().toPoint()));
    else
        QWidget::mouseDoubleClickEvent(e);
}
void TGameView::enterEvent(QEnterEvent* e) {
    emit Entered();
    QWidget::enterEvent(e);
}
