// The client's windows besides the main window, its editor controls and the start screen. Each is created once at start-up
// in a fixed order and lives for the run, each in its own module. The level editor's dialogs belong to its controls.
#pragma once
#include <QDialog>

#include <string>

#include "UControlsFrame.h"
#include "UDebuggerFrame.h"
#include "UHelpWindow.h"
#include "ULoadLevel.h"
#include "UMoreOptions.h"
#include "UMessageEditor.h"
#include "UOpenURL.h"
#include "UPlayerList.h"
#include "UPlayerListOptions.h"
#include "UProfileEdit.h"
#include "UReconnectFrame.h"
#include "UServerListFrame.h"
#include "UServerMessage.h"
#include "UShortMessage.h"
#include "UAdminMessage.h"

// Creates the windows of the second start-up step in their fixed order (TServerListFrame .. TShortMessage).
void CreateClientWindows();
// Frees every window above (end of the run, tests).
void FreeClientWindows();
// Whether a window exists and is shown; safe to call before it is created.
bool WindowVisible(const QWidget* window);
// The windows that show a player (its profile, the message windows) let go of it before it is freed.
void ForgetPlayerInWindows(const TServerPlayer* player);

// What start-up asks of these windows. Nothing yet: it comes with its window.
inline void ApplicationActivated() {}                    // the program became the active one again
