/*
 * Lays out the editor's window and ties its widgets to a TEditController, which holds the
 * animation and draws into the view's back buffer. User actions call the controller, and Sync then
 * copies the controller's state back into the widgets. While Sync writes, FSyncing is set, so that
 * signals raised by its own writes are not taken for edits. A 50 ms timer passes the mouse
 * position to the controller's Tick and syncs afterwards. Resizing hands the new panel and view
 * sizes to the controller before it draws again.
 */
#include "UEditFrame.h"

#include "UAddSprite.h"
#include "UGameView.h"
#include "UText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace shop {

namespace {

// The top row's height. In resizeEvent the panel below starts here and is h - 165 high, so it ends
// 105 above the bottom; a change here needs a change there.
constexpr int TopHeight = 60;
// Used for the rows and for the grid's total height in resizeEvent, which must agree because the
// grid has no scroll bars.
constexpr int GridRowHeight = 16;

// Grid cells as flat buttons: the text 2 pixels in (5 in the caption column), a shadow line at the
// bottom and right, and a light line on the left of the value column.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell without the base class, so no selection or focus mark appears. The
    // editor widget still comes from the base class.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const QPalette& pal = option.palette;
        p->fillRect(r, pal.color(QPalette::Button));
        p->setPen(pal.color(QPalette::ButtonText));
        const int inset = index.column() == 0 ? 5 : 2;
        // The text stops one pixel short at the right and bottom, where the shadow lines go.
        p->drawText(r.adjusted(inset, 0, -1, -1), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
        if (index.column() == 1) {
            p->setPen(pal.color(QPalette::Light));
            p->drawLine(r.topLeft(), r.bottomLeft());
        }
    }
};

// For text from the controller; ToGameText is the way back for what the user types.
QString Q(const std::string& s) { return FromGameText(s); }
// Paths are the system's bytes, not game text.
QString PathText(const std::string& path) { return QFile::decodeName(path.c_str()); }
// Reverses PathText, so a path shown in a dialog and accepted there names the same file again.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The order matters: the controller needs the view's back buffer, BuildControls needs FPanel2 for
// the strip's scroll bar, and the sprites dialog needs the controller.
TEditFrame::TEditFrame(TAudioMixer* mixer, const std::string& argument, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Orlum Shop Pro");
    auto* central = new QWidget(this);
    setCentralWidget(central);
    FPanel2 = new QWidget(central);
    FPanel2->setObjectName("Panel2");
    FView = new TGameView(FPanel2);
    FView->setObjectName("DXDraw1");
    FController = std::make_unique<TEditController>(FView->BackBuffer(), mixer);
    BuildControls();
    FAddSprite = new TAddSprite(*FController, this);
    connect(FAddSprite, &TAddSprite::SpritesChanged, this, [this] { Sync(); });

    FTimer = new QTimer(this);
    FTimer->setInterval(50);
    connect(FTimer, &QTimer::timeout, this, [this] {
        // Asks for the mouse position at every tick, as no move event need come once the mouse has
        // left the view, and Tick has to hide the hint then.
        const QPoint p = FView->mapFromGlobal(QCursor::pos());
        FController->Tick(p.x(), p.y());
        Sync();
    });
    resize(800, 600);
    FController->Start(argument);
    Sync();
    // Started last, so the first tick finds an animation loaded, if there is one, and the widgets
    // in step.
    FTimer->start();
}

TEditFrame::~TEditFrame() = default;

