/*
 * Owns the one game view widget and its back buffer, and keeps the full-screen choice, mode size
 * and buffer size that outlive a single start. Setters may run before the view exists: they store
 * their value, and InitDisplay later applies it to the view. Once InitDisplay has succeeded,
 * drawing goes to the surface from DisplayBackBuffer and FlipDisplay presents it. FinalizeDisplay
 * stops drawing but keeps the view for another InitDisplay, while FreeDisplay also destroys it.
 */
#include "UDisplay.h"

#include "UGameView.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UOrlumImage.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

bool UseDirectX7 = true;
bool WaitVertical = false;
TDisplayMode DisplayModes[DisplayModeCount] = {{"640x480", 640, 480, true},
                                               {"800x600", 800, 600, true},
                                               {"1024x768", 1024, 768, true},
                                               {"1280x1024", 1280, 1024, true},
                                               {"1600x1200", 1600, 1200, true}};
std::string FullScreenModeName = "640x480";
std::unique_ptr<TOrlumImage> ScreenImage;

namespace {
QPointer<QWidget> Parent;
// A QPointer turns null when Qt deletes the widget, for example along with its parent, so the null
// tests in this file also cover that case.
QPointer<TGameView> View;
bool Initialized = false;
bool FullScreenOption = false;
int ModeWidth = 640, ModeHeight = 480;
// Back-buffer size asked for so far (it only grows while the display runs).
int SurfaceWidth = 640, SurfaceHeight = 480;

void ApplyFullScreenToWindow() {
    if (!View) return;
    View->SetFullScreenView(FullScreenOption, ModeWidth, ModeHeight);
    QWidget* w = View->window();
    // A view without a parent is its own window, so it is left alone here, as is a window that is
    // not shown yet.
    if (!w || !w->isVisible() || w == View) return;
    if (FullScreenOption && !w->isFullScreen()) w->showFullScreen();
    else if (!FullScreenOption && w->isFullScreen()) w->showNormal();
}
}  // namespace

void SetDisplayParent(QWidget* parent) { Parent = parent; }
TGameView* GameView() { return View; }

// Gives nullptr before InitDisplay, after FinalizeDisplay and while the buffer is empty, so
// callers must test the result on each use.
TSurface* DisplayBackBuffer() {
    if (!Initialized || !View) return nullptr;
    TSurface& s = View->BackBuffer();
    return s.Empty() ? nullptr : &s;
}

void InitDisplay() {
    if (!QGuiApplication::primaryScreen()) {
        // No screen at all: the display cannot start.
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"),
                       LanguageText("MainWindow-Error12", "Unsupported DirectX version or wrong driver !"),
                       TMsgButtons::Ok, TMsgIcon::Error);
        FatalStartupEnd();
        return;
    }
    // A repeated call reuses the existing view and only brings its settings and buffer up to date.
    if (!View) {
        View = new TGameView(Parent);
        View->SetWaitVertical(WaitVertical);
        View->resize(SurfaceWidth, SurfaceHeight);
        if (Parent) View->show();
    }
    if (FullScreenOption) {
        SurfaceWidth = std::max(SurfaceWidth, ModeWidth);
        SurfaceHeight = std::max(SurfaceHeight, ModeHeight);
    }
    TSurface& back = View->BackBuffer();
    // Catches up with sizes that GrowSurface recorded while the display was not running.
    if (back.Width() != SurfaceWidth || back.Height() != SurfaceHeight) back.Resize(SurfaceWidth, SurfaceHeight);
    // Must come before the notifications below, because DisplayBackBuffer returns nullptr until
    // this is set.
    Initialized = true;
    ::IsFullScreen = FullScreenOption;
    ApplyFullScreenToWindow();
    ProbeDisplayModes();
    GameWindows().DisplaySurfacesRestored();
    Setup3D();
}

void ProbeDisplayModes() {
    QScreen* screen = View ? View->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize size = screen->size();
        // Starts at 1, so 640x480 stays available whatever the screen size. On a 1366x768 screen,
        // 1024x768 passes and 1280x1024 fails on height.
        for (int i = 1; i < DisplayModeCount; ++i)
            DisplayModes[i].Available = size.width() >= DisplayModes[i].Width && size.height() >= DisplayModes[i].Height;
    }
    GameWindows().DisplayModesProbed();
}

