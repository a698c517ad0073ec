#include "UPlayKeys.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UClientWindows.h"
#include "UGlobals.h"
#include "UGameDialog.h"
#include "UHelpers.h"
#include "ULanguage.h"
#include "ULoadLevel.h"
#include "UPlayer.h"
#include "UServerListFrame.h"

bool ShowMiniMap = false;

namespace {
void ShowOver(QDialog* window) {
    if (!window) return;
    if (auto* dialog = dynamic_cast<TGameDialog*>(window)) {
        dialog->ShowOverGame();
        return;
    }
    if (IsFullScreen) CenterOnView(window);
    window->show();
    window->raise();
}
}  // namespace

void ShowDebugger() {
    // Scripts may be stepped offline and against a server on this machine only.
    if (IsOnline() && ServerAddress != "127.0.0.1") return;
    if (TDebuggerFrameInstance && IsFullScreen) {
        TDebuggerFrameInstance->resize(std::min(TDebuggerFrameInstance->width(), ViewWidth()),
                                       std::min(TDebuggerFrameInstance->height(), ViewHeight()));
    }
    ShowOver(TDebuggerFrameInstance);
}

void ShowPlayerList() {
    if (!TPlayerListInstance) return;
    if (IsFullScreen && Adventure) {
        const QPoint origin = Adventure->mapToGlobal(QPoint(0, 0));
        TPlayerListInstance->move(origin.x() + 640 - TPlayerListInstance->width(), origin.y());
    }
    TPlayerListInstance->show();
    TPlayerListInstance->raise();
}

void ShowServerList() {
    if (!IsOnline() || !TServerListFrameInstance) return;
    TServerListFrameInstance->ShowOverGame();
    TServerListFrameInstance->RequestServerList();
}

void ShowLoadLevel() {
    if (IsOnline() &&
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                       LanguageString("MainWindow-Error4",
                                      "When you load a level you will be disconnected from the server. Continue?"),
                       TMsgButtons::OkCancel, TMsgIcon::Warning) != TMsgResult::Ok)
        return;
    if (!TLoadLevelInstance) return;
    if (TPlayer* p = LocalPlayer) TLoadLevelInstance->SetFields(p->LevelName, p->X, p->Y);
    TLoadLevelInstance->ShowOverGame();
}