// Creates the widgets and their connections. Only places that do not depend on the window's size
// are set here; resizeEvent sets the rest.
void TEditFrame::BuildControls() {
    QWidget* central = centralWidget();

    // Direction, part chooser and where new parts go.
    FTop = new QWidget(central);
    auto* label5 = new QLabel("Direction:", FTop);
    label5->setGeometry(4, 6, 70, 20);
    FDirectionBox = new QComboBox(FTop);
    FDirectionBox->setObjectName("ComboBox1");
    // The item's index is the controller's direction number, so the order is fixed: up 0, left 1,
    // down 2, right 3.
    FDirectionBox->addItems({"up", "left", "down", "right"});
    FDirectionBox->setGeometry(76, 4, 90, 24);
    auto* label6 = new QLabel("Selected sprite:", FTop);
    label6->setGeometry(4, 34, 100, 20);
    FPartBox = new QComboBox(FTop);
    FPartBox->setObjectName("ComboBox3");
    FPartBox->setGeometry(106, 32, 200, 24);
    FAppend = new QRadioButton("append sprite", FTop);
    FInsertBefore = new QRadioButton("insert before current sprite", FTop);
    FInsertAfter = new QRadioButton("insert after current sprite", FTop);
    FAppend->setGeometry(320, 2, 240, 18);
    FInsertBefore->setGeometry(320, 20, 240, 18);
    FInsertAfter->setGeometry(320, 38, 240, 18);
    FAppend->setChecked(true);
    connect(FDirectionBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { Act([&] { FController->SetDirection(i); }); });
    connect(FPartBox, &QComboBox::currentIndexChanged, this, [this](int i) { Act([&] { FController->ChoosePart(i); }); });
    auto insertMode = [this] {
        FController->PartInsert = FInsertBefore->isChecked()  ? TPartInsert::Before
                                  : FInsertAfter->isChecked() ? TPartInsert::After
                                                              : TPartInsert::Append;
    };
    // A switch toggles two buttons and so runs insertMode twice; it reads the buttons' states
    // instead of the signal's argument, and the last run sees the final choice.
    for (QRadioButton* b : {FAppend, FInsertBefore, FInsertAfter}) connect(b, &QRadioButton::toggled, this, insertMode);

    // The view and the strip's scroll bar.
    FStripBar = new QScrollBar(Qt::Vertical, FPanel2);
    FStripBar->setObjectName("ScrollBar2");
    // SetStripOffset only stores the offset. Draw has to follow, both for the picture and for the
    // StripY values that the mouse tests read.
    connect(FStripBar, &QScrollBar::valueChanged, this, [this](int v) {
        Act([&] {
            FController->SetStripOffset(v);
            FController->Draw();
        });
    });
    // Only the left button starts or ends a drag. Moves are passed on without a button test, as
    // the controller knows whether a drag is under way and otherwise shows the strip's hint.
    connect(FView, &TGameView::MousePressed, this, [this](QMouseEvent* e, QPoint p) {
        if (e->button() == Qt::LeftButton) Act([&] { FController->MouseDown(p.x(), p.y()); });
    });
    connect(FView, &TGameView::MouseMoved, this,
            [this](QMouseEvent*, QPoint p) { Act([&] { FController->MouseMove(p.x(), p.y()); }); });
    connect(FView, &TGameView::MouseReleased, this, [this](QMouseEvent* e, QPoint p) {
        if (e->button() == Qt::LeftButton) Act([&] { FController->MouseUp(p.x(), p.y()); });
    });

    // Frames, playback and the frame's command lines.
    FPanel6 = new QWidget(central);
    FPanel6->setObjectName("Panel6");
    FCounter = new QLabel("1/1", FPanel6);
    FCounter->setObjectName("Label1");
    FCounter->setGeometry(4, 2, 60, 20);
    FFrameBar = new QScrollBar(Qt::Horizontal, FPanel6);
    FFrameBar->setObjectName("ScrollBar1");
    FFrameBar->setGeometry(64, 4, 300, 17);
    FFrameBar->setPageStep(1);
    connect(FFrameBar, &QScrollBar::valueChanged, this, [this](int v) {
        Act([&] {
            FController->SetFrame(v);
            FController->Draw();
        });
    });
    // Lets buttons with the same kind of action share one loop; an action must be a controller
    // method without arguments or result.
    struct TButton {
        const char* Text;
        const char* Name;
        void (TEditController::*Action)();
    };
    const TButton buttons[] = {{"Play", "Button1", &TEditController::Play},       {"Stop", "Button4", &TEditController::Stop},
                               {"Add", "Button5", &TEditController::AddFrame},    {"Del", "Button6", &TEditController::DeleteFrame},
                               {"Copy", "Button7", &TEditController::CopyFrame},  {"Paste", "Button8", &TEditController::PasteFrame}};
    // Buttons 58 wide in steps of 60: the first at 4, the sixth at 304, ending just before the
    // commands' column at 372.
    int x = 4;
    for (const TButton& b : buttons) {
        auto* button = new QPushButton(b.Text, FPanel6);
        button->setObjectName(b.Name);
        button->setGeometry(x, 26, 58, 24);
        x += 60;
        // Copied, because the lambda outlives the local table.
        const auto action = b.Action;
        connect(button, &QPushButton::clicked, this, [this, action] { Act([&] { (FController.get()->*action)(); }); });
        // Sync needs this one later to enable or disable it.
        if (std::string(b.Name) == "Button8") FPaste = button;
    }
    FAddAfter = new QRadioButton("after current frame", FPanel6);
    FAddBefore = new QRadioButton("add/paste before current frame", FPanel6);
    FAddAfter->setGeometry(4, 54, 360, 18);
    FAddBefore->setGeometry(4, 72, 360, 18);
    FAddAfter->setChecked(true);
    // One connection is enough: the two buttons exclude each other, so this one also reports when
    // the other is chosen. Radio buttons exclude each other within one parent, so those in FTop
    // are not affected.
    connect(FAddBefore, &QRadioButton::toggled, this, [this](bool on) { FController->AddBefore = on; });
    auto* label4 = new QLabel("Additional frame commands:", FPanel6);
    label4->setObjectName("Label4");
    label4->setGeometry(372, 2, 220, 18);
    FCommands = new QPlainTextEdit(FPanel6);
    FCommands->setObjectName("RichEdit1");
    // Without the FSyncing test, the text Sync puts into the box would come back to the controller
    // as if it had been typed.
    connect(FCommands, &QPlainTextEdit::textChanged, this, [this] {
        if (!FSyncing) FController->SetCommandBox(ToGameText(FCommands->toPlainText()));
    });

    // Moving the chosen part, its place, and the property grid.
    FPanel7 = new QWidget(central);
    FPanel7->setObjectName("Panel7");
    // Dy is -1 for up, as y grows downwards in the view.
    const struct {
        Qt::ArrowType Arrow;
        int X, Y, Dx, Dy;
        const char* Name;
    } arrows[] = {{Qt::UpArrow, 34, 4, 0, -1, "SpeedButton1"},
                  {Qt::LeftArrow, 4, 30, -1, 0, "SpeedButton2"},
                  {Qt::DownArrow, 34, 56, 0, 1, "SpeedButton3"},
                  {Qt::RightArrow, 64, 30, 1, 0, "SpeedButton4"}};
    for (const auto& a : arrows) {
        auto* b = new QToolButton(FPanel7);
        b->setObjectName(a.Name);
        b->setArrowType(a.Arrow);
        b->setGeometry(a.X, a.Y, 28, 24);
        const int dx = a.Dx, dy = a.Dy;
        connect(b, &QToolButton::clicked, this, [this, dx, dy] { Act([&] { FController->Nudge(dx, dy); }); });
    }
    auto* label2 = new QLabel("x:", FPanel7);
    label2->setGeometry(100, 10, 14, 20);
    FEditX = new QLineEdit("-", FPanel7);
    FEditX->setObjectName("Edit1");
    FEditX->setGeometry(116, 8, 62, 22);
    auto* label3 = new QLabel("y:", FPanel7);
    label3->setGeometry(100, 40, 14, 20);
    FEditY = new QLineEdit("-", FPanel7);
    FEditY->setObjectName("Edit2");
    FEditY->setGeometry(116, 38, 62, 22);
    // Sent on Enter and again when the focus leaves; the second time the number equals the stored
    // one and ApplyAxis changes nothing.
    connect(FEditX, &QLineEdit::editingFinished, this,
            [this] { Act([&] { FController->ApplyX(ToGameText(FEditX->text())); }); });
    connect(FEditY, &QLineEdit::editingFinished, this,
            [this] { Act([&] { FController->ApplyY(ToGameText(FEditY->text())); }); });
    MakeGrid();

    // Files and the sprites dialog.
    FPanel8 = new QWidget(central);
    FPanel8->setObjectName("Panel8");
    const struct {
        QStyle::StandardPixmap Icon;
        const char* Hint;
        const char* Name;
    } files[] = {{QStyle::SP_DialogOpenButton, "Load Animation", "SpeedButton9"},
                 {QStyle::SP_DialogSaveButton, "Save Animation", "SpeedButton10"},
                 {QStyle::SP_DriveFDIcon, "Save as", "SpeedButton11"}};
    x = 4;
    for (const auto& f : files) {
        auto* b = new QToolButton(FPanel8);
        b->setObjectName(f.Name);
        b->setIcon(style()->standardIcon(f.Icon));
        b->setToolTip(f.Hint);
        b->setGeometry(x, 8, 40, 32);
        x += 44;
        // Copied for the lambda, and as a std::string so that the comparisons below compare text
        // and not pointers.
        const std::string name = f.Name;
        connect(b, &QToolButton::clicked, this, [this, name] {
            if (name == "SpeedButton9") LoadClick();
            else if (name == "SpeedButton10") Act([&] { FController->Save(); });
            else SaveAsClick();
        });
    }
    auto* add = new QPushButton("Add", FPanel8);
    add->setObjectName("Button9");
    add->setToolTip("Add sprites");
    add->setGeometry(4, 48, 128, 26);
    // The dialog exists from the start and is only shown; raise brings it to the front if it is
    // already open behind another window.
    connect(add, &QPushButton::clicked, this, [this] {
        FAddSprite->show();
        FAddSprite->raise();
    });
}

