/*
 * Fills the entries of ClientHooks that are still empty with functions that load the shared
 * pictures, create the player and answer questions about it. InstallSessionHooks only stores these
 * functions; LoadPictures or CreatePlayer, called later, brings in AttachSessionToWindow, which
 * installs the key filter and ties FreeSession to the end of the main window. Pictures owns the
 * images and RenderImages holds raw pointers to them, so the two have to change together. The
 * creating code works on ThePlayer, while the hooks that query the player read LocalPlayer and
 * cope with there being none.
 */
#include "USessionHooks.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <fstream>
#include <memory>
#include <sstream>

#include "UAdventure.h"
#include "UAdventureLevel.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"
#include "UText.h"

namespace {


// The main window's shared pictures.
struct TPictures {
    std::unique_ptr<TSurfaceOwner> Sprites, Tileset, StateIcons, EditorPictures, Bomb1, Bomb2, MiniMap;
    // Null until LoadMapPictures has read a map; that null is also what makes it try to load.
    std::unique_ptr<TImageAnimation> MapAnimation;
};
// Held on the heap and freed with the main window: shared pictures must go before the shared-image list.
TPictures& Pictures = *new TPictures;
// The pointer itself is never deleted, so no static destructor frees a player at program exit;
// FreeSession does it earlier.
std::unique_ptr<TPlayer>& ThePlayer = *new std::unique_ptr<TPlayer>;

// Works from user to owner: the renderer goes before the player it was attached to, and
// RenderImages is emptied before the pictures it points into.
void FreeSession() {
    FreeRenderer();
    ThePlayer.reset();
    RenderImages = TRenderImages();
    // Moving in an empty set destroys each picture but leaves the struct usable, so LoadPictures
    // can fill it again.
    Pictures = TPictures();
}

// Loads one picture; the file name when it failed.
std::string LoadPicture(std::unique_ptr<TSurfaceOwner>& owner, const char* name) {
    // The owner is replaced even when loading fails, so afterwards it is non-null but may have no
    // animation.
    owner = std::make_unique<TSurfaceOwner>();
    owner->SetImage(name);
    return owner->GetAnimation() ? std::string() : std::string(name);
}

// A failure does not stop the loading: the remaining pictures are still tried and RenderImages is
// filled in any case.
std::string LoadPictures() {
    AttachSessionToWindow();
    std::string missing;
    auto load = [&missing](std::unique_ptr<TSurfaceOwner>& owner, const char* name) {
        const std::string failed = LoadPicture(owner, name);
        // Keeps the first failure: if "state.png" and "bomb1.png" both fail, the result is
        // "state.png".
        if (missing.empty()) missing = failed;
    };
    load(Pictures.Sprites, "sprites.png");
    load(Pictures.Tileset, "pics1.png");
    load(Pictures.StateIcons, "state.png");
    load(Pictures.EditorPictures, "opps.png");
    load(Pictures.Bomb1, "bomb1.png");
    load(Pictures.Bomb2, "bomb2.png");
    // Starts without an image; LoadMapPictures sets it, and skips the mini map if this object has
    // not been made yet.
    Pictures.MiniMap = std::make_unique<TSurfaceOwner>();
    // Each load makes new owner objects, so these pointers must be taken again after every load.
    RenderImages.Sprites = Pictures.Sprites.get();
    RenderImages.Tileset = Pictures.Tileset.get();
    RenderImages.StateIcons = Pictures.StateIcons.get();
    RenderImages.Bomb1 = Pictures.Bomb1.get();
    RenderImages.Bomb2 = Pictures.Bomb2.get();
    RenderImages.MiniMap = Pictures.MiniMap.get();
    return missing;
}

// The world map is read once and kept until it is freed, while the mini map is set anew on each
// call.
void LoadMapPictures() {
    if (!Pictures.MapAnimation) {
        const std::string path = FindGameFile(BigMapImageName);
        if (!path.empty()) {
            try {
                Pictures.MapAnimation = LoadImageFile(path);
                Pictures.MapAnimation->NextFrame();
            } catch (...) {
                // A map that throws while loading counts as no map, and the next call tries again.
                Pictures.MapAnimation.reset();
            }
        }
    }
    RenderImages.MapAnimation = Pictures.MapAnimation.get();
    if (Pictures.MiniMap) Pictures.MiniMap->SetImage(MiniMapImageName);
}

// Sign reading of a walking step up: a sign in front is read when its place is blocked.
void ReadSignInFront(TPlayer& p) {
    TAdventureLevel* level = p.Level;
    if (!level) return;
    // The tested point lies 1.5 right of and 0.5 below the player's position: a player at (30, 20)
    // tests (31.5, 20.5).
    const double x = p.X + 1.5, y = p.Y + 0.5;
    const int index = level->FindSignAt(x, y);
    if (index < 0 || !p.IsBlocked(x, y)) return;
    p.ReadingText = level->Signs[size_t(index)]->Text;
    p.ReadingLine = 1;
    p.SetMode(ModeOverlay);
    p.OverlayMode = 3;
    if (p.Riding()) p.RideRamp = 0;
    p.SetIdleAni();
}

// The old renderer and player go first, then head and colours are set before LoadImages, and
// Respawn comes before the view buffer is rebuilt.
void CreatePlayer(bool keepPlace) {
    AttachSessionToWindow();
    FreeRenderer();
    ThePlayer.reset();
    if (!GameInput) SetDefaultControls();
    ThePlayer = std::make_unique<TPlayer>();
    TPlayer& p = *ThePlayer;
    AttachRenderer(p);
    // The function refers to the very player whose Hooks hold it, so it must not be copied to
    // anything that outlives that player.
    if (!p.Hooks.ReadSignInFront) p.Hooks.ReadSignInFront = [&p] { ReadSignInFront(p); };
    // Only raises a flag; the PlayerGone hook reports it, so the player is not freed in the middle
    // of its own step.
    if (!p.Hooks.EndGame) p.Hooks.EndGame = [&p] { p.Gone = true; };
    // The character chosen on the start screen: head and the colours of its entry.
    if (HeadIndex >= 0 && HeadIndex < int(HeadList.size())) {
        const TAdventureHead& head = HeadList[size_t(HeadIndex)];
        SetHeadImage(p, head.ImageFile);
        p.VoiceFlag = head.Male;
        for (int i = 0; i < 5; ++i) {
            // An unknown name gives -1 and leaves the player's colour as it was; "red" gives 4.
            const int c = ColorIndex(head.ColourNames[size_t(i)]);
            if (c >= 0) p.Colors[size_t(i)] = c;
        }
        // The head's entry names colours 0 to 4 only; the sixth is fixed at 18, "black" in
        // ColorIndex's table.
        p.Colors[5] = 18;
    }
    p.LoadImages();
    p.Respawn(keepPlace);
    RendererOf(p).RebuildViewBuffer();
}

// Keys of the play field: held keys go to the input object; the chat line gets them only while
// the chat is active.
class TKeyForwarder : public QObject {
public:
    using QObject::QObject;
    // Sits on the application, so it sees the events of all its widgets. True swallows an event,
    // false lets it go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate) {
            // The release of a key let go in another window never arrives here, so without this
            // the key would stay held.
            if (GameInput) GameInput->ReleaseAllKeys();
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        if (!Adventure || !GameInput || Adventure->Mode != 0 || !ThePlayer) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != Adventure) return false;
        // Propagated key events pass here once per parent: take the one for the focus widget.
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : widget != Adventure) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (Adventure->ChatActive && widget == Adventure->Edit1) return false;
        // Alt+Enter is the window's (full screen).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier))
            return false;
        // Qt gives a keypad digit the same key code as the one in the top row; this flag tells
        // them apart.
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        if (type == QEvent::KeyPress) GameInput->KeyDown(key->key(), keypad, key->isAutoRepeat());
        else GameInput->KeyUp(key->key(), keypad, key->isAutoRepeat());
        // The chat line does not take keys while the chat is not active.
        return widget == Adventure->Edit1;
    }
};

