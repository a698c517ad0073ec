/*
 * Turns presses and moves of the mouse on the game view into play actions. The view's signals
 * reach PlayMouseDown and PlayMouseMove while the main window's Mode is 0. Clicks on the maps and
 * the hover hint share one lookup: MapCandidates collects the players whose markers lie near the
 * point and Nearest picks the one to treat first. The hint is a single label that HintWindow
 * holds; it is made when first needed, reused on later moves and dropped by ReleaseMapHint.
 */
#include "UPlayMouse.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UChatLine.h"
#include "UDisplay.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageEditor.h"
#include "UOnlinePlayers.h"
#include "UPlayField.h"
#include "UPlayKeys.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UProfileEdit.h"
#include "UStatusDisplay.h"
#include "USurface.h"
#include "USurfaceOwner.h"
#include "UText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// A map marker's place on the screen of the map now shown (world map or mini-map).
struct TMapCandidate {
    // Borrowed from OtherPlayers, which keeps ownership, so a candidate list is for use at once
    // and not for keeping.
    TServerPlayer* Player;
    int Distance;
};

// Projects each other player's marker to screen pixels and keeps those near the mouse, in the
// order of OtherPlayers. The caller learns through worldMap which of the two maps was used.
std::vector<TMapCandidate> MapCandidates(const TPlayer& p, int mx, int my, bool& worldMap) {
    worldMap = p.GetMode() == ModeOverlay && p.OverlayMode == 1;
    const TPlayField& f = p.Renderer->Field;
    double scale = 0;
    int top = f.ViewHeight - 200;
    if (const TSurface* mini = SurfaceOf(RenderImages.MiniMap); mini && !mini->Empty()) {
        // Screen pixels per map column. A picture 128 pixels wide with 64 columns gives 2, so a
        // marker at 640 lands 640 * 2 / 128 = 10 pixels from the map's left edge.
        scale = MiniMapColumns > 0 ? double(mini->Width()) / MiniMapColumns : 0;
        top = f.ViewHeight - mini->Height() - 18;
    }
    std::vector<TMapCandidate> found;
    for (const auto& other : OtherPlayers) {
        int sx, sy;
        if (worldMap) {
            // A negative X means that the player has no marker on this map.
            if (other->BigMapMarkerX < 0) continue;
            sx = int(std::floor(other->BigMapMarkerX * 56.0 / 128 - p.MapScrollX));
            sy = int(std::floor(other->BigMapMarkerY * 56.0 / 128 - p.MapScrollY));
        } else {
            if (other->MiniMapMarkerX < 0) continue;
            sx = int(std::floor(other->MiniMapMarkerX * scale / 128)) + f.ViewLeft + 10;
            sy = std::min(int(std::floor(other->MiniMapMarkerY * scale / 128)) + f.ViewTop + top, f.ViewHeight - 18);
        }
        // Horizontal and vertical distance are added: 12 across and 7 down make 19 and count, 12
        // and 8 make 20 and do not.
        const int d = std::abs(sx - mx) + std::abs(sy - my);
        if (d < 20) found.push_back({other.get(), d});
    }
    return found;
}

// The first candidate of the smallest distance.
size_t Nearest(const std::vector<TMapCandidate>& c) {
    // The list must not be empty: 0 is returned then too, and it would index nothing. Both callers
    // check first.
    size_t best = 0;
    for (size_t i = 1; i < c.size(); ++i)
        if (c[i].Distance < c[best].Distance) best = i;
    return best;
}

// The label is a child of the main window. If that window deletes it, the QPointer turns null by
// itself and the next hint makes a new label.
QPointer<QLabel>& HintWindow() {
    static QPointer<QLabel> hint;
    return hint;
}

}  // namespace

void AttachPlayMouse(TGameView* view) {
    if (!view || view->property("orlumPlayMouse").toBool()) return;
    view->setProperty("orlumPlayMouse", true);
    // Without tracking, Qt reports moves only while a button is held, and the hint would not
    // follow a plain hover.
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
    // A click that the weapon menu takes closes the menu and goes no further, so it cannot also
    // open a profile or hit a map.
    if (WeaponMenuShown(p) && p->ClickWeaponMenu(point.x(), point.y())) {
        p->SetMode(ModePlay);
        return;
    }
    if (IsOnline() && button == Qt::RightButton) ShowProfileAt(point);
    MapClick(point.x(), point.y() + 8);
}

// Converts the point to level tiles of 16 pixels and looks for a player whose body covers it, the
// local player first, then those of the nine neighbouring level slots.
void ShowProfileAt(QPoint point) {
    TPlayer* p = LocalPlayer;
    if (!p || !p->Level) return;
    const double tx = point.x() / 16.0 + p->CameraX, ty = point.y() / 16.0 + p->CameraY;
    auto hit = [&](const TServerPlayer& who, double shiftX, double shiftY) {
        const double px = who.X + shiftX, py = who.Y + shiftY;
        // The body is two tiles wide and three high, half a tile in from X. A player at 10, 20 is
        // hit from 10.5 up to 12.5 across and from 20 up to 23 down.
        return px + 0.5 <= tx && tx < px + 2.5 && py <= ty && ty < py + 3;
    };
    TServerPlayer* found = hit(*p, 0, 0) ? p : nullptr;
    // The break below leaves just the innermost loop; the test of found in both outer conditions
    // ends the rest.
    for (int i = 0; i < 3 && !found; ++i)
        for (int j = 0; j < 3 && !found; ++j) {
            const TAdventureLevel* level = p->NeighbourLevels[size_t(i * 3 + j)];
            if (!level) continue;
            for (TServerPlayer* who : level->Players) {
                // A hidden player counts only when it shows attached images, which no player has yet.
                if (!who || who->Hidden) continue;
                // Levels are 64 tiles wide and high, and slot 4 is the centre with no shift. A
                // player at X 62 in the left column is compared at 62 - 64 = -2.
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
        // Skipped before the limit is tested, so with exactly ten players no "..." appears even
        // when the nearest is the last in the list.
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
    // Brings the nearest to the front and keeps the others in order: A B C D with C nearest
    // becomes C A B D.
    if (!found.empty()) std::rotate(found.begin(), found.begin() + long(Nearest(found)), found.begin() + long(Nearest(found)) + 1);
    // Unread messages get a pass of their own before any chat line, so one from a farther player
    // wins over the nearest player's chat.
    for (const TMapCandidate& c : found)
        if (!c.Player->UnreadMessages.empty()) {
            ReadPendingMessage(c.Player);
            return;
        }
    for (const TMapCandidate& c : found)
        if (!c.Player->MessageHistory.empty()) {
            SetMapChatLine(c.Player->GetNick(), c.Player->MessageHistory.front());
            // The line shown is taken out, so repeated clicks step through the history.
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
    // "Wanderer12(x)" first becomes "Wanderer12" and then "Wanderer.".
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
    // With the same names the label stays where it is instead of being moved with the mouse.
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
    // The label must take its new size before its height is used to place it below.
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
        // deleteLater frees the label when the event loop runs; clearing the pointer now keeps a
        // later move from reusing it.
        hint = nullptr;
    }
}

std::string MapHintText() {
    const QPointer<QLabel>& hint = HintWindow();
    return hint && hint->isVisible() ? ToGameText(hint->text()) : std::string();
}
