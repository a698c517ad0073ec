#include "UEditorControls.h"

#include "UDisplay.h"
#include "UEditorTexts.h"
#include "UGameView.h"
#include "UGameWindows.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UChestEdit.h"
#include "UEditBaddy.h"
#include "UEditCharacter.h"
#include "UEditFlags.h"
#include "UEditPerson.h"
#include "UEditSigns.h"
#include "ULinkList.h"
#include "ULinkOptions.h"
#include "UObjectName.h"
#include "UPersonAction.h"
#include "UPlayer.h"
#include "UShowCodes.h"
#include "USnapshots.h"
#include "UPlayFieldGeometry.h"
#include "UText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The palette box: the editor paints it, and its mouse goes to the editor.
class TPaletteBox : public QWidget {
public:
    TPaletteBox(TLevelEditor& editor, QWidget* parent) : QWidget(parent), FEditor(editor) {
        setObjectName(QStringLiteral("PaintBox1"));
        setFixedSize(PaletteWidth, PaletteHeight);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        FEditor.PaintPalette(FSurface);
        QPainter(this).drawImage(0, 0, FSurface.Image());
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseDown(p.x(), p.y(), false);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseDown(p.x(), p.y(), true);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseMove(p.x(), p.y());
    }

private:
    TLevelEditor& FEditor;
    TSurface FSurface{PaletteWidth, PaletteHeight};
};

namespace {

struct TButtonDef {
    const char* Name;     // the control's name
    const char* Picture;  // its picture among the program's resources
    const char* Hint;
};
// In the order of TEditorButton; the language keys "MainWindow-Hint0" to "-Hint17" follow it.
const TButtonDef ButtonDefs[] = {
    {"SpeedButton1", "NEW", "New"},
    {"SpeedButton17", "CLOSE", "Close"},
    {"SpeedButton2", "OPEN", "Open"},
    {"SpeedButton3", "SAVE", "Save"},
    {"SpeedButton4", "SAVEAS", "Save as"},
    {"SpeedButton5", "UNDO", "Undo board copy"},
    {"SpeedButton6", "CUT", "Cut"},
    {"SpeedButton7", "COPY", "Copy"},
    {"SpeedButton8", "PASTE", "Paste"},
    {"SpeedButton9", "DELETE", "Delete"},
    {"SpeedButton10", "WARP", "Turn selection into a warp field"},
    {"SpeedButton11", "LINKS", "Edit links"},
    {"SpeedButton13", "SIGNS", "Edit signs"},
    {"SpeedButton12", "FLAGS", "Edit flags"},
    {"PlayButton", "PLAY", "Play the current level"},
    {"SpeedButton14", "ADDOBJECT", "Add the selection to the objects"},
    {"SpeedButton16", "DELETEOBJECT", "Delete object"},
    {"SpeedButton15", "SAVEOBJECTS", "Save objects"},
};
static_assert(std::size(ButtonDefs) == size_t(TEditorButton::ObjectPage));

// "Description (*.a, *.b)|*.a; *.b|..." as a Qt filter: "Description (*.a *.b);;...".
QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0) description = description.left(open).trimmed();
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

