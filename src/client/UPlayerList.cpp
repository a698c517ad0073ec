/*
 * Shows the players online as a list sorted into groups, and opens messages, history and profiles
 * from it. All the rows, group headers and players alike, live in PlayerRows, which the model, the
 * delegate and the window read by row number; a change to its order or length must therefore be
 * announced through the model. Sorting is put off while the window is hidden: changes set
 * NeedsSorting, and showing the window or the next Blink while it is visible brings the order up
 * to date. Menu commands act on SelectedPlayers, which leaves the headers out.
 */
#include "UPlayerList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "UAdventureClient.h"
#include "UClientWindows.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UMessageEditor.h"
#include "UMoreOptions.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerListOptions.h"
#include "UProfileEdit.h"
#include "USocialFiles.h"
#include "UStatusState.h"
#include "UText.h"

// A row with HeaderIndex 0 or more is a group header; otherwise it stands for a player that the
// row points to but does not own.
std::vector<std::unique_ptr<TPListItem>> PlayerRows;
// Indexed by HeaderIndex. Translate overwrites these texts in place.
std::array<std::string, PlayerGroupCount> PlayerGroupNames = {"OPs", "Buddies", "Guild", "Normal", "Ignore"};
TPlayerList* TPlayerListInstance = nullptr;

namespace {

const QColor ListColour(192, 192, 192);
constexpr int RowHeight = 18;

// The message icons of "state.png", loaded once; the picture's transparent pixels show the row's
// background.
const QImage& StatePicture() {
    static QImage picture;
    // Remembers the attempt and not its success, so a missing file is not searched for again at
    // each repaint; the picture then stays null.
    static bool tried = false;
    if (!tried) {
        tried = true;
        const std::string path = FindGameFile("state.png");
        if (!path.empty()) picture = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    }
    return picture;
}

// Gives null for a row out of range, which covers the -1 of an invalid model index. Callers rely
// on this instead of checking first.
TPListItem* RowAt(int index) {
    return index >= 0 && index < static_cast<int>(PlayerRows.size()) ? PlayerRows[static_cast<size_t>(index)].get() : nullptr;
}

// Where the unread-message icon lies on "state.png" (the mini-map shows the same sign).
QPoint UnreadIconSpot(const TServerPlayer& p) {
    int x = 142, y = 16;
    MessageSignPlace(UnreadSignOf(p), x, y);
    return {x, y};
}

}  // namespace

// ---- model ----

int TPlayerRowModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(PlayerRows.size());
}

QVariant TPlayerRowModel::data(const QModelIndex& index, int role) const {
    const TPListItem* row = RowAt(index.row());
    if (!row || role != Qt::DisplayRole) return {};
    if (row->HeaderIndex >= 0) return FromGameText(PlayerGroupNames[static_cast<size_t>(row->HeaderIndex)]);
    return row->Player ? FromGameText(row->Player->Nickname) : QVariant();
}

// Headers can be selected as well, so code that works on the selection has to filter them.
Qt::ItemFlags TPlayerRowModel::flags(const QModelIndex& index) const {
    const TPListItem* row = RowAt(index.row());
    if (!row) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- drawing ----

TPlayerRowDelegate::TPlayerRowDelegate(TPlayerList* list) : QStyledItemDelegate(list), FList(list) {}

QSize TPlayerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The same height for all rows, as setUniformItemSizes in the window promises to the view.
    return {option.rect.width(), RowHeight};
}