void TEditFrame::MakeGrid() {
    FGrid = new QTableWidget(TEditController::GridRows, 2, FPanel7);
    FGrid->setObjectName("StringGrid1");
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    // Lowered before the default size is set, since the header does not make rows smaller than its
    // minimum.
    FGrid->verticalHeader()->setMinimumSectionSize(GridRowHeight);
    FGrid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    FGrid->setColumnWidth(0, 80);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // The view starts no edit by itself. The cellPressed handler below does, and only where
    // GridClick allows it.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionMode(QAbstractItemView::NoSelection);
    auto* delegate = new TGridDelegate(FGrid);
    FGrid->setItemDelegate(delegate);
    // From here on Sync may write the grid's values again.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { FGridEditing = false; });
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < TEditController::GridRows; ++row) {
        auto* caption = new QTableWidgetItem(TEditController::GridCaption(row));
        caption->setFlags(Qt::ItemIsEnabled);
        FGrid->setItem(row, 0, caption);
        auto* value = new QTableWidgetItem();
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        FGrid->setItem(row, 1, value);
    }
    connect(FGrid, &QTableWidget::cellPressed, this, [this](int row, int) {
        if (FSyncing) return;
        if (FController->GridClick(row)) {
            // Set before the editor opens, so that neither the Sync below nor the timer's writes
            // into the cell being edited.
            FGridEditing = true;
            FGrid->editItem(FGrid->item(row, 1));
        }
        // Shows a flag that GridClick has just switched, without waiting for the next tick.
        Sync();
    });
    // Sync's own setText raises this signal as well, hence the FSyncing test; column 0 holds only
    // captions.
    connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FSyncing || item->column() != 1) return;
        // Row and text are taken now, by value, because the delayed call must not depend on what
        // the item holds by then.
        const int row = item->row();
        const std::string text = ToGameText(item->text());
        // Sync after the editor has closed.
        QTimer::singleShot(0, this, [this, row, text] { Act([&] { FController->GridApply(row, text); }); });
    });
}

