/*
 * Lets the player rebind actions in a grid that only mirrors GameInput: each edit goes straight
 * into GameInput, and FillCells then writes the cell texts again. SelRow and SelColumn tie the
 * parts together: a press sets them, the next key or state choice uses them up and resets them to
 * -1, and through Waiting() they steer the cell colours, the grid's key handling and the two
 * buttons. FormShow copies the bindings, and FormHide either puts that copy back or saves,
 * depending on whether Applied was set before the window was hidden.
 */
#include "UControlsFrame.h"

#include "UConfigFile.h"
#include "UGlobals.h"
#include "UMoreOptions.h"
#include "UText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

TControlsFrame* TControlsFrameInstance = nullptr;

namespace {
const char* const WaitingText = "<type>";

// The cells' colours: the waiting key cell green with lime text; the others in the button face with
// black text and a thin frame.
class TCellDelegate : public QStyledItemDelegate {
public:
    TCellDelegate(TControlsFrame& owner, QObject* parent) : QStyledItemDelegate(parent), FOwner(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        // Waiting() is false for column 3, so a chosen joystick cell is painted like the others.
        const bool waiting = FOwner.Waiting() && index.row() == FOwner.SelRow && index.column() == FOwner.SelColumn;
        const QPalette& pal = option.palette;
        p->save();
        if (waiting) {
            p->fillRect(r, QColor(0, 128, 0));
            p->setPen(QColor(0, 255, 0));
        } else {
            p->fillRect(r, pal.color(QPalette::Button));
            p->setPen(pal.color(QPalette::Shadow));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.topRight(), r.bottomRight());
            // Drawn after the Shadow lines, so the top left and bottom right corner pixels end up
            // in the Base colour.
            p->setPen(pal.color(QPalette::Base));
            p->drawLine(r.topLeft(), r.bottomLeft());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            p->setPen(Qt::black);
        }
        const QFontMetrics fm(option.font);
        // The y value is the text's baseline: lifting it by the descent plus 5 keeps letters such
        // as "g" 5 pixels clear of the bottom edge.
        p->drawText(r.left() + 5, r.bottom() - 5 - fm.descent(), index.data().toString());
        p->restore();
    }

private:
    TControlsFrame& FOwner;
};
}  // namespace

TControlsGrid::TControlsGrid(TControlsFrame& owner, QWidget* parent) : QTableWidget(parent), FOwner(&owner) {}

// Keys are caught here and not in keyPressEvent(), because QWidget::event() turns Tab and
// Shift+Tab into focus changes before keyPressEvent() is called.
bool TControlsGrid::event(QEvent* event) {
    if (FOwner && FOwner->Waiting()) {
        if (event->type() == QEvent::ShortcutOverride) {
            // No shortcut fires while a cell waits for its key.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A repeat from a key already held down when the cell was clicked is not bound. It
            // goes to the table, as does a key that FormKeyDown refuses, and the cell goes on
            // waiting.
            if (!key->isAutoRepeat() && FOwner->FormKeyDown(key->key(), key->modifiers() & Qt::KeypadModifier)) {
                event->accept();
                return true;
            }
        }
    }
    return QTableWidget::event(event);
}

// The base class is not called, so a press does none of the table's own selecting or dragging.
// Position and indexAt() both use viewport coordinates.
void TControlsGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && FOwner)
        FOwner->StringGrid1MouseDown(index.row(), index.column(), event->button() == Qt::RightButton);
    event->accept();
}

