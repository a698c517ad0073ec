/*
 * Lets the user change the item and sign index of one chest in the editor's level, or delete the
 * chest. LoadChest takes hold of a chest by index, fills the fields and shows the window; what is
 * typed afterwards stays in the widgets. Hiding the window is the commit: hideEvent looks up the
 * held chest, drops the hold and applies the fields. Deleting drops the hold before hiding, so the
 * same handler then finds no chest and writes nothing.
 */
#include "UChestEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditSigns.h"
#include "UEditorTexts.h"
#include "ULevelEditor.h"
#include "UShell.h"
#include "UText.h"

TChestEdit::TChestEdit(TLevelEditor& editor, TEditSigns& signs, QWidget* parent)
    : QDialog(parent), FEditor(editor), FSigns(signs) {
    setObjectName(QStringLiteral("EditChest"));
    setWindowTitle(QStringLiteral("Chest Item"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Select Item and Sign "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Select an item to place inside the chest and a sign that should be displayed when "
                                       "the player opens the chest (type in -1 if no sign should be displayed)."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    auto* form = new QFormLayout();
    Label2 = new QLabel(QStringLiteral("Item:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    ItemSelect = new QComboBox(GroupBox1);
    ItemSelect->setObjectName(QStringLiteral("ItemSelect"));
    // Entries follow the order of ItemNames, so the list index handed to ApplyChestFields is a
    // position in that table.
    for (const char* name : ItemNames) ItemSelect->addItem(QString::fromLatin1(name));
    Label3 = new QLabel(QStringLiteral("Sign index:"), GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    SignField = new QLineEdit(GroupBox1);
    SignField->setObjectName(QStringLiteral("SignField"));
    form->addRow(Label2, ItemSelect);
    form->addRow(Label3, SignField);
    box->addLayout(form);
    outer->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout();
    SignButton = new QPushButton(QStringLiteral("&Signs"), this);
    SignButton->setObjectName(QStringLiteral("SignButton"));
    SignButton->setToolTip(QStringLiteral("Edit Signs"));
    DeleteButton = new QPushButton(QStringLiteral("&Delete Chest"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(SignButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    connect(SignButton, &QPushButton::clicked, this, [this] { FSigns.ShowSigns(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteChest(); });
    // Hiding is enough to save, because hideEvent applies the fields.
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(424, 231);
}

// Looks the held chest up in the level at each call instead of keeping a pointer. The result can
// be null, so callers must test it.
TEditorChest* TChestEdit::Current() const {
    return FChest.In(FEditor.Level);
}

// An index that yields no chest leaves the window and its fields as they were.
void TChestEdit::LoadChest(int index) {
    TEditorChest* chest = FChest.HoldAt(FEditor.Level, index);
    if (!chest) return;
    // ChestItemShown receives the chest itself, not a copy, so the item is compared before and
    // after; a difference counts as an edit even though the user has typed nothing yet.
    const int before = chest->Item;
    ItemSelect->setCurrentIndex(ChestItemShown(*chest));
    if (chest->Item != before) FEditor.DialogEdited();
    SignField->setText(QString::number(chest->SignIndex));
    ShowToolWindow(this);
}

void TChestEdit::DeleteChest() {
    FEditor.DeleteFromLevel(FChest);
    // Must come before hide(), which runs hideEvent; with the hold gone, that handler does not
    // apply the fields of a deleted chest.
    FChest.Release();
    hide();
}

void TChestEdit::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Fetched before the release, because Current() depends on the hold.
    TEditorChest* chest = Current();
    FChest.Release();
    if (chest) {
        // The old values are kept so that closing the window without a change does not mark the
        // level as edited.
        const int item = chest->Item, sign = chest->SignIndex;
        const std::string error = ApplyChestFields(*chest, ItemSelect->currentIndex(), ToGameText(SignField->text()));
        if (chest->Item != item || chest->SignIndex != sign) FEditor.DialogEdited();
        // An empty error text means there is nothing to report. The message comes after the edit
        // check, so a field that did change is still registered as an edit.
        if (!error.empty()) Shell().ShowMessageBox("Orlum", error, TMsgButtons::Ok, TMsgIcon::Error);
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TChestEdit::Translate() {
    TranslateWindow(this, "EditChest",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {Label3, "-Label3"}, {SignButton, "-SignButton"},
                     {DeleteButton, "-DeleteButton"}, {CloseButton, "-CloseButton"}},
                    {{GroupBox1, "-Groupbox1"}});
}
