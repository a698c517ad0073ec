/*
 * Shows the current level's name and a set of buttons that lead to the editor, the level loader,
 * the debugger, the lists and the option windows. The constructor builds the fixed layout,
 * connects the buttons and registers the window for translation. Each button hides this window
 * before it opens its target, while closing, Escape and loss of focus go through Leave, which
 * brings the main window back.
 */
#include "UHelpWindow.h"

#include "UAdventure.h"
#include "UConnectFrame.h"
#include "UControlsFrame.h"
#include "UMoreOptions.h"
#include "UPaintButton.h"
#include "UPlayKeys.h"
#include "UText.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

TOptions* TOptionsInstance = nullptr;

namespace {
// The glyph is an image from the program's resources, named by its resource path. The parent given
// here owns the button, so nothing deletes it by hand.
TPaintButton* MakeButton(QWidget* parent, const char* caption, const char* name, const char* glyph, int x, int y) {
    auto* b = new TPaintButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 140, 26);
    b->SetGlyph(QImage(QLatin1String(glyph)));
    return b;
}
}  // namespace

TOptions::TOptions(QWidget* parent) : TGameDialog(parent) {
    TOptionsInstance = this;
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(476, 330);
    LevelLabel = new QLabel(QStringLiteral("Current level:"), this);
    LevelLabel->setObjectName(QStringLiteral("LevelLabel"));
    LevelLabel->setGeometry(24, 100, 110, 22);
    LevelLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    LevelEdit = new QLineEdit(this);
    LevelEdit->setObjectName(QStringLiteral("LevelEdit"));
    LevelEdit->setGeometry(140, 100, 310, 22);
    LevelEdit->setReadOnly(true);
    Label2 = new QLabel(QStringLiteral("Click on one of these buttons if you want to change the general options or "
                                       "change the controls."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(24, 128, 430, 36);
    Label2->setWordWrap(true);
    Label2->setStyleSheet(QStringLiteral("color: white;"));
    EditButton = MakeButton(this, "&Edit level (F4)", "EditButton", ":/GLYPH_HELP1", 24, 172);
    LoadLevelButton = MakeButton(this, "&Load level (F5)", "LoadLevelButton", ":/GLYPH_HELP2", 168, 172);
    DebuggerButton = MakeButton(this, "&Debugger (F6)", "DebuggerButton", ":/GLYPH_HELP3", 312, 172);
    PlayerListButton = MakeButton(this, "&Playerlist (F7)", "PlayerListButton", ":/GLYPH_HELP4", 24, 206);
    ServerListButton = MakeButton(this, "&ServerList (F8)", "ServerListButton", ":/GLYPH_HELP5", 168, 206);
    Button1 = MakeButton(this, "&General options", "Button1", ":/GLYPH_HELP6", 24, 250);
    Button2 = MakeButton(this, "&Controls", "Button2", ":/GLYPH_HELP7", 168, 250);
    CloseButton = MakeButton(this, "&Close", "CloseButton", ":/GLYPH_HELP8", 312, 286);
    connect(EditButton, &QAbstractButton::clicked, this, [this] { EditButtonClick(); });
    connect(LoadLevelButton, &QAbstractButton::clicked, this, [this] { LoadLevelButtonClick(); });
    connect(DebuggerButton, &QAbstractButton::clicked, this, [this] { DebuggerButtonClick(); });
    connect(PlayerListButton, &QAbstractButton::clicked, this, [this] { PlayerListButtonClick(); });
    connect(ServerListButton, &QAbstractButton::clicked, this, [this] { ServerListButtonClick(); });
    connect(Button1, &QAbstractButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QAbstractButton::clicked, this, [this] { Button2Click(); });
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { CloseButtonClick(); });
    // Registered last, when the labels and buttons that Translate works on exist.
    SetLanguageRoutine(TLanguageSlot::Help, this);
}

// The language slot is cleared first, so that a later change of language does not call Translate
// on a destroyed window. The global pointer is reset only if it still names this object, which
// leaves a newer window's entry alone.
TOptions::~TOptions() {
    ClearLanguageRoutine(TLanguageSlot::Help, this);
    if (TOptionsInstance == this) TOptionsInstance = nullptr;
}

// The text keys do not follow the member names: LevelLabel takes the key ending in Label2, Label2
// the one ending in Label4, and Button1 and Button2 the More and Controls keys.
void TOptions::Translate() {
    TranslateCaption(this, "Options");
    TranslateText(LevelLabel, "Options-Label2");
    TranslateText(Label2, "Options-Label4");
    TranslateText(EditButton, "Options-EditButton");
    TranslateText(LoadLevelButton, "Options-LoadLevelButton");
    TranslateText(Button1, "Options-MoreButton");
    TranslateText(Button2, "Options-ControlsButton");
    TranslateText(CloseButton, "Options-CloseButton");
    TranslateText(DebuggerButton, "Options-DebuggerButton");
    TranslateText(PlayerListButton, "Options-PlayerListButton");
    TranslateText(ServerListButton, "Options-ServerListButton");
}

void TOptions::ShowWithLevel(const std::string& levelName) {
    LevelEdit->setText(FromGameText(levelName));
    ShowOverGame();
}

void TOptions::Leave() {
    hide();
    if (Adventure) Adventure->show();
}

void TOptions::CloseButtonClick() { Leave(); }

// QDialog calls this for Escape and for the title bar's close button, so both end like the Close
// button. The base version is not called, so no rejected signal is sent.
void TOptions::reject() { Leave(); }

// Uses hide() and not Leave(), as the other buttons that open something do. The window is then
// already invisible when it loses the focus, so changeEvent returns early and does not call Leave
// on top.
void TOptions::EditButtonClick() {
    hide();
    if (Adventure) Adventure->OpenEditor();
}

void TOptions::LoadLevelButtonClick() {
    hide();
    ShowLoadLevel();
}

void TOptions::DebuggerButtonClick() {
    hide();
    ShowDebugger();
}

void TOptions::PlayerListButtonClick() {
    hide();
    ShowPlayerList();
}

void TOptions::ServerListButtonClick() {
    hide();
    ShowServerList();
}

void TOptions::Button1Click() {
    hide();
    // The options window is created elsewhere; while it does not exist, the click only hides this
    // window.
    if (TMoreOptionsInstance) TMoreOptionsInstance->ShowOverGame();
}

void TOptions::Button2Click() {
    hide();
    if (TControlsFrameInstance) TControlsFrameInstance->ShowOverGame();
}

// The background is painted on the dialog itself and the child widgets are drawn over it. Without
// a start picture a plain dark green keeps the white labels readable.
void TOptions::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (!StartScreenPicture.isNull()) p.drawImage(0, 0, StartScreenPicture);
    else p.fillRect(rect(), QColor(40, 60, 40));
    TGameDialog::paintEvent(event);
}

void TOptions::changeEvent(QEvent* event) {
    TGameDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
    // Losing the focus hides the window, unless the focus went to a message box (a modal dialog).
    QTimer::singleShot(0, this, [this] {
        // Tested from the event loop because the newly active window or message box may not be
        // known yet during the event itself. If the focus has come back or a button has hidden the
        // window in the meantime, nothing is done.
        if (!isVisible() || isActiveWindow() || QApplication::activeModalWidget()) return;
        Leave();
    });
}