TControlsFrame::TControlsFrame(QWidget* parent) : TGameDialog(parent) {
    TControlsFrameInstance = this;
    setObjectName(QStringLiteral("ControlsFrame"));
    setWindowTitle(QStringLiteral("Change Controls"));
    auto* outer = new QVBoxLayout(this);
    Label5 = new QLabel(QStringLiteral("Select the controls for the player."), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    outer->addWidget(Label5);
    GroupBox1 = new QGroupBox(QStringLiteral(" Controls "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* inner = new QVBoxLayout(GroupBox1);
    StringGrid1 = new TControlsGrid(*this, GroupBox1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setRowCount(ActionCount);
    StringGrid1->setColumnCount(4);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setItemDelegate(new TCellDelegate(*this, StringGrid1));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Key 1"), QStringLiteral("Key 2"), QStringLiteral("Key 3"),
                                            QStringLiteral("Joystick")});
    QStringList actions;
    for (const char* a : ActionNames) actions << QString::fromLatin1(a);
    StringGrid1->setVerticalHeaderLabels(actions);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // All eleven actions stay in view: the rows share the grid's height instead of scrolling.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every cell gets its item here because FillCells and StringGrid1MouseDown use item() without
    // a null check.
    for (int r = 0; r < ActionCount; ++r)
        for (int c = 0; c < 4; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem());
    inner->addWidget(StringGrid1);
    auto* joy = new QHBoxLayout();
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("(none)"), QStringLiteral("Joystick1"), QStringLiteral("Joystick2")});
    joy->addWidget(ComboBox1);
    joy->addStretch();
    inner->addLayout(joy);
    // Belongs to no layout: StringGrid1MouseDown lays it over the pressed joystick cell and shows
    // it there.
    StateBox = new QComboBox(GroupBox1);
    StateBox->setObjectName(QStringLiteral("StateBox"));
    for (const char* s : JoyStateNames) StateBox->addItem(QString::fromLatin1(s));
    StateBox->hide();
    // activated comes only from the user's choice, so the setCurrentIndex() that prepares the box
    // assigns nothing. It also comes when the same entry is chosen again, which lets the box close
    // then too.
    connect(StateBox, &QComboBox::activated, this, [this](int i) { StateBoxChange(i); });
    outer->addWidget(GroupBox1, 1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    CloseButton = new QPushButton(QStringLiteral("&Apply"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CloseButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    row->addWidget(CloseButton);
    row->addWidget(CancelButton);
    outer->addLayout(row);
    connect(CloseButton, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Button2Click(); });
    resize(434, 442);
    SetLanguageRoutine(TLanguageSlot::Controls, this);
    // The input object with the configuration's bindings, when there is a configuration.
    TConfigFile config;
    if (config.Load(ConfigFilePath()))
        SetDefaultControls([&config](const std::string& name) { return config.Value(name); });
    else
        SetDefaultControls();
    // The options take over what the input object was set up with; FormShow later picks the
    // joystick entry from GameOptions.joyselected.
    GameOptions.joystickon = GameInput->JoystickOn;
    GameOptions.nodirectinput = GameInput->NoDirectInput;
    GameOptions.joyselected = GameInput->JoySelected;
}

// The grid is a child widget and is destroyed only after this destructor body, by the base class.
// Detaching it first keeps late events from calling Waiting() on a window that is already gone.
TControlsFrame::~TControlsFrame() {
    StringGrid1->Detach();
    ClearLanguageRoutine(TLanguageSlot::Controls, this);
    if (TControlsFrameInstance == this) TControlsFrameInstance = nullptr;
}

void TControlsFrame::Translate() {
    TranslateCaption(this, "Controls");
    TranslateText(Label5, "Controls-Label5");
    TranslateGroup(GroupBox1, "Controls-Groupbox1");
    TranslateText(CloseButton, "Controls-CloseButton");
    TranslateText(CancelButton, "Controls-CancelButton");
}

void TControlsFrame::FillCells() {
    if (!GameInput) return;
    for (int a = 0; a < ActionCount; ++a) {
        for (int s = 0; s < 3; ++s) {
            // s stops at 2, so a joystick cell chosen with SelColumn 3 never shows the waiting
            // text.
            const bool waiting = a == SelRow && s == SelColumn;
            StringGrid1->item(a, s)->setText(waiting ? QString::fromLatin1(WaitingText)
                                                     : FromGameText(GameInput->ActionKeyName(a, s)));
        }
        const int state = GameInput->ActionState(a);
        StringGrid1->item(a, 3)->setText(state >= 0 && state < JoyStateNameCount ? QString::fromLatin1(JoyStateNames[state])
                                                                                 : QString());
    }
    // The delegate's colours depend on SelRow and SelColumn, which the items know nothing of, so
    // the repaint is asked for here.
    StringGrid1->viewport()->update();
}

// Runs at each show event. Applied starts false, so every way of closing except Apply counts as a
// cancel.
void TControlsFrame::FormShow() {
    SelRow = SelColumn = -1;
    Applied = false;
    if (GameInput) FSaved = GameInput->Bindings();
    FillCells();
    // findText() gives -1 for a name that is not in the box; entry 0, "(none)", is shown then.
    const int joy = ComboBox1->findText(FromGameText(GameOptions.joyselected));
    ComboBox1->setCurrentIndex(joy >= 0 ? joy : 0);
}

// A left press on a key cell starts the wait, and a second one on the same cell gives it up. A
// right press clears the key but leaves the selection alone: with cell (2, 1) waiting, a right
// press on (4, 0) empties that cell and (2, 1) still waits.
void TControlsFrame::StringGrid1MouseDown(int row, int column, bool rightButton) {
    if (!GameInput || row < 0 || row >= ActionCount) return;
    StringGrid1->setFocus();
    if (column < 3) {
        StateBox->hide();
        if (rightButton) {
            GameInput->AssignKey(row, column, 0);
        } else if (row == SelRow && column == SelColumn) {
            SelRow = SelColumn = -1;
        } else {
            SelRow = row;
            SelColumn = column;
        }
        FillCells();
        return;
    }
    // Overwriting the selection with column 3 also ends any wait for a key.
    SelRow = row;
    SelColumn = column;
    FillCells();
    const QRect cell = StringGrid1->visualItemRect(StringGrid1->item(row, column));
    // The cell's rectangle is in viewport coordinates, while StateBox is a child of GroupBox1 and
    // is placed in that one's coordinates.
    const QPoint at = StringGrid1->viewport()->mapTo(GroupBox1, cell.topLeft());
    StateBox->setGeometry(at.x(), at.y(), StringGrid1->columnWidth(column) + 2, StateBox->sizeHint().height());
    // Clamped to the entries of the box: a state of -1 selects entry 0, one past the end selects
    // the last.
    StateBox->setCurrentIndex(std::max(0, std::min(GameInput->ActionState(row), JoyStateNameCount - 1)));
    StateBox->show();
    StateBox->raise();
    StateBox->showPopup();
}

bool TControlsFrame::FormKeyDown(int qtKey, bool keypad) {
    if (!Waiting() || !GameInput || qtKey == 0 || qtKey == Qt::Key_unknown) return false;
    // Shift+Tab arrives as its own key; it is the Tab key.
    if (qtKey == Qt::Key_Backtab) qtKey = Qt::Key_Tab;
    // KeypadFlag is kept in the stored code, so the 5 on the number pad and the 5 in the top row
    // are two different bindings.
    GameInput->AssignKey(SelRow, SelColumn, qtKey | (keypad ? KeypadFlag : 0));
    SelRow = SelColumn = -1;
    FillCells();
    return true;
}

void TControlsFrame::StateBoxChange(int index) {
    if (SelRow < 0 || SelColumn != 3 || !GameInput) return;
    // The box was filled from JoyStateNames in order, so its index is the joystick state itself.
    GameInput->AssignJoyState(SelRow, index);
    SelRow = SelColumn = -1;
    StateBox->hide();
    FillCells();
}

void TControlsFrame::Button1Click() {
    if (Waiting()) return;
    // Must be set before hide(), which delivers the hide event at once and so runs FormHide, where
    // Applied is read.
    Applied = true;
    hide();
}

void TControlsFrame::Button2Click() {
    if (Waiting()) return;
    hide();
}

void TControlsFrame::FormHide() {
    StateBox->hide();
    SelRow = SelColumn = -1;
    if (!GameInput) return;
    // Edits went into GameInput as they were made, so a cancel has to write the saved copy back.
    // The joystick choice needs no undoing, since it is only read from the box below.
    if (!Applied) {
        GameInput->SetBindings(FSaved);
        return;
    }
    GameOptions.joyselected = ToGameText(ComboBox1->currentText());
    GameInput->JoySelected = GameOptions.joyselected;
    GameInput->SelectJoystick();
    SaveOptions();
    RestoreArrowCursor();
}

void TControlsFrame::showEvent(QShowEvent* event) {
    FormShow();
    TGameDialog::showEvent(event);
}

void TControlsFrame::hideEvent(QHideEvent* event) {
    TGameDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising; it must neither
    // apply nor undo the edits.
    if (!event->spontaneous()) FormHide();
}
