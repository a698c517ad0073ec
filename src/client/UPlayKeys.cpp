#include "UPlayKeys.h"

#include <QScreen>

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UClientWindows.h"
#include "UDisplay.h"
#include "UEditorControls.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UDisplayModes.h"
#include "UGameDialog.h"
#include "UGameInput.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UHelpWindow.h"
#include "UHelpers.h"
#include "ULanguage.h"
#include "ULoadLevel.h"
#include "UMessageEditor.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayField.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UProfileEdit.h"
#include "UReconnectFrame.h"
#include "UServerListFrame.h"
#include "USnapshots.h"
#include "UStatusDisplay.h"
#include "USurface.h"
#include "USurfaceOwner.h"
#include "UText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <filesystem>

double Zoom = 1.0;
std::unique_ptr<TSurface> ZoomImage;

namespace {

// The play tools: pictures and a snapshot of the running game, and the position recorder's script.
// Each does nothing without a player (in a level), and writes nothing when its dialog is cancelled.
TEditorControls* EditorControls() { return Adventure ? Adventure->Editor : nullptr; }

void SaveLevelScreenshot() {  // Alt+1
    TPlayer* p = LocalPlayer;
    const TSurface* tileset = SurfaceOf(RenderImages.Tileset);
    if (!p || !p->Level || !tileset || !EditorControls()) return;
    TSurface picture;
    if (RenderWholeLevel(*p, *tileset, picture)) EditorControls()->SavePictureAs(picture, LevelFolder() + "orlum.png");
}

void SaveScreenshot() {  // Alt+2
    const TSurface* back = DisplayBackBuffer();
    if (!LocalPlayer || !back || !EditorControls()) return;
    const int width = std::min(ViewWidth(), back->Width()), height = std::min(ViewHeight(), back->Height());
    if (width <= 0 || height <= 0) return;
    TSurface picture(width, height);
    picture.Blit(0, 0, *back, 0, 0, width, height, false);
    EditorControls()->SavePictureAs(picture, "orlum.png");
}

void SaveLevelSnapshot() {  // Alt+5
    TPlayer* p = LocalPlayer;
    if (!p || !p->Level || !EditorControls()) return;
    const std::vector<TServerPlayer*> others = IsOnline() ? LevelPlayers : std::vector<TServerPlayer*>();
    TLevelWriteReport report;
    const std::string bytes = SnapshotFile(SnapshotContents(*p->Level, SnapshotPeople(*p, others)), report);
    EditorControls()->Editor.SaveSnapshot(bytes, report, LevelFolder() + SnapshotFileName(p->LevelName));
}

std::string PlayerToScript(const TPlayer& p) { return PlayerToScript(LookOf(p)); }

void SaveRecordedPositions() {  // Alt+7
    const std::vector<double> entries(RecordedPositions.begin(), RecordedPositions.end());
    RecordedPositions.clear();
    const std::string text = RecordedPositionsText(RecordingStartScript, entries);
    if (text.empty()) return;
    const std::string folder = ProgramFolder() + "levels/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) ec = WriteFileReplacing(folder + "recordpos.txt", text);
    if (ec)
        ShowMessageBox("Orlum", "The recording could not be written to " + folder + "recordpos.txt: " + ec.message(),
                       TMsgButtons::Ok, TMsgIcon::Error);
}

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

namespace {

bool WeaponMenuShown(const TPlayer* p) { return p && p->GetMode() == ModeOverlay && p->OverlayMode == 2; }

bool ReconnectVisible() { return TReconnectFrameInstance && TReconnectFrameInstance->isVisible(); }

void ZoomIn(TPlayer* p) {
    if (Zoom == 1.0 && p) {
        const TPlayField& f = p->Renderer->Field;
        ZoomImage = std::make_unique<TSurface>(f.ViewLeft + f.ViewWidth, f.ViewTop + f.ViewHeight);
    }
    Zoom = std::min(Zoom * ZoomStep, MaxZoom);
}

void ZoomOut(TPlayer* p) {
    if (Zoom > 1.0 && Zoom <= ZoomStep && p) ZoomImage.reset();
    Zoom = std::max(Zoom / ZoomStep, 1.0);
}

void SubmitChatLine(const std::string& text) {
    TAdventureClient* client = CurrentClient();
    if (text.rfind("toall:", 0) == 0) {
        // Offline a line to everybody goes nowhere, without a word.
        if (client) client->SendToAll(Trim(std::string_view(text).substr(6)));
        return;
    }
    TPlayer* p = LocalPlayer;
    if (!p) return;
    if (text == "showname") {
        p->NameTimer = 60;
        return;
    }
    p->ChatText = text;
    if (text == "showap") {
        p->ChatTimer = 60;
        if (client) client->SendPeerChat("");
    } else {
        p->ChatTimer = 61;
        if (client) client->SendPeerChat(text);
    }
    NPCScripts().SendEventToNPCs("playerchats");
}

// A map marker's place on the screen of the map now shown (world map or mini-map).
struct TMapCandidate {
    TServerPlayer* Player;
    int Distance;
};

std::vector<TMapCandidate> MapCandidates(const TPlayer& p, int mx, int my, bool& worldMap) {
    worldMap = p.GetMode() == ModeOverlay && p.OverlayMode == 1;
    const TPlayField& f = p.Renderer->Field;
    double scale = 0;
    int top = f.ViewHeight - 200;
    if (const TSurface* mini = SurfaceOf(RenderImages.MiniMap); mini && !mini->Empty()) {
        scale = MiniMapColumns > 0 ? double(mini->Width()) / MiniMapColumns : 0;
        top = f.ViewHeight - mini->Height() - 18;
    }
    std::vector<TMapCandidate> found;
    for (const auto& other : OtherPlayers) {
        int sx, sy;
        if (worldMap) {
            if (other->BigMapMarkerX < 0) continue;
            sx = int(std::floor(other->BigMapMarkerX * 56.0 / 128 - p.MapScrollX));
            sy = int(std::floor(other->BigMapMarkerY * 56.0 / 128 - p.MapScrollY));
        } else {
            if (other->MiniMapMarkerX < 0) continue;
            sx = int(std::floor(other->MiniMapMarkerX * scale / 128)) + f.ViewLeft + 10;
            sy = std::min(int(std::floor(other->MiniMapMarkerY * scale / 128)) + f.ViewTop + top, f.ViewHeight - 18);
        }
        const int d = std::abs(sx - mx) + std::abs(sy - my);
        if (d < 20) found.push_back({other.get(), d});
    }
    return found;
}

// The first candidate of the smallest distance.
size_t Nearest(const std::vector<TMapCandidate>& c) {
    size_t best = 0;
    for (size_t i = 1; i < c.size(); ++i)
        if (c[i].Distance < c[best].Distance) best = i;
    return best;
}

QPointer<QLabel>& HintWindow() {
    static QPointer<QLabel> hint;
    return hint;
}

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
    if (alt && (!ctrl || !Adventure->ChatActive)) {
        switch (key) {
            case Qt::Key_1: SaveLevelScreenshot(); return true;
            case Qt::Key_2: SaveScreenshot(); return true;
            case Qt::Key_3: ShowMiniMap = !ShowMiniMap; return true;
            case Qt::Key_4: ShowBytesPerSecond = IsOnline() && !ShowBytesPerSecond; return true;
            case Qt::Key_5: SaveLevelSnapshot(); return true;
            case Qt::Key_6:
                if (!IsOnline() && p) {
                    RecordedPositions.clear();
                    RecordingStartScript = PlayerToScript(*p);
                    RecordingPositions = true;
                }
                return true;
            case Qt::Key_7:
                RecordingPositions = false;
                SaveRecordedPositions();
                return true;
            case Qt::Key_8: ZoomIn(p); return true;
            case Qt::Key_9: ZoomOut(p); return true;
            default: break;
        }
    }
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

bool Edit1KeyDown(int key) {
    if (!Adventure || !Adventure->Edit1) return false;
    QLineEdit* edit = Adventure->Edit1;
    std::vector<std::string>& history = Adventure->ChatHistory;
    int& index = Adventure->ChatHistoryIndex;
    if (history.empty()) history.assign(1, std::string());
    index = std::clamp(index, 0, int(history.size()) - 1);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const std::string line = ToGameText(edit->text());
        history[0] = line;
        if (!line.empty()) {
            history.insert(history.begin(), std::string());
            if (history.size() > 100) history.erase(history.begin() + 100);
        }
        index = 0;
        edit->clear();
        SubmitChatLine(Trim(line));
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int next = key == Qt::Key_Up ? std::min(index + 1, int(history.size()) - 1) : std::max(index - 1, 0);
        if (next == index) return false;
        // An edited old line keeps its edit in the history.
        history[size_t(index)] = ToGameText(edit->text());
        index = next;
        edit->setText(FromGameText(history[size_t(index)]));
        edit->deselect();
        edit->end(false);
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right) index = 0;
    return false;
}

void EnterChatLine() {
    if (!Adventure || !Adventure->Edit1 || !Adventure->Edit1->isVisible()) return;
    Adventure->ChatActive = true;
    Adventure->Edit1->setFocus();
}

void LeaveChatLine() {
    if (!Adventure) return;
    Adventure->ChatActive = false;
    if (Adventure->isActiveWindow()) FocusDisplay();
}

void InstallPlayKeys() {
    static QPointer<QObject> filter;
    if (filter || !Adventure) return;
    filter = new TPlayKeyFilter(Adventure);
    qApp->installEventFilter(filter);
    // Only a click gives the chat line the keyboard.
    if (Adventure->Edit1) Adventure->Edit1->setFocusPolicy(Qt::ClickFocus);
}

void AttachPlayMouse(TGameView* view) {
    if (!view || view->property("orlumPlayMouse").toBool()) return;
    view->setProperty("orlumPlayMouse", true);
    view->setMouseTracking(true);
    QObject::connect(view, &TGameView::MousePressed, [](QMouseEvent* e, QPoint point) {
        if (Adventure && Adventure->Mode == 0) PlayMouseDown(point, e->button());
    });
    QObject::connect(view, &TGameView::MouseMoved, [](QMouseEvent*, QPoint point) {
        if (Adventure && Adventure->Mode == 0) PlayMouseMove(point);
    });
}

void PlayMouseDown(QPoint point, Qt::MouseButton button) {
    LeaveChatLine();
    TPlayer* p = LocalPlayer;
    if (WeaponMenuShown(p) && p->ClickWeaponMenu(point.x(), point.y())) {
        p->SetMode(ModePlay);
        return;
    }
    if (IsOnline() && button == Qt::RightButton) ShowProfileAt(point);
    MapClick(point.x(), point.y() + 8);
}

void ShowProfileAt(QPoint point) {
    TPlayer* p = LocalPlayer;
    if (!p || !p->Level) return;
    const double tx = point.x() / 16.0 + p->CameraX, ty = point.y() / 16.0 + p->CameraY;
    auto hit = [&](const TServerPlayer& who, double shiftX, double shiftY) {
        const double px = who.X + shiftX, py = who.Y + shiftY;
        return px + 0.5 <= tx && tx < px + 2.5 && py <= ty && ty < py + 3;
    };
    TServerPlayer* found = hit(*p, 0, 0) ? p : nullptr;
    for (int i = 0; i < 3 && !found; ++i)
        for (int j = 0; j < 3 && !found; ++j) {
            const TAdventureLevel* level = p->NeighbourLevels[size_t(i * 3 + j)];
            if (!level) continue;
            for (TServerPlayer* who : level->Players) {
                // A hidden player counts only when it shows attached images, which no player has yet.
                if (!who || who->Hidden) continue;
                if (hit(*who, (i - 1) * 64.0, (j - 1) * 64.0)) {
                    found = who;
                    break;
                }
            }
        }
    if (!found) return;
    if (TProfileEditInstance) TProfileEditInstance->ViewProfile(found);
    if (TAdventureClient* client = CurrentClient()) client->SendWantProfile(found->Account);
}

std::string MapPlayersHint(int x, int y) {
    TPlayer* p = LocalPlayer;
    if (!p) return {};
    bool worldMap = false;
    const std::vector<TMapCandidate> found = MapCandidates(*p, x, y, worldMap);
    if (found.empty()) return {};
    const size_t nearest = Nearest(found);
    std::string text = found[nearest].Player->GetNick();
    int names = 1;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i == nearest) continue;
        if (!worldMap && names == 10) {
            text += "\n...";
            break;
        }
        text += "\n" + found[i].Player->GetNick();
        ++names;
    }
    return text;
}

