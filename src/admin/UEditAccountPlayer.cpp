/*
 * Shows one stored player's record for editing and sends the changed record back. ShowRecord
 * copies the record into FRecord, decodes its property stream and spreads the values over the
 * widgets; ApplyRecord reads the widgets back over a fresh copy of FRecord and hands that to the
 * session. FRecord is filled only between ShowRecord and the hiding of the window, and both
 * FillSelectedChests and ApplyRecord do nothing without it. Rows of the chest list and entries of
 * FRecord->OpenedChests match by index, so they have to change together.
 */
#include "UEditAccountPlayer.h"

#include "UAdminSession.h"
#include "UAdminUi.h"
#include "UCommaList.h"
#include "UPlayerProps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {
// The boxes of the stored player's values: object name, label, and their field in the boxes.
struct TBoxField {
    const char* Name;
    const char* Label;
    // A pointer to member, so the same table row serves to create the box, to fill it and to read
    // it back.
    std::string TAccountPlayerBoxes::*Field;
};
// The order is the order on screen, and the constructor splits it by position between two columns.
// A new value needs only a row here, with a Name that no other child line edit uses, since Box()
// finds the edits by it.
constexpr TBoxField BoxFields[] = {
    {"LevelBox", "Level:", &TAccountPlayerBoxes::Level},
    {"XBox", "X:", &TAccountPlayerBoxes::X},
    {"YBox", "Y:", &TAccountPlayerBoxes::Y},
    {"MPBox", "MP:", &TAccountPlayerBoxes::MP},
    {"APBox", "AP:", &TAccountPlayerBoxes::AP},
    {"HeartsBox", "Hearts:", &TAccountPlayerBoxes::Hearts},
    {"FullHeartsBox", "Full hearts:", &TAccountPlayerBoxes::FullHearts},
    {"RupeesBox", "Rupees:", &TAccountPlayerBoxes::Rupees},
    {"ArrowsBox", "Arrows:", &TAccountPlayerBoxes::Darts},
    {"BombsBox", "Bombs:", &TAccountPlayerBoxes::Bombs},
    {"GloveBox", "Glove power:", &TAccountPlayerBoxes::GlovePower},
    {"SwordPowerBox", "Sword power:", &TAccountPlayerBoxes::SwordPower},
    {"SwordImageBox", "Sword image:", &TAccountPlayerBoxes::SwordImage},
    {"ShieldPowerBox", "Shield power:", &TAccountPlayerBoxes::ShieldPower},
    {"ShieldImageBox", "Shield image:", &TAccountPlayerBoxes::ShieldImage},
    {"HeadBox", "Head:", &TAccountPlayerBoxes::Head},
    {"BodyBox", "Body:", &TAccountPlayerBoxes::Body},
    {"AnimationBox", "Animation:", &TAccountPlayerBoxes::Animation},
};
// The index here is also the index into FColors and into Colors of the boxes.
constexpr const char* ColorLabels[5] = {"Skincolor:", "Coatcolor:", "Sleevecolor:", "Shoecolor:", "Beltcolor:"};
}  // namespace