template <typename F, typename G>
void SetIfEmpty(F& hook, G&& value) {
    if (!hook) hook = std::forward<G>(value);
}

}  // namespace

// A run of separators counts as one, so "a,,b" gives two entries; an empty entry has to be written
// as a pair of double quotes.
std::vector<std::string> SplitCommaText(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    // Taken as unsigned, since bytes above 127 could otherwise be negative and pass for
    // separators.
    auto isSep = [](unsigned char c) { return c <= ' ' || c == ','; };
    while (i < n) {
        while (i < n && isSep(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= n) break;
        std::string item;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    // Steps over the closing quote; text that follows without a separator still
                    // joins the entry. A quote that is not closed takes the rest of the line.
                    ++i;
                    break;
                }
                item += line[i++];
            }
            while (i < n && !isSep(static_cast<unsigned char>(line[i]))) item += line[i++];
        } else {
            while (i < n && !isSep(static_cast<unsigned char>(line[i]))) item += line[i++];
        }
        out.push_back(item);
    }
    return out;
}

// The rows end up in one flat list: with a row width of 3, row 2, column 1 (from 0) is entry 7,
// provided the rows are equally long. If the file does not open, list and width keep their old
// values.
bool LoadTextListFile(const std::string& path, std::vector<std::string>& list, int& rowWidth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    list.clear();
    rowWidth = 0;
    bool first = true;
    while (in) {
        std::string line = ReadStreamLine(in);
        // The file is opened as binary, so a CR may remain; without this a blank CRLF line would
        // not end the list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const std::vector<std::string> items = SplitCommaText(line);
        if (first) rowWidth = int(items.size());
        first = false;
        list.insert(list.end(), items.begin(), items.end());
    }
    return true;
}