// Sets all places that depend on the window's size. A central area of 800 x 600 gives FPanel2 601
// x 435 and the view 579 x 431, with 20 pixels at its left for the strip's scroll bar.
void TEditFrame::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    const int w = centralWidget()->width(), h = centralWidget()->height();
    // A small window would make the differences negative, so sizes are held at 0.
    FTop->setGeometry(0, 0, std::max(0, w - 186), TopHeight);
    FPanel2->setGeometry(0, TopHeight, std::max(0, w - 199), std::max(0, h - 165));
    FStripBar->setGeometry(2, 2, 16, std::max(0, h - 169));
    FView->setGeometry(20, 2, std::max(0, w - 199 - 22), std::max(0, h - 169));
    FPanel6->setGeometry(0, h - 104, std::max(0, w - 186), 104);
    FCommands->setGeometry(372, 22, std::max(0, w - 186 - 376), 78);
    FPanel7->setGeometry(w - 186, 0, 186, std::max(0, h - 109));
    FGrid->setGeometry(2, 86, 182, TEditController::GridRows * GridRowHeight + 2);
    FPanel8->setGeometry(w - 186, h - 109, 186, 109);
    // Takes the panel's size, not the view's: the controller subtracts 4 itself, and h - 169 is
    // then both its strip page and the scroll bar's height.
    FController->SetPanelSize(w - 199, h - 165);
    // Read back from the view, so it must follow the setGeometry call above.
    FController->SetViewSize(FView->width(), FView->height());
    FController->Draw();
    Sync();
}

void TEditFrame::closeEvent(QCloseEvent* e) {
    if (FController->CloseQuery()) {
        // Only after the close is accepted; a refused close leaves the timer running and the
        // editor usable.
        FTimer->stop();
        // Hidden as well, so that the dialog does not stay on the screen after the window.
        FAddSprite->hide();
        e->accept();
    } else {
        e->ignore();
    }
    // Needed after a refusal too, as the question may have committed the command box.
    Sync();
}

void TEditFrame::LoadClick() {
    // Asked before the file dialog, so Cancel ends the whole action. Sync still runs, since the
    // question may have saved or committed something.
    if (!FController->SaveQuestion()) return Sync();
    const QString path = QFileDialog::getOpenFileName(this, "Load Orlum Animation", PathText(FController->DialogStartPath(false)),
                                                      "Orlum animations (*.mova);;All files (*)");
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) FController->Open(PathBytes(path));
    Sync();
}

