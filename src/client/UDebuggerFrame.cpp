/*
 * Shows the commands of one chosen NPC together with its attributes and variables, the level's
 * variables and the player's flags, and lets the user set breakpoints and say how a stopped script
 * goes on. UpdateViews refreshes it all, the chooser first, because that settles FDebugged, which
 * the script, attribute and variable views then read through DebuggedNPC(). The buttons run
 * nothing themselves: they set the shared debugger variables or mark a command. Each list is
 * compared with what it already shows and only the differing rows are touched, while script rows
 * are painted directly from the commands.
 */
#include "UDebuggerFrame.h"

#include "UAdventure.h"
#include "UAdventureLevel.h"
#include "UDebugger.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerFlags.h"
#include "UText.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TDebuggerFrame* TDebuggerFrameInstance = nullptr;

namespace {

// The guard for code here that follows LocalPlayer->Level: both pointers are set and Adventure is
// in mode 0 whenever it returns true.
bool PlayingInALevel() { return Adventure && Adventure->Mode == 0 && LocalPlayer && LocalPlayer->Level; }

// The NPCs the chooser lists: in play mode the level's, then those of the player's weapons.
std::vector<TEditorNPC*> ListedNPCs() {
    if (!PlayingInALevel()) return {};
    std::vector<TEditorNPC*> weapons;
    for (const auto& w : LocalPlayer->Weapons)
        if (w && w->NPC) weapons.push_back(dynamic_cast<TEditorNPC*>(w->NPC.get()));
    return DebuggableNPCs(LocalPlayer->Level, weapons);
}

QColor ColorOf(TDebugColor c) {
    switch (c) {
        case TDebugColor::White: return Qt::white;
        case TDebugColor::Black: return Qt::black;
        case TDebugColor::Green: return QColor(0, 128, 0);
        case TDebugColor::Blue: return QColor(0, 0, 255);
        case TDebugColor::Red: return QColor(255, 0, 0);
    }
    return Qt::black;
}

QFont ScriptFont(bool bold) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    // Where the named font is not installed, the hint makes Qt look for another fixed-width one.
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

// The breakpoint mark: a red disc in a white ring with a dark rim, the size of the mark column. A row
// with a breakpoint is red itself, so the ring keeps the mark visible there as on a white row.
const QPixmap& BreakpointMark() {
    // Drawn once, at the first call. It cannot be a plain global, because a QPixmap needs the
    // running GUI application.
    static const QPixmap mark = [] {
        QPixmap p(DebuggerMarkWidth, DebuggerMarkWidth);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 0, 0), 1.5));
        painter.setBrush(Qt::white);
        // The white ellipse starts 1.5 pixels in and the red one 4.5, which leaves a ring of 3
        // pixels. The rim's pen is 1.5 wide and centred on the outer edge, so it covers 0.75 of
        // that and 2.25 stay white.
        painter.drawEllipse(QRectF(1.5, 1.5, DebuggerMarkWidth - 3, DebuggerMarkWidth - 3));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 0, 0));
        painter.drawEllipse(QRectF(4.5, 4.5, DebuggerMarkWidth - 9, DebuggerMarkWidth - 9));
        return p;
    }();
    return mark;
}

// Rows of a list as the window shows them, and the in-place refresh of a two-column list.
using TShownRow = std::pair<QString, QString>;

