/*
 * Creates and frees the client's windows, which the rest of the client reaches through one global
 * pointer per window. A null pointer means that the window does not exist, and both functions keep
 * to this, so creation can be repeated without making a second window. The helpers below test for
 * null themselves and can be called at any time in the run.
 */
#include "UClientWindows.h"

#include "UGlobals.h"

#include <QString>

void CreateClientWindows() {
    if (!TServerListFrameInstance) TServerListFrameInstance = new TServerListFrame();
    if (!TOptionsInstance) TOptionsInstance = new TOptions();
    if (!TLoadLevelInstance) TLoadLevelInstance = new TLoadLevel();
    if (!TOpenURLInstance) TOpenURLInstance = new TOpenURL();
    if (!TReconnectFrameInstance) TReconnectFrameInstance = new TReconnectFrame();
    if (!TDebuggerFrameInstance) TDebuggerFrameInstance = new TDebuggerFrame();
    if (!TControlsFrameInstance) TControlsFrameInstance = new TControlsFrame();
    if (!TPlayerListInstance) TPlayerListInstance = new TPlayerList();
    if (!TServerMessageInstance) TServerMessageInstance = new TServerMessage();
    if (!TProfileEditInstance) TProfileEditInstance = new TProfileEdit();
    if (!TPlayerListOptionsInstance) TPlayerListOptionsInstance = new TPlayerListOptions();
    if (!TShortMessageInstance) TShortMessageInstance = new TShortMessage();
    if (!TAdminMessageInstance) TAdminMessageInstance = new TAdminMessage();
}

// Frees the message editors first and then the windows in the reverse order of their creation.
// Deleting a null pointer does nothing, so a partly created set can be freed too. Clearing the
// pointers lets CreateClientWindows build them anew.
void FreeClientWindows() {
    FreeMessageEditors();
    delete TAdminMessageInstance;
    TAdminMessageInstance = nullptr;
    delete TShortMessageInstance;
    TShortMessageInstance = nullptr;
    delete TPlayerListOptionsInstance;
    TPlayerListOptionsInstance = nullptr;
    delete TProfileEditInstance;
    TProfileEditInstance = nullptr;
    delete TServerMessageInstance;
    TServerMessageInstance = nullptr;
    delete TPlayerListInstance;
    TPlayerListInstance = nullptr;
    delete TControlsFrameInstance;
    TControlsFrameInstance = nullptr;
    delete TDebuggerFrameInstance;
    TDebuggerFrameInstance = nullptr;
    delete TReconnectFrameInstance;
    TReconnectFrameInstance = nullptr;
    delete TOpenURLInstance;
    TOpenURLInstance = nullptr;
    delete TLoadLevelInstance;
    TLoadLevelInstance = nullptr;
    delete TOptionsInstance;
    TOptionsInstance = nullptr;
    delete TServerListFrameInstance;
    TServerListFrameInstance = nullptr;
    // CreateClientWindows does not make this window, yet it is freed here, after the others.
    delete TMoreOptionsInstance;
    TMoreOptionsInstance = nullptr;
}

// A window covered by others still counts as visible, since Qt looks at its shown state only.
bool WindowVisible(const QWidget* window) { return window && window->isVisible(); }

void ForgetPlayerInWindows(const TServerPlayer* player) {
    ForgetPlayerInMessageEditors(player);
    if (TProfileEditInstance) TProfileEditInstance->ForgetPlayer(player);
}
