#include "USession.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "UAdventure.h"
#include "UAdventureLevel.h"
#include "UAdventureClient.h"
#include "UCarriedNPCs.h"
#include "UClientWindows.h"
#include "UGameConnection.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UMoreOptions.h"
#include "UOnlinePlayers.h"
#include "UImageAnimation.h"
#include "UPlayKeys.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"

namespace {

// The main window's shared pictures.
struct TPictures {
    std::unique_ptr<TSurfaceOwner> Sprites, Tileset, StateIcons, EditorPictures, Bomb1, Bomb2, MiniMap;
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

// The local player goes; the windows that show it let go of it first.
void FreeLocalPlayer() {
    if (ThePlayer) ForgetPlayerInWindows(ThePlayer.get());
    SetLocalPlayer(nullptr);
    ThePlayer.reset();
}

}  // namespace

void FreeSession() {
    FreeGameConnection();
    FreeLocalPlayer();
    // The played levels go now, while the list of shared pictures their NPCs leave is still there; at
    // the program's exit that list may already be gone.
    ForgetCarriedNPCs();
    DetachedNPCs.clear();
    OnlineLevels.clear();
    SetWorldMapPicture(nullptr);
    RenderImages = TRenderImages();
    Pictures = TPictures();
    CurrentTilesetName = "pics1.png";
    ScreenTint = {0, 0, 0, 0};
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
    RenderImages.Bomb1 = Pictures.Bomb1.get();
    RenderImages.Bomb2 = Pictures.Bomb2.get();
    RenderImages.MiniMap = Pictures.MiniMap.get();
    return missing;
}

TSurfaceOwner* EditorPictures() { return Pictures.EditorPictures.get(); }

void LoadMapPictures() {
    if (!RenderImages.MapAnimation) {
        const std::string path = FindGameFile(BigMapImageName);
        if (!path.empty()) SetWorldMapPicture(LoadFirstFrame(path));
    }
    if (Pictures.MiniMap) Pictures.MiniMap->SetImage(MiniMapImageName);
}

void CreatePlayer(bool keepPlace) {
    AttachSessionToWindow();
    FreeLocalPlayer();
    if (!GameInput) SetDefaultControls();
    ThePlayer = std::make_unique<TPlayer>();
    TPlayer& p = *ThePlayer;
    SetLocalPlayer(&p);
    if (!Nickname.empty()) p.Nickname = Nickname;
    p.DontConnectLevels = GameOptions.dontconnectlevels;
    // The account of the login: the own profile and its file go by it.
    p.Account = LoginAccount;
    // The character chosen on the start screen: head and the colours of its entry.
    if (HeadIndex >= 0 && HeadIndex < int(HeadList.size())) {
        const TAdventureHead& head = HeadList[size_t(HeadIndex)];
        SetHeadImage(p, head.ImageFile);
        p.VoiceFlag = head.Male;
        for (size_t i = 0; i < head.Colors.size(); ++i) p.Colors[i] = head.Colors[i];
        p.Colors[5] = 18;
    }
    p.LoadImages();
    if (OnlineSession && !ServerHost.empty()) {
        // Online the server says where the player is: no level until it sends one.
        p.WaitingForLevel = 0;
        p.EntryX = 30.5;
        p.EntryY = 30;
        p.LevelFile.clear();
        p.Level = nullptr;
        // The connection makes itself the current one; a failure shows the reconnect window.
        OpenGameConnection();
    }
    ShowMiniMap = true;
    p.Respawn(keepPlace);
    p.Renderer->RebuildViewBuffer();
}


void FreeWorldMapPicture() { SetWorldMapPicture(nullptr); }

void AttachSessionToWindow() {
    static QPointer<QObject> attached;
    if (attached == Adventure || !Adventure) return;
    attached = Adventure;
    InstallPlayKeys();
    QObject::connect(Adventure, &QObject::destroyed, [] { FreeSession(); });
}