// The position in the table is the number stored in the player's Colors, so the order must stay.
// Blanks around the name are ignored, but case counts: "Red" gives -1.
int ColorIndex(const std::string& name) {
    static const char* const names[20] = {"white",  "yellow",     "orange", "pink",      "red",
                                          "darkred", "lightgreen", "green",  "darkgreen", "lightblue",
                                          "blue",   "darkblue",   "brown",  "cynober",   "purple",
                                          "darkpurple", "lightgray", "gray", "black",     "transparent"};
    const std::string trimmed = Trim(name);
    for (int i = 0; i < 20; ++i)
        if (trimmed == names[i]) return i;
    return -1;
}

void FreeWorldMapPicture() {
    Pictures.MapAnimation.reset();
    RenderImages.MapAnimation = nullptr;
}

void AttachSessionToWindow() {
    // Becomes null when the forwarder dies with its parent window, so a new main window gets a
    // filter of its own; repeated calls for the same window do nothing.
    static QPointer<QObject> forwarder;
    if (forwarder || !Adventure) return;
    forwarder = new TKeyForwarder(Adventure);
    qApp->installEventFilter(forwarder);
    // The signal comes from the QObject destructor, when the window's derived part is already
    // gone, so what runs here must not use its members.
    QObject::connect(Adventure, &QObject::destroyed, [] { FreeSession(); });
    // Only a click gives the chat line the focus; the Tab key does not move into it.
    if (Adventure->Edit1) Adventure->Edit1->setFocusPolicy(Qt::ClickFocus);
}

void InstallSessionHooks() {
    InstallDisplayModes();
    TClientHooks& h = ClientHooks;
    SetIfEmpty(h.LoadPictures, [] { return LoadPictures(); });
    SetIfEmpty(h.LoadMapPictures, [] { LoadMapPictures(); });
    SetIfEmpty(h.LoadTextList, [](const std::string& path, std::vector<std::string>& list, int& width) {
        return LoadTextListFile(path, list, width);
    });
    SetIfEmpty(h.CreatePlayer, [](bool keepPlace) { CreatePlayer(keepPlace); });
    SetIfEmpty(h.HasPlayer, [] { return LocalPlayer != nullptr; });
    SetIfEmpty(h.PlayerHasLevel, [] { return LocalPlayer && LocalPlayer->Level; });
    SetIfEmpty(h.PlayerTick, [] {
        if (LocalPlayer) LocalPlayer->Tick();
    });
    SetIfEmpty(h.PlayerInSparringZone, [] { return LocalPlayer && LocalPlayer->Level && LocalPlayer->Level->SparringZone; });
    // Without a player the three values stay untouched, so the caller must set them beforehand.
    SetIfEmpty(h.PlayerPosition, [](double& x, double& y, int& dir) {
        if (!LocalPlayer) return;
        x = LocalPlayer->X;
        y = LocalPlayer->Y;
        dir = LocalPlayer->GetDir();
    });
    SetIfEmpty(h.PlayerGone, [] { return LocalPlayer && LocalPlayer->Gone; });
}