void FinalizeDisplay() {
    if (!Initialized) return;
    GameWindows().DisplayFinalizing();
    Initialized = false;
}

void FreeDisplay() {
    // Runs first so that the windows are told while the view still exists.
    FinalizeDisplay();
    delete View.data();
    View = nullptr;
    // A new view starts again from the smallest back buffer.
    SurfaceWidth = 640;
    SurfaceHeight = 480;
}

void FlipDisplay() {
    if (View && Initialized) View->Present();
}

void FocusDisplay() {
    if (View) View->setFocus();
}

bool DisplayInitialized() { return Initialized && View; }
bool DisplayCanDraw() { return DisplayBackBuffer() != nullptr; }

// Only records the choice; the view and its window change at the next InitDisplay.
void EnableFullScreen() {
    FullScreenOption = true;
    ::IsFullScreen = true;
}

void DisableFullScreen() {
    FullScreenOption = false;
    ::IsFullScreen = false;
    if (View) View->SetFullScreenView(false, ModeWidth, ModeHeight);
}

void ApplyVSyncOption(bool waitVertical) {
    WaitVertical = waitVertical;
    if (View) View->SetWaitVertical(waitVertical);
}

void SetDisplayCursor(const QCursor& cursor) {
    if (View) View->setCursor(cursor);
}

int DisplayOriginX() { return View ? View->mapToGlobal(QPoint(0, 0)).x() : 0; }
int DisplayOriginY() { return View ? View->mapToGlobal(QPoint(0, 0)).y() : 0; }

void SetDisplayMode(int width, int height) {
    ModeWidth = std::max(1, width);
    ModeHeight = std::max(1, height);
    if (View && FullScreenOption) View->SetFullScreenView(true, ModeWidth, ModeHeight);
}

int DisplayWidth() {
    if (!View) return 0;
    // In full screen the chosen mode counts, not the widget's real size.
    return FullScreenOption ? ModeWidth : View->width();
}

int DisplayHeight() {
    if (!View) return 0;
    return FullScreenOption ? ModeHeight : View->height();
}

// Each side grows on its own: from 800x600, a request for 640x700 gives 800x700.
void GrowSurface(int width, int height) {
    if (width <= SurfaceWidth && height <= SurfaceHeight) return;
    SurfaceWidth = std::max(SurfaceWidth, width);
    SurfaceHeight = std::max(SurfaceHeight, height);
    // Only the back buffer changes; display images live on their own surfaces and stay valid.
    if (View && Initialized) View->BackBuffer().Resize(SurfaceWidth, SurfaceHeight);
}

void FitSurfaceToWindow(int clientWidth, int clientHeight) {
    static const int sizes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}};
    // Takes the first size that holds both sides: 900x500 is too wide for 800x600 and gets
    // 1024x768. Anything beyond 1600x1200 gets 1920x1440, even a larger window.
    for (const auto& s : sizes)
        if (clientWidth <= s[0] && clientHeight <= s[1]) return GrowSurface(s[0], s[1]);
    GrowSurface(1920, 1440);
}

void FitSurfaceToWindow() {
    QWidget* w = View ? View->parentWidget() : Parent.data();
    if (!w) return;
    FitSurfaceToWindow(w->width(), w->height());
}

QPoint ScreenToDisplay(QPoint screenPoint) {
    if (!View) return screenPoint;
    return View->MapToView(View->mapFromGlobal(screenPoint));
}

void DrawScreenTint(double red, double green, double blue, double alpha, int width, int height) {
    if (TSurface* s = DisplayBackBuffer()) DrawScreenTint(*s, red, green, blue, alpha, width, height);
}

void DrawScreenTint(TSurface& target, double red, double green, double blue, double alpha, int width, int height) {
    // Skips only when all four values are zero; a colour with zero alpha still reaches Tint.
    if (red == 0 && green == 0 && blue == 0 && alpha == 0) return;
    if (!UseDirectX7) return;
    target.Tint(width, height, red, green, blue, alpha);
}