TEditorControls::TEditorControls(QMainWindow* window, QGridLayout* grid, QWidget* viewHost)
    : QObject(window), Editor(*this, *this), FWindow(window), FViewHost(viewHost) {
    MakeToolBar();
    TabControl1 = new QTabBar(window);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setMovable(false);
    TabControl1->setExpanding(false);
    TabControl1->setFixedHeight(28);
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) {
        if (FSyncingTabs) return;
        Editor.TabChanging();
        Editor.TabChange(index);
    });
    HorzScrollBar = new QScrollBar(Qt::Horizontal, window);
    HorzScrollBar->setObjectName(QStringLiteral("HorzScrollBar"));
    VertScrollBar = new QScrollBar(Qt::Vertical, window);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    for (QScrollBar* bar : {HorzScrollBar, VertScrollBar}) {
        bar->setSingleStep(16);
        bar->setRange(0, LevelImageSize);
    }
    connect(HorzScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Editor.HorzScrollBarChange(v); });
    connect(VertScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Editor.VertScrollBarChange(v); });
    grid->addWidget(TabControl1, 0, 0, 1, 2);
    grid->addWidget(VertScrollBar, 1, 1);
    grid->addWidget(HorzScrollBar, 2, 0);
    MakePanel(grid);
    ObjectName = new TObjectName(Editor, window);
    ShowCodes = new TShowCodes(window);
    EditSigns = new TEditSigns(Editor, *ShowCodes, window);
    LinkOptions = new TLinkOptions(Editor, window);
    LinkList = new TLinkList(Editor, *LinkOptions, window);
    LinkOptions->List = LinkList;
    EditBaddy = new TEditBaddy(Editor, window);
    ChestEdit = new TChestEdit(Editor, *EditSigns, window);
    EditFlags = new TEditFlags(window);
    PersonAction = new TPersonAction(Editor, *EditSigns, window);
    EditPerson = new TEditPerson(Editor, *PersonAction, window);
    EditCharacter = new TEditCharacter(Editor, window);
    // Tool windows, not modal: they stay beside the editor.
    for (QDialog* d : std::initializer_list<QDialog*>{ShowCodes, EditSigns, LinkList, EditBaddy, ChestEdit, EditFlags,
                                                      PersonAction, EditPerson, EditCharacter})
        d->setModal(false);
    viewHost->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(Toolbar1), static_cast<QWidget*>(TabControl1),
                       static_cast<QWidget*>(HorzScrollBar), static_cast<QWidget*>(VertScrollBar), Panel2})
        w->hide();
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdatePlainKeys(); });
    UpdateButtons();
    PaletteChanged();
}

TEditorControls::~TEditorControls() = default;