TEditAccountPlayer::TEditAccountPlayer(TAdminWindows& windows) : QWidget(nullptr), W(windows) {
    setObjectName(QStringLiteral("EditAccountPlayer"));
    setWindowTitle(QStringLiteral("Edit Account"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    auto* left = new QFormLayout();
    FAccount = new QLineEdit(this);
    FAccount->setObjectName(QStringLiteral("AccountBox"));
    FAccount->setEnabled(false);
    left->addRow(QStringLiteral("Name:"), FAccount);
    FWorld = new QLineEdit(this);
    FWorld->setObjectName(QStringLiteral("WorldBox"));
    FWorld->setEnabled(false);
    left->addRow(QStringLiteral("World:"), FWorld);
    FStats = new QLabel(this);
    FStats->setObjectName(QStringLiteral("StatsLabel"));
    // Plain text keeps Qt from reading anything in the statistics as markup.
    FStats->setTextFormat(Qt::PlainText);
    left->addRow(FStats);
    auto* middle = new QFormLayout();
    // Rows 0 to 8, LevelBox to ArrowsBox, go to the left column; BombsBox is row 9 and starts the
    // middle one.
    int i = 0;
    for (const TBoxField& f : BoxFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.Name));
        (i++ < 9 ? left : middle)->addRow(QString::fromLatin1(f.Label), edit);
    }
    for (int c = 0; c < 5; ++c) {
        FColors[c] = new QComboBox(this);
        FColors[c]->setObjectName(QStringLiteral("ColorBox%1").arg(c));
        // The position of an item is the colour number that is stored, so the order of
        // PlayerColorNames must not change.
        for (const char* name : PlayerColorNames) FColors[c]->addItem(QString::fromLatin1(name));
        middle->addRow(QString::fromLatin1(ColorLabels[c]), FColors[c]);
    }
    FSpin = new QCheckBox(QStringLiteral("Spin attack"), this);
    FSpin->setObjectName(QStringLiteral("SpinBox"));
    FWeaponsEnabled = new QCheckBox(QStringLiteral("Weapons enabled"), this);
    FWeaponsEnabled->setObjectName(QStringLiteral("WeaponsEnabledBox"));
    middle->addRow(FSpin);
    middle->addRow(FWeaponsEnabled);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("Weapons:"), this));
    FWeapons = new QPlainTextEdit(this);
    FWeapons->setObjectName(QStringLiteral("WeaponsBox"));
    right->addWidget(FWeapons);
    right->addWidget(new QLabel(QStringLiteral("Opened chests:"), this));
    FChests = new QListWidget(this);
    FChests->setObjectName(QStringLiteral("ChestsList"));
    // Several chests can be marked and removed with one click.
    FChests->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(FChests);
    auto* fill = new QPushButton(QStringLiteral("'fill' selected chests"), this);
    fill->setObjectName(QStringLiteral("FillChestsButton"));
    connect(fill, &QPushButton::clicked, this, &TEditAccountPlayer::FillSelectedChests);
    right->addWidget(fill);
    right->addWidget(new QLabel(QStringLiteral("Flags:"), this));
    FFlags = new QPlainTextEdit(this);
    FFlags->setObjectName(QStringLiteral("FlagsBox"));
    right->addWidget(FFlags);
    right->addWidget(new QLabel(QStringLiteral("Comments:"), this));
    FComments = new QPlainTextEdit(this);
    FComments->setObjectName(QStringLiteral("CommentsBox"));
    right->addWidget(FComments);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right, 1);
    layout->addLayout(columns);
    auto* buttons = new QHBoxLayout();
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    connect(apply, &QPushButton::clicked, this, &TEditAccountPlayer::ApplyRecord);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Cancel only hides; hideEvent then drops the record together with any chest removals.
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Searches the children by object name on each call. The result is null when no line edit has that
// name, and the callers here use it unchecked, so they pass only names from BoxFields.
QLineEdit* TEditAccountPlayer::Box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Replaces whatever record was being edited: each widget is set anew, so nothing of an earlier
// record stays behind.
void TEditAccountPlayer::ShowRecord(const TServerAccountPlayer& record) {
    FRecord = record;
    FAccount->setText(Q(record.Account));
    FWorld->setText(Q(record.World));
    SetEditLines(FWeapons, record.Weapons);
    FChests->clear();
    // One row for each chest in the order of the record, which FillSelectedChests depends on. The
    // row shows ChestText of the entry, while the entry itself stays in FRecord.
    for (const std::string& chest : record.OpenedChests) FChests->addItem(Q(ChestText(chest)));
    SetEditLines(FFlags, record.Flags);
    SetEditLines(FComments, SplitCommaText(record.Comments));
    // A temporary player serves as decoder: SetProps unpacks the property stream, and both the
    // statistics and the boxes are read from it.
    TServerPlayer player(0);
    player.SetProps(record.Properties);
    FStats->setText(QStringLiteral("Last IP: %1\nKills: %2\nDeaths: %3\nOnline seconds: %4\nRating: %5\nDeviation: %6")
                        .arg(Q(DottedAddress(player.IPAddress)))
                        .arg(player.Kills)
                        .arg(player.Deaths)
                        .arg(player.OnlineSeconds)
                        .arg(player.Rating)
                        .arg(player.Deviation));
    const TAccountPlayerBoxes boxes = BoxesOfPlayer(player);
    for (const TBoxField& f : BoxFields) Box(f.Name)->setText(Q(boxes.*f.Field));
    // Keeps the index inside the list, because a combo box given an index out of range ends up
    // with no selection. A stored 25 shows item 19, and -1 shows item 0.
    for (int c = 0; c < 5; ++c) FColors[c]->setCurrentIndex(std::clamp(boxes.Colors[c], 0, 19));
    FSpin->setChecked(boxes.SpinAttack);
    FWeaponsEnabled->setChecked(boxes.WeaponsEnabled);
    show();
    raise();
    Box("LevelBox")->setFocus();
}

