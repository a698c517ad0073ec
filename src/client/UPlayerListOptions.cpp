/*
 * Binds the check boxes of the options window to boolean members of GameOptions through one table
 * of member pointers. Showing the window copies the options into the boxes and hiding it copies
 * them back, so a click changes nothing while the window stays open. There is no cancel: the Close
 * button only hides, and the hide event does the storing.
 */
#include "UPlayerListOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "UMoreOptions.h"
#include "UPlayerList.h"
#include "UText.h"

TPlayerListOptions* TPlayerListOptionsInstance = nullptr;

namespace {
struct TOptionBox {
    bool TGameOptions::*Option;
    const char* Text;
};
// Row i belongs to CheckBoxes[i], so the order here ties option, text and language key together.
// Row 3, sortplayersbyname, is the box named CheckBox4 but has the key ending in Checkbox3. The
// loops run over CheckBoxes, so a table with fewer rows would be read past its end.
const TOptionBox OptionBoxes[] = {
    {&TGameOptions::nomassmessages, "Ignore mass messages"},
    {&TGameOptions::nohtmlinpms, "Don't use HTML for PMs"},
    {&TGameOptions::nohtmlimages, "No images in PMs"},
    {&TGameOptions::sortplayersbyname, "Playerlist: sort by nickname"},
    {&TGameOptions::dontsavepms, "Don't save PMs/Profiles"},
};
}  // namespace

TPlayerListOptions::TPlayerListOptions(QWidget* parent) : TGameDialog(parent) {
    TPlayerListOptionsInstance = this;
    setObjectName(QStringLiteral("PlayerListOptions"));
    setWindowTitle(QStringLiteral("Playerlist Options"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Playerlist Options "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxes = new QVBoxLayout(GroupBox1);
    for (size_t i = 0; i < CheckBoxes.size(); ++i) {
        CheckBoxes[i] = new QCheckBox(QString::fromLatin1(OptionBoxes[i].Text), GroupBox1);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        boxes->addWidget(CheckBoxes[i]);
    }
    outer->addWidget(GroupBox1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    row->addWidget(CloseButton);
    outer->addLayout(row);
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(321, 194);
    SetLanguageRoutine(TLanguageSlot::PlayerListOptions, this);
}

TPlayerListOptions::~TPlayerListOptions() {
    ClearLanguageRoutine(TLanguageSlot::PlayerListOptions, this);
    // A newer window may have taken over the global pointer, so it is cleared only while it still
    // points here.
    if (TPlayerListOptionsInstance == this) TPlayerListOptionsInstance = nullptr;
}

void TPlayerListOptions::Translate() {
    TranslateCaption(this, "PlayerListOptions");
    TranslateGroup(GroupBox1, "PlayerListOptions");
    TranslateText(CloseButton, "PlayerListOptions-CloseButton");
    for (size_t i = 0; i < CheckBoxes.size(); ++i) TranslateText(CheckBoxes[i], "PlayerListOptions-Checkbox" + std::to_string(i));
}

void TPlayerListOptions::showEvent(QShowEvent* event) {
    // Reloaded at each show, so options changed elsewhere in the meantime are not overwritten with
    // old check marks at the next hide.
    for (size_t i = 0; i < CheckBoxes.size(); ++i) CheckBoxes[i]->setChecked(GameOptions.*OptionBoxes[i].Option);
    TGameDialog::showEvent(event);
}

void TPlayerListOptions::hideEvent(QHideEvent* event) {
    TGameDialog::hideEvent(event);
    // The members must be written before the calls below, which work from the options. The list
    // sorts last because sortplayersbyname may have changed.
    for (size_t i = 0; i < CheckBoxes.size(); ++i) GameOptions.*OptionBoxes[i].Option = CheckBoxes[i]->isChecked();
    ApplyOptions();
    SaveOptions();
    if (TPlayerListInstance) TPlayerListInstance->SortRows(false);
}
