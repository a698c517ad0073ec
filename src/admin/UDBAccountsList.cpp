/*
 * Lists account names and turns a selection into requests to the server. SetNames fills the model,
 * Selected reads the current row, and the actions on an existing account start from that name and
 * do nothing when it is empty. Edit, delete and player requests go through the session; this
 * window neither waits for an answer nor changes its own list after a delete. UpdateButtons keeps
 * the three buttons that need a selection in step with it.
 */
#include "UDBAccountsList.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UEditAccount.h"
#include "UGetAccountsList.h"
#include "UGlobals.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace admin {

TDBAccountsList::TDBAccountsList(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("DBAccountsList"));
    setWindowTitle(QStringLiteral("DB Accounts List"));
    auto* layout = new QGridLayout(this);
    FModel = new QStringListModel(this);
    FList = new QListView(this);
    FList->setObjectName(QStringLiteral("AccountsView"));
    FList->setModel(FModel);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->installEventFilter(this);
    layout->addWidget(FList, 0, 0, 7, 1);
    // Makes a button in the right-hand column and returns it, so that the three whose enabled
    // state changes can be kept in fields.
    auto button = [&](const char* name, const char* text, int row, auto action) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, action);
        layout->addWidget(b, row, 1);
        return b;
    };
    button("CloseButton", "&Close", 0, [this] { hide(); });
    // A blank record with the "new" flag: nothing is asked of the server before the editor opens.
    button("AddButton", "&Add", 1, [this] { W.EditAccount->ShowAccount(TServerAccount(), true); });
    FDelete = button("DeleteButton", "&Delete", 2, [this] { DeleteSelected(); });
    FEdit = button("EditButton", "&Edit", 3, [this] {
        const std::string name = Selected();
        // Only requests the record; the editor is not opened here.
        if (!name.empty()) W.Session().SendGetAccount(name);
    });
    button("GetListButton", "&Get Accounts List", 4, [this] {
        W.GetAccounts->show();
        W.GetAccounts->raise();
    });
    FEditPlayer = button("EditPlayerButton", "Edit &player attributes", 5, [this] { EditPlayer(); });
    connect(FList, &QListView::clicked, this, &TDBAccountsList::UpdateButtons);
    connect(FList, &QListView::doubleClicked, this, &TDBAccountsList::EditPlayer);
    // Has to come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would miss every change. This signal also covers moves by keyboard, which
    // `clicked` does not.
    connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDBAccountsList::UpdateButtons);
    HideOnEscape(this);
    resize(380, 320);
    UpdateButtons();
}

void TDBAccountsList::SetNames(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << Q(n);
    FModel->setStringList(list);
    // Replacing the list resets the model and drops the selection without a selectionChanged
    // signal, so the buttons would otherwise stay enabled with nothing selected.
    UpdateButtons();
}

std::vector<std::string> TDBAccountsList::Names() const {
    std::vector<std::string> names;
    for (const QString& n : FModel->stringList()) names.push_back(G(n));
    return names;
}

std::string TDBAccountsList::Selected() const {
    const QModelIndexList rows = FList->selectionModel()->selectedIndexes();
    // Single selection mode allows one row at most, so the first is the selected one.
    return rows.isEmpty() ? std::string() : G(rows.first().data().toString());
}

void TDBAccountsList::UpdateButtons() {
    const bool any = !Selected().empty();
    FDelete->setEnabled(any);
    FEdit->setEnabled(any);
    FEditPlayer->setEnabled(any);
}

void TDBAccountsList::DeleteSelected() {
    // The name is copied before the question, so the account deleted is the one the question
    // named, even if the selection changes meanwhile.
    const std::string name = Selected();
    if (name.empty()) return;
    if (ShowMessageBox("Question", "Do you really want to delete the account \"" + name + "\" ?", TMsgButtons::OkCancel,
                       TMsgIcon::Question) == TMsgResult::Ok)
        W.Session().SendDeleteAccount(name);
}

// Reached from the button, a double click and the Enter keys. The last two work whatever the
// button's state, so the selection is checked again here.
void TDBAccountsList::EditPlayer() {
    const std::string name = Selected();
    if (!name.empty()) W.Session().SendGetAccountPlayer(name);
}

void TDBAccountsList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateButtons();
}

bool TDBAccountsList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt::Key_Enter is the one on the keypad. Both are consumed here; other keys pass on to
        // the list, which needs them for moving and type-ahead.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditPlayer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace admin