// Brings a list to the wanted rows by editing it in place, so unchanged items, and with them the
// selection on them, stay as they are. A negative DeleteFrom or AppendFrom means there is nothing
// to delete or append.
void RefreshRows(QTreeWidget* list, const std::vector<TDebugRowText>& rows, bool twoColumns) {
    std::vector<TShownRow> shown, wanted;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // A one-column list has no second text to read back, so the wanted rows must leave theirs
        // empty too, as UpdateFlags does; otherwise the two would not compare as equal.
        shown.emplace_back(item->text(0), twoColumns ? item->text(1) : QString());
    }
    for (const TDebugRowText& r : rows) wanted.emplace_back(FromGameText(r.first), FromGameText(r.second));
    const TRowEdits edits = DiffRows(shown, wanted);
    // Goes from the end so that the remaining indices stay valid: with five rows and DeleteFrom 3,
    // row 4 goes, then row 3. takeTopLevelItem() hands the item over to the caller, hence the
    // delete.
    if (edits.DeleteFrom >= 0)
        for (int i = list->topLevelItemCount() - 1; i >= edits.DeleteFrom; --i) delete list->takeTopLevelItem(i);
    for (int i : edits.Changed) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const TShownRow& w = wanted[size_t(i)];
        if (item->text(0) != w.first) item->setText(0, w.first);
        if (twoColumns && item->text(1) != w.second) item->setText(1, w.second);
    }
    if (edits.AppendFrom >= 0)
        for (size_t i = size_t(edits.AppendFrom); i < wanted.size(); ++i) {
            // Constructing the item with the list as parent appends it at the end and makes the
            // list its owner.
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, wanted[i].first);
            if (twoColumns) item->setText(1, wanted[i].second);
        }
}

QTreeWidget* MakeList(QWidget* parent, const char* name, bool twoColumns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
    if (twoColumns) {
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    } else {
        list->setColumnCount(1);
        list->setHeaderHidden(true);
    }
    return list;
}

// The content may be null: the script group is made empty and filled later through its layout. A
// given widget moves from its former parent into the box, which owns it from then on.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title, QWidget* content) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    if (content) {
        content->setParent(box);
        layout->addWidget(content);
    }
    return box;
}

}  // namespace

// The script view's rows: one per compiled command of the chosen NPC; each row is painted from the
// command itself, so the model holds nothing but the count.
class TScriptRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A valid parent means a row is asked for its children, and a row in a flat list has none.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : FCount; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The reset tells the attached view that the number of rows has changed; setting FCount alone
    // would leave it laid out for the old count.
    void SetCount(int count) {
        beginResetModel();
        FCount = count;
        endResetModel();
    }

private:
    int FCount = 0;
};