void TEditFrame::SaveAsClick() {
    if (!FController->Ani()) return;
    const QString path = QFileDialog::getSaveFileName(this, "Save Orlum Animation", PathText(FController->DialogStartPath(true)),
                                                      "Orlum animations (*.mova);;All file types (*)");
    // The result is not needed here: the controller reports failures itself and keeps the old path
    // then.
    if (!path.isEmpty()) FController->SaveAs(PathBytes(path));
    Sync();
}

// Follows the controller's hint. FHintShown remembers that the tool tip is this one, so the
// regular syncs do not hide the tips of the buttons.
void TEditFrame::ShowHint() {
    if (FController->HintVisible()) {
        QToolTip::showText(FView->mapToGlobal(QPoint(FController->HintX(), FController->HintY())),
                           Q(FController->HintText()), FView);
        FHintShown = true;
    } else if (FHintShown) {
        QToolTip::hideText();
        FHintShown = false;
    }
}

// Copies the controller's state into the widgets, mostly only where it differs, since it runs at
// every tick and needless writes would disturb what the user is doing.
void TEditFrame::Sync() {
    // Writing to a widget can raise a signal that leads back here; the inner call returns at once
    // and the outer one finishes the work.
    if (FSyncing) return;
    FSyncing = true;
    TEditController& c = *FController;
    const QString caption = Q(c.Caption());
    if (windowTitle() != caption) setWindowTitle(caption);

    if (FDirectionBox->currentIndex() != c.Direction()) FDirectionBox->setCurrentIndex(c.Direction());
    // The list is rebuilt only when the labels have changed, so a tick does not empty it while the
    // user has it open.
    if (FShownLabels != c.PartLabels()) {
        FShownLabels = c.PartLabels();
        FPartBox->clear();
        for (const std::string& label : FShownLabels) FPartBox->addItem(Q(label));
    }
    // After the rebuild, which moves the box's index. A choice of -1 shows no entry.
    if (FPartBox->currentIndex() != c.ChosenPart()) FPartBox->setCurrentIndex(c.ChosenPart());
    // The edits keep what is being typed until the controller shows other values.
    if (FShownX != c.XText() || (!FEditX->hasFocus() && FEditX->text() != Q(c.XText()))) {
        FShownX = c.XText();
        FEditX->setText(Q(FShownX));
    }
    if (FShownY != c.YText() || (!FEditY->hasFocus() && FEditY->text() != Q(c.YText()))) {
        FShownY = c.YText();
        FEditY->setText(Q(FShownY));
    }
    // Compares a serial number and not the text: setPlainText resets the cursor and the undo
    // history, so it runs only when the controller's number has changed.
    if (FShownCommandSerial != c.CommandBoxSerial()) {
        FShownCommandSerial = c.CommandBoxSerial();
        FCommands->setPlainText(Q(c.CommandBox()));
    }

    FCounter->setText(Q(c.CounterText()));
    const int frames = c.Ani() ? int(c.Ani()->Frames.size()) : 0;
    // Set before the value, which the bar would otherwise hold to the old range: 5 frames give
    // 0..4, and none or one gives 0..0.
    FFrameBar->setRange(0, std::max(0, frames - 1));
    // Frame -1 means that no frame is shown and leaves the bar where it is.
    if (c.Frame() >= 0 && FFrameBar->value() != c.Frame()) FFrameBar->setValue(c.Frame());
    FPaste->setEnabled(c.PasteEnabled());

    FStripBar->setEnabled(c.StripBarEnabled());
    // The same limit as in SetStripOffset, so the bar cannot ask for an offset the controller
    // would cut: a total of 500 and a page of 200 give 300. The total has 64 bits, so the range is
    // also held to what the bar's int can take.
    const int64_t most = std::max<int64_t>(0, c.StripTotal() - c.StripPage());
    FStripBar->setRange(0, c.StripBarEnabled() ? int(std::min<int64_t>(most, std::numeric_limits<int>::max())) : 0);
    // At least 1, as the page is 0 in a very low window.
    FStripBar->setPageStep(std::max(1, c.StripPage()));
    if (FStripBar->value() != c.StripOffset()) FStripBar->setValue(c.StripOffset());

    // Left out while a cell is being edited, as the typed text is not in the controller yet and
    // the old value would be written over it.
    if (!FGridEditing)
        for (int row = 0; row < TEditController::GridRows; ++row) {
            const QString value = Q(c.GridValue(row));
            if (FGrid->item(row, 1)->text() != value) FGrid->item(row, 1)->setText(value);
        }
    ShowHint();
    // Only asks for a repaint; the picture is already in the back buffer, drawn by the controller.
    FView->update();
    FSyncing = false;
}

}  // namespace shop
