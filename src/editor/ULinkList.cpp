/*
 * Lists the open level's links in a window where they can be edited, deleted or followed to their
 * destination. Rows keep a link's identity number rather than a pointer, and every button looks
 * the link up again in the level open at that moment. The list is rebuilt each time it is shown;
 * while it is visible, LinkChanged keeps single rows up to date. Following a link evaluates its
 * destination as script expressions and moves the editor's view there.
 */
#include "ULinkList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "UDialogRules.h"
#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULevelEditor.h"
#include "ULinkOptions.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UText.h"

TLinkList::TLinkList(TLevelEditor& editor, TLinkOptions& options, QWidget* parent)
    : QDialog(parent), FEditor(editor), FOptions(options) {
    setObjectName(QStringLiteral("LinkList"));
    setWindowTitle(QStringLiteral("Link List"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select a link to edit:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(7);
    ListView1->setHeaderLabels({"Linkfile", "X", "Y", "W", "H", "New X", "New Y"});
    const int widths[] = {133, 35, 35, 35, 35, 70, 70};
    for (int i = 0; i < 7; ++i) ListView1->setColumnWidth(i, widths[i]);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    outer->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout();
    auto button = [this, buttons](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default otherwise, and Enter in the list would press one
        // of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    EditButton = button("EditButton", "&Edit");
    LoadButton = button("LoadButton", "&Load");
    RemoveButton = button("RemoveButton", "&Delete");
    buttons->addStretch();
    CloseButton = button("CloseButton", "&Close");
    outer->addLayout(buttons);
    connect(EditButton, &QPushButton::clicked, this, [this] { EditButtonClick(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { EditButtonClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
    // The window is only hidden, so the same object can be shown again through ShowList.
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(432, 266);
}

TEditorLink* TLinkList::RowLink(QTreeWidgetItem* row) const {
    // A row holds its link's identity: a row whose link was deleted in the meantime edits nothing.
    if (!row) return nullptr;
    TEditedObject<TEditorLink> link;
    link.HoldIdentity(row->data(0, Qt::UserRole).toULongLong());
    return link.In(FEditor.Level);
}

// Expects LinkRowTexts to give at least seven texts, in the order of the column headers.
void TLinkList::FillRow(QTreeWidgetItem* row, const TEditorLink& link) {
    const std::vector<std::string> texts = LinkRowTexts(link);
    for (int i = 0; i < 7; ++i) row->setText(i, FromGameText(texts[size_t(i)]));
    // The identity sits in column 0 under UserRole, where RowLink and LinkChanged read it back;
    // the three have to agree on the place and the type.
    row->setData(0, Qt::UserRole, QVariant::fromValue(qulonglong(link.Identity.Value())));
}

void TLinkList::Fill() {
    ListView1->clear();
    if (FEditor.Level)
        for (const auto& link : FEditor.Level->Links) FillRow(new QTreeWidgetItem(ListView1), *link);
    // A current row from the start gives the buttons something to act on. Without an open level
    // the list simply stays empty.
    if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

void TLinkList::ShowList() {
    Fill();
    ShowToolWindow(this);
    ListView1->setFocus();
}

void TLinkList::LinkChanged(TEditorLink* link) {
    // A hidden list can skip the change, because ShowList fills it afresh.
    if (!isVisible()) return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toULongLong() == link->Identity.Value()) {
            FillRow(row, *link);
            return;
        }
    }
    // No row carries this identity, so the link is new to the list and goes to the end.
    FillRow(new QTreeWidgetItem(ListView1), *link);
}

void TLinkList::EditButtonClick() {
    if (TEditorLink* link = RowLink(ListView1->currentItem())) FOptions.EditLink(link);
}

void TLinkList::RemoveButtonClick() {
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !FEditor.Level) return;
    // The position is taken before the row is deleted, as it decides which row is selected
    // afterwards.
    const int at = ListView1->indexOfTopLevelItem(row);
    auto& links = FEditor.Level->Links;
    // The lookup has to come before the row is deleted, because RowLink reads the identity from
    // it. The row goes in any case, but the level changes and the editor is told only if the link
    // was found.
    const int index = IndexOfObject(links, RowLink(row));  // found just now
    delete row;
    if (index >= 0) {
        links.erase(links.begin() + index);
        FEditor.DialogEdited();
    }
    const int count = ListView1->topLevelItemCount();
    // The row that moved up into the gap becomes current, or the new last one: after deleting row
    // 3 of rows 0 to 3, min(3, 2) selects row 2.
    if (count > 0) ListView1->setCurrentItem(ListView1->topLevelItem(std::min(at, count - 1)));
}

void TLinkList::LoadButtonClick() {
    TEditorLink* link = RowLink(ListView1->currentItem());
    if (!link) return;
    // Working from a copy frees the steps below from the pointer into the level's links.
    const TEditorLink target = *link;
    hide();
    std::string file = FindGameFile(target.LevelName);
    // With no file found the plain level name is kept, and the existence test further down decides
    // about it.
    if (file.empty()) file = target.LevelName;
    // "playerx" and "playery" in the destination mean the centre of the view.
    const double cx = FEditor.ScrollX() / 16.0 + (FEditor.ViewWidth / 2) / 16.0;
    // Pixels become tiles of 16: scrolled down by 160 with a view 480 high, the centre is 10 + 15
    // = 25.
    const double cy = FEditor.ScrollY() / 16.0 + (FEditor.ViewHeight / 2) / 16.0;
    // The editor runs without a game as often as with one: a stand-in player then holds the centre.
    std::unique_ptr<TPlayer> standIn;
    TPlayer* p = LocalPlayer;
    if (!p) {
        standIn = std::make_unique<TPlayer>();
        p = standIn.get();
    }
    // The script player and the player's position are borrowed for the evaluation and put back
    // after it, so looking at a link does not move a running game's player.
    TPlayer* const scriptPlayer = ScriptPlayer;
    const double ox = p->X, oy = p->Y;
    p->X = cx;
    p->Y = cy;
    // The error text is cleared before each evaluation, so a failure in one coordinate does not
    // spoil the other. The coordinate that fails falls back to the centre of the view.
    ScriptErrorText.clear();
    double nx = EvaluateForPlayer(target.NewX, p);
    if (!ScriptErrorText.empty()) nx = cx;
    ScriptErrorText.clear();
    double ny = EvaluateForPlayer(target.NewY, p);
    if (!ScriptErrorText.empty()) ny = cy;
    p->X = ox;
    p->Y = oy;
    ScriptPlayer = scriptPlayer;
    // The destination is any number a link's text makes; the view can only show the level.
    nx = std::clamp(nx, 0.0, double(BoardSize));
    ny = std::clamp(ny, 0.0, double(BoardSize));
    // Scrolls so that the destination lies in the middle, within the level. With a view 640 wide,
    // x = 30 gives 480 - 320 = 160, while x = 2 gives -288 and so 0. The inner max keeps the upper
    // limit from going below zero when the view is wider than 1024, as clamp needs ordered limits.
    const int d = std::clamp(FloorCoord(nx * 16) - FEditor.ViewWidth / 2, 0, std::max(0, 1024 - FEditor.ViewWidth));
    const int f = std::clamp(FloorCoord(ny * 16) - FEditor.ViewHeight / 2, 0, std::max(0, 1024 - FEditor.ViewHeight));
    // Without the file the view stays where it was, though the list is already hidden.
    if (!GameFileExists(file)) return;
    // A level that is already open is brought forward rather than loaded again, then scrolled
    // before it is redrawn. Otherwise the offsets go along with the opening.
    if (FEditor.SwitchToOpenLevel(file)) {
        FEditor.SetScrollPosition(d, f);
        FEditor.RedrawLevel();
        FEditor.RedrawWindow();
    } else {
        FEditor.OpenLevelFile(file, d, f);
    }
}

// Runs whichever way the window is hidden, by its button, by Escape or by a jump. Override cursors
// form a stack, so they are removed until none is left.
void TLinkList::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TLinkList::event(QEvent* event) {
    // The main window is redrawn when this one loses the focus, and the event still goes on to
    // QDialog.
    if (event->type() == QEvent::WindowDeactivate) FEditor.RedrawWindow();
    return QDialog::event(event);
}

void TLinkList::Translate() {
    TranslateWindow(this, "LinkList",
                    {{Label1, "-Label1"}, {EditButton, "-EditButton"}, {LoadButton, "-LoadButton"},
                     {RemoveButton, "-RemoveButton"}, {CloseButton, "-CloseButton"}});
    QStringList headers;
    const char* names[] = {"Linkfile", "X", "Y", "W", "H", "New X", "New Y"};
    // The keys run from LinkList-Column0 to LinkList-Column6. The fallback is the built-in name,
    // not the header shown now, so the names have to stay in the order of the columns.
    for (int i = 0; i < 7; ++i)
        headers << FromGameText(LanguageText("LinkList-Column" + std::to_string(i), names[i]));
    ListView1->setHeaderLabels(headers);
}
