/*
 * Lets the user edit the player's flags as plain text. ShowFlags copies the shared PlayerFlags
 * list into the text box and opens the window; hideEvent reads the box back and replaces the list.
 * In between the box is a working copy, and PlayerFlags stays untouched by typing.
 */
#include "UEditFlags.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditorTexts.h"
#include "UPlayerFlags.h"
#include "UText.h"

TEditFlags::TEditFlags(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditFlags"));
    setWindowTitle(QStringLiteral("Edit Flags"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Flag list "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("These are the current flags set by the npc's action scripts. Modify them at your will."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    FlagBox = new QPlainTextEdit(GroupBox1);
    FlagBox->setObjectName(QStringLiteral("FlagBox"));
    FlagBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(FlagBox, 1);
    outer->addWidget(GroupBox1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    // Hiding is enough to store the text, because hideEvent does that work however the window is
    // hidden.
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(283, 386);
}

// The box must be filled before the window shows: hideEvent writes back whatever it holds, so
// stale text would bring an old list back.
void TEditFlags::ShowFlags() {
    FlagBox->setPlainText(FromGameText(FlagsToText(PlayerFlags.Lines())));
    ShowToolWindow(this);
}

void TEditFlags::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The list is replaced, not merged, so a line the user removed is gone afterwards.
    PlayerFlags.Clear();
    for (std::string& flag : TextToFlags(ToGameText(FlagBox->toPlainText()))) PlayerFlags.Add(std::move(flag));
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TEditFlags::Translate() {
    // The group box has a title instead of a text and so goes in the second list; its key is
    // spelled "-Groupbox1", unlike its object name.
    TranslateWindow(this, "EditFlags", {{Label1, "-Label1"}, {CloseButton, "-CloseButton"}}, {{GroupBox1, "-Groupbox1"}});
}
