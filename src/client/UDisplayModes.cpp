/*
 * Switches the main window between windowed and full-screen display, keeps the view, the chat line
 * and the surfaces fitted to its size, and draws the frame. An event filter on the window turns
 * Alt+Enter, maximising and resizing into calls of ToggleFullScreen and FormResize, which recentre
 * the map scroll and refit the surface. RestoreSurfaces puts the view into its host and makes the
 * images again; it attaches the filter first because the view and host need it. ChangingDisplay
 * marks window state changes made by the program, so that the filter does not answer them.
 */
#include "UDisplayModes.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "UAdventure.h"
#include "UDisplay.h"
#include "UEditorControls.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UPlayMouse.h"
#include "UPlayTools.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerRender.h"
#include "UStatusLayout.h"
#include "USurfaceOwner.h"
#include "UText.h"

bool ChangingDisplay = false;
bool ShowBytesPerSecond = false;

namespace {

// The filter is a child of the main window, so this turns null when the window is destroyed. While
// set, it also tells AttachDisplayToWindow that its work is done.
QPointer<QObject> Events;  // the window's display event filter
QByteArray WindowGeometry;  // the window's place before full screen

TPlayer* Player() { return LocalPlayer; }

// Full screen measures the view widget itself, a window uses the play view's size. A view 480 high
// puts the 24 pixel line at y 456.
void PlaceChatLine() {
    if (!Adventure || !Adventure->Edit1) return;
    QWidget* view = GameView();
    if (!view) return;
    // The chat line lies over the strip under the play field.
    if (IsFullScreen) Adventure->Edit1->setGeometry(0, view->height() - 24, view->width(), 24);
    else Adventure->Edit1->setGeometry(0, ViewHeight() - 24, ViewWidth(), 24);
    Adventure->Edit1->raise();
}

void ClampMapScroll(TPlayer& p) { p.ClampMapScroll(); }

// The window's own keys and size events that the display answers.
class TDisplayEvents : public QObject {
public:
    using QObject::QObject;
    // Returns true only for Alt+Enter, which ends that key press here; other events go on to their
    // widget. Repeats of a held key are swallowed without toggling again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Adventure) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                    (key->modifiers() & Qt::AltModifier)) {
                    if (!key->isAutoRepeat()) ToggleFullScreen();
                    return true;
                }
                break;
            }
            case QEvent::Resize:
                if (watched == Adventure->GameViewHost) {
                    if (QWidget* view = GameView()) view->setGeometry(0, 0, Adventure->GameViewHost->width(),
                                                                      Adventure->GameViewHost->height());
                }
                // The filter sees the event before the window does, so the central widget may
                // still have its old size. The zero timer runs FormResize from the event loop,
                // after this event has been handled.
                if (watched == Adventure && !IsFullScreen) QTimer::singleShot(0, Adventure, [] { FormResize(); });
                break;
            case QEvent::WindowStateChange:
                // The play window is not minimised: the game runs on and would be played blind.
                if (watched == Adventure && Adventure->Mode == 0 && !ChangingDisplay &&
                    (Adventure->windowState() & Qt::WindowMinimized)) {
                    // The conditions are tested again when the timer fires, since the mode or the
                    // state may have changed by then.
                    QTimer::singleShot(0, Adventure, [] {
                        if (!Adventure || Adventure->Mode != 0 || !(Adventure->windowState() & Qt::WindowMinimized))
                            return;
                        ChangingDisplay = true;
                        Adventure->setWindowState((Adventure->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
                        Adventure->show();
                        ChangingDisplay = false;
                    });
                    break;
                }
                // Maximising the play window switches to full screen instead.
                if (watched == Adventure && Adventure->Mode == 0 && !ChangingDisplay && !IsFullScreen &&
                    (Adventure->windowState() & Qt::WindowMaximized)) {
                    // The maximised state is removed first, with ChangingDisplay set so that the
                    // state event it causes is ignored. Otherwise ToggleFullScreen would save the
                    // maximised geometry as the place to return to.
                    QTimer::singleShot(0, Adventure, [] {
                        if (!Adventure) return;
                        ChangingDisplay = true;
                        Adventure->setWindowState(Adventure->windowState() & ~Qt::WindowMaximized);
                        ChangingDisplay = false;
                        ToggleFullScreen();
                    });
                }
                break;
            default: break;
        }
        return false;
    }
};