void TEditorControls::MakeToolBar() {
    Toolbar1 = new QToolBar(FWindow);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(20, 20));
    Toolbar1->toggleViewAction()->setVisible(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    FWindow->addToolBar(Qt::TopToolBarArea, Toolbar1);
    for (int i = 0; i < int(std::size(ButtonDefs)); ++i) {
        const TButtonDef& d = ButtonDefs[i];
        auto* action = new QAction(QIcon(QStringLiteral(":/EDITOR_") + QLatin1String(d.Picture)),
                                   QString::fromLatin1(d.Hint), FWindow);
        action->setObjectName(QLatin1String(d.Name));
        action->setToolTip(QString::fromLatin1(d.Hint));
        Buttons[size_t(i)] = action;
    }
    auto button = [this](TEditorButton b) { return Button(b); };
    const TEditorButton inBar[] = {TEditorButton::New,   TEditorButton::Close,     TEditorButton::Open,
                                   TEditorButton::Save,  TEditorButton::SaveAs,    TEditorButton::Undo,
                                   TEditorButton::Cut,   TEditorButton::Copy,      TEditorButton::Paste,
                                   TEditorButton::Delete, TEditorButton::WarpField, TEditorButton::Links,
                                   TEditorButton::Signs};
    for (TEditorButton b : inBar) Toolbar1->addAction(button(b));
    // The flags and play buttons stand at the right end.
    auto* spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    Toolbar1->addAction(button(TEditorButton::Flags));
    Toolbar1->addAction(button(TEditorButton::Play));
    button(TEditorButton::Play)->setText(QStringLiteral("Play"));
    if (auto* play = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(button(TEditorButton::Play))))
        play->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Keys work only while their button is enabled: a disabled action ignores its shortcut.
    auto keys = [&](TEditorButton b, std::initializer_list<QKeySequence> k) { button(b)->setShortcuts(QList<QKeySequence>(k)); };
    keys(TEditorButton::Undo, {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Z)});
    keys(TEditorButton::Paste, {QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_V)});
    keys(TEditorButton::Copy, {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)});
    keys(TEditorButton::Cut, {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X)});
    keys(TEditorButton::Delete, {QKeySequence(Qt::Key_Delete)});
    keys(TEditorButton::New, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    keys(TEditorButton::Open, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    keys(TEditorButton::Save, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    // The plain letters: only while the objects box does not have the keys (it takes letters itself).
    const std::pair<Qt::Key, TEditorButton> plain[] = {{Qt::Key_L, TEditorButton::Links},
                                                       {Qt::Key_M, TEditorButton::WorldMap},
                                                       {Qt::Key_P, TEditorButton::Play},
                                                       {Qt::Key_S, TEditorButton::Signs}};
    for (const auto& [key, b] : plain) {
        auto* shortcut = new QShortcut(QKeySequence(key), FWindow);
        shortcut->setObjectName(QStringLiteral("Key") + QKeySequence(key).toString());
        const TEditorButton target = b;
        connect(shortcut, &QShortcut::activated, this, [this, target] {
            if (!FShown || !Enabled(Editor.Buttons(), target)) return;
            if (target == TEditorButton::WorldMap) OpenDialog(TEditorDialog::WorldMap, -1);
            else Button(target)->trigger();
        });
        FPlainButtons.emplace_back(shortcut, b);
    }
    auto on = [this](TEditorButton b, auto f) { connect(Button(b), &QAction::triggered, this, f); };
    on(TEditorButton::New, [this] { Editor.New(); });
    on(TEditorButton::Close, [this] { Editor.CloseTab(); });
    on(TEditorButton::Open, [this] { Editor.Open(); });
    on(TEditorButton::Save, [this] { Editor.Save(); });
    on(TEditorButton::SaveAs, [this] { Editor.SaveAs(); });
    on(TEditorButton::Undo, [this] { Editor.Undo(); });
    on(TEditorButton::Cut, [this] { Editor.Cut(); });
    on(TEditorButton::Copy, [this] { Editor.Copy(); });
    on(TEditorButton::Paste, [this] { Paste(); });
    on(TEditorButton::Delete, [this] { Editor.Delete(); });
    on(TEditorButton::WarpField, [this] { OpenDialog(TEditorDialog::WarpField, -1); });
    on(TEditorButton::Links, [this] { OpenDialog(TEditorDialog::Links, -1); });
    on(TEditorButton::Signs, [this] { OpenDialog(TEditorDialog::Signs, -1); });
    on(TEditorButton::Flags, [this] { OpenDialog(TEditorDialog::Flags, -1); });
    on(TEditorButton::Play, [this] { PlayButtonClick(); });
    on(TEditorButton::AddObject, [this] { Editor.AddSelectionToObjects(); });
    on(TEditorButton::DeleteObject, [this] { Editor.DeleteObject(); });
    on(TEditorButton::SaveObjects, [this] { Editor.SaveObjects(); });
}

void TEditorControls::MakePanel(QGridLayout* grid) {
    Panel2 = new QWidget(FWindow);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(222);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(4, 4, 4, 4);
    RadioButton1 = new QRadioButton(QStringLiteral("Select predefined object"), Panel2);
    RadioButton2 = new QRadioButton(QStringLiteral("Select tile"), Panel2);
    RadioButton3 = new QRadioButton(QStringLiteral("Baddies,Npcs,Chests"), Panel2);
    PaletteGroup = new QButtonGroup(Panel2);
    const std::pair<QRadioButton*, TPalettePage> pages[] = {
        {RadioButton1, TPalettePage::Objects}, {RadioButton2, TPalettePage::Tiles}, {RadioButton3, TPalettePage::Things}};
    int id = 1;
    for (const auto& [radio, page] : pages) {
        radio->setObjectName(QStringLiteral("RadioButton") + QString::number(id));
        PaletteGroup->addButton(radio, id++);
        layout->addWidget(radio);
        const TPalettePage p = page;
        connect(radio, &QRadioButton::clicked, this, [this, p] { Editor.SetPalettePage(p); });
    }
    auto* objects = new QHBoxLayout();
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int index) { Editor.ChooseObject(index); });
    objects->addWidget(ComboBox1, 1);
    for (TEditorButton b : {TEditorButton::AddObject, TEditorButton::DeleteObject, TEditorButton::SaveObjects}) {
        auto* tool = new QToolButton(Panel2);
        tool->setDefaultAction(Button(b));
        tool->setObjectName(Button(b)->objectName() + QStringLiteral("Button"));
        tool->setIconSize(QSize(16, 16));
        objects->addWidget(tool);
    }
    layout->addLayout(objects);
    auto* palette = new QGridLayout();
    palette->setSpacing(0);
    PaintBox1 = new TPaletteBox(Editor, Panel2);
    HorzScrollBar2 = new QScrollBar(Qt::Horizontal, Panel2);
    HorzScrollBar2->setObjectName(QStringLiteral("HorzScrollBar2"));
    HorzScrollBar2->setSingleStep(16);
    HorzScrollBar2->setPageStep(PaletteWidth);
    VertScrollBar2 = new QScrollBar(Qt::Vertical, Panel2);
    VertScrollBar2->setObjectName(QStringLiteral("VertScrollBar2"));
    VertScrollBar2->setSingleStep(16);
    VertScrollBar2->setPageStep(PaletteHeight);
    VertScrollBar2->setRange(0, 512 - PaletteHeight);
    connect(HorzScrollBar2, &QScrollBar::valueChanged, this, [this](int v) { Editor.PaletteScrollX(v); });
    connect(VertScrollBar2, &QScrollBar::valueChanged, this, [this](int v) { Editor.PaletteScrollY(v, PaletteHeight); });
    palette->addWidget(PaintBox1, 0, 0);
    palette->addWidget(VertScrollBar2, 0, 1);
    palette->addWidget(HorzScrollBar2, 1, 0);
    layout->addLayout(palette);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(16, 16);
    Image1->setToolTip(QStringLiteral("Double-click on a tile to set it as background"));
    layout->addWidget(Image1);
    layout->addStretch(1);
    StatusBar1 = new QStatusBar(Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedSize(214, 23);
    layout->addWidget(StatusBar1);
    grid->addWidget(Panel2, 0, 2, 4, 1);
}

// ---- showing ----

void TEditorControls::ShowControls(bool on) {
    FShown = on;
    Toolbar1->setVisible(on);
    Panel2->setVisible(on);
    if (on) ConnectView();
    LevelsChanged();
    UpdateButtons();
    if (on) {
        PaletteChanged();
        ObjectsChanged();
        ShowCurrentTile();
        ViewResized();
    }
}

void TEditorControls::ConnectView() {
    TGameView* view = GameView();
    if (view == FView) return;
    if (FView) disconnect(FView, nullptr, this, nullptr);
    FView = view;
    if (!view) return;
    connect(view, &TGameView::MousePressed, this, &TEditorControls::ViewPress);
    connect(view, &TGameView::MouseMoved, this, &TEditorControls::ViewMove);
    connect(view, &TGameView::MouseReleased, this, &TEditorControls::ViewRelease);
    connect(view, &TGameView::MouseDoubleClicked, this, &TEditorControls::ViewDoubleClick);
}

void TEditorControls::ViewResized() {
    const int w = FViewHost->width(), h = FViewHost->height();
    Editor.SetViewSize(w, h);
    GrowSurface(w, h);
    const std::pair<QScrollBar*, int> bars[] = {{HorzScrollBar, Editor.ViewWidth}, {VertScrollBar, Editor.ViewHeight}};
    Editor.ScrollSync = true;
    for (const auto& [bar, length] : bars) {
        bar->setRange(0, std::max(0, LevelImageSize - length));
        bar->setPageStep(std::max(1, length));
    }
    HorzScrollBar->setValue(Editor.ScrollX());
    VertScrollBar->setValue(Editor.ScrollY());
    Editor.ScrollSync = false;
    Redraw();
}

bool TEditorControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FViewHost && event->type() == QEvent::Resize && FShown) ViewResized();
    return false;
}

