/*
 * Shows one player's profile, with inputs that can be edited for the local player and are
 * read-only for others. EditOwnProfile and ViewProfile choose Player and the mode, then
 * ShowProfile fills the inputs from the live player and from the lines of LoadProfile. The way
 * back is StoreProfile, which collects the inputs with ProfileFields, saves them and, on request,
 * sends them as ProfilePayload packs them. Player is borrowed, not owned, so ForgetPlayer has to
 * run before that player is freed.
 */
#include "UProfileEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "UAdventureClient.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UOpenURL.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "USocialFiles.h"
#include "UText.h"

TProfileEdit* TProfileEditInstance = nullptr;

namespace {

// Label texts of Label2 .. Label20: the personal inputs, then the statistics.
constexpr const char* LabelTexts[] = {
    "Real name:", "Age:", "Sex:", "Country:", "ICQ #:", "E-mail:", "Homepage:", "Favourite Orlum hangout:",
    "Favourite quote:", "Online time:", "Kills:", "Deaths:", "Maxpower:", "Rating:", "Alignment:", "Gelat:",
    "Swordpower:", "Spin:", "Level:"};
// The personal inputs in file order (index 2 is the sex box, index 8 the quote).
constexpr int PersonalEdits[] = {1, 2, 0, 3, 4, 5, 6, 7};

// Paints the icon of the owner's current player, or just the grey background when there is none.
class TProfileIcon : public QWidget {
public:
    explicit TProfileIcon(TProfileEdit* owner) : QWidget(owner), FOwner(owner) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(192, 192, 192));
        TServerPlayer* p = FOwner->Player;
        // Painting can change the owner's state: a player who is not the local one and is not
        // found by id is dropped from the window here.
        if (p && p != LocalPlayer && !FindOtherPlayer(p->PlayerId)) FOwner->Player = p = nullptr;
        if (p) DrawPlayerIconOnCanvas(painter, *p, 0, 0);
    }

private:
    TProfileEdit* FOwner;
};

QString Text(const std::string& s) { return FromGameText(s); }

}  // namespace

std::string ProfilePayload(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) {
        const std::string clean = CleanProfileField(f);
        // An empty field becomes a single space (32) and a field of 5 bytes starts with 37. The
        // sum has to fit one byte, so a field may hold at most 223 bytes. The length is taken
        // after cleaning, so it matches the bytes appended next.
        out += static_cast<char>(clean.size() + 32);
        out += clean;
    }
    return out;
}

