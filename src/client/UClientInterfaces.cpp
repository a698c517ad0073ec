#include "UClientInterfaces.h"

#include "UAdventure.h"
#include "UClientWindows.h"
#include "UDisplayModes.h"

void TClientGameWindows::ShowReconnectWindow(std::string_view text) {
    // The window's text and buttons come with the reconnect window; shown, it already holds the frames.
    if (TReconnectFrameInstance) TReconnectFrameInstance->show();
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
    // Nothing yet: the player list's rows come with the player list.
}

void TClientGameWindows::DisplayFinalizing() { DisplayFinalize(); }

void TClientGameWindows::DisplaySurfacesRestored() { RestoreSurfaces(); }

void TClientGameWindows::DisplayModesProbed() {
    // Nothing yet: the options window's mode list comes with the options window.
}