void MapClick(int x, int y) {
    TPlayer* p = LocalPlayer;
    if (!p) return;
    bool worldMap = false;
    std::vector<TMapCandidate> found = MapCandidates(*p, x, y, worldMap);
    if (!found.empty()) std::rotate(found.begin(), found.begin() + long(Nearest(found)), found.begin() + long(Nearest(found)) + 1);
    for (const TMapCandidate& c : found)
        if (!c.Player->UnreadMessages.empty()) {
            ReadPendingMessage(c.Player);
            return;
        }
    for (const TMapCandidate& c : found)
        if (!c.Player->MessageHistory.empty()) {
            SetMapChatLine(c.Player->GetNick(), c.Player->MessageHistory.front());
            c.Player->MessageHistory.erase(c.Player->MessageHistory.begin());
            return;
        }
    p->StatusWord.clear();
}

void SetMapChatLine(const std::string& nickname, const std::string& text) {
    TPlayer* p = LocalPlayer;
    if (!p) return;
    std::string name = nickname;
    if (const size_t bracket = name.find('('); bracket != std::string::npos) name = Trim(name.substr(0, bracket));
    if (name.size() > 8) name = name.substr(0, 8) + ".";
    p->StatusWord = name + ": " + text;
}

void PlayMouseMove(QPoint point) {
    TPlayer* p = LocalPlayer;
    QPointer<QLabel>& hint = HintWindow();
    if (!ShowMiniMap || !p) {
        if (hint) hint->hide();
        return;
    }
    const std::string text = MapPlayersHint(point.x(), point.y());
    if (text.empty()) {
        if (hint) hint->hide();
        return;
    }
    const QString shown = FromGameText(text);
    if (hint && hint->isVisible() && hint->text() == shown) return;
    if (!hint) {
        hint = new QLabel(Adventure, Qt::ToolTip);
        hint->setObjectName(QStringLiteral("HintWindow"));
        hint->setTextFormat(Qt::PlainText);
        hint->setMargin(2);
        hint->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid black; }"));
    }
    const TPlayField& f = p->Renderer->Field;
    hint->setText(shown);
    hint->setMaximumWidth(f.ViewWidth);
    hint->adjustSize();
    // Above the status word while it takes lines, else just above the bottom edge.
    const int limit = StatusWordLines >= 1
                          ? f.ViewHeight - StatusTextMargin - StatusWordLines * PlayFieldOptions().FontSize - 26
                          : f.ViewHeight - 8;
    const QPoint at(point.x(), std::min(point.y(), limit - hint->height()) + 20);
    QWidget* view = GameView();
    hint->move(view ? view->mapToGlobal(at) : at);
    hint->show();
}

void ReleaseMapHint() {
    if (QPointer<QLabel>& hint = HintWindow()) {
        hint->hide();
        hint->deleteLater();
        hint = nullptr;
    }
}

std::string MapHintText() {
    const QPointer<QLabel>& hint = HintWindow();
    return hint && hint->isVisible() ? ToGameText(hint->text()) : std::string();
}

void DrawPlayField(TPlayer& player) { RenderPlayerFrame(player, Zoom, Zoom > 1.0 ? ZoomImage.get() : nullptr); }