TProfileEdit::TProfileEdit(QWidget* parent) : TGameDialog(parent) {
    TProfileEditInstance = this;
    setObjectName(QStringLiteral("ProfileEdit"));
    setWindowTitle(QStringLiteral("Profile"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* outer = new QVBoxLayout(this);
    // The narrow form is narrower than the labels ask for; the inputs give way.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto* header = new QHBoxLayout();
    PaintBox1 = new TProfileIcon(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    header->addWidget(PaintBox1);
    header->addWidget(Label1, 1);
    outer->addLayout(header);
    auto* groups = new QHBoxLayout();
    GroupBox1 = new QGroupBox(QStringLiteral(" Informations about the player "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox2 = new QGroupBox(QStringLiteral(" In-game stats "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* personal = new QGridLayout(GroupBox1);
    auto* stats = new QGridLayout(GroupBox2);
    // Labels are stored at their own number, which leaves slots 0 and 1 null. Label10 takes text
    // 8, the quote, and is the last personal one; Label11, the online time, starts the statistics.
    for (int n = 2; n <= 20; ++n) {
        auto* label = new QLabel(QString::fromLatin1(LabelTexts[n - 2]), n <= 10 ? GroupBox1 : GroupBox2);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        Labels[static_cast<size_t>(n)] = label;
    }
    // Edit1 to Edit7 are personal inputs and Edit8 to Edit17 statistics, which stay read-only in
    // both modes. Slot 0 stays null.
    for (int n = 1; n <= 17; ++n) {
        auto* edit = new QLineEdit(n <= 7 ? GroupBox1 : GroupBox2);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        if (n >= 8) edit->setReadOnly(true);
        Edits[static_cast<size_t>(n)] = edit;
    }
    // One field's length byte holds at most MaxProfileField bytes, so that is the only limit: a received
    // value (never longer) always shows whole.
    for (int n = 1; n <= 7; ++n) Edit(n)->setMaxLength(static_cast<int>(MaxProfileField));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // ShowProfile and ProfileFields rely on these positions, not on the texts, so Translate may
    // rename the items but their order must stay.
    ComboBox1->addItems({QStringLiteral("unknown"), QStringLiteral("Male"), QStringLiteral("Female")});
    RichEdit1 = new QPlainTextEdit(GroupBox1);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFixedHeight(56);
    OpenButton = new QToolButton(GroupBox1);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setText(QStringLiteral("..."));
    OpenButton->setToolTip(QStringLiteral("Open"));
    // Personal rows: label, input.
    QWidget* personalInputs[] = {Edit(1), Edit(2), ComboBox1, Edit(3), Edit(4), Edit(5), Edit(6), Edit(7), RichEdit1};
    for (int i = 0; i < 9; ++i) {
        personal->addWidget(Labels[static_cast<size_t>(i + 2)], i, 0);
        personal->addWidget(personalInputs[i], i, 1);
    }
    // Row 6 is the homepage, Edit6, whose text the button opens.
    personal->addWidget(OpenButton, 6, 2);
    // Label i + 11 stands beside Edit i + 8: row 0 pairs Label11 with Edit8 for the online time,
    // row 9 pairs Label20 with Edit17 for the level.
    for (int i = 0; i < 10; ++i) {
        stats->addWidget(Labels[static_cast<size_t>(i + 11)], i, 0);
        stats->addWidget(Edit(i + 8), i, 1);
    }
    groups->addWidget(GroupBox1, 1);
    groups->addWidget(GroupBox2);
    outer->addLayout(groups, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Send"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(OpenButton, &QToolButton::clicked, this, [this] { OpenButtonClick(); });
    resize(ProfileWideWidth, ProfileHeight);
    SetLanguageRoutine(TLanguageSlot::Profile, this);
}

TProfileEdit::~TProfileEdit() {
    ClearLanguageRoutine(TLanguageSlot::Profile, this);
    if (TProfileEditInstance == this) TProfileEditInstance = nullptr;
}

void TProfileEdit::Translate() {
    TranslateCaption(this, "Profile");
    TranslateGroup(GroupBox1, "Profile-Groupbox1");
    TranslateGroup(GroupBox2, "Profile-Groupbox2");
    // The language keys count from 1 while the labels start at Label2, so Profile-Label1 is the
    // text of Label2.
    for (int n = 1; n <= 19; ++n) TranslateText(Labels[static_cast<size_t>(n + 1)], "Profile-Label" + std::to_string(n));
    TranslateText(Button1, "Profile-Button1");
    TranslateText(Button2, "Profile-Button2");
    for (int i = 0; i < 3; ++i) {
        std::string value;
        if (LanguageValue("Profile-Sex" + std::to_string(i), value)) ComboBox1->setItemText(i, Text(value));
    }
    TranslateToolTip(OpenButton, "Profile-HomepageOpen");
}

// Without a player the answer is false even when LocalPlayer is null too.
bool TProfileEdit::IsLocal() const { return Player && Player == LocalPlayer; }

void TProfileEdit::SetEditable(bool editable) {
    for (int n = 1; n <= 7; ++n) Edit(n)->setReadOnly(!editable);
    RichEdit1->setReadOnly(!editable);
    ComboBox1->setEnabled(editable);
    Button2->setVisible(editable);
}

// The narrow form only hides the statistics; ShowProfile still fills them. Mode and size are set
// first because ShowProfile may bring the window up.
void TProfileEdit::EditOwnProfile(bool wide) {
    if (!LocalPlayer) return;
    Player = LocalPlayer;
    SetEditable(true);
    GroupBox2->setVisible(wide);
    resize(wide ? ProfileWideWidth : ProfileNarrowWidth, ProfileHeight);
    ShowProfile();
}

void TProfileEdit::ViewProfile(TServerPlayer* player) {
    if (!player) return;
    Player = player;
    SetEditable(false);
    // The same window may last have shown the own profile in its narrow form.
    GroupBox2->setVisible(true);
    resize(ProfileWideWidth, ProfileHeight);
    ShowProfile();
}

// Empties online time, kills and deaths, and on request also maxpower, gelat, swordpower and spin,
// which ShowProfile takes from the live object for the local player. Rating, alignment and level
// are left alone.
void TProfileEdit::ClearStats(bool includingOwnValues) {
    for (int n : {8, 9, 10}) Edit(n)->clear();
    if (includingOwnValues)
        for (int n : {11, 14, 15, 16}) Edit(n)->clear();
}

// Live values go in first and the profile's lines then overwrite or clear some of them. The number
// of lines decides how much is used: under 9 counts as no profile, 9 to 11 give the personal
// inputs, 12 to 17 add online time, kills and deaths, and 18 or more give the other statistics
// except the level.
void TProfileEdit::ShowProfile() {
    TServerPlayer* p = Player;
    if (!p) return;
    const bool local = IsLocal();
    Label1->setText(Text(p->Account + ": " + p->Nickname));
    Edit(12)->setText(QString::number(p->Rating) + QLatin1Char('/') + QString::number(p->Deviation));
    Edit(13)->setText(QString::number(p->GetAP()));
    Edit(17)->setText(Text(BareFileName(p->LevelName)));
    if (local) {
        const TPlayer& me = *LocalPlayer;
        Edit(11)->setText(QString::number(me.GetFullHearts()));
        Edit(14)->setText(QString::number(me.GetRupees()));
        Edit(15)->setText(QString::number(me.GetSwordPower()));
        Edit(16)->setText(me.GetSpinAttack() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    const std::vector<std::string> lines = p->LoadProfile();
    if (lines.size() < 9) {
        for (int n = 1; n <= 7; ++n) Edit(n)->clear();
        // This start text is an ordinary value: closing the own profile without changing it stores
        // it as the homepage.
        Edit(6)->setText(QStringLiteral("http://"));
        ComboBox1->setCurrentIndex(0);
        RichEdit1->clear();
        ClearStats(!local);
    } else {
        for (int i = 0; i < 8; ++i) {
            if (i == 2) continue;
            Edit(PersonalEdits[i])->setText(Text(lines[static_cast<size_t>(i)]));
        }
        // The match is exact and in lower case; another spelling, or the "-" that ProfileFields
        // writes, shows as unknown.
        ComboBox1->setCurrentIndex(lines[2] == "male" ? 1 : lines[2] == "female" ? 2 : 0);
        RichEdit1->clear();
        if (!Trim(lines[8]).empty()) RichEdit1->setPlainText(Text(lines[8]));
        if (lines.size() < 12) {
            ClearStats(false);
        } else {
            for (int i = 0; i < 3; ++i) Edit(8 + i)->setText(Text(lines[static_cast<size_t>(9 + i)]));
        }
        if (lines.size() < 18) {
            // Rating and alignment go blank for the local player as well, while the other live
            // values set above stay.
            Edit(12)->clear();
            Edit(13)->clear();
            if (!local)
                for (int n : {11, 14, 15, 16}) Edit(n)->clear();
        } else {
            for (int i = 0; i < 6; ++i) Edit(11 + i)->setText(Text(lines[static_cast<size_t>(12 + i)]));
        }
    }
    PaintBox1->update();
    // A window already open is refreshed in place and not brought up again.
    if (isHidden()) ShowOverGame();
}

std::vector<std::string> TProfileEdit::ProfileFields() const {
    std::vector<std::string> fields;
    fields.push_back(Player ? Player->Account : std::string());
    for (int i = 0; i < 8; ++i) {
        if (i == 2) {
            static const char* Sexes[] = {"-", "male", "female"};
            // A combo box without a selection has index -1, which the clamp turns into "-".
            fields.push_back(Sexes[std::clamp(ComboBox1->currentIndex(), 0, 2)]);
        } else {
            fields.push_back(Trim(ToGameText(Edit(PersonalEdits[i])->text())));
        }
    }
    std::string quote;
    for (const QString& line : RichEdit1->toPlainText().split(QLatin1Char('\n'))) {
        // Lines are joined with a space, so "a" and "b" become "a b". Empty lines at the start add
        // nothing, because the quote is still empty then.
        if (!quote.empty()) quote += ' ';
        quote += ToGameText(line);
    }
    quote = Trim(quote);
    // The limit counts bytes of game text. The cut can fall just after a space, hence the second
    // trim.
    if (quote.size() > ProfileQuoteMax) quote.resize(ProfileQuoteMax);
    fields.push_back(Trim(quote));
    for (std::string& f : fields) f = CleanProfileField(f);
    return fields;
}

// The profile is saved whether or not there is a connection; sending also needs a client and the
// online state. Both use the same fields, so the saved and sent values agree.
void TProfileEdit::StoreProfile(bool send) {
    if (!Player) return;
    const std::vector<std::string> fields = ProfileFields();
    Player->SaveProfile(fields);
    TAdventureClient* client = CurrentClient();
    if (send && client && IsOnline()) client->SendProfile(ProfilePayload(fields));
}

// Only the pointer and the icon go; the texts stay readable in the open window. With Player null,
// both buttons just hide it and store nothing.
void TProfileEdit::ForgetPlayer(const TServerPlayer* player) {
    if (Player == player) {
        Player = nullptr;
        PaintBox1->update();
    }
}

// Closing keeps the edits of the own profile without sending them. Another player's profile is
// never written here.
void TProfileEdit::Button1Click() {
    if (IsLocal()) StoreProfile(false);
    hide();
}

void TProfileEdit::Button2Click() {
    // For another player the id must still lead to this same object; a different object under that
    // id does not count, and the pointer is dropped.
    if (Player && (IsLocal() || FindOtherPlayer(Player->PlayerId) == Player))
        StoreProfile(true);
    else
        Player = nullptr;
    hide();
}

// Uses the text now in the input, so an own homepage can be tried before it is stored.
void TProfileEdit::OpenButtonClick() { ShowURL(ToGameText(Edit(6)->text())); }
