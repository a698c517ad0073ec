/*
 * Passes requests from the lower layers on to the client's windows, the chat line, the display and
 * the debugger. The windows are reached through their global instance pointers, and a request for
 * a window that does not exist does nothing or gets an empty answer. Players arrive as ids and are
 * looked up here, so the callers handle no window or player list types. Where a window shows
 * stored data, such as a profile, the data is saved before the window is told.
 */
#include "UClientInterfaces.h"

#include "UAdminMessage.h"
#include "UAdventure.h"
#include "UClientWindows.h"
#include "UDebuggerFrame.h"
#include "UMessageEditor.h"
#include "UConnectFrame.h"
#include "UOpenURL.h"
#include "UPlayer.h"
#include "UPlayerList.h"
#include "UPlayerProps.h"
#include "UProfileEdit.h"
#include "UServerPlayer.h"
#include "UServerMessage.h"
#include "UDisplayModes.h"
#include "ULanguage.h"
#include "UMoreOptions.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UChatLine.h"
#include "UPlayKeys.h"
#include "UPlayMouse.h"
#include "UText.h"

#include <QApplication>
#include <QComboBox>

std::string TClientShell::LanguageText(std::string_view key, std::string_view fallback) {
    return LanguageString(key, fallback);
}

void TClientGameWindows::ShowReconnectWindow(std::string_view text) {
    if (TReconnectFrameInstance) TReconnectFrameInstance->ShowError(text);
}

bool TClientGameWindows::ChatLineActive() { return Adventure && Adventure->ChatActive; }

// ChatActive decides the direction. EnterChatLine leaves it false while the edit line is hidden,
// so a toggle then changes nothing.
void TClientGameWindows::ToggleChatLine() {
    if (!Adventure) return;
    if (Adventure->ChatActive) LeaveChatLine();
    else EnterChatLine();
}

bool TClientGameWindows::ServerMessageVisible() { return WindowVisible(TServerMessageInstance); }

void TClientGameWindows::HideServerMessage() {
    if (TServerMessageInstance) TServerMessageInstance->hide();
}

// The leading :: picks the free function; without it the method would call itself without end.
void TClientGameWindows::ReleaseMapHint() { ::ReleaseMapHint(); }

// The same RefreshPlayer call serves here and in PlayerListResort; only the flags differ, the
// first being set here and the second there.
void TClientGameWindows::RefreshPlayerListRow(int playerId) {
    if (TPlayerListInstance) TPlayerListInstance->RefreshPlayer(FindOtherPlayer(playerId), true, false, false);
}

void TClientGameWindows::PlayerListAdd(int playerId) {
    if (TPlayerListInstance) TPlayerListInstance->AddPlayer(FindOtherPlayer(playerId));
}

// The player is looked up by id at this moment, so the call has to come while it can still be
// found.
void TClientGameWindows::PlayerListRemove(int playerId) {
    if (TPlayerListInstance) TPlayerListInstance->RemovePlayer(FindOtherPlayer(playerId));
}

void TClientGameWindows::PlayerListResort(int playerId) {
    if (TPlayerListInstance) TPlayerListInstance->RefreshPlayer(FindOtherPlayer(playerId), false, true, false);
}

void TClientGameWindows::PlayerListSort(bool now) {
    if (TPlayerListInstance) TPlayerListInstance->SortRows(now);
}

void TClientGameWindows::HidePlayerList() {
    if (TPlayerListInstance) TPlayerListInstance->hide();
}

// Gives ids instead of pointers, so the caller holds nothing that dies with a player. Without the
// window the list is empty.
std::vector<int> TClientGameWindows::PlayerListSelection() {
    std::vector<int> ids;
    if (TPlayerListInstance)
        for (const TServerPlayer* p : TPlayerListInstance->SelectedPlayers()) ids.push_back(p->PlayerId);
    return ids;
}

// The new name is written out at once through SaveNicknames, not only kept for the run.
void TClientGameWindows::SetIdentityNickname(std::string_view nickname) {
    Nickname = std::string(nickname);
    SaveNicknames();
}