// Draws a header as its name between two grooves, and a player as an icon with the nickname. The
// painter's state is restored at the end because the view uses the same painter for the other
// rows.
void TPlayerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TPListItem* row = RowAt(index.row());
    if (!row) return;
    const QRect r = option.rect;
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    if (row->HeaderIndex >= 0) {
        painter->fillRect(r, ListColour);
        const QString name = FromGameText(PlayerGroupNames[static_cast<size_t>(row->HeaderIndex)]);
        const int textWidth = painter->fontMetrics().horizontalAdvance(name);
        // In a row 192 wide starting at 0, a name 40 wide begins at 76; the lines stop at 74 and
        // go on at 118.
        const int textLeft = r.left() + (r.width() - textWidth) / 2;
        // A dark line directly above a light one looks like an engraved groove.
        for (int dy : {8, 9}) {
            painter->setPen(dy == 8 ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
            painter->drawLine(r.left(), r.top() + dy, textLeft - 2, r.top() + dy);
            painter->drawLine(textLeft + textWidth + 2, r.top() + dy, r.right(), r.top() + dy);
        }
        painter->setPen(pal.color(QPalette::WindowText));
        painter->drawText(QRect(textLeft, r.top(), textWidth + 1, r.height()), Qt::AlignCenter, name);
    } else if (const TServerPlayer* p = row->Player) {
        const QColor background = selected ? pal.color(QPalette::Highlight) : ListColour;
        QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
        // Red marks a player who ignores us, with a pale pink on the highlight, where red would be
        // hard to read.
        if (p->IgnoresUs) text = selected ? QColor(255, 192, 255) : QColor(255, 0, 0);
        painter->fillRect(r, background);
        // Clearing the lowest bit rounds down to an even pixel: 5 becomes 4.
        const int iconX = (r.left() + 4) & ~1, iconY = r.top() + 1;
        const QImage& state = StatePicture();
        // The message sign alternates with the normal icon as BlinkPhase flips. Without the
        // picture the normal icon stays.
        if (!p->UnreadMessages.empty() && FList->BlinkPhase && !state.isNull()) {
            painter->fillRect(iconX, iconY, 16, 16, background);
            painter->drawImage(QPoint(iconX, iconY), state, QRect(UnreadIconSpot(*p), QSize(16, 16)));
        } else {
            DrawPlayerIconOnCanvas(*painter, *p, iconX, iconY);
        }
        painter->setPen(text);
        painter->drawText(QRect((r.left() + 24) & ~1, r.top() + 1, r.width(), r.height() - 1),
                          Qt::AlignLeft | Qt::AlignTop, FromGameText(p->Nickname));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // drawn one smaller to stay inside the row.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// ---- type-ahead ----

void TPlayerListView::keyboardSearch(const QString& search) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // After a pause longer than the system's typing interval a new search begins. Typed quickly,
    // "a" and "n" search for "an".
    if (now - FLastKey > QApplication::keyboardInputInterval()) FTyped.clear();
    FLastKey = now;
    FTyped += search;
    const int count = static_cast<int>(PlayerRows.size());
    if (count == 0 || FTyped.isEmpty()) return;
    // No current row gives -1, which becomes 0. Starting at the current row itself lets a longer
    // prefix stay on a name that still matches.
    const int start = std::max(0, currentIndex().row());
    for (int i = 0; i < count; ++i) {
        // Wraps around once: with 8 rows and row 6 current, the order is 6, 7, 0, 1 and on to 5.
        const int index = (start + i) % count;
        const TPListItem* row = RowAt(index);
        if (!row || row->HeaderIndex >= 0 || !row->Player) continue;
        if (FromGameText(row->Player->Nickname).startsWith(FTyped, Qt::CaseInsensitive)) {
            const QModelIndex mi = model()->index(index, 0);
            setCurrentIndex(mi);
            scrollTo(mi);
            return;
        }
    }
}

// ---- window ----

TPlayerList::TPlayerList(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    TPlayerListInstance = this;
    setObjectName(QStringLiteral("PlayerList"));
    setWindowTitle(QStringLiteral("Playerlist"));
    // The headers outlive the window, so a second window finds them here and must not add them
    // again.
    if (PlayerRows.empty())
        for (int i = 0; i < PlayerGroupCount; ++i) {
            auto header = std::make_unique<TPListItem>();
            header->HeaderIndex = i;
            header->SortKey = 4 * i;
            PlayerRows.push_back(std::move(header));
        }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    outer->addWidget(Panel1);
    Model = new TPlayerRowModel(this);
    ListView1 = new TPlayerListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(Model);
    ListView1->setItemDelegate(new TPlayerRowDelegate(this));
    // Several players may be selected, and the message, buddy and ignore commands then apply to
    // all of them.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setUniformItemSizes(true);
    QPalette pal = ListView1->palette();
    pal.setColor(QPalette::Base, ListColour);
    ListView1->setPalette(pal);
    // Two filters are needed, since Qt sends mouse presses to the viewport but keys to the list
    // itself.
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
    outer->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    Button1 = new QPushButton(QStringLiteral("&Profile"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Options"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1, 1);
    buttons->addWidget(Button2, 1);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { ProfileButtonClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { OptionsButtonClick(); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const char* items[] = {"&Message", "&History", "&Buddy", "&Ignore", "&Profile"};
    // The position matters: the connections below and the language keys in Translate find each
    // action by its index.
    for (size_t i = 0; i < MenuItems.size(); ++i) MenuItems[i] = PopupMenu1->addAction(QString::fromLatin1(items[i]));
    BuddyItem()->setCheckable(true);
    IgnoreItem()->setCheckable(true);
    connect(MenuItems[0], &QAction::triggered, this, [this] { MessageClick(); });
    connect(MenuItems[1], &QAction::triggered, this, [this] { HistoryClick(); });
    connect(MenuItems[2], &QAction::triggered, this, [this] { BuddyClick(); });
    connect(MenuItems[3], &QAction::triggered, this, [this] { IgnoreClick(); });
    connect(MenuItems[4], &QAction::triggered, this, [this] { ProfileClick(); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { ActivateRow(i.row()); });
    resize(192, 373);
    UpdateCount();
    // Registered at the end, when the buttons, menu and list that Translate uses exist. The
    // destructor takes both registrations back.
    SetLanguageRoutine(TLanguageSlot::PlayerList, this);
    SetLanguageRoutine(TLanguageSlot::MessageWindows, &MessageEditorLanguage());
}

TPlayerList::~TPlayerList() {
    ClearLanguageRoutine(TLanguageSlot::PlayerList, this);
    ClearLanguageRoutine(TLanguageSlot::MessageWindows, &MessageEditorLanguage());
    // Another window may have become the current one since; its pointer must stay.
    if (TPlayerListInstance == this) TPlayerListInstance = nullptr;
    // The player rows go with the window; the headers stay for the next one.
    PlayerRows.erase(std::remove_if(PlayerRows.begin(), PlayerRows.end(), [](const auto& r) { return r->HeaderIndex < 0; }),
                     PlayerRows.end());
}

// Menu keys count from 1 but group keys from 0: "PlayerList-Menu1" is the message command,
// "PlayerList-PeopleType0" the first group. A menu text without a translation keeps its present
// wording.
void TPlayerList::Translate() {
    TranslateCaption(this, "PlayerList");
    TranslateText(Button1, "PlayerList-Button1");
    TranslateText(Button2, "PlayerList-Button2");
    for (size_t i = 0; i < MenuItems.size(); ++i) {
        std::string value;
        if (LanguageValue("PlayerList-Menu" + std::to_string(i + 1), value)) MenuItems[i]->setText(FromGameText(value));
    }
    for (size_t i = 0; i < PlayerGroupNames.size(); ++i) TranslateString(PlayerGroupNames[i], "PlayerList-PeopleType" + std::to_string(i));
    // The group names are read while painting, so a repaint is enough to show the new ones.
    ListView1->viewport()->update();
}

bool TPlayerList::SortByName() const { return GameOptions.sortplayersbyname; }

void TPlayerList::ComputeKey(TPListItem& row) const {
    // The key depends on the local player's nickname too; without a local player an empty one is
    // used.
    row.SortKey = row.ComputeSortKey(LocalPlayer ? LocalPlayer->Nickname : std::string());
}

void TPlayerList::UpdateCount() {
    // Headers do not count: 12 rows with 5 headers show 7 online.
    Panel1->setText(QStringLiteral("--- %1 online ---").arg(static_cast<int>(PlayerRows.size()) - PlayerGroupCount));
}

// Searches from the top and returns -1 when the player is not listed. The header test keeps a null
// player from matching a header row.
int TPlayerList::IndexOfPlayer(const TServerPlayer* player) const {
    for (size_t i = 0; i < PlayerRows.size(); ++i)
        if (PlayerRows[i]->Player == player && PlayerRows[i]->HeaderIndex < 0) return static_cast<int>(i);
    return -1;
}

// Takes over the row. In a visible window it goes before the first row that sorts after it, so it
// follows its equals; this relies on the rows being in order. In a hidden one it is simply
// appended and the sort is left for later.
void TPlayerList::InsertRow(std::unique_ptr<TPListItem> row) {
    int at = static_cast<int>(PlayerRows.size());
    if (isVisible()) {
        ComputeKey(*row);
        for (size_t i = 0; i < PlayerRows.size(); ++i)
            if (ComparePListItems(*row, *PlayerRows[i], SortByName()) < 0) {
                at = static_cast<int>(i);
                break;
            }
    } else {
        NeedsSorting = true;
    }
    // The view must hear of the insertion before and after the vector changes, or its row numbers
    // no longer fit.
    Model->beginInsertRows(QModelIndex(), at, at);
    PlayerRows.insert(PlayerRows.begin() + at, std::move(row));
    Model->endInsertRows();
}

void TPlayerList::AddPlayer(TServerPlayer* player) {
    // The local player is never listed, and a player already present is not added twice.
    if (!player || player == LocalPlayer || Terminating || IndexOfPlayer(player) >= 0) return;
    auto row = std::make_unique<TPListItem>();
    row->Player = player;
    InsertRow(std::move(row));
    // A hidden window catches up on its count in showEvent.
    if (isVisible()) UpdateCount();
}

void TPlayerList::RemovePlayer(TServerPlayer* player) {
    if (!player) return;
    // Done before the lookup, so the other windows let go of the player even when it has no row
    // here.
    ForgetPlayerInWindows(player);
    const int index = IndexOfPlayer(player);
    if (index < 0) return;
    Model->beginRemoveRows(QModelIndex(), index, index);
    PlayerRows.erase(PlayerRows.begin() + index);
    Model->endRemoveRows();
    UpdateCount();
}

// Moves one row to its sorted place without resetting the model. The other rows must already be in
// order.
void TPlayerList::MoveRow(int index) {
    TPListItem* row = RowAt(index);
    if (!row) return;
    ComputeKey(*row);
    if (!isVisible()) {
        NeedsSorting = true;
        return;
    }
    int target = static_cast<int>(PlayerRows.size());
    for (size_t i = 0; i < PlayerRows.size(); ++i) {
        // The row is not compared with itself, as it is about to leave this place.
        if (static_cast<int>(i) == index) continue;
        if (ComparePListItems(*row, *PlayerRows[i], SortByName()) < 0) {
            target = static_cast<int>(i);
            break;
        }
    }
    // The target was counted with the row still in place, and taking it out shifts later rows up:
    // from 2 to before 5 ends at 4. Qt counts its destination before the move, so it is given 4 +
    // 1 = 5.
    if (target > index) --target;
    // Qt refuses a move of a row onto its own place, so this case must end here.
    if (target == index) return;
    // The view keeps the row's selection and focus through the move.
    Model->beginMoveRows(QModelIndex(), index, index, QModelIndex(), target > index ? target + 1 : target);
    auto moving = std::move(PlayerRows[static_cast<size_t>(index)]);
    PlayerRows.erase(PlayerRows.begin() + index);
    PlayerRows.insert(PlayerRows.begin() + target, std::move(moving));
    Model->endMoveRows();
}

void TPlayerList::ResortRow(TServerPlayer* player) { MoveRow(IndexOfPlayer(player)); }

// Either resort flag moves the row and takes precedence over a plain redraw. While hidden, nothing
// is drawn: the key is renewed and the sort marked as due.
void TPlayerList::RefreshPlayer(TServerPlayer* player, bool redraw, bool resort, bool resort2) {
    if (Terminating) return;
    const int index = IndexOfPlayer(player);
    if (index < 0) return;
    if (!isVisible()) {
        if (resort || resort2) {
            ComputeKey(*PlayerRows[static_cast<size_t>(index)]);
            NeedsSorting = true;
        }
        return;
    }
    if (resort || resort2)
        MoveRow(index);
    else if (redraw)
        ListView1->update(Model->index(index, 0));
}

void TPlayerList::SortNow() {
    // Resetting the model clears the selection and the current row, and row numbers change anyway,
    // so both are remembered as players and looked up again afterwards.
    const std::vector<TServerPlayer*> selected = SelectedPlayers();
    const QModelIndex current = ListView1->currentIndex();
    const TServerPlayer* focused = RowAt(current.row()) ? RowAt(current.row())->Player : nullptr;
    for (auto& row : PlayerRows) ComputeKey(*row);
    Model->beginResetModel();
    SortPListItems(PlayerRows, SortByName());
    Model->endResetModel();
    QItemSelection selection;
    for (TServerPlayer* p : selected) {
        const QModelIndex i = Model->index(IndexOfPlayer(p), 0);
        selection.select(i, i);
    }
    ListView1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus alone; otherwise it could disturb the selection just restored. A
    // focused header is not restored.
    if (focused) ListView1->selectionModel()->setCurrentIndex(Model->index(IndexOfPlayer(focused), 0), QItemSelectionModel::NoUpdate);
    NeedsSorting = false;
}

void TPlayerList::SortRows(bool now) {
    // Set even when no sort follows now, so that the next Blink of a visible window does it.
    NeedsSorting = true;
    if (now && isVisible() && !Terminating) SortNow();
}

std::vector<TServerPlayer*> TPlayerList::SelectedPlayers() const {
    std::vector<int> rows;
    for (const QModelIndex& i : ListView1->selectionModel()->selectedIndexes()) rows.push_back(i.row());
    // Qt gives the selected indexes in no fixed order. Sorted, they run from top to bottom, and
    // commands for a single player take the topmost.
    std::sort(rows.begin(), rows.end());
    std::vector<TServerPlayer*> players;
    for (int r : rows)
        if (const TPListItem* row = RowAt(r); row && row->HeaderIndex < 0 && row->Player) players.push_back(row->Player);
    return players;
}

// The regular tick, which also carries out a postponed sort. The phase flips even while hidden.
void TPlayerList::Blink() {
    BlinkPhase = !BlinkPhase;
    if (NeedsSorting && isVisible()) SortNow();
    if (!isVisible()) return;
    bool any = false;
    for (auto& row : PlayerRows)
        if (row->Player && (!row->Player->UnreadMessages.empty() || row->Blink)) {
            // A row whose Blink is still set after its messages were read is flipped back and
            // causes one last repaint.
            row->Blink = !row->Blink;
            any = true;
        }
    if (any) ListView1->viewport()->update();
}

// Sets the check marks for the selection, and returns false when it holds no player, so that no
// menu opens.
bool TPlayerList::PrepareMenu() {
    const std::vector<TServerPlayer*> players = SelectedPlayers();
    if (players.empty()) return false;
    // Checked only if all selected players are buddies. A mixed selection shows no mark, so
    // choosing the item makes them all buddies.
    BuddyItem()->setChecked(std::all_of(players.begin(), players.end(), [](const TServerPlayer* p) { return p->Buddy; }));
    IgnoreItem()->setChecked(std::all_of(players.begin(), players.end(), [](const TServerPlayer* p) { return p->Ignored; }));
    return true;
}

void TPlayerList::MessageClick() { OpenSendWindow(SelectedPlayers()); }

void TPlayerList::HistoryClick() {
    const std::vector<TServerPlayer*> players = SelectedPlayers();
    if (!players.empty()) ShowHistory(players.front());
}

void TPlayerList::BuddyClick() {
    // The action has already flipped its check mark.
    const bool on = BuddyItem()->isChecked();
    // The loop runs over a copy of the selection, so moving rows inside it does not upset it.
    for (TServerPlayer* p : SelectedPlayers()) {
        SetPlayerBuddy(*p, on);
        ResortRow(p);
    }
}

void TPlayerList::IgnoreClick() {
    const bool on = IgnoreItem()->isChecked();
    for (TServerPlayer* p : SelectedPlayers()) {
        SetPlayerIgnored(*p, on);
        ResortRow(p);
    }
}

void TPlayerList::ProfileClick() {
    const std::vector<TServerPlayer*> players = SelectedPlayers();
    if (players.empty() || !TProfileEditInstance) return;
    TProfileEditInstance->ViewProfile(players.front());
    // The profile window is used offline as well; the server is asked only when online.
    if (TAdventureClient* client = CurrentClient(); client && IsOnline()) client->SendWantProfile(players.front()->Account);
}

void TPlayerList::ProfileButtonClick() {
    if (TProfileEditInstance) TProfileEditInstance->EditOwnProfile(false);
}

void TPlayerList::OptionsButtonClick() {
    if (TPlayerListOptionsInstance) TPlayerListOptionsInstance->ShowOverGame();
}

// Double click and Enter both end here. The row becomes the sole selection; a waiting message is
// read first, and without one a send window opens. Headers do nothing.
void TPlayerList::ActivateRow(int index) {
    const TPListItem* row = RowAt(index);
    if (!row || !row->Player) return;
    TServerPlayer* p = row->Player;
    const QModelIndex mi = Model->index(index, 0);
    ListView1->selectionModel()->setCurrentIndex(mi, QItemSelectionModel::ClearAndSelect);
    if (!p->UnreadMessages.empty())
        ReadPendingMessage(p);
    else
        OpenSendWindow({p});
}

void TPlayerList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sorts regardless of NeedsSorting, which also renews the keys of all rows.
    SortNow();
    UpdateCount();
}

void TPlayerList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TPlayerList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex i = ListView1->indexAt(mouse->position().toPoint());
            // A right click inside a selection keeps it, so the menu can serve several players; on
            // an unselected row it selects that one alone.
            if (i.isValid() && !ListView1->selectionModel()->isSelected(i))
                ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
            if (PrepareMenu()) PopupMenu1->popup(mouse->globalPosition().toPoint());
            // Used up even when no menu opened, so the list does not change the selection by its
            // own handling.
            return true;
        }
    }
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ActivateRow(ListView1->currentIndex().row());
            return true;
        }
        // With the list focused its keys arrive here first; keyPressEvent handles Escape from
        // elsewhere in the window.
        if (key->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BlinkPlayerList() {
    // May be called while no player list exists.
    if (TPlayerListInstance) TPlayerListInstance->Blink();
}