// The game view fills its host in the main window; the chat line lies over the view's bottom strip.
void AdoptGameView() {
    if (!Adventure) return;
    TGameView* view = GameView();
    QWidget* host = Adventure->GameViewHost;
    if (!view || !host) return;
    host->setMinimumSize(1, 1);
    host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (Events) {
        host->installEventFilter(Events);
        view->installEventFilter(Events);
    }
    view->setGeometry(0, 0, host->width(), host->height());
    AttachPlayMouse(view);
    view->setFocusPolicy(Qt::StrongFocus);
    view->show();
    view->setFocus();
    QWidget* central = Adventure->centralWidget();
    // A layout would set the chat line's geometry at its next pass and undo PlaceChatLine, so the
    // line is taken out of it.
    if (Adventure->Edit1 && central && central->layout()) central->layout()->removeWidget(Adventure->Edit1);
    PlaceChatLine();
}

void DrawText(TSurface& s, const std::string& text, int x, int y) {
    QPainter* p = s.BeginPaint();
    if (!p) return;
    // The configured font at the configured height, as the play field's texts.
    QFont font(QString::fromLatin1(PlayFieldFontFamily().c_str()));
    font.setBold(true);
    // Whole-number arithmetic: a FontSize of 24 gives 20 pixels. The clamp keeps extreme settings
    // between 6 and 200.
    font.setPixelSize(std::clamp(PlayFieldOptions().FontSize * 5 / 6, 6, 200));
    p->setFont(font);
    p->setPen(Qt::white);
    p->drawText(x, y + QFontMetrics(font).ascent(), FromGameText(text));
    s.EndPaint();
}

}  // namespace

bool ApplyFullScreenModeName(const std::string& name) {
    for (const TDisplayMode& m : DisplayModes)
        if (name == m.Name) {
            FullScreenWidth = m.Width;
            FullScreenHeight = m.Height;
            return true;
        }
    return false;
}

// The box is brought up to date before the chosen name is looked up. A name in no table row
// returns false and leaves the full-screen size as it was.
bool FitScreenModes(std::vector<std::string>& box, std::string& chosen) {
    for (const TDisplayMode& m : DisplayModes) {
        auto it = std::find(box.begin(), box.end(), m.Name);
        if (m.Available && it == box.end()) box.push_back(m.Name);
        if (!m.Available && it != box.end()) box.erase(it);
    }
    int row = -1;
    for (int i = 0; i < DisplayModeCount; ++i)
        if (chosen == DisplayModes[i].Name) row = i;
    if (row < 0) return false;
    bool changed = false;
    if (!DisplayModes[row].Available) {
        // The search runs downwards from the row below the chosen one. With row 3 chosen, rows 2
        // and 3 unsupported and row 1 supported, the choice becomes row 1.
        int lower = 0;
        for (int i = row - 1; i >= 0; --i)
            if (DisplayModes[i].Available) {
                lower = i;
                break;
            }
        row = lower;
        chosen = DisplayModes[row].Name;
        changed = true;
    }
    FullScreenWidth = DisplayModes[row].Width;
    FullScreenHeight = DisplayModes[row].Height;
    return changed;
}

void SetWindowBounds() {
    AttachDisplayToWindow();
    if (!Adventure) return;
    ChangingDisplay = true;
    if (IsFullScreen) {
        // The whole screen, also where no window manager honours the full-screen state.
        if (QScreen* screen = Adventure->screen()) Adventure->setGeometry(screen->geometry());
    } else if (Adventure->Mode == 1) {
        // The editor shares the client area with its tool bar, tabs, scroll bars and tool panel; the
        // window keeps its size but leaves the level view at least the play view's size.
        Adventure->resize(std::max(Adventure->width(), ViewWidth() + 240), std::max(Adventure->height(), ViewHeight() + 113));
    } else {
        // The outer size follows from the client area; the window system adds its frame.
        Adventure->resize(ViewWidth(), ViewHeight());
    }
    Adventure->setStyleSheet(Adventure->Mode == 0 ? QStringLiteral("QMainWindow { background: black; }") : QString());
    ChangingDisplay = false;
}

void SetDisplaySize() {
    AttachDisplayToWindow();
    if (IsFullScreen) SetDisplayMode(ViewWidth(), ViewHeight());
    else SetDisplayMode(640, 480);
    PlaceChatLine();
}

// Keeps the horizontal middle of the view at the same map position. The field is held by
// reference, so its width is read before and after SyncViewSize: going from 640 to 800 turns a
// scroll of 100 into 100 + 320 - 400 = 20. The clamp comes last because the shift can leave the
// permitted range.
void RecenterView() {
    TPlayer* p = Player();
    if (!p) return;
    TPlayField& field = p->Renderer->Field;
    p->MapScrollX += field.ViewWidth / 2;
    p->Renderer->SyncViewSize();
    p->MapScrollX -= field.ViewWidth / 2;
    p->Renderer->UpdateCamera();
    ClampMapScroll(*p);
}

