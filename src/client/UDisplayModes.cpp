#include "UDisplayModes.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "UAdventure.h"
#include "UDisplay.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UStatusLayout.h"
#include "USurfaceOwner.h"
#include "UText.h"

bool ChangingDisplay = false;
bool ShowBytesPerSecond = false;

namespace {

QPointer<TAdventure> Window;
QByteArray WindowGeometry;  // the window's place before full screen

TPlayer* Player() { return LocalPlayer; }

void PlaceChatLine() {
    if (!Window || !Window->Edit1) return;
    QWidget* view = GameView();
    if (!view) return;
    // The chat line lies over the strip under the play field.
    if (IsFullScreen) Window->Edit1->setGeometry(0, view->height() - 24, view->width(), 24);
    else Window->Edit1->setGeometry(0, ViewHeight() - 24, ViewWidth(), 24);
    Window->Edit1->raise();
}

void ClampMapScroll(TPlayer& p) {
    p.MapScrollX = ClampMapScrollAxis(p.MapScrollX, 56 * BigMapColumns, p.ViewWidth);
    p.MapScrollY = ClampMapScrollAxis(p.MapScrollY, 56 * BigMapRows, p.ViewHeight);
}

// The window's own keys and size events that the display answers.
class TDisplayEvents : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Window) return false;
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
                if (watched == Window.data() && !IsFullScreen) QTimer::singleShot(0, Window.data(), [] { FormResize(); });
                break;
            case QEvent::WindowStateChange:
                // Maximising the play window switches to full screen instead.
                if (watched == Window.data() && Window->Mode == 0 && !ChangingDisplay && !IsFullScreen &&
                    (Window->windowState() & Qt::WindowMaximized)) {
                    QTimer::singleShot(0, Window.data(), [] {
                        if (!Window) return;
                        ChangingDisplay = true;
                        Window->setWindowState(Window->windowState() & ~Qt::WindowMaximized);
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

// Takes the display's game view into the main window in place of the placeholder view.
void AdoptGameView() {
    if (!Window) return;
    TGameView* view = GameView();
    if (!view || view == Window->GameView) return;
    QWidget* central = Window->centralWidget();
    if (Window->GameView && central && central->layout()) {
        central->layout()->replaceWidget(Window->GameView, view);
        Window->GameView->deleteLater();
    }
    Window->GameView = view;
    view->setMinimumSize(1, 1);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view->installEventFilter(Window->findChild<TDisplayEvents*>());
    view->setFocusPolicy(Qt::StrongFocus);
    view->show();
    if (Window->Edit1 && central && central->layout()) central->layout()->removeWidget(Window->Edit1);
    PlaceChatLine();
}

void DrawText(TSurface& s, const std::string& text, int x, int y) {
    QPainter* p = s.BeginPaint();
    if (!p) return;
    QFont font(QString::fromLatin1(GameFontFamily));
    font.setBold(true);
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
    if (!Window) return;
    ChangingDisplay = true;
    if (!IsFullScreen) {
        // The outer size follows from the client area; the window system adds its frame.
        Window->resize(ViewWidth(), ViewHeight());
    }
    Window->setStyleSheet(Window->Mode == 0 ? QStringLiteral("QMainWindow { background: black; }") : QString());
    ChangingDisplay = false;
}

void SetDisplaySize() {
    if (IsFullScreen) SetDisplayMode(ViewWidth(), ViewHeight());
    else SetDisplayMode(640, 480);
    PlaceChatLine();
}

void RecenterView() {
    TPlayer* p = Player();
    if (!p) return;
    p->MapScrollX += p->ViewWidth / 2;
    p->UpdateViewSize();
    p->SetX(p->X);
    p->SetY(p->Y);
    p->MapScrollX -= p->ViewWidth / 2;
    RendererOf(*p).UpdateCamera();
    ClampMapScroll(*p);
}

void ToggleFullScreen() {
    if (!Window) return;
    ChangingDisplay = true;
    FinalizeDisplay();
    if (IsFullScreen) {
        DisableFullScreen();
        Window->showNormal();
        if (!WindowGeometry.isEmpty()) Window->restoreGeometry(WindowGeometry);
    } else {
        WindowGeometry = Window->saveGeometry();
        EnableFullScreen();
    }
    RecenterView();
    SetDisplaySize();
    InitDisplay();
    AdoptGameView();
    FitSurfaceToWindow();
    SetWindowBounds();
    if (!IsFullScreen) FormResize();
    PlaceChatLine();
    DrawFrame();
    Window->ShowArrowCursor();
    FocusDisplay();
    ChangingDisplay = false;
}

void DisplayFinalize() {
    FreeOwnerSurfaces();
    if (TPlayer* p = Player()) RendererOf(*p).Field.FreeViewBuffer();
}

void RestoreSurfaces() {
    DisplayFinalize();
    RemakeOwnerSurfaces();
    if (TPlayer* p = Player()) {
        RendererOf(*p).Field.FreeViewBuffer();
        RendererOf(*p).RebuildViewBuffer();
    }
}

void FormResize() {
    if (!Window || IsFullScreen) return;
    QWidget* central = Window->centralWidget();
    if (!central) return;
    const int w = std::max(64, central->width()), h = std::max(64, central->height());
    if (w == WindowViewWidth && h == WindowViewHeight) return;
    WindowViewWidth = w;
    WindowViewHeight = h;
    FitSurfaceToWindow(w, h);
    PlaceChatLine();
    RecenterView();
    if (TPlayer* p = Player(); p && DisplayInitialized()) {
        TPlayerRenderer& r = RendererOf(*p);
        r.SyncViewSize();
        r.Field.FreeViewBuffer();
        r.RebuildViewBuffer();
    }
    DrawFrame();
}

void DrawFrame() {
    if (!DisplayCanDraw() || !Window) return;
    if (Window->Mode != 0) return;  // the editor draws its own view
    TSurface* back = DisplayBackBuffer();
    std::string status;
    const int cw = ViewWidth(), ch = ViewHeight();
    if (OnlineSession && LoginStage < 6) {
        back->FillRect(0, 0, cw, ch, PixelRGB(0, 0, 0));
        if (!LoadingPicture.isNull()) {
            if (QPainter* p = back->BeginPaint()) {
                p->drawImage((cw - LoadingPicture.width()) / 2, (ch - LoadingPicture.height()) / 2, LoadingPicture);
                back->EndPaint();
            }
        }
        if (const TSurface* icons = SurfaceOf(RenderImages.StateIcons))
            for (const TImagePiece& c : LayoutLoginProgress(LoginStage, cw, ch))
                back->Blit(c.X, c.Y, *icons, c.SrcX, c.SrcY, c.Width, c.Height, true);
    } else {
        if (!LoadingPicture.isNull()) LoadingPicture = QImage();
        if (TPlayer* p = Player()) RenderPlayerFrame(*p);
    }
    if (ShowBytesPerSecond) status = "b:" + IntToText(BytesPerSecond);
    if (!status.empty()) DrawText(*back, status, cw - 100, ch - 100);
    FlipDisplay();
}

void InstallDisplayModes(TAdventure& window) {
    Window = &window;
    if (!window.findChild<TDisplayEvents*>()) {
        auto* events = new TDisplayEvents(&window);
        window.installEventFilter(events);
        if (window.Edit1) window.Edit1->installEventFilter(events);
    }
    SetDisplayParent(window.centralWidget());
    OnDisplayFinalize = [] { DisplayFinalize(); };
    OnDisplayRestoreSurface = [] { RestoreSurfaces(); };
    ClientHooks.SetDisplaySize = [] { SetDisplaySize(); };
    ClientHooks.SetWindowBounds = [] { SetWindowBounds(); };
    ClientHooks.DisplayInitialised = [] { return DisplayInitialized(); };
    ClientHooks.InitDisplay = [] {
        InitDisplay();
        AdoptGameView();
        FitSurfaceToWindow();
    };
    ClientHooks.DrawFrame = [] { DrawFrame(); };
    if (!ClientHooks.AnimateSurfaces) ClientHooks.AnimateSurfaces = [] { AnimateSurfaceOwners(); };
    ApplyFullScreenModeName(FullScreenModeName);
}