// Paints a script row from the command's present state, so a toggled breakpoint or a new stopping
// place needs a repaint of the viewport and no change to the model.
class TScriptRowPainter : public QStyledItemDelegate {
public:
    TScriptRowPainter(TDebuggerFrame* frame) : QStyledItemDelegate(frame), FFrame(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect rect = option.rect;
        painter->save();
        painter->fillRect(rect, Qt::white);
        TEditorNPC* npc = FFrame->DebuggedNPC();
        const int i = index.row();
        // The model's count can be older than the command list, as it changes only in LoadScript,
        // so the index is checked against the commands once more.
        if (npc && npc->Commands && i >= 0 && i < static_cast<int>(npc->Commands->size())) {
            // All three must hold: a script can be stopped while the user looks at another NPC,
            // whose row of the same index must not be marked.
            const bool stopped = DebuggerPaused && DebuggerNPC == npc && DebuggerIndex == i;
            const TDebugRow row = FormatDebugRow(*(*npc->Commands)[size_t(i)], stopped);
            painter->fillRect(rect, ColorOf(row.Background));
            if (row.Mark) painter->drawPixmap(rect.left(), rect.top() + (rect.height() - DebuggerMarkWidth) / 2, BreakpointMark());
            // The text starts behind the mark column on every row, with or without a mark.
            // ScriptViewClicked takes the same strip as the place to click.
            int x = rect.left() + DebuggerMarkWidth;
            for (const TDebugPiece& piece : row.Pieces) {
                const QFont font = ScriptFont(piece.Bold);
                const QFontMetrics metrics(font);
                const QString text = FromGameText(piece.Text);
                painter->setFont(font);
                painter->setPen(ColorOf(piece.Color));
                // drawText() wants the baseline: in a row 20 high, with a font 14 high and an
                // ascent of 11, it lies (20 - 14) / 2 + 11 = 14 pixels below the top.
                painter->drawText(x, rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent(), text);
                // Bold and plain pieces have different fonts, so each piece moves x on by the
                // width measured with its own.
                x += metrics.horizontalAdvance(text);
            }
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Measured with the bold font and never lower than the mark, since the view uses one
        // height for all rows.
        return QSize(200, std::max(DebuggerMarkWidth, QFontMetrics(ScriptFont(true)).height() + 2));
    }

private:
    TDebuggerFrame* FFrame;
};

TDebuggerFrame::TDebuggerFrame(QWidget* parent) : TGameDialog(parent) {
    TDebuggerFrameInstance = this;
    setObjectName(QStringLiteral("DebuggerFrame"));
    setWindowTitle(QStringLiteral("Debugging:"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    // The script: the chooser above the command rows.
    GroupBox3 = MakeGroup(Splitter1, "GroupBox3", " Script ", nullptr);
    GroupBox3->setMinimumWidth(31);
    Panel3 = new QWidget(GroupBox3);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Panel3->setMinimumHeight(ComboBox1->sizeHint().height() + 4);
    // Panel3 has no layout; its resize events reach eventFilter, where FitChooser places the combo
    // box.
    Panel3->installEventFilter(this);
    ListView4 = new QListView(GroupBox3);
    ListView4->setObjectName(QStringLiteral("ListView4"));
    ListView4->setUniformItemSizes(true);
    ListView4->setSelectionMode(QAbstractItemView::NoSelection);
    ListView4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FRows = new TScriptRows(this);
    ListView4->setModel(FRows);
    ListView4->setItemDelegate(new TScriptRowPainter(this));
    // Mouse presses arrive at the viewport, not at the list view itself, so the filter has to sit
    // there.
    ListView4->viewport()->installEventFilter(this);
    GroupBox3->layout()->addWidget(Panel3);
    GroupBox3->layout()->addWidget(ListView4);

    auto* right = new QSplitter(Qt::Vertical, Splitter1);
    right->setObjectName(QStringLiteral("Splitter2"));
    right->setChildrenCollapsible(false);
    right->setMinimumWidth(31);
    ListView1 = MakeList(this, "ListView1", true);
    ListView5 = MakeList(this, "ListView5", true);
    ListView2 = MakeList(this, "ListView2", true);
    ListView3 = MakeList(this, "ListView3", false);
    // The numbers of groups and lists do not run in step: GroupBox2 holds ListView1, GroupBox1
    // holds ListView2 and GroupBox4 holds ListView3.
    GroupBox2 = MakeGroup(right, "GroupBox2", " vars ", ListView1);
    GroupBox5 = MakeGroup(right, "GroupBox5", " NPC attributes ", ListView5);
    GroupBox1 = MakeGroup(right, "GroupBox1", " this.vars ", ListView2);
    GroupBox4 = MakeGroup(right, "GroupBox4", " flags ", ListView3);
    Splitter1->addWidget(GroupBox3);
    Splitter1->addWidget(right);
    Splitter1->setSizes({380, 261});
    outer->addWidget(Splitter1, 1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Needs one caption for each entry of Buttons, in the order in which the click handlers below
    // are connected.
    const char* captions[] = {"&Next", "N&ext, not recursive", "&Run", "Stop next &call", "Stop next &script"};
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), panel1);
        Buttons[i]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        Buttons[i]->setAutoDefault(false);
        buttons->addWidget(Buttons[i]);
    }
    buttons->addStretch();
    outer->addWidget(panel1);

    // A stopped script goes on in the next frame, as the mode chosen here says.
    connect(Buttons[0], &QPushButton::clicked, this, [] { DebuggerStepMode = 0; });
    connect(Buttons[1], &QPushButton::clicked, this, [] { DebuggerStepMode = 1; });
    connect(Buttons[2], &QPushButton::clicked, this, [] { DebuggerStepMode = 2; });
    connect(Buttons[3], &QPushButton::clicked, this, [this] { StopNextCall(); });
    connect(Buttons[4], &QPushButton::clicked, this, [] { DebuggerStopNextScript = true; });
    // activated is sent for the user's choice only, so index changes made by UpdateNPCList do not
    // come back as a selection.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { FitFlagsColumn(); });
    connect(right, &QSplitter::splitterMoved, this, [this] { FitFlagsColumn(); });

    resize(641, 500);
    SetLanguageRoutine(TLanguageSlot::Debugger, this);
}

TDebuggerFrame::~TDebuggerFrame() {
    ClearLanguageRoutine(TLanguageSlot::Debugger, this);
    if (TDebuggerFrameInstance == this) TDebuggerFrameInstance = nullptr;
}

void TDebuggerFrame::Translate() {
    if (!LanguageTexts()) return;
    TranslateCaption(this, "Debugger");
    QGroupBox* const groups[] = {GroupBox1, GroupBox2, GroupBox3, GroupBox4, GroupBox5};
    for (size_t i = 0; i < 5; ++i) TranslateGroup(groups[i], "Debugger-Groupbox" + std::to_string(i + 1));
    for (size_t i = 0; i < Buttons.size(); ++i) TranslateText(Buttons[i], "Debugger-Button" + std::to_string(i + 1));
    // ListView3 is left out because its header is hidden. Column keys count from 0, unlike the
    // group and button keys, which count from 1; a header without a translation keeps its text.
    for (QTreeWidget* list : {ListView1, ListView2, ListView5})
        for (int c = 0; c < 2; ++c) {
            std::string value;
            if (LanguageValue("Debugger-Column" + std::to_string(c), value))
                list->headerItem()->setText(c, FromGameText(value));
        }
}

TEditorNPC* TDebuggerFrame::DebuggedNPC() const {
    // The chosen NPC may have left since the last refresh; only a listed one is read.
    if (!FDebugged) return nullptr;
    // The stored pointer is only compared with the listed ones and not followed, so the check
    // itself works even when the NPC no longer exists.
    const std::vector<TEditorNPC*> listed = ListedNPCs();
    return std::find(listed.begin(), listed.end(), FDebugged) != listed.end() ? FDebugged : nullptr;
}

// Brings the chooser's entries in line with the NPCs now listed and settles which one is shown.
// The script is loaded again only when the choice or the chooser's current entry has changed, or
// when no NPC is left.
void TDebuggerFrame::UpdateNPCList() {
    const std::vector<TEditorNPC*> listed = ListedNPCs();
    TEditorNPC* const before = FDebugged;
    FDebugged = KeepChosen(listed, FDebugged);
    QStringList shown, wanted;
    for (int i = 0; i < ComboBox1->count(); ++i) shown << ComboBox1->itemText(i);
    for (TEditorNPC* npc : listed) wanted << FromGameText(npc->DebuggerName());
    // Removing and adding entries can move the current index; the combo box sends no signals about
    // that until this function returns.
    const QSignalBlocker block(ComboBox1);
    const TRowEdits edits = DiffRows(std::vector<QString>(shown.begin(), shown.end()),
                                     std::vector<QString>(wanted.begin(), wanted.end()));
    if (edits.DeleteFrom >= 0)
        for (int i = ComboBox1->count() - 1; i >= edits.DeleteFrom; --i) ComboBox1->removeItem(i);
    for (int i : edits.Changed) ComboBox1->setItemText(i, wanted[i]);
    if (edits.AppendFrom >= 0)
        for (int i = edits.AppendFrom; i < wanted.size(); ++i) ComboBox1->addItem(wanted[i]);
    if (FDebugged) {
        // While the drop-down list is open the current entry is left alone, so a refresh does not
        // move the selection under the user's hand. A later refresh with the list closed catches
        // up.
        const bool droppedDown = ComboBox1->view() && ComboBox1->view()->isVisible();
        const QString name = FromGameText(FDebugged->DebuggerName());
        if (!droppedDown && ComboBox1->currentText() != name) {
            // After the edits above the entries stand in the same order as listed, so a position
            // there is also the combo box index.
            ComboBox1->setCurrentIndex(int(std::find(listed.begin(), listed.end(), FDebugged) - listed.begin()));
            LoadScript();
        } else if (FDebugged != before) {
            LoadScript();
        }
    } else {
        ComboBox1->setCurrentIndex(-1);
        LoadScript();
    }
}

void TDebuggerFrame::UpdateAttributes() {
    TEditorNPC* npc = DebuggedNPC();
    // Without a chosen NPC the wanted rows are empty, which clears the list.
    RefreshRows(ListView5, npc ? AttributeRows(*npc) : std::vector<TDebugRowText>(), true);
}

void TDebuggerFrame::UpdateThisVariables() {
    TEditorNPC* npc = DebuggedNPC();
    RefreshRows(ListView2, npc ? ThisVariableRows(*npc) : std::vector<TDebugRowText>(), true);
}

void TDebuggerFrame::UpdateVariables() {
    if (!PlayingInALevel()) {
        RefreshRows(ListView1, {}, true);
        return;
    }
    // With no NPC chosen, just the local player is counted.
    int players = 1;
    if (TEditorNPC* npc = DebuggedNPC()) {
        // Counted as the NPC's script counts, with the NPC itself when it is a character of the level.
        TPlayer* const saved = ScriptPlayer;
        // ScriptPlayer is a shared global, so it is borrowed for this one call and restored right
        // after it.
        ScriptPlayer = LocalPlayer;
        players = npc->PlayersCount();
        ScriptPlayer = saved;
        const auto& npcs = LocalPlayer->Level->NPCs;
        // An NPC that is listed only through a weapon fails this test and adds nothing. If
        // PlayersCount() gives 2, a level NPC shown as a character makes it 3, while such a
        // weapon's NPC leaves it at 2.
        const bool ofLevel = std::any_of(npcs.begin(), npcs.end(), [npc](const auto& n) { return n.get() == npc; });
        if (ofLevel && npc->ShownAsCharacter()) ++players;
    }
    RefreshRows(ListView1, LevelVariableRows(*LocalPlayer->Level, players), true);
}

void TDebuggerFrame::UpdateFlags() {
    std::vector<TDebugRowText> rows;
    // Without a local player the rows stay empty and the list is cleared.
    if (LocalPlayer)
        for (const std::string& flag : FlagRows(PlayerFlags.Lines(), DebuggerPaused, CurrentFlags))
            rows.emplace_back(flag, std::string());
    RefreshRows(ListView3, rows, false);
}

void TDebuggerFrame::UpdateViews() {
    UpdateNPCList();
    UpdateAttributes();
    UpdateThisVariables();
    UpdateVariables();
    UpdateFlags();
}

// Changes the choice and the script rows at once; the attribute and variable lists follow with the
// next UpdateViews.
void TDebuggerFrame::SelectNPC(const std::string& name) {
    if (!PlayingInALevel()) return;
    FDebugged = NPCNamed(ListedNPCs(), name);
    LoadScript();
}

void TDebuggerFrame::ComboBox1Click() { SelectNPC(ToGameText(ComboBox1->currentText())); }

void TDebuggerFrame::LoadScript() {
    TEditorNPC* npc = PlayingInALevel() ? DebuggedNPC() : nullptr;
    const int count = npc && npc->Commands ? static_cast<int>(npc->Commands->size()) : 0;
    // The model is reset only for a different count. Going from one NPC with 40 commands to
    // another with 40 needs just the repaint below, because the rows take their content from the
    // commands.
    if (FRows->rowCount() != count) FRows->SetCount(count);
    ListView4->viewport()->update();
}

void TDebuggerFrame::ShowCurrentCommand() {
    if (!isVisible()) return;
    TEditorNPC* npc = DebuggedNPC();
    // Scrolls only when the chosen NPC is the one that is stopped, and only within the rows the
    // model has. EnsureVisible leaves the view where it is if the row can already be seen.
    if (npc && DebuggerPaused && DebuggerNPC == npc && DebuggerIndex >= 0 && DebuggerIndex < FRows->rowCount())
        ListView4->scrollTo(FRows->index(DebuggerIndex), QAbstractItemView::EnsureVisible);
    ListView4->viewport()->update();
}

// FDebugged is set before UpdateNPCList, which then sees no change of choice and may skip loading
// the script, so LoadScript is called here in any case.
void TDebuggerFrame::StoppedAt(TEditorNPC* npc) {
    FDebugged = npc;
    UpdateNPCList();
    LoadScript();
}

void TDebuggerFrame::ClearChosenNPC() {
    // Dropped first, so that LoadScript finds no NPC and empties the rows.
    FDebugged = nullptr;
    ComboBox1->setCurrentIndex(-1);
    LoadScript();
}

void TDebuggerFrame::ScriptViewClicked(int x, int y) {
    // Only the mark column reacts to a press; one on the command text does nothing.
    if (x < 0 || x >= DebuggerMarkWidth) return;
    TEditorNPC* npc = DebuggedNPC();
    // Below the last row indexAt() gives an invalid index, whose row() is -1; the next line turns
    // that away.
    const int row = ListView4->indexAt(QPoint(x, y)).row();
    if (!npc || !npc->Commands || row < 0 || row >= static_cast<int>(npc->Commands->size())) return;
    TAdventureCommand& command = *(*npc->Commands)[size_t(row)];
    command.Breakpoint = !command.Breakpoint;
    // A click also drops a pending one-time stop, so the command's state after it depends on the
    // breakpoint alone.
    command.StopOnce = false;
    ListView4->viewport()->update();
}

void TDebuggerFrame::StopNextCall() {
    TEditorNPC* npc = DebuggedNPC();
    if (!npc || !npc->Commands || npc->Commands->empty()) return;
    TAdventureCommand& first = *npc->Commands->front();
    // Marks the first command for a single stop. If it has a breakpoint it needs no second mark,
    // and StopOnce is set to false.
    first.StopOnce = !first.Breakpoint;
    ListView4->viewport()->update();
}

void TDebuggerFrame::FitFlagsColumn() { ListView3->resizeColumnToContents(0); }

void TDebuggerFrame::FitChooser() {
    const int height = ComboBox1->sizeHint().height();
    // Centred in height, with 16 pixels left free at the right: in a panel 200 wide and 28 high, a
    // box 22 high goes to (0, 3) and is 184 wide. The maximum keeps the width from going negative
    // in a narrow panel.
    ComboBox1->setGeometry(0, (Panel3->height() - height) / 2, std::max(0, Panel3->width() - 16), height);
}

void TDebuggerFrame::showEvent(QShowEvent* event) {
    TGameDialog::showEvent(event);
    UpdateVariables();
    FitFlagsColumn();
}

void TDebuggerFrame::resizeEvent(QResizeEvent* event) {
    TGameDialog::resizeEvent(event);
    FitFlagsColumn();
}

bool TDebuggerFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel3 && event->type() == QEvent::Resize) FitChooser();
    if (watched == ListView4->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the viewport, which is what indexAt() in ScriptViewClicked
        // expects.
        ScriptViewClicked(mouse->position().toPoint().x(), mouse->position().toPoint().y());
    }
    // Both cases only look at the event and pass it on to the base class, which decides whether it
    // is held back.
    return TGameDialog::eventFilter(watched, event);
}

void UpdateDebuggerViews() {
    // A hidden window is not refreshed, so its views can be out of date until the first call after
    // it is shown.
    if (TDebuggerFrameInstance && TDebuggerFrameInstance->isVisible()) TDebuggerFrameInstance->UpdateViews();
}