// The display is shut down before the window changes state and started again by InitDisplay once
// the new size is set. The steps after the branch read IsFullScreen afresh and so work on the new
// state.
void ToggleFullScreen() {
    if (!Adventure) return;
    ChangingDisplay = true;
    FinalizeDisplay();
    if (IsFullScreen) {
        DisableFullScreen();
        Adventure->showNormal();
        // SetWindowBounds below sets the play window's size again, so it is chiefly the position
        // that is brought back here.
        if (!WindowGeometry.isEmpty()) Adventure->restoreGeometry(WindowGeometry);
    } else {
        WindowGeometry = Adventure->saveGeometry();
        EnableFullScreen();
    }
    RecenterView();
    SetDisplaySize();
    InitDisplay();
    FitSurfaceToWindow();
    SetWindowBounds();
    if (!IsFullScreen) FormResize();
    PlaceChatLine();
    DrawFrame();
    Adventure->ShowArrowCursor();
    FocusDisplay();
    ChangingDisplay = false;
}

void DisplayFinalize() {
    FreeOwnerSurfaces();
    FreePlayerIconImages();
    if (TPlayer* p = Player()) p->Renderer->Field.FreeViewBuffer();
}

void RestoreSurfaces() {
    // Every start of the display: the view in the window, then the images made again.
    AttachDisplayToWindow();
    AdoptGameView();
    // Frees what an earlier start left before the images are made anew.
    DisplayFinalize();
    RemakeOwnerSurfaces();
    CopyPlayerIconsToImages();
    if (TPlayer* p = Player()) {
        p->Renderer->Field.FreeViewBuffer();
        p->Renderer->RebuildViewBuffer();
    }
}

void FormResize() {
    if (!Adventure || IsFullScreen) return;
    QWidget* central = Adventure->centralWidget();
    if (!central) return;
    const int w = std::max(64, central->width()), h = std::max(64, central->height());
    // An unchanged size ends here, so repeated resize events cost no rebuilding of buffers.
    if (w == WindowViewWidth && h == WindowViewHeight) return;
    WindowViewWidth = w;
    WindowViewHeight = h;
    FitSurfaceToWindow(w, h);
    PlaceChatLine();
    RecenterView();
    // The view buffer is rebuilt at the new size only while the display runs; otherwise
    // RestoreSurfaces builds it at the next start.
    if (TPlayer* p = Player(); p && DisplayInitialized()) {
        TPlayerRenderer& r = *p->Renderer;
        r.SyncViewSize();
        r.Field.FreeViewBuffer();
        r.RebuildViewBuffer();
    }
    DrawFrame();
}

void DrawFrame() {
    if (!DisplayCanDraw() || !Adventure) return;
    if (Adventure->Mode != 0) {
        if (Adventure->Editor) Adventure->Editor->DrawView();
        return;
    }
    TSurface* back = DisplayBackBuffer();
    std::string status;
    const int cw = ViewWidth(), ch = ViewHeight();
    if (OnlineSession && LoginStage < 6) {
        back->FillRect(0, 0, cw, ch, PixelRGB(0, 0, 0));
        if (!LoadingPicture.isNull()) {
            if (QPainter* p = back->BeginPaint()) {
                // A picture 400 wide in a view 640 wide starts at x 120. One larger than the view
                // gets a negative start and is cut equally on both sides.
                p->drawImage((cw - LoadingPicture.width()) / 2, (ch - LoadingPicture.height()) / 2, LoadingPicture);
                back->EndPaint();
            }
        }
        if (const TSurface* icons = SurfaceOf(RenderImages.StateIcons))
            for (const TImagePiece& c : LayoutLoginProgress(LoginStage, cw, ch))
                back->Blit(c.X, c.Y, *icons, c.SrcX, c.SrcY, c.Width, c.Height, true);
    } else {
        // No login is in progress, so the picture's memory is given back; the null test skips this
        // on later frames.
        if (!LoadingPicture.isNull()) LoadingPicture = QImage();
        if (TPlayer* p = Player()) DrawPlayField(*p);
    }
    if (ShowBytesPerSecond) status = "b:" + IntToText(BytesPerSecond);
    if (!status.empty()) DrawText(*back, status, cw - 100, ch - 100);
    FlipDisplay();
}

void AttachDisplayToWindow() {
    if (Events || !Adventure) return;
    Events = new TDisplayEvents(Adventure);
    Adventure->installEventFilter(Events);
    // The chat line gets the filter too, so Alt+Enter is taken before the line edit can treat it
    // as a plain Enter.
    if (Adventure->Edit1) Adventure->Edit1->installEventFilter(Events);
}