void TEditorControls::DrawView() {
    if (!FShown || !DisplayCanDraw()) return;
    TSurface* back = DisplayBackBuffer();
    if (!back) return;
    Editor.DrawView(*back);
    FlipDisplay();
}

void TEditorControls::Redraw() { DrawView(); }

void TEditorControls::PaintPalette() { PaintBox1->update(); }

void TEditorControls::SetStatus(const std::string& text) {
    const QString message = FromGameText(text);
    // The panel is narrow: a long message ("Right Mousebutton-> copy baddy", or longer in another
    // language) is written smaller rather than cut.
    QFont font = Panel2->font();
    const int room = StatusMessageWidth();
    for (int size = QFontInfo(font).pixelSize(); size > 7 && QFontMetrics(font).horizontalAdvance(message) > room; --size)
        font.setPixelSize(size - 1);
    StatusBar1->setFont(font);
    StatusBar1->showMessage(message);
}

int TEditorControls::StatusMessageWidth() const {
    // The status bar writes its message from 6 pixels in to 12 pixels before its right edge; two more
    // keep the last letter's overhang.
    return StatusBar1->width() - 20;
}

void TEditorControls::SetViewCursor(TEditorCursor cursor) {
    if (!FView) return;
    if (cursor == TEditorCursor::Move) FView->setCursor(Qt::SizeAllCursor);
    else FView->setCursor(Qt::ArrowCursor);
}

