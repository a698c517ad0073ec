// The client's windows besides the main window and the start screen. Each is created once at start-up
// in a fixed order and lives for the run; a window that is not built out yet is an empty, hidden shell.
#pragma once
#include <QDialog>

#include <string>

class QCloseEvent;

#define ORLUM_SHELL_WINDOW(Class)                        \
    class Class : public QDialog {                       \
    public:                                              \
        explicit Class(QWidget* parent = nullptr);       \
    };                                                   \
    extern Class* Class##Instance;

// The options window: reads and writes the configuration (created second).
ORLUM_SHELL_WINDOW(TMoreOptions)
// The server list. Closing it at start (main window not shown) ends the program; during a game it
// only hides.
class TServerListFrame : public QDialog {
public:
    explicit TServerListFrame(QWidget* parent = nullptr);
    void FormClose();

protected:
    void reject() override;  // Escape closes it like its close box
    void closeEvent(QCloseEvent* event) override;
};
extern TServerListFrame* TServerListFrameInstance;
ORLUM_SHELL_WINDOW(TEditSigns)
ORLUM_SHELL_WINDOW(TLinkList)
ORLUM_SHELL_WINDOW(TLinkOptions)
ORLUM_SHELL_WINDOW(TEditBaddy)
ORLUM_SHELL_WINDOW(TObjectName)
ORLUM_SHELL_WINDOW(TOptions)  // the Help window
ORLUM_SHELL_WINDOW(TShowCodes)
ORLUM_SHELL_WINDOW(TLoadLevel)
ORLUM_SHELL_WINDOW(TEditPerson)
ORLUM_SHELL_WINDOW(TPersonAction)
ORLUM_SHELL_WINDOW(TChestEdit)
ORLUM_SHELL_WINDOW(TEditFlags)
ORLUM_SHELL_WINDOW(TOpenURL)
ORLUM_SHELL_WINDOW(TReconnectFrame)
ORLUM_SHELL_WINDOW(TDebuggerFrame)
ORLUM_SHELL_WINDOW(TControlsFrame)
ORLUM_SHELL_WINDOW(TPlayerList)
ORLUM_SHELL_WINDOW(TEditCharacter)
ORLUM_SHELL_WINDOW(TServerMessage)
ORLUM_SHELL_WINDOW(TProfileEdit)
ORLUM_SHELL_WINDOW(TPlayerListOptions)
ORLUM_SHELL_WINDOW(TShortMessage)

#undef ORLUM_SHELL_WINDOW

// Creates the windows of the second start-up step in their fixed order (TServerListFrame .. TShortMessage).
void CreateClientWindows();
// Frees every window above (end of the run, tests).
void FreeClientWindows();
// Whether a window exists and is shown; safe to call before it is created.
bool WindowVisible(const QWidget* window);

// What the frame and start-up ask of these windows. Nothing yet: each comes with its window.
inline void UpdateDebuggerViews() {}                     // the debugger's views, while it is shown
inline void BlinkPlayerList() {}                         // every tenth frame
inline void SetLanguage(const std::string& language) {}  // every window takes the language's texts
inline void ApplicationActivated() {}                    // the program became the active one again
