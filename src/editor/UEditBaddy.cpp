/*
 * Edits one baddy of the editor's level: its type and three verses. LoadBaddy takes hold of a
 * baddy by index and copies it into the widgets. From then on the two parts travel differently: a
 * newly picked type is written to the level at once, while the verses wait for ApplyFields, which
 * hideEvent calls before it drops the hold. Deleting drops the hold before hiding, so ApplyFields
 * then finds no baddy and does nothing.
 */
#include "UEditBaddy.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditorTexts.h"
#include "ULevelEditor.h"
#include "UText.h"

TEditBaddy::TEditBaddy(TLevelEditor& editor, QWidget* parent) : QDialog(parent), FEditor(editor) {
    setObjectName(QStringLiteral("EditBaddy"));
    setWindowTitle(QStringLiteral("Edit Baddy"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Baddy options "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Change the baddy type or the verses the baddy should say in special situations."), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    auto* form = new QFormLayout();
    // Both helpers give the widget an object name equal to its member name and GroupBox1 as
    // parent, which therefore must exist before they are called.
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), GroupBox1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto field = [this](const char* name) {
        auto* e = new QLineEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Label2 = label("Label2", "Type:");
    TypeSelect = new QComboBox(GroupBox1);
    TypeSelect->setObjectName(QStringLiteral("TypeSelect"));
    // Added in type order, so the list index is the type number itself; LoadBaddy and
    // TypeSelectChange rely on this.
    for (int t = 0; t < BaddyTypeCount; ++t) TypeSelect->addItem(FromGameText(BaddyTypeName(t)));
    Label3 = label("Label3", "Attack verse:");
    Label4 = label("Label4", "Saying when hurted:");
    Label5 = label("Label5", "Saying when player hurted:");
    Verse1Edit = field("Verse1Edit");
    Verse2Edit = field("Verse2Edit");
    Verse3Edit = field("Verse3Edit");
    form->addRow(Label2, TypeSelect);
    form->addRow(Label3, Verse1Edit);
    form->addRow(Label4, Verse2Edit);
    form->addRow(Label5, Verse3Edit);
    box->addLayout(form);
    outer->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout();
    DeleteButton = new QPushButton(QStringLiteral("&Delete Baddy"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. LoadBaddy
    // and Translate can therefore set the list without writing a type into the held baddy.
    connect(TypeSelect, &QComboBox::activated, this, [this] { TypeSelectChange(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(397, 281);
}

// Null when no baddy is held, for example after a deletion, so callers must test the result.
TEditorBaddy* TEditBaddy::Current() const {
    return FBaddy.In(FEditor.Level);
}

// Goes by the type shown in the list, not the one stored in the baddy, so the list must be set
// before this is called.
void TEditBaddy::EnableVerses() {
    const bool on = BaddyVersesEnabled(TypeSelect->currentIndex());
    Verse1Edit->setEnabled(on);
    Verse2Edit->setEnabled(on);
    Verse3Edit->setEnabled(on);
}

void TEditBaddy::LoadBaddy(int index) {
    const TEditorBaddy* baddy = FBaddy.HoldAt(FEditor.Level, index);
    if (!baddy) return;
    TypeSelect->setCurrentIndex(baddy->Type);
    Verse1Edit->setText(FromGameText(baddy->Verse1));
    Verse2Edit->setText(FromGameText(baddy->Verse2));
    Verse3Edit->setText(FromGameText(baddy->Verse3));
    // Needed here because setting the list from code does not run TypeSelectChange.
    EnableVerses();
    ShowToolWindow(this);
}

// The fields are switched even when no baddy is held. Picking the type the baddy already has is
// not an edit.
void TEditBaddy::TypeSelectChange() {
    EnableVerses();
    if (TEditorBaddy* b = Current(); b && b->Type != TypeSelect->currentIndex()) {
        b->Type = TypeSelect->currentIndex();
        FEditor.DialogEdited();
    }
}

// The fields go into a copy, which is then compared with the baddy as a whole. The level is
// changed and marked as edited just when something differs, so repeated calls do no harm.
void TEditBaddy::ApplyFields() {
    TEditorBaddy* b = Current();
    if (!b) return;
    TEditorBaddy edited = *b;
    // The verse fields of silent types are disabled, but what they hold is kept.
    ApplyBaddyFields(edited, TypeSelect->currentIndex(), ToGameText(Verse1Edit->text()), ToGameText(Verse2Edit->text()),
                     ToGameText(Verse3Edit->text()));
    if (!(edited == *b)) {
        *b = edited;
        FEditor.DialogEdited();
    }
}

void TEditBaddy::DeleteButtonClick() {
    FEditor.DeleteFromLevel(FBaddy);
    // Released before hide(), because hideEvent calls ApplyFields and must not find the deleted
    // baddy.
    FBaddy.Release();
    hide();
}

void TEditBaddy::hideEvent(QHideEvent* event) {
    // Has to run before the release, since it reaches the baddy through the hold.
    ApplyFields();
    FBaddy.Release();
    QDialog::hideEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TEditBaddy::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) FEditor.RedrawWindow();
    return QDialog::event(event);
}

void TEditBaddy::Translate() {
    TranslateWindow(this, "EditBaddy",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {Label3, "-Label3"}, {Label4, "-Label4"}, {Label5, "-Label5"},
                     {DeleteButton, "-DeleteButton"}, {CloseButton, "-CloseButton"}},
                    {{GroupBox1, "-Groupbox1"}});
    // clear() drops the current choice, so the index is saved and set again once the names are
    // back in the new language. The held baddy keeps its type meanwhile, as these calls do not
    // emit activated.
    const int chosen = TypeSelect->currentIndex();
    TypeSelect->clear();
    for (int t = 0; t < BaddyTypeCount; ++t) TypeSelect->addItem(FromGameText(BaddyTypeName(t)));
    TypeSelect->setCurrentIndex(chosen);
}