void TEditorControls::SetPaletteCursor(TEditorCursor cursor) {
    PaintBox1->setCursor(cursor == TEditorCursor::Move ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TEditorControls::UpdateButtons() {
    const TEditorButtons on = Editor.Buttons();
    for (size_t i = 0; i < std::size(ButtonDefs); ++i) Buttons[i]->setEnabled(on[i]);
    RadioButton1->setEnabled(Enabled(on, TEditorButton::ObjectPage));
    UpdatePlainKeys();
}

void TEditorControls::UpdatePlainKeys() {
    const TEditorButtons on = Editor.Buttons();
    const bool boxHasKeys = ComboBox1->hasFocus();
    for (const auto& [shortcut, b] : FPlainButtons) shortcut->setEnabled(FShown && !boxHasKeys && Enabled(on, b));
}

void TEditorControls::LevelsChanged() {
    FSyncingTabs = true;
    while (TabControl1->count() > int(Editor.OpenLevels.size())) TabControl1->removeTab(TabControl1->count() - 1);
    for (size_t i = 0; i < Editor.OpenLevels.size(); ++i) {
        const QString caption = FileName(TLevelEditor::Caption(*Editor.OpenLevels[i]));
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

void TEditorControls::ShowScrollPosition(int x, int y) {
    HorzScrollBar->setValue(x);
    VertScrollBar->setValue(y);
}

void TEditorControls::PaletteChanged() {
    const TPalettePage page = Editor.PalettePage;
    RadioButton1->setChecked(page == TPalettePage::Objects);
    RadioButton2->setChecked(page == TPalettePage::Tiles);
    RadioButton3->setChecked(page == TPalettePage::Things);
    const bool tiles = page == TPalettePage::Tiles;
    HorzScrollBar2->setVisible(tiles);
    VertScrollBar2->setVisible(tiles);
    Image1->setVisible(tiles);
    HorzScrollBar2->setRange(0, Editor.PaletteMaxX());
}

void TEditorControls::ObjectsChanged() {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const TEditorObject& o : EditorObjects()) ComboBox1->addItem(FromGameText(o.Name));
    ComboBox1->setCurrentIndex(Editor.ChosenObject);
}

void TEditorControls::ShowCurrentTile() {
    const TSurface& tileset = Editor.TilesetSurface();
    const TPixelPoint cell = TilesetCellOf(Editor.CurrentTile);
    TSurface tile(16, 16);
    tile.Blit(0, 0, tileset, cell.X, cell.Y, 16, 16, false);
    Image1->setPixmap(QPixmap::fromImage(tile.Image().copy()));
}

void TEditorControls::HideEditorWindows() {
    // The windows that edit one object hide first, so each applies its fields to its own level.
    for (QWidget* w : std::initializer_list<QWidget*>{EditCharacter, EditPerson, PersonAction, ChestEdit, EditBaddy, LinkOptions,
                                                      LinkList, EditSigns, ShowCodes, EditFlags, ObjectName})
        w->hide();
}

void TEditorControls::HideToolWindows() {
    HideEditorWindows();
    GameWindows().HideToolWindows();
}

void TEditorControls::OpenDialog(TEditorDialog dialog, int index) {
    switch (dialog) {
        case TEditorDialog::ObjectName: ObjectName->AskName(); break;
        case TEditorDialog::Baddy: EditBaddy->LoadBaddy(index); break;
        case TEditorDialog::Chest: ChestEdit->LoadChest(index); break;
        case TEditorDialog::NPC: EditPerson->LoadNPC(index); break;
        case TEditorDialog::CharacterWizard: EditCharacter->LoadNPC(index); break;
        case TEditorDialog::Links: LinkList->ShowList(); break;
        case TEditorDialog::WarpField: LinkOptions->EditNewLinkFromSelection(); break;
        case TEditorDialog::Signs: EditSigns->ShowSigns(); break;
        case TEditorDialog::Flags: EditFlags->ShowFlags(); break;
        case TEditorDialog::WorldMap: GenerateMap(); break;
    }
}

TMsgResult TEditorControls::Ask(const std::string& caption, const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    return ShowMessageBox(caption, text, buttons, icon);
}

std::vector<std::string> TEditorControls::OpenFiles(const std::string& title, const std::string& filter,
                                                    const std::string& start) {
    std::vector<std::string> files;
    for (const QString& f : QFileDialog::getOpenFileNames(FWindow, FromGameText(title), FileName(start), QtFilter(filter)))
        files.push_back(FileName(f));
    return files;
}

std::string TEditorControls::SaveFile(const std::string& title, const std::string& filter, const std::string& start) {
    const QString f = QFileDialog::getSaveFileName(FWindow, FromGameText(title), FileName(start), QtFilter(filter));
    return f.isEmpty() ? std::string() : FileName(f);
}

// ---- the view's mouse ----

namespace {
TMouseButton ButtonOf(const QMouseEvent* e) {
    switch (e->button()) {
        case Qt::RightButton: return TMouseButton::Right;
        case Qt::MiddleButton: return TMouseButton::Middle;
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
    ViewPress(e, p);
}

void TEditorControls::Paste() {
    Editor.Paste();
    // The piece waits at the view's centre; the pointer goes there too where the system lets it.
    if (FView) QCursor::setPos(FView->mapToGlobal(QPoint(Editor.ViewWidth / 2, Editor.ViewHeight / 2)));
}

void TEditorControls::DropFiles(const std::vector<std::string>& files, QPoint windowPoint) {
    QPoint p;
    if (FView) p = FView->MapToView(FView->mapFrom(FWindow, windowPoint));
    Editor.DropFiles(files, p.x(), p.y());
}

void TEditorControls::PlayButtonClick() {
    std::string file;
    if (Editor.PrepareToPlay(file)) GameWindows().PlayEditedLevel(file);
}

void TEditorControls::Translate() {
    for (size_t i = 0; i < std::size(ButtonDefs); ++i) {
        const std::string key = "-Hint" + std::to_string(i);
        QAction* a = Buttons[i];
        a->setToolTip(FromGameText(MainWindowText(key.c_str(), ToGameText(a->toolTip()).c_str())));
        if (i != size_t(TEditorButton::Play)) a->setText(a->toolTip());
    }
    Button(TEditorButton::Play)->setText(FromGameText(MainWindowText("-PlayButton", "Play")));
    Image1->setToolTip(FromGameText(MainWindowText("-Hint18", ToGameText(Image1->toolTip()).c_str())));
    const std::pair<QRadioButton*, const char*> radios[] = {
        {RadioButton1, "-RadioButton1"}, {RadioButton2, "-RadioButton2"}, {RadioButton3, "-RadioButton3"}};
    for (const auto& [radio, key] : radios)
        radio->setText(FromGameText(MainWindowText(key, ToGameText(radio->text()).c_str())));
    ObjectName->Translate();
    ShowCodes->Translate();
    EditSigns->Translate();
    LinkOptions->Translate();
    LinkList->Translate();
    EditBaddy->Translate();
    ChestEdit->Translate();
    EditFlags->Translate();
    PersonAction->Translate();
    EditPerson->Translate();
    EditCharacter->Translate();
}

void TEditorControls::GenerateMap() {
    const std::string caption = MainWindowText("-GenerateMap1", "Generate map");
    if (Ask(caption, MainWindowText("-GenerateMap2", "Generating the map may take some minutes. Proceed?"),
            TMsgButtons::OkCancel, TMsgIcon::Question) != TMsgResult::Ok)
        return;
    TSurface map;
    // Grids can come from servers: a map too large to hold is refused.
    if (!Editor.MakeWorldMap(BigMapColumns, BigMapRows, BigMapLevels, map, LocalPlayer,
                             [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); })) {
        Ask(caption, "The world grid is too large for one picture.", TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    Redraw();
    SavePictureAs(map, LevelFolder() + "orlummap.png");
}

void TEditorControls::SavePictureAs(const TSurface& picture, const std::string& proposed) {
    const std::string file =
        AskSaveName(*this, MainWindowText("-Dialog6", "Save Screenshot"), "PNG (*.png)|*.png|All file types|*.*", proposed, ".png", "Warning");
    if (file.empty()) return;
    const std::string error = SavePicture(picture, file);
    if (!error.empty()) Ask("Orlum", "The picture could not be written to " + file + ": " + error, TMsgButtons::Ok, TMsgIcon::Error);
}
