/*
 * Shows one link's level name, warp field and destination as text, and writes them back on OK. The
 * dialog works on one of two holders: FLink refers to a link of the current level, while FNewLink
 * owns a link that belongs to no level yet. Opening the dialog either way sets one holder and
 * empties the other, and the OK handler relies on that to tell an edit from an insertion. Fields
 * travel through TLinkFields in both directions, so the level sees nothing until OK has parsed
 * them.
 */
#include "ULinkOptions.h"

#include <QApplication>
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
#include "ULinkList.h"
#include "UGlobals.h"
#include "UShell.h"
#include "UText.h"

namespace {
// The parent owns the new field, so nobody deletes it by hand.
QLineEdit* Field(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
QLabel* Label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
}  // namespace

TLinkOptions::TLinkOptions(TLevelEditor& editor, QWidget* parent) : QDialog(parent), FEditor(editor) {
    setObjectName(QStringLiteral("EditLink"));
    setWindowTitle(QStringLiteral("Edit link"));
    // Blocks input to the program's other windows while this one is shown.
    setWindowModality(Qt::ApplicationModal);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QFormLayout();
    Label1 = Label(this, "Label1", "Link to level:");
    LevelEdit = Field(this, "LevelEdit");
    top->addRow(Label1, LevelEdit);
    outer->addLayout(top);
    GroupBox1 = new QGroupBox(QStringLiteral(" Warp field "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* warp = new QFormLayout(GroupBox1);
    Label2 = Label(GroupBox1, "Label2", "X:");
    Label3 = Label(GroupBox1, "Label3", "Y:");
    Label4 = Label(GroupBox1, "Label4", "W:");
    Label5 = Label(GroupBox1, "Label5", "H:");
    XEdit = Field(GroupBox1, "XEdit");
    YEdit = Field(GroupBox1, "YEdit");
    WEdit = Field(GroupBox1, "WEdit");
    HEdit = Field(GroupBox1, "HEdit");
    warp->addRow(Label2, XEdit);
    warp->addRow(Label3, YEdit);
    warp->addRow(Label4, WEdit);
    warp->addRow(Label5, HEdit);
    GroupBox2 = new QGroupBox(QStringLiteral(" Destination coordinates "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* dest = new QFormLayout(GroupBox2);
    Label6 = Label(GroupBox2, "Label6", "New X:");
    Label7 = Label(GroupBox2, "Label7", "New Y:");
    NewXEdit = Field(GroupBox2, "NewXEdit");
    NewYEdit = Field(GroupBox2, "NewYEdit");
    dest->addRow(Label6, NewXEdit);
    dest->addRow(Label7, NewYEdit);
    auto* groups = new QHBoxLayout();
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    outer->addLayout(groups);
    Label8 = Label(this, "Label8",
                   "Specify the warp field and the file/URL where the player should be transported to. Also type in the "
                   "new player position ( you can use math. operations and variables like playerx/y).");
    // Without wrapping, this long text would force the dialog to the width of one line.
    Label8->setWordWrap(true);
    outer->addWidget(Label8);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    // Enter in a text field presses OK, because it is the default button.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { hide(); });
    // The modal editor comes to the front again when the program becomes active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible()) raise();
    });
    resize(353, 337);
}

TLinkOptions::~TLinkOptions() = default;

// Shows the link's values as text. It only reads the link, so it serves links in the level and new
// ones alike.
void TLinkOptions::Fill(const TEditorLink& link) {
    const TLinkFields f = LinkToFields(link);
    LevelEdit->setText(FromGameText(f.Level));
    XEdit->setText(FromGameText(f.X));
    YEdit->setText(FromGameText(f.Y));
    WEdit->setText(FromGameText(f.Width));
    HEdit->setText(FromGameText(f.Height));
    NewXEdit->setText(FromGameText(f.NewX));
    NewYEdit->setText(FromGameText(f.NewY));
}

// A null link leaves the dialog and both holders as they were.
void TLinkOptions::EditLink(TEditorLink* link) {
    if (!link) return;
    FLink.Hold(link);
    FNewLink.reset();
    Fill(*link);
    ShowToolWindow(this);
    LevelEdit->setFocus();
}

// Needs a level with an active or floating selection; otherwise nothing opens.
void TLinkOptions::EditNewLinkFromSelection() {
    TEditorLevel* level = FEditor.Level;
    if (!level || (!level->SelectionActive && !level->FloatingActive)) return;
    FNewLink = std::make_unique<TEditorLink>();
    // The selection corners may come in either order, so the smaller one gives the position and
    // the absolute difference the size. With SelX1 = 10 and SelX2 = 4 the link gets X 4 and width
    // 6.
    FNewLink->SetEdgeLink(std::min(level->SelX1, level->SelX2), std::min(level->SelY1, level->SelY2),
                          std::abs(level->SelX1 - level->SelX2), std::abs(level->SelY1 - level->SelY2));
    FLink.Release();
    Fill(*FNewLink);
    ShowToolWindow(this);
    LevelEdit->setFocus();
}

bool TLinkOptions::OKButtonClick() {
    TEditorLevel* level = FEditor.Level;
    // A link that left the level while the dialog was open is not edited any more.
    TEditorLink* link = FNewLink ? FNewLink.get() : FLink.In(level);
    // The values are matched by position and are all text, so two swapped entries would compile
    // and silently exchange fields.
    const TLinkFields f{ToGameText(LevelEdit->text()), ToGameText(XEdit->text()),    ToGameText(YEdit->text()),
                        ToGameText(WEdit->text()),     ToGameText(HEdit->text()),    ToGameText(NewXEdit->text()),
                        ToGameText(NewYEdit->text())};
    bool ok = false;
    if (link) {
        // Parsing works on a copy, so a bad value in a later field cannot leave the real link half
        // changed.
        TEditorLink edited = *link;
        ok = ApplyLinkFields(f, edited);
        if (ok) *link = edited;
    }
    // Bad values keep the dialog open with its link still held, so the user can correct them. When
    // the link is gone there is no warning, and the code goes on to close the dialog.
    if (!ok && link) {
        Shell().ShowMessageBox("Warning", LanguageText("EditLink-Error0", "Wrong values. Type in a filename and coordinates."),
                               TMsgButtons::Ok, TMsgIcon::Warning);
        FEditor.UpdateToolButtons();
        return false;
    }
    if (link && level) {
        // Moving the pointer hands ownership to the level but leaves the link at its address, so
        // "link" stays usable on the next line. The link joins the level before the list hears of
        // it. With no level open, the reset below frees the new link instead.
        if (FNewLink) level->Links.push_back(std::move(FNewLink));
        if (List) List->LinkChanged(link);
    }
    FLink.Release();
    FNewLink.reset();
    hide();
    FEditor.DialogEdited();
    return true;
}

// Override cursors form a stack, so the loop pops until none is left.
void TLinkOptions::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TLinkOptions::Translate() {
    // The group box keys are spelled "Groupbox", unlike the object names set in the constructor.
    TranslateWindow(this, "EditLink",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {Label3, "-Label3"}, {Label4, "-Label4"}, {Label5, "-Label5"},
                     {Label6, "-Label6"}, {Label7, "-Label7"}, {Label8, "-Label8"}, {OKButton, "-OKButton"},
                     {CancelButton, "-CancelButton"}},
                    {{GroupBox1, "-Groupbox1"}, {GroupBox2, "-Groupbox2"}});
}