void TEditAccountPlayer::FillSelectedChests() {
    if (!FRecord) return;
    // Goes from the last row to the first so that a removal does not shift rows still to be
    // visited. With rows 1 and 3 selected, 3 goes first and 1 keeps its place.
    for (int row = FChests->count() - 1; row >= 0; --row) {
        if (!FChests->item(row)->isSelected()) continue;
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete FChests->takeItem(row);
        // Erases the same index from the copy to keep list and record in step. The server learns
        // of it only through ApplyRecord.
        FRecord->OpenedChests.erase(FRecord->OpenedChests.begin() + row);
    }
}

void TEditAccountPlayer::ApplyRecord() {
    if (!FRecord) return;
    // Starting from the copy carries over what has no editable box, such as account and world, and
    // the chests left after FillSelectedChests.
    TServerAccountPlayer record = *FRecord;
    record.Weapons.clear();
    // Empty lines are dropped from weapons and flags, so a trailing line break adds no entry.
    // Comments below keep their empty lines as part of the text.
    for (std::string& line : EditLines(FWeapons))
        if (!line.empty()) record.Weapons.push_back(std::move(line));
    record.Flags.clear();
    for (std::string& line : EditLines(FFlags))
        if (!line.empty()) record.Flags.push_back(std::move(line));
    record.Comments = JoinCommaText(EditLines(FComments));
    TAccountPlayerBoxes boxes;
    for (const TBoxField& f : BoxFields) boxes.*f.Field = G(Box(f.Name)->text());
    for (int c = 0; c < 5; ++c) boxes.Colors[c] = FColors[c]->currentIndex();
    boxes.SpinAttack = FSpin->isChecked();
    boxes.WeaponsEnabled = FWeaponsEnabled->isChecked();
    // The values the editor does not show go back as they came.
    TServerPlayer stored(0);
    // Decodes the original stream again, so that PlayerOfBoxes has the full stored player to lay
    // the boxes over.
    stored.SetProps(FRecord->Properties);
    record.Properties = AccountPlayerProps(PlayerOfBoxes(stored, boxes));
    // Hides only when the session reports success; otherwise the window stays open with the edits
    // and the record, and Apply can be pressed again.
    if (W.Session().SendAccountPlayer(record)) hide();
}

void TEditAccountPlayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous event comes from the window system, for example on minimizing, and the edit
    // goes on afterwards, so the record must survive it. Only a hide from within the program ends
    // the edit.
    if (!event->spontaneous()) FRecord.reset();
}

// Escape takes the same way as Cancel and discards the edits.
void TEditAccountPlayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace admin
