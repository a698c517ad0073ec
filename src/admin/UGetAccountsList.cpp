/*
 * Asks for a name pattern and conditions and passes both to the session as an account query. The
 * window shows no result itself; it hides as soon as the query has been handed over.
 */
#include "UGetAccountsList.h"

#include "UAdminSession.h"
#include "UAdminUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TGetAccountsList::TGetAccountsList(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("GetAccountsList"));
    setWindowTitle(QStringLiteral("Get Accounts List"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Account name description:"), this));
    FPattern = new QLineEdit(this);
    FPattern->setObjectName(QStringLiteral("PatternBox"));
    layout->addWidget(FPattern);
    layout->addWidget(new QLabel(QStringLiteral("Conditions:"), this));
    FConditions = new QLineEdit(this);
    FConditions->setObjectName(QStringLiteral("ConditionsBox"));
    layout->addWidget(FConditions);
    auto* get = new QPushButton(QStringLiteral("&Get List"), this);
    get->setObjectName(QStringLiteral("GetListButton"));
    connect(get, &QPushButton::clicked, this, &TGetAccountsList::GetList);
    layout->addWidget(get, 0, Qt::AlignRight);
    HideOnEscape(this);
    resize(360, 150);
}

// Puts the cursor into the pattern box each time the window appears. Both boxes keep their text
// between uses, so the last query can be changed and repeated.
void TGetAccountsList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FPattern->setFocus();
}

// Neither text is checked here, and empty ones are passed on as well.
void TGetAccountsList::GetList() {
    W.Session().SendGetAccounts(G(FPattern->text()), G(FConditions->text()));
    hide();
}

}  // namespace admin
