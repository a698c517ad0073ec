#include "UClientInterfaces.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UDisplayModes.h"
#include "ULanguage.h"
#include "UMoreOptions.h"
#include "UOnlinePlayers.h"
#include "UQtMessageBox.h"
#include "UText.h"

#include <QApplication>
#include <QComboBox>

TMsgResult TClientShell::ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                                        TMsgIcon icon) {
    return QtMessageBox(caption, text, buttons, icon);
}

std::string TClientShell::LanguageText(std::string_view key, std::string_view fallback) {
    return LanguageString(key, fallback);
}

void TClientShell::EndApplication() {
    // Posted: before the message loop runs it ends the loop as soon as it starts; inside it, after
    // the current event.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TClientGameWindows::ShowReconnectWindow(std::string_view text) {
    if (TReconnectFrameInstance) TReconnectFrameInstance->ShowError(text);
}

bool TClientGameWindows::ChatLineActive() { return Adventure && Adventure->ChatActive; }

void TClientGameWindows::ToggleChatLine() {
    // Nothing yet: entering and leaving the chat line comes with the play-mode keyboard.
}

bool TClientGameWindows::ServerMessageVisible() { return WindowVisible(TServerMessageInstance); }

void TClientGameWindows::HideServerMessage() {
    if (TServerMessageInstance) TServerMessageInstance->hide();
}

void TClientGameWindows::ReleaseMapHint() {
    // Nothing yet: the main window's hint window comes with the play-mode mouse.
}

void TClientGameWindows::RefreshPlayerListRow(int playerId) {
    if (TPlayerListInstance) TPlayerListInstance->RefreshPlayer(FindOtherPlayer(playerId), true, false, false);
}

void TClientGameWindows::DisplayFinalizing() { DisplayFinalize(); }

void TClientGameWindows::DisplaySurfacesRestored() { RestoreSurfaces(); }

void TClientGameWindows::DisplayModesProbed() {
    // The options' mode list offers the supported modes; a chosen mode the screen lacks falls back.
    if (!TMoreOptionsInstance) return;
    QComboBox* box = TMoreOptionsInstance->ComboBox1;
    std::vector<std::string> modes;
    for (int i = 0; i < box->count(); ++i) modes.push_back(box->itemText(i).toStdString());
    std::string& chosen = GameOptions.fullscreenmode;
    const bool changed = FitScreenModes(modes, chosen);
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& m : modes) box->addItem(QString::fromStdString(m));
    if (changed) SaveOptions();
}

void TClientGameWindows::HideToolWindows() {
    // The editor's own tool windows are hidden by the editor.
    QWidget* const windows[] = {TMoreOptionsInstance, TControlsFrameInstance, TPlayerListInstance,
                                TEditCharacterInstance, TEditSignsInstance, TLinkListInstance,
                                TLinkOptionsInstance, TEditBaddyInstance, TOptionsInstance,
                                TShowCodesInstance, TLoadLevelInstance, TEditPersonInstance,
                                TPersonActionInstance, TChestEditInstance, TEditFlagsInstance,
                                TOpenURLInstance, TReconnectFrameInstance, TDebuggerFrameInstance};
    for (QWidget* w : windows)
        if (w) w->hide();
}

void TClientGameWindows::PlayEditedLevel(const std::string& levelFile) {
    if (Adventure) Adventure->PlayEditedLevel(levelFile);
}
