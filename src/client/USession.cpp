#include "USession.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "UAdventure.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"

namespace {

// The main window's shared pictures.
struct TPictures {
    std::unique_ptr<TSurfaceOwner> Sprites, Tileset, StateIcons, EditorPictures, Bomb1, Bomb2, MiniMap;
    std::unique_ptr<TImageAnimation> MapAnimation;
};
// Held on the heap and freed with the main window: shared pictures must go before the shared-image list.
TPictures& Pictures = *new TPictures;
std::unique_ptr<TPlayer>& ThePlayer = *new std::unique_ptr<TPlayer>;

// Loads one picture; the file name when it failed.
std::string LoadPicture(std::unique_ptr<TSurfaceOwner>& owner, const char* name) {
    owner = std::make_unique<TSurfaceOwner>();
    owner->SetImage(name);
    return owner->GetAnimation() ? std::string() : std::string(name);
}

}  // namespace

void FreeSession() {
    SetLocalPlayer(nullptr);
    ThePlayer.reset();
    RenderImages = TRenderImages();
    Pictures = TPictures();
}

std::string LoadPictures() {
    AttachSessionToWindow();
    std::string missing;
    auto load = [&missing](std::unique_ptr<TSurfaceOwner>& owner, const char* name) {
        const std::string failed = LoadPicture(owner, name);
        if (missing.empty()) missing = failed;
    };
    load(Pictures.Sprites, "sprites.png");
    load(Pictures.Tileset, "pics1.png");
    load(Pictures.StateIcons, "state.png");
    load(Pictures.EditorPictures, "opps.png");
    load(Pictures.Bomb1, "bomb1.png");
    load(Pictures.Bomb2, "bomb2.png");
    Pictures.MiniMap = std::make_unique<TSurfaceOwner>();
    RenderImages.Sprites = Pictures.Sprites.get();
    RenderImages.Tileset = Pictures.Tileset.get();
    RenderImages.StateIcons = Pictures.StateIcons.get();
    RenderImages.MiniMap = Pictures.MiniMap.get();
    RenderImages.Bomb1 = Pictures.Bomb1.get();
    RenderImages.Bomb2 = Pictures.Bomb2.get();
    return missing;
}

TSurfaceOwner* EditorPictures() { return Pictures.EditorPictures.get(); }

void LoadMapPictures() {
    if (!Pictures.MapAnimation) {
        const std::string path = FindGameFile(BigMapImageName);
        if (!path.empty()) {
            try {
                Pictures.MapAnimation = LoadImageFile(path);
                Pictures.MapAnimation->NextFrame();
            } catch (...) {
                Pictures.MapAnimation.reset();
            }
        }
    }
    RenderImages.MapAnimation = Pictures.MapAnimation.get();
    if (Pictures.MiniMap) Pictures.MiniMap->SetImage(MiniMapImageName);
}

void CreatePlayer(bool keepPlace) {
    AttachSessionToWindow();
    SetLocalPlayer(nullptr);
    ThePlayer.reset();
    if (!GameInput) SetDefaultControls();
    ThePlayer = std::make_unique<TPlayer>();
    TPlayer& p = *ThePlayer;
    SetLocalPlayer(&p);
    // The character chosen on the start screen: head and the colours of its entry.
    if (HeadIndex >= 0 && HeadIndex < int(HeadList.size())) {
        const TAdventureHead& head = HeadList[size_t(HeadIndex)];
        SetHeadImage(p, head.ImageFile);
        p.VoiceFlag = head.Male;
        for (int i = 0; i < 5; ++i) {
            const int c = ColorIndex(head.ColourNames[size_t(i)]);
            if (c >= 0) p.Colors[size_t(i)] = c;
        }
        p.Colors[5] = 18;
    }
    p.LoadImages();
    p.Respawn(keepPlace);
    p.Renderer->RebuildViewBuffer();
}

namespace {

// Keys of the play field: held keys go to the input object; the chat line gets them only while
// the chat is active.
class TKeyForwarder : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate) {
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
        // The player's keys rest while Alt or Ctrl is held (the window's own combinations).
        ModifierKeyDown = type == QEvent::KeyPress && (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        if (Adventure->ChatActive && widget == Adventure->Edit1) return false;
        // Alt+Enter is the window's (full screen).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier))
            return false;
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        if (type == QEvent::KeyPress) GameInput->KeyDown(key->key(), keypad, key->isAutoRepeat());
        else GameInput->KeyUp(key->key(), keypad, key->isAutoRepeat());
        // The chat line does not take keys while the chat is not active.
        return widget == Adventure->Edit1;
    }
};

}  // namespace

void FreeWorldMapPicture() {
    Pictures.MapAnimation.reset();
    RenderImages.MapAnimation = nullptr;
}

void AttachSessionToWindow() {
    static QPointer<QObject> forwarder;
    if (forwarder || !Adventure) return;
    forwarder = new TKeyForwarder(Adventure);
    qApp->installEventFilter(forwarder);
    QObject::connect(Adventure, &QObject::destroyed, [] { FreeSession(); });
    if (Adventure->Edit1) Adventure->Edit1->setFocusPolicy(Qt::ClickFocus);
}
