// The widget that shows the game's back buffer. It paints the 32-bit surface as it is (no per-pixel
// conversion): at 1:1 in a window, scaled to the screen (aspect kept, black bars) in full screen.
#pragma once
#include "USurface.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class TGameView : public QWidget {
    Q_OBJECT
public:
    explicit TGameView(QWidget* parent = nullptr);

    // The back buffer that every frame is drawn into.
    TSurface& BackBuffer() { return FBackBuffer; }
    // The part of the back buffer that is shown: in full screen the mode size, else the widget size.
    void SetFullScreenView(bool on, int width, int height);
    bool FullScreenView() const { return FFullScreen; }
    int ShownWidth() const;
    int ShownHeight() const;
    // Widget point -> back-buffer point (undoes the full-screen scaling).
    QPoint MapToView(QPoint widgetPoint) const;

    // Shows the back buffer: at once (when the running event is done), or, while waiting for the
    // vertical blank, at the screen's next refresh (frames presented before it show the last one).
    void Present();
    void SetWaitVertical(bool on);
    bool WaitsVertical() const { return FWaitVertical; }
    // A presented frame waits for the screen's refresh.
    bool RefreshPending() const { return FRefreshTimer.isActive(); }
    // Milliseconds from now to the screen's next refresh (at least 1).
    int MillisecondsToRefresh() const;

signals:
    // Mouse and focus events for the main window, with the point already in back-buffer pixels. A mouse
    // event nobody is connected to goes on to the parent widget.
    void MousePressed(QMouseEvent* event, QPoint point);
    void MouseMoved(QMouseEvent* event, QPoint point);
    void MouseReleased(QMouseEvent* event, QPoint point);
    void MouseDoubleClicked(QMouseEvent* event, QPoint point);
    void Entered();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    QRect TargetRect() const;
    TSurface FBackBuffer;
    bool FWaitVertical = false;
    QElapsedTimer FRefreshClock;  // refreshes fall on whole periods of this clock
    QTimer FRefreshTimer;
    bool FFullScreen = false;
    int FModeWidth = 640, FModeHeight = 480;
};
