// The editor's level view: the tab row of the open levels, the view's scroll bars, the view drawn onto
// the display, and the view's mouse and dropped files handed to the editor.
#include "UEditorControls.h"

#include "UDisplay.h"
#include "UEditorFileDialogs.h"
#include "UGameView.h"

#include <QGridLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>

// Creates the tab row and the scroll bars and places them around the grid's cell at row 1, column
// 0, which is left free here.
void TEditorControls::MakeView(QGridLayout* grid) {
    TabControl1 = new QTabBar(FWindow);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setMovable(false);
    TabControl1->setExpanding(false);
    TabControl1->setFixedHeight(28);
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar also emits currentChanged when tabs are added, removed or selected by code.
        // LevelsChanged raises this flag so that only changes from outside it reach the editor.
        if (FSyncingTabs) return;
        Editor.TabChanging();
        Editor.TabChange(index);
    });
    HorzScrollBar = new QScrollBar(Qt::Horizontal, FWindow);
    HorzScrollBar->setObjectName(QStringLiteral("HorzScrollBar"));
    VertScrollBar = new QScrollBar(Qt::Vertical, FWindow);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    for (QScrollBar* bar : {HorzScrollBar, VertScrollBar}) {
        bar->setSingleStep(16);
        // This range holds only until ViewResized takes the visible length off it.
        bar->setRange(0, LevelImageSize);
    }
    connect(HorzScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Editor.HorzScrollBarChange(v); });
    connect(VertScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Editor.VertScrollBarChange(v); });
    grid->addWidget(TabControl1, 0, 0, 1, 2);
    grid->addWidget(VertScrollBar, 1, 1);
    grid->addWidget(HorzScrollBar, 2, 0);
}

// Can be called again at any time: it does nothing while the game view is the same one. Without
// that test a second call would connect the signals twice, and each press would reach the editor
// twice.
void TEditorControls::ConnectView() {
    TGameView* view = GameView();
    if (view == FView) return;
    // The former view is cut off first, so its mouse no longer reaches the editor.
    if (FView) disconnect(FView, nullptr, this, nullptr);
    FView = view;
    if (!view) return;
    connect(view, &TGameView::MousePressed, this, &TEditorControls::ViewPress);
    connect(view, &TGameView::MouseMoved, this, &TEditorControls::ViewMove);
    connect(view, &TGameView::MouseReleased, this, &TEditorControls::ViewRelease);
    connect(view, &TGameView::MouseDoubleClicked, this, &TEditorControls::ViewDoubleClick);
}

// Passes the host's new size to the editor and the drawing surface, then fits the scroll bars to
// it and draws. The editor has to know the size first, because the bars are set from its
// ViewWidth, ViewHeight and scroll position.
void TEditorControls::ViewResized() {
    const int w = FViewHost->width(), h = FViewHost->height();
    Editor.SetViewSize(w, h);
    GrowSurface(w, h);
    const std::pair<QScrollBar*, int> bars[] = {{HorzScrollBar, Editor.ViewWidth}, {VertScrollBar, Editor.ViewHeight}};
    // New ranges and values make the bars emit valueChanged, which runs the editor's scroll
    // handlers. The flag is up for exactly that time.
    Editor.ScrollSync = true;
    for (const auto& [bar, length] : bars) {
        // The largest value puts the level's far edge at the view's far edge. A view longer than
        // the level gives the range 0 to 0, so the bar cannot move.
        bar->setRange(0, std::max(0, LevelImageSize - length));
        bar->setPageStep(std::max(1, length));
    }
    // The values come after the ranges, because setValue limits its argument to the range in
    // force.
    HorzScrollBar->setValue(Editor.ScrollX());
    VertScrollBar->setValue(Editor.ScrollY());
    Editor.ScrollSync = false;
    Redraw();
}

// Returning false lets the host still handle the event itself. While the editor is not shown,
// resizes are ignored, so showing it needs a ViewResized of its own to catch up.
bool TEditorControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FViewHost && event->type() == QEvent::Resize && FShown) ViewResized();
    return false;
}

// The editor draws the whole view into the back buffer, and only the flip brings it to the screen.
// Nothing happens while the editor is hidden or the display has no buffer to draw on.
void TEditorControls::DrawView() {
    if (!FShown || !DisplayCanDraw()) return;
    TSurface* back = DisplayBackBuffer();
    if (!back) return;
    Editor.DrawView(*back);
    FlipDisplay();
}

void TEditorControls::Redraw() { DrawView(); }

void TEditorControls::SetViewCursor(TEditorCursor cursor) {
    if (!FView) return;
    if (cursor == TEditorCursor::Move) FView->setCursor(Qt::SizeAllCursor);
    else FView->setCursor(Qt::ArrowCursor);
}

// Tabs match the open levels by position only. Surplus tabs go from the end and the rest get new
// captions: when B of A, B, C is closed, the third tab is removed and the second now reads C.
void TEditorControls::LevelsChanged() {
    FSyncingTabs = true;
    while (TabControl1->count() > int(Editor.OpenLevels.size())) TabControl1->removeTab(TabControl1->count() - 1);
    for (size_t i = 0; i < Editor.OpenLevels.size(); ++i) {
        const QString caption = PathText(TLevelEditor::Caption(*Editor.OpenLevels[i]));
        if (int(i) < TabControl1->count()) TabControl1->setTabText(int(i), caption);
        else TabControl1->addTab(caption);
    }
    TabControl1->setCurrentIndex(Editor.CurrentIndex());
    FSyncingTabs = false;
    const bool level = FShown && Editor.Level;
    TabControl1->setVisible(level);
    HorzScrollBar->setVisible(level);
    VertScrollBar->setVisible(level);
}

// A value that differs from the present one emits valueChanged, so the editor's scroll handlers
// run from here as well.
void TEditorControls::ShowScrollPosition(int x, int y) {
    HorzScrollBar->setValue(x);
    VertScrollBar->setValue(y);
}

namespace {
TMouseButton ButtonOf(const QMouseEvent* e) {
    switch (e->button()) {
        case Qt::RightButton: return TMouseButton::Right;
        case Qt::MiddleButton: return TMouseButton::Middle;
        // Any further button, such as a side button, counts as the left one.
        default: return TMouseButton::Left;
    }
}
}  // namespace

void TEditorControls::ViewPress(QMouseEvent* e, QPoint p) {
    if (!FShown) return;
    Editor.MouseDown(p.x(), p.y(), ButtonOf(e), e->modifiers() & Qt::ShiftModifier);
}

void TEditorControls::ViewMove(QMouseEvent*, QPoint p) {
    if (FShown) Editor.MouseMove(p.x(), p.y());
}

void TEditorControls::ViewRelease(QMouseEvent*, QPoint p) {
    if (FShown) Editor.MouseUp(p.x(), p.y());
}

void TEditorControls::ViewDoubleClick(QMouseEvent* e, QPoint p) {
    if (!FShown) return;
    // Qt's double click stands for the second press: the double-click handler runs, then the press.
    if (e->button() == Qt::LeftButton) Editor.DoubleClick(p.x(), p.y());
    // The press follows for every button, while DoubleClick above runs for the left one only.
    ViewPress(e, p);
}

void TEditorControls::DropFiles(const std::vector<std::string>& files, QPoint windowPoint) {
    QPoint p;
    // The drop point goes from window coordinates to the view widget's, then to the view's own.
    // Without a view it stays at 0, 0.
    if (FView) p = FView->MapToView(FView->mapFrom(FWindow, windowPoint));
    Editor.DropFiles(files, p.x(), p.y());
}
