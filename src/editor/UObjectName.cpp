/*
 * Asks for the name of an object that the editor keeps waiting, and reports the answer back to it.
 * AskName opens the dialog, then either Accept passes the name on or reject tells the editor to
 * drop the object. The dialog stores no object itself, and the enabled state of OK doubles as the
 * test for a usable name.
 */
#include "UObjectName.h"

#include "UEditorTexts.h"
#include "ULevelEditor.h"
#include "UText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TObjectName::TObjectName(TLevelEditor& editor, QWidget* parent) : QDialog(parent), FEditor(editor) {
    setObjectName(QStringLiteral("AddObject"));
    setWindowTitle(QStringLiteral("Object Name"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Object Specification "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* inner = new QVBoxLayout(GroupBox1);
    Label2 = new QLabel(QStringLiteral("Type in the name of the new object. The object will inserted in the list one "
                                       "place behind the currently selected object."),
                        GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    inner->addWidget(Label2);
    auto* row = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral("Object name:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    NameEdit = new QLineEdit(GroupBox1);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    row->addWidget(Label1);
    row->addWidget(NameEdit, 1);
    inner->addLayout(row);
    outer->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    // Enter in the name field already calls Accept through returnPressed. An auto-default button
    // would be pressed by the same key as well.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this] { Accept(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(NameEdit, &QLineEdit::returnPressed, this, [this] { Accept(); });
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    resize(361, 185);
    // No textChanged signal has come yet, so this call disables OK for the empty field.
    NameChanged();
}

void TObjectName::NameChanged() {
    // A blank name would end the list in "objects.dat" and lose every object after it.
    OKButton->setEnabled(!NameEdit->text().trimmed().isEmpty());
}

// Clearing the field disables OK through textChanged, so a name from the last use cannot be
// accepted by accident.
void TObjectName::AskName() {
    NameEdit->clear();
    ShowToolWindow(this);
    NameEdit->setFocus();
}

void TObjectName::Accept() {
    // Enter arrives here even while OK is disabled, so the blank name must be stopped here too.
    if (!OKButton->isEnabled()) return;
    // The dialog stays open when the editor turns the name down, and the typed text remains for
    // another try.
    if (FEditor.AcceptObjectName(ToGameText(NameEdit->text()))) hide();
}

void TObjectName::reject() {
    // The close box gives the object up, as Cancel does.
    FEditor.CancelObjectName();
    // Hiding directly skips QDialog::reject, so neither rejected nor finished is emitted.
    hide();
}

// QDialog turns Escape into reject, which would give up the waiting object.
void TObjectName::keyPressEvent(QKeyEvent* event) {
    // Escape is not one of this dialog's keys.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TObjectName::Translate() {
    TranslateWindow(this, "AddObject",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {OKButton, "-OKButton"}, {CancelButton, "-CancelButton"}},
                    {{GroupBox1, "-Groupbox1"}});
}
