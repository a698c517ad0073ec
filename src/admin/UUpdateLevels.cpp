/*
 * Collects level names in one text box and hands them to the session as a list. Browse only fills
 * the box and nothing goes out until Update reads it back, so picked and typed names take the same
 * path. Open empties the box each time it shows the window, while Update leaves both the window
 * and the text as they are.
 */
#include "UUpdateLevels.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UGameFiles.h"
#include "UText.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TUpdateLevels::TUpdateLevels(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("UpdateLevels"));
    setWindowTitle(QStringLiteral("Update levels"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("The server reloads these levels (names separated by commas) and sends them "
                                           "to the players on them."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    FLevels = new QLineEdit(this);
    FLevels->setObjectName(QStringLiteral("LevelsBox"));
    layout->addWidget(FLevels);
    auto* buttons = new QHBoxLayout();
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QStringList files =
            QFileDialog::getOpenFileNames(this, QString(), QString::fromStdString(ProgramFolder() + "levels/"),
                                          QStringLiteral("Orlum levels (*.orlum *.vetla);;All files (*)"));
        QStringList names;
        for (const QString& f : files) names << Q(BareFileName(G(f)));
        // The picked names replace what the box held. A cancelled dialog gives an empty list, and
        // the typed text stays.
        if (!names.isEmpty()) FLevels->setText(names.join(QStringLiteral(", ")));
    });
    auto* update = new QPushButton(QStringLiteral("&Update"), this);
    update->setObjectName(QStringLiteral("UpdateButton"));
    connect(update, &QPushButton::clicked, this, &TUpdateLevels::Update);
    buttons->addWidget(browse);
    buttons->addStretch(1);
    buttons->addWidget(update);
    layout->addLayout(buttons);
    HideOnEscape(this);
    resize(420, 130);
}

void TUpdateLevels::Open() {
    FLevels->clear();
    show();
    raise();
}

void TUpdateLevels::Update() {
    std::vector<std::string> levels;
    std::string box = G(FLevels->text());
    size_t pos = 0;
    // The bound includes the size, so the text after the last comma gets its turn. "a, ,b" (size
    // 5) is cut at pos 0, 2 and 4, the blank piece is dropped, and pos 6 ends the loop. An empty
    // box runs once and adds nothing.
    while (pos <= box.size()) {
        size_t comma = box.find(',', pos);
        if (comma == std::string::npos) comma = box.size();
        std::string name = Trim(std::string_view(box).substr(pos, comma - pos));
        if (!name.empty()) levels.push_back(std::move(name));
        pos = comma + 1;
    }
    // The call is made even when no name was found, with an empty list.
    W.Session().SendUpdateLevels(levels);
}

}  // namespace admin
