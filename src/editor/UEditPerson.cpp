/*
 * Edits the image of one placed NPC and leads on to its action window. LoadNPC takes hold of the
 * NPC and fills the field; after that FNPC tells which NPC is meant, and Current looks it up
 * afresh in the editor's level. ApplyImage writes the field to the NPC, and runs when typing ends,
 * after Browse and on hiding. Hiding stores first and then lets the NPC go, while deleting lets it
 * go first so that nothing is stored.
 */
#include "UEditPerson.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditorNPCAccess.h"
#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "ULevelEditor.h"
#include "UPersonAction.h"
#include "UText.h"

TEditPerson::TEditPerson(TLevelEditor& editor, TPersonAction& action, QWidget* parent)
    : QDialog(parent), FEditor(editor), FAction(action) {
    setObjectName(QStringLiteral("EditNPC"));
    setWindowTitle(QStringLiteral("Edit non-player character"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Npc options "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Specify a GIF image for the npc. It should exist in the game directory. When you "
                                       "give the level to other people then you should also copy that image. Press the "
                                       "action button if you want the npc saying something or doing something."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    auto* row = new QHBoxLayout();
    Label2 = new QLabel(QStringLiteral("GIF file:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    ImageEdit = new QLineEdit(GroupBox1);
    ImageEdit->setObjectName(QStringLiteral("ImageEdit"));
    BrowseButton = new QPushButton(QStringLiteral("&Browse"), GroupBox1);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    row->addWidget(Label2);
    row->addWidget(ImageEdit, 1);
    row->addWidget(BrowseButton);
    box->addLayout(row);
    outer->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout();
    ActionButton = new QPushButton(QStringLiteral("&Action"), this);
    ActionButton->setObjectName(QStringLiteral("ActionButton"));
    DeleteButton = new QPushButton(QStringLiteral("&Delete Npc"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Push buttons in a QDialog are auto-default, so Enter in the image field would press one of
    // them. With this off, Enter just finishes the edit.
    for (QPushButton* b : {BrowseButton, ActionButton, DeleteButton, CloseButton}) b->setAutoDefault(false);
    buttons->addWidget(ActionButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
    connect(ActionButton, &QPushButton::clicked, this, [this] {
        // The action window loads by index, so the index is worked out at the click; one
        // remembered from LoadNPC could be out of date by now.
        FAction.LoadNPC(FNPC.IndexIn(FEditor.Level));
        ShowToolWindow(&FAction);
    });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteNPC(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    // The signal comes on Enter and again when the field loses focus, so ApplyImage has to cope
    // with being called twice for one text.
    connect(ImageEdit, &QLineEdit::editingFinished, this, [this] { ApplyImage(); });
    resize(418, 225);
}

// Gives null when no NPC is held or the held one has left the level. The pointer is for immediate
// use: callers fetch it again each time and check it.
TLevelNPC* TEditPerson::Current() const {
    return FNPC.In(FEditor.Level);
}

// If there is no NPC at the index, the window is not opened and the field keeps its text.
void TEditPerson::LoadNPC(int index) {
    const TLevelNPC* npc = FNPC.HoldAt(FEditor.Level, index);
    if (!npc) return;
    // Setting the text from code does not emit editingFinished, so loading an NPC does not run
    // ApplyImage.
    ImageEdit->setText(FromGameText(npc->Record().Image));
    ShowToolWindow(this);
}

void TEditPerson::ApplyImage() {
    TLevelNPC* npc = Current();
    if (!npc) return;
    const std::string image = ToGameText(ImageEdit->text());
    // An unchanged name ends here, so opening and closing the window reports no edit to the
    // editor.
    if (image == npc->Record().Image) return;
    // Made visible before the new image is tried, so an NPC hidden by an earlier failure comes
    // back. If one name fails, the NPC is hidden; if the next one loads, this line has already
    // shown it again.
    EditorNPCs().SetVisible(*npc, true);
    // An image that does not load leaves the NPC hidden, as it was before it had one.
    if (!EditorNPCs().SetImage(*npc, image)) EditorNPCs().SetVisible(*npc, false);
    // Reached after a failed load too, since the NPC's visibility may have changed even then.
    FEditor.DialogEdited();
}

void TEditPerson::Browse() {
    const QString file = QFileDialog::getOpenFileName(this, FromGameText(MainWindowText("-Dialog3", "Load image")), QString(),
                                                      QStringLiteral("Image files (*.png *.mng *.gif);;All files (*)"));
    // A cancelled file dialog returns an empty name, and the present image stays.
    if (file.isEmpty()) return;
    // Images are found by their bare name in the game folder.
    ImageEdit->setText(FromGameText(BareFileName(ToGameText(file))));
    // The new text came from code and not from typing, so no signal will store it; it is applied
    // by hand.
    ApplyImage();
}

// The order matters. DeleteFromLevel needs the NPC still held; the release before hide() then
// makes the ApplyImage call in hideEvent find nothing to write to.
void TEditPerson::DeleteNPC() {
    FEditor.DeleteFromLevel(FNPC);
    FNPC.Release();
    hide();
}

void TEditPerson::hideEvent(QHideEvent* event) {
    // The window can be hidden while the field still has the focus and unsaved text, so the field
    // is stored here once more, before FNPC is released.
    ApplyImage();
    FNPC.Release();
    QDialog::hideEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TEditPerson::event(QEvent* event) {
    // The editor's window is redrawn when the user turns to another window. The event still goes
    // on to QDialog, which needs it for its own handling.
    if (event->type() == QEvent::WindowDeactivate) FEditor.RedrawWindow();
    return QDialog::event(event);
}

void TEditPerson::Translate() {
    TranslateWindow(this, "EditNPC",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {BrowseButton, "-BrowseButton"}, {ActionButton, "-ActionButton"},
                     {DeleteButton, "-DeleteButton"}, {CloseButton, "-CloseButton"}},
                    {{GroupBox1, "-Groupbox1"}});
}
