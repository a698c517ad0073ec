/*
 * Asks the player how to go on once the game server is lost, and carries out the answer when the
 * dialog hides. ShowError puts in the reason and opens the window. Each button records in
 * StayOnline whether another connection is wanted and then hides it; hideEvent calls FormHide,
 * which keeps the online state or tears it down. The flag must therefore be set before hide(). A
 * hide without a button counts as offline play, since ShowError has reset the flag.
 */
#include "UReconnectFrame.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UPlayKeys.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UServerListFrame.h"
#include "UText.h"

#include <QApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TReconnectFrame* TReconnectFrameInstance = nullptr;

TReconnectFrame::TReconnectFrame(QWidget* parent) : TGameDialog(parent) {
    TReconnectFrameInstance = this;
    setObjectName(QStringLiteral("ReconnectFrame"));
    setWindowTitle(QStringLiteral("Connection failed"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    Label1 = new QLabel(QStringLiteral("You have been disconnected from the game server."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    top->addWidget(Label1, 1);
    outer->addLayout(top, 1);
    auto* row = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("&Reconnect"), this);
    Button2 = new QPushButton(QStringLiteral("&Play offline"), this);
    Button3 = new QPushButton(QStringLiteral("&Open Serverlist"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* b : {Button1, Button2, Button3}) row->addWidget(b);
    outer->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    resize(441, 112);
    SetLanguageRoutine(TLanguageSlot::Reconnect, this);
}

TReconnectFrame::~TReconnectFrame() {
    ClearLanguageRoutine(TLanguageSlot::Reconnect, this);
    if (TReconnectFrameInstance == this) TReconnectFrameInstance = nullptr;
}

void TReconnectFrame::Translate() {
    TranslateCaption(this, "Reconnect");
    TranslateText(Button1, "Reconnect-Button1");
    TranslateText(Button2, "Reconnect-Button2");
    TranslateText(Button3, "Reconnect-Button3");
    // These texts are shared, not this window's own: the server list shows NetTexts.ConnectFailed
    // when its request fails.
    TranslateString(NetTexts.Disconnected, "Reconnect-Error0");
    TranslateString(NetTexts.ConnectFailed, "Reconnect-Error1");
    TranslateString(NetTexts.DecompressionError, "Reconnect-Error2");
    TranslateString(NetTexts.WarningCaption, "MainWindow-Error0");
}

void TReconnectFrame::ShowError(std::string_view text) {
    Label1->setText(FromGameText(text));
    StayOnline = false;
    ShowOverGame();
}

void TReconnectFrame::Button1Click() {
    // hide() delivers hideEvent at once. With the flag still false, FormHide would clear the host
    // and port and free the connection just before the reconnect.
    StayOnline = true;
    hide();
    OpenGameConnection();
}

void TReconnectFrame::Button2Click() {
    StayOnline = false;
    hide();
}

void TReconnectFrame::Button3Click() {
    StayOnline = true;
    hide();
    if (Adventure) Adventure->hide();
    if (TServerListFrameInstance) {
        TServerListFrameInstance->ShowOverGame();
        TServerListFrameInstance->RequestServerList();
    }
}

void TReconnectFrame::FormHide() {
    if (StayOnline) {
        RestoreArrowCursor();
        return;
    }
    ServerHost.clear();
    ServerPort.clear();
    FreeGameConnection();
    OnlineSession = false;
    ShowMiniMap = false;
    TPlayer* p = LocalPlayer;
    if (!p) return;
    std::string level = p->LevelName;
    double x = p->X, y = p->Y;
    // A level that has no name or no file can't be entered offline. A player at (50, 20) in such a
    // level goes to TutorialLevel at (32, 60); otherwise level and position stay as they were.
    if (level.empty() || !GameFileExists(level)) {
        level = TutorialLevel;
        x = 32;
        y = 60;
    }
    p->LevelName = level;
    p->WarpToLevel(level, x, y);
    // Level tells whether the warp found a level. If it is still null, there is nothing to play,
    // so the player gets a warning and the program ends.
    if (p->Level) {
        RestoreArrowCursor();
        return;
    }
    ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                   LanguageString("MainWindow-Error8", "Could not find the level") + " " + BareFileName(level) + ".",
                   TMsgButtons::Ok, TMsgIcon::Warning);
    // Set before the end is requested, so that a later hide of this window doesn't run FormHide
    // again.
    Terminating = true;
    RequestApplicationEnd();
}

void TReconnectFrame::hideEvent(QHideEvent* event) {
    TGameDialog::hideEvent(event);
    // A minimised window is not left.
    if (!event->spontaneous() && !Terminating) FormHide();
}
