/*
 * Turns a form of character settings into a script for one NPC of the editor's level. LoadNPC
 * takes hold of the NPC and shows the window; when the window hides, the widgets are gathered by
 * Choices(), made into a script and stored in the NPC, and then the hold is dropped. Some settings
 * affect others, so the attack mode, carrying and horse handlers pass the whole set of choices
 * through a rule function and write the result back with SetChoices. The form is never filled from
 * the NPC, so the script runs one way, from widgets to level.
 */
#include "UEditCharacter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditorNPCAccess.h"
#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "ULevelEditor.h"
#include "UNPC.h"
#include "UText.h"

TEditCharacter::TEditCharacter(TLevelEditor& editor, QWidget* parent) : QDialog(parent), FEditor(editor) {
    setObjectName(QStringLiteral("EditCharacter"));
    setWindowTitle(QStringLiteral("Edit non-player character"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Npc options "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("This creates an npc with a script that initializes some properties. When you "
                                       "double-click on the npc again, then you will see the normal npc edit window. Then "
                                       "change the npc script to change the preset properties."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    auto* grid = new QGridLayout();
    box->addLayout(grid);
    // The next free cell of the form, shared by the calls of place below; their order decides the
    // layout.
    int row = 0, column = 0;
    // Each entry takes three grid columns: label, field and an optional extra widget, whose cell
    // the field covers when there is none. After nine rows the next block starts: of the 17
    // entries, "X2:" ends the first block at row 8, and "Y1:" opens the second at row 0, grid
    // column 3. The labels are collected in FLabels for Translate.
    auto place = [&](const char* labelName, const char* text, QWidget* field, QWidget* extra = nullptr) {
        auto* l = new QLabel(QString::fromLatin1(text), GroupBox1);
        l->setObjectName(QString::fromLatin1(labelName));
        FLabels.push_back(l);
        grid->addWidget(l, row, column * 3);
        grid->addWidget(field, row, column * 3 + 1, 1, extra ? 1 : 2);
        if (extra) grid->addWidget(extra, row, column * 3 + 2);
        if (++row == 9) row = 0, ++column;
    };
    auto edit = [this](const char* name, const char* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this](const char* name, std::initializer_list<const char*> items) {
        auto* c = new QComboBox(GroupBox1);
        c->setObjectName(QString::fromLatin1(name));
        for (const char* i : items) c->addItem(QString::fromLatin1(i));
        return c;
    };
    // Starts empty; FillHeads adds the characters when an NPC is first loaded.
    ComboBox1 = combo("ComboBox1", {});
    ComboBox1->setIconSize(QSize(16, 16));
    NicknameEdit = edit("NicknameEdit", "");
    ShieldEdit = edit("ShieldEdit", "shield1.gif");
    HorseEdit = edit("HorseEdit", "");
    Button1 = new QPushButton(QStringLiteral("&Browse"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("B&rowse"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    // The object name differs from the member name here and for WalkmodeBox, so a lookup by object
    // name must use "ComboBox2" and "ComboBox3".
    DirectionBox = combo("ComboBox2", {"up", "left", "down", "right"});
    WalkmodeBox = combo("ComboBox3", {"None", "Random", "Left-Right", "Up-Down", "Rectangle"});
    SpeedEdit = edit("SpeedEdit", "0.3");
    X1Edit = edit("X1Edit", "0");
    X2Edit = edit("X2Edit", "63");
    Y1Edit = edit("Y1Edit", "0");
    Y2Edit = edit("Y2Edit", "63");
    ComboBox4 = combo("ComboBox4", {"None", "Sword"});
    HuntspeedEdit = edit("HuntspeedEdit", "0.4");
    SwordpowerEdit = edit("SwordpowerEdit", "1");
    AttackverseEdit = edit("AttackverseEdit", "Stop!");
    PowerEdit = edit("PowerEdit", "3");
    RespawntimeEdit = edit("RespawntimeEdit", "5");
    place("Label3", "Character:", ComboBox1);
    place("Label5", "Nickname:", NicknameEdit);
    place("Label4", "Shield:", ShieldEdit, Button1);
    place("Label6", "Horse:", HorseEdit, Button2);
    place("Label2", "Direction:", DirectionBox);
    place("Label7", "Walkmode:", WalkmodeBox);
    place("Label8", "Speed:", SpeedEdit);
    place("Label14", "X1:", X1Edit);
    place("Label15", "X2:", X2Edit);
    place("Label16", "Y1:", Y1Edit);
    place("Label17", "Y2:", Y2Edit);
    place("Label9", "Attackmode:", ComboBox4);
    place("Label10", "Huntspeed:", HuntspeedEdit);
    place("Label11", "Swordpower:", SwordpowerEdit);
    place("Label12", "Attackverse:", AttackverseEdit);
    place("Label13", "Power:", PowerEdit);
    place("Label18", "Respawntime:", RespawntimeEdit);
    auto check = [this](const char* name, const char* text, bool on) {
        auto* c = new QCheckBox(QString::fromLatin1(text), GroupBox1);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    CheckBox1 = check("CheckBox1", "Respawn", false);
    CheckBox2 = check("CheckBox2", "Can be carried", false);
    CheckBox3 = check("CheckBox3", "Sword hurts", true);
    CheckBox4 = check("CheckBox4", "Bomb/arrow/stone hurts", true);
    CheckBox5 = check("CheckBox5", "Attack other npcs too", false);
    auto* checks = new QHBoxLayout();
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) checks->addWidget(c);
    box->addLayout(checks);
    outer->addWidget(GroupBox1, 1);
    auto* buttons = new QHBoxLayout();
    DeleteButton = new QPushButton(QStringLiteral("&Delete Npc"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Buttons in a QDialog are auto-default otherwise, and Enter in a text field could then press
    // one of them, such as Delete.
    for (QPushButton* b : {Button1, Button2, DeleteButton, CloseButton}) b->setAutoDefault(false);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    // Index 2 is "down"; Translate sets the same start value.
    DirectionBox->setCurrentIndex(2);
    // The rule function may change other settings along with the mode, so it gets the full set and
    // the result is written back. SetChoices does not start this handler again, because activated
    // is sent for choices by the user and not for setCurrentIndex.
    connect(ComboBox4, &QComboBox::activated, this, [this] {
        TCharacterChoices c = Choices();
        ChooseAttackMode(c, ComboBox4->currentIndex());
        SetChoices(c);
    });
    // Same round trip as for the attack mode. It listens to clicked, which setChecked does not
    // emit, so writing the box back causes no loop.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] {
        TCharacterChoices c = Choices();
        SetCanBeCarried(c, CheckBox2->isChecked());
        SetChoices(c);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { BrowseImage(false); });
    connect(Button2, &QPushButton::clicked, this, [this] { BrowseImage(true); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteNPC(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(578, 378);
}

// Asks for heads by rising index until Head returns false. FHeads and the list are filled in step,
// so a list index finds its image and colors in FHeads; adding to one without the other would give
// NPCs the wrong head.
void TEditCharacter::FillHeads() {
    ComboBox1->clear();
    FHeads.clear();
    TGameHead head;
    for (int i = 0; GameWindows().Head(i, head); ++i) {
        FHeads.push_back({head.Image, head.Colors});
        ComboBox1->addItem(QIcon(QPixmap::fromImage(head.Icon)), FromGameText(head.Name));
    }
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
}

// Reads the whole form as it stands. Numbers such as speed and power are passed on as text and are
// not checked here. With no head selected, the head image and colors keep the defaults of
// TCharacterChoices.
TCharacterChoices TEditCharacter::Choices() const {
    TCharacterChoices c;
    const int head = ComboBox1->currentIndex();
    if (head >= 0 && head < int(FHeads.size())) {
        c.HeadImage = FHeads[size_t(head)].Image;
        c.HeadColors = FHeads[size_t(head)].Colors;
    }
    c.Nickname = ToGameText(NicknameEdit->text());
    c.Shield = ToGameText(ShieldEdit->text());
    c.Horse = ToGameText(HorseEdit->text());
    c.Direction = DirectionBox->currentIndex();
    c.WalkMode = WalkmodeBox->currentIndex();
    c.Speed = ToGameText(SpeedEdit->text());
    c.X1 = ToGameText(X1Edit->text());
    c.X2 = ToGameText(X2Edit->text());
    c.Y1 = ToGameText(Y1Edit->text());
    c.Y2 = ToGameText(Y2Edit->text());
    c.AttackMode = ComboBox4->currentIndex();
    c.HuntSpeed = ToGameText(HuntspeedEdit->text());
    c.SwordPower = ToGameText(SwordpowerEdit->text());
    c.AttackVerse = ToGameText(AttackverseEdit->text());
    c.Power = ToGameText(PowerEdit->text());
    c.Respawn = CheckBox1->isChecked();
    c.RespawnTime = ToGameText(RespawntimeEdit->text());
    c.CanBeCarried = CheckBox2->isChecked();
    c.SwordHurts = CheckBox3->isChecked();
    c.BombHurts = CheckBox4->isChecked();
    c.AttackNPCsToo = CheckBox5->isChecked();
    return c;
}

// Writes back just the horse, speed, attack mode and carrying; the other widgets keep what the
// user entered. A rule that changes a further setting needs a line here, or its effect is lost at
// the next call of Choices().
void TEditCharacter::SetChoices(const TCharacterChoices& c) {
    HorseEdit->setText(FromGameText(c.Horse));
    SpeedEdit->setText(FromGameText(c.Speed));
    ComboBox4->setCurrentIndex(c.AttackMode);
    CheckBox2->setChecked(c.CanBeCarried);
}

void TEditCharacter::BrowseImage(bool horse) {
    // Shields lie in the game folder's "shields/", the horse ("ride.gif") in the game folder itself.
    const std::string start = horse ? ProgramFolder() : ProgramFolder() + "shields/";
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(start), QStringLiteral("*.gif"));
    // Empty when the user cancels; the fields then stay as they are.
    if (file.isEmpty()) return;
    // The folder is dropped, so the script names the image alone, wherever the file was picked.
    const std::string bare = BareFileName(ToGameText(file));
    if (!horse) {
        ShieldEdit->setText(FromGameText(bare));
        return;
    }
    // Unlike a shield, a horse goes through a rule function, because choosing one may change other
    // settings too.
    TCharacterChoices c = Choices();
    HorseChosen(c, bare);
    SetChoices(c);
}

// Null when no NPC is held, for example after a deletion.
TLevelNPC* TEditCharacter::Current() const {
    return FNPC.In(FEditor.Level);
}

// The heads are loaded on first use and asked for again as long as the list is empty. The
// remaining fields are left alone, so the form opens with what it last held, even for a different
// NPC.
void TEditCharacter::LoadNPC(int index) {
    if (ComboBox1->count() == 0) FillHeads();
    if (FNPC.HoldAt(FEditor.Level, index)) ShowToolWindow(this);
}

// Replaces the NPC's script with one built from the form. The old script is not compared, so every
// call with a held NPC counts as an edit. Without one, nothing happens.
void TEditCharacter::GenerateCharacterScript() {
    TLevelNPC* npc = Current();
    if (!npc) return;
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no arguments.
    EditorNPCs().SetScript(*npc, ::GenerateCharacterScript(Choices()));
    FEditor.DialogEdited();
    // The NPC shows its look at once.
    FEditor.RunPlayerEnters(FNPC.IndexIn(FEditor.Level));
    FEditor.RedrawLevel();
    FEditor.RedrawWindow();
}

void TEditCharacter::DeleteNPC() {
    FEditor.DeleteFromLevel(FNPC);
    // Released before hide(), so that hideEvent finds no NPC and writes no script for the deleted
    // one.
    FNPC.Release();
    hide();
}

void TEditCharacter::hideEvent(QHideEvent* event) {
    // Needs the hold, so it comes before the release. Closing the window in any way that hides it
    // therefore writes the script; there is no way out that discards the form except deleting the
    // NPC.
    GenerateCharacterScript();
    FNPC.Release();
    QDialog::hideEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TEditCharacter::event(QEvent* event) {
    // Redraws the editor window when this one loses the focus; the event is still passed on to
    // QDialog.
    if (event->type() == QEvent::WindowDeactivate) FEditor.RedrawWindow();
    return QDialog::event(event);
}

void TEditCharacter::Translate() {
    TranslateWindow(this, "EditCharacter",
                    {{Label1, "-Label1"}, {DeleteButton, "-DeleteButton"}, {CloseButton, "-CloseButton"},
                     {CheckBox1, "-Checkbox1"}, {CheckBox2, "-Checkbox2"}, {CheckBox3, "-Checkbox3"}, {CheckBox4, "-Checkbox4"},
                     {CheckBox5, "-Checkbox5"}},
                    {{GroupBox1, "-Groupbox1"}});
    // The object name given in place() forms the key, for example "EditCharacter-Label3" for
    // "Character:". The present text is the fallback, so a label without a translation stays
    // unchanged.
    for (QLabel* l : FLabels) {
        const std::string key = "EditCharacter-" + l->objectName().toStdString();
        l->setText(FromGameText(LanguageText(key, ToGameText(l->text()))));
    }
    // One key names both browse buttons; without it each keeps its own text (and its own accelerator).
    const std::string browse = LanguageText("EditCharacter-BrowseButton", "");
    if (!browse.empty()) {
        Button1->setText(FromGameText(browse));
        Button2->setText(FromGameText(browse));
    }
    // Keys are the prefix and the index: "EditCharacter-Direction2" is the entry "down". Texts are
    // replaced in place, so the order, and with it the meaning of each index in Choices(), stays
    // the same.
    auto list = [](QComboBox* box, const char* prefix, int count) {
        for (int i = 0; i < count; ++i)
            box->setItemText(i, FromGameText(LanguageText(std::string("EditCharacter-") + prefix + std::to_string(i),
                                                          ToGameText(box->itemText(i)))));
    };
    // The counts must match the entries given in the constructor; entries past a count would stay
    // untranslated.
    list(DirectionBox, "Direction", 4);
    list(WalkmodeBox, "Walkmode", 5);
    list(ComboBox4, "Attackmode", 2);
    // Puts the three lists back to "down", "None" and "None"; what the user had chosen in them is
    // not kept across a translation.
    DirectionBox->setCurrentIndex(2);
    WalkmodeBox->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
}
