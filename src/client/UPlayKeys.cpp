#include "UPlayKeys.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UChatLine.h"
#include "UClientWindows.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGameDialog.h"
#include "UGameInput.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UHelpWindow.h"
#include "ULanguage.h"
#include "ULoadLevel.h"
#include "UPlayTools.h"
#include "UPlayer.h"
#include "UReconnectFrame.h"
#include "UServerListFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <algorithm>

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
    if (TDebuggerFrameInstance) TDebuggerFrameInstance->ComboBox1Click();
    ShowDebuggerWindow();
}

void ShowDebuggerWindow() {
    if (TDebuggerFrameInstance && IsFullScreen) {
        TDebuggerFrameInstance->resize(std::min(TDebuggerFrameInstance->width(), ViewWidth()),
                                       std::min(TDebuggerFrameInstance->height(), ViewHeight()));
    }
    ShowOver(TDebuggerFrameInstance);
}

namespace {
// The top band of the play field where the status display shows hearts, rupees and the action boxes.
constexpr int StatusDisplayBand = 72;

// A window opened beside the main window, so that it covers neither the play field nor the status
// display: right of it where the screen has room, else left of it; on a screen too narrow for either,
// at the screen's right edge below the status display.
void PlaceBesideMainWindow(QWidget* window) {
    const QRect main = Adventure->frameGeometry();
    const QScreen* screen = Adventure->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(main.topLeft(), QSize(main.width() * 2, main.height()));
    const QSize size = window->frameGeometry().size();
    int x = main.right() + 1, y = main.top();
    if (x + size.width() > room.right() + 1) x = main.left() - size.width();
    if (x < room.left()) {
        x = room.right() + 1 - size.width();
        const QWidget* view = GameView();
        y = (view ? view->mapToGlobal(QPoint(0, 0)).y() : main.top()) + StatusDisplayBand;
    }
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    window->move(x, y);
}
}  // namespace

void ShowPlayerList() {
    if (!TPlayerListInstance) return;
    if (IsFullScreen && Adventure) {
        const QPoint origin = Adventure->mapToGlobal(QPoint(0, 0));
        TPlayerListInstance->move(origin.x() + 640 - TPlayerListInstance->width(), origin.y());
    } else if (Adventure && !TPlayerListInstance->isVisible()) {
        PlaceBesideMainWindow(TPlayerListInstance);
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

bool WeaponMenuShown(const TPlayer* p) { return p && p->GetMode() == ModeOverlay && p->OverlayMode == 2; }

namespace {

bool ReconnectVisible() { return TReconnectFrameInstance && TReconnectFrameInstance->isVisible(); }

// The main window's key preview: its own keys first, then the player's input.
class TPlayKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate) {
            if (GameInput) GameInput->ReleaseAllKeys();
            return false;
        }
        if (!Adventure) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != Adventure) return false;
        QLineEdit* chat = Adventure->Edit1;
        switch (type) {
            case QEvent::MouseButtonPress:
                if (widget == chat) EnterChatLine();
                return false;
            case QEvent::FocusIn:
                // The keyboard goes where the chat state says, whatever was clicked or tabbed to.
                if (widget == chat && !Adventure->ChatActive) QMetaObject::invokeMethod(Adventure, [] { FocusDisplay(); }, Qt::QueuedConnection);
                else if (widget == GameView() && Adventure->ChatActive && chat)
                    QMetaObject::invokeMethod(chat, [chat] { chat->setFocus(); }, Qt::QueuedConnection);
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: break;
            default: return false;
        }
        // Propagated key events pass here once per parent: take the one for the focus widget.
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : widget != Adventure) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        const bool inChat = Adventure->ChatActive && widget == chat;
        if (type == QEvent::KeyPress) {
            if (!key->isAutoRepeat() && FormKeyDown(key->key(), key->modifiers())) return true;
            if (!Adventure) return true;  // the window closed
        } else if (!key->isAutoRepeat()) {
            FormKeyUp(key->key());
        }
        if (Adventure->Mode != 0 || !GameInput || !LocalPlayer) return false;
        // Alt+Enter is the window's (full screen).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier))
            return false;
        if (inChat) {
            // While chatting the player hears only its key back to the play field.
            const int code = key->key() | (keypad ? KeypadFlag : 0);
            bool chatKey = false;
            for (int slot = 0; slot < 3; ++slot) chatKey |= GameInput->KeyOf(ActionSwitchToChat, slot) == code;
            if (chatKey || type == QEvent::KeyRelease) {
                if (type == QEvent::KeyPress) GameInput->KeyDown(key->key(), keypad, key->isAutoRepeat());
                else GameInput->KeyUp(key->key(), keypad, key->isAutoRepeat());
            }
            if (chatKey) return true;
            return type == QEvent::KeyPress && Edit1KeyDown(key->key());
        }
        if (type == QEvent::KeyPress) GameInput->KeyDown(key->key(), keypad, key->isAutoRepeat());
        else GameInput->KeyUp(key->key(), keypad, key->isAutoRepeat());
        // The chat line does not take keys while the chat is not active.
        return widget == chat;
    }
};

}  // namespace

bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers & Qt::AltModifier, ctrl = modifiers & Qt::ControlModifier;
    ModifierKeyDown = alt || ctrl;
    if (!Adventure) return false;
    const bool play = Adventure->Mode == 0;
    TPlayer* p = LocalPlayer;
    const bool menu = play && WeaponMenuShown(p);
    if (key == Qt::Key_Escape && !menu) {
        if (ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                           LanguageString("Reconnect-Error5", "Do you really want to quit Orlum?"), TMsgButtons::OkCancel,
                           TMsgIcon::Question) == TMsgResult::Ok &&
            Adventure)
            Adventure->close();
        return true;
    }
    if (!play) return false;  // the editor's keys come with the editor
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (menu && enter && !alt) {
        p->NavigateWeaponMenu(4);
    } else if (menu && key == Qt::Key_Escape) {
        p->SetMode(ModePlay);
        return true;
    } else if (menu && key == Qt::Key_Delete && p->SelectedWeapon >= 0) {
        p->DeleteSelectedWeapon();
    }
    switch (key) {
        case Qt::Key_F1:
            if (TOptionsInstance) TOptionsInstance->ShowWithLevel(p ? p->LevelName : std::string());
            return true;
        case Qt::Key_F4:
            if (!ReconnectVisible()) Adventure->OpenEditor();
            return true;
        case Qt::Key_F5:
            if (!ReconnectVisible()) ShowLoadLevel();
            return true;
        case Qt::Key_F6: ShowDebugger(); return true;
        case Qt::Key_F7: ShowPlayerList(); return true;
        case Qt::Key_F8: ShowServerList(); return true;
        default: break;
    }
    // The Alt tools; Ctrl+Alt (AltGr) while chatting types into the chat line.
    if (alt && (!ctrl || !Adventure->ChatActive) && PlayToolKey(key)) return true;
    if (!Adventure->ChatActive) {
        if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z && p) p->ShowEmoticon(char('a' + (key - Qt::Key_A)));
        if (!ctrl && key == Qt::Key_R) RKeyDown = true;
    }
    return false;
}

void FormKeyUp(int key) {
    ModifierKeyDown = false;
    if (key == Qt::Key_R) RKeyDown = false;
}

void InstallPlayKeys() {
    static QPointer<QObject> filter;
    if (filter || !Adventure) return;
    filter = new TPlayKeyFilter(Adventure);
    qApp->installEventFilter(filter);
    // Only a click gives the chat line the keyboard.
    if (Adventure->Edit1) Adventure->Edit1->setFocusPolicy(Qt::ClickFocus);
}