void TClientGameWindows::ShowServerMessage(std::string_view text, bool richText) {
    if (!TServerMessageInstance) return;
    if (richText) {
        TServerMessageInstance->ShowRTF(text);
        return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at each line feed and keeps empty lines: "a\nb\n" gives "a", "b" and "", and an empty
    // text gives one empty line. The last piece has no line feed after it, so the end test comes
    // after the piece is stored.
    for (;;) {
        const size_t lf = text.find('\n', start);
        lines.emplace_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    TServerMessageInstance->ShowHTML(lines);
}

void TClientGameWindows::ShowAdminMessage(std::string_view caption, std::string_view text) {
    if (TAdminMessageInstance) TAdminMessageInstance->AddMessage(caption, text);
}

void TClientGameWindows::ShowProfile(const std::vector<std::string>& fields, bool own) {
    // The window always shows the account's profile file, so the fields are stored first.
    if (fields.empty()) return;
    // The own profile needs a local player to store it; without one the fields are dropped and no
    // window opens.
    if (own) {
        if (!LocalPlayer) return;
        LocalPlayer->SaveProfile(fields);
        if (TProfileEditInstance) TProfileEditInstance->EditOwnProfile(true);
        return;
    }
    // fields[0] holds the account name. The first player still present with that account, compared
    // by SameText, takes the fields; if none matches, nothing is stored or shown.
    for (const auto& p : OtherPlayers) {
        if (!p || p->Gone || !SameText(p->Account, fields[0])) continue;
        p->SaveProfile(fields);
        if (TProfileEditInstance) TProfileEditInstance->ViewProfile(p.get());
        return;
    }
}

void TClientGameWindows::DisplayFinalizing() { DisplayFinalize(); }

void TClientGameWindows::DisplaySurfacesRestored() { RestoreSurfaces(); }

void TClientGameWindows::DisplayModesProbed() {
    // The options' mode list offers the supported modes; a chosen mode the screen lacks falls back.
    if (!TMoreOptionsInstance) return;
    QComboBox* box = TMoreOptionsInstance->ComboBox1;
    std::vector<std::string> modes;
    for (int i = 0; i < box->count(); ++i) modes.push_back(box->itemText(i).toStdString());
    // A reference into the options, so a fallback chosen by FitScreenModes is already in
    // GameOptions when SaveOptions runs.
    std::string& chosen = GameOptions.fullscreenmode;
    const bool changed = FitScreenModes(modes, chosen);
    // Clearing and refilling moves the box's current entry. With signals on, handlers would take
    // that for a choice by the player.
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& m : modes) box->addItem(QString::fromStdString(m));
    if (changed) SaveOptions();
}

void TClientGameWindows::HideToolWindows() {
    // The editor's own tool windows are hidden by the editor.
    QWidget* const windows[] = {TMoreOptionsInstance, TControlsFrameInstance, TPlayerListInstance, TOptionsInstance,
                                TLoadLevelInstance, TOpenURLInstance, TReconnectFrameInstance, TDebuggerFrameInstance};
    // The array is read afresh on each call, so windows not yet created or already freed show up
    // as null and are skipped.
    for (QWidget* w : windows)
        if (w) w->hide();
    for (TMessageEditor* w : OpenMessageEditors) w->hide();
    // The debugger follows no NPC of the level that is left.
    if (TDebuggerFrameInstance) TDebuggerFrameInstance->ClearChosenNPC();
}

void TClientGameWindows::PlayEditedLevel(const std::string& levelFile) {
    if (Adventure) Adventure->PlayEditedLevel(levelFile);
}

void TClientGameWindows::ShowURL(std::string_view address) { ::ShowURL(address); }

void TClientGameWindows::OpenGameFile(std::string_view path) { OpenWithAssociatedProgram(path); }

void TClientGameWindows::DebuggerStopped() {
    // The stopped NPC is shown with its script; the script waits for the window's buttons.
    if (!TDebuggerFrameInstance) return;
    // The NPC is handed over before the window is shown, and the current command comes last, once
    // the window has its script.
    TDebuggerFrameInstance->StoppedAt(DebuggerNPC);
    ShowDebuggerWindow();
    TDebuggerFrameInstance->ShowCurrentCommand();
}

// Unlike DebuggerStopped, a step only renews the command shown; it neither sets the NPC again nor
// brings up the window.
void TClientGameWindows::DebuggerStepped() {
    if (TDebuggerFrameInstance) TDebuggerFrameInstance->ShowCurrentCommand();
}

// Copies one HeadList entry into the lower layers' own type. With three heads the indexes 0 to 2
// are valid; for others the result is false and head keeps its old contents.
bool TClientGameWindows::Head(int index, TGameHead& head) {
    if (index < 0 || index >= static_cast<int>(HeadList.size())) return false;
    const TAdventureHead& h = HeadList[size_t(index)];
    head.Name = h.Name;
    head.Image = h.ImageFile;
    head.Male = h.Male;
    head.Icon = h.Icon;
    head.Colors = h.Colors;
    return true;
}
