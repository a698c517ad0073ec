/*
 * Sets up and tears down a player, brings it back to life and keeps its flags. Respawn resets the
 * state, then moves the player to the place held by RememberRespawnPoint, or to a default place
 * while RespawnLevel is empty, and stores where it ended up for the next time. The global pointers
 * to players are plain pointers, so the destructor clears those that point to the dying player.
 */
#include "UPlayer.h"

#include "UAdventureClient.h"

#include <algorithm>

#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"

unsigned char PlayersBlock = 0;
const char* const TutorialLevel = "tutorial_b-4.orlum";
const std::array<std::string_view, 3> BallLevels = {"tutorial_a-4.orlum", "tutorial_b-5.orlum", "tutorial_c-4.orlum"};
TPlayer* LocalPlayer = nullptr;
TPlayer* ScriptPlayer = nullptr;

// ---- creation, values, respawn ----

void SetLocalPlayer(TPlayer* player) {
    LocalPlayer = player;
    // Sounds are placed relative to the local player.
    SoundListener = player;
    // Its id keys the datagrams to other players.
    ClientPeer = player;
}

TPlayer::TPlayer() : TServerPlayer(1), Renderer(std::make_unique<TPlayerRenderer>(*this)) {
    // The built-in weapons every player starts with; the last one added, the Bomb, stays selected.
    SelectWeapon(-1);
    AddItemWeapon(7, false);
    AddItemWeapon(8, false);
    RespawnLevel.clear();
}

TPlayer::~TPlayer() {
    if (Level) Level->FreeMovingObjects();
    // Going through SetLocalPlayer also clears SoundListener and ClientPeer, which would otherwise
    // dangle.
    if (LocalPlayer == this) SetLocalPlayer(nullptr);
    if (ScriptPlayer == this) ScriptPlayer = nullptr;
}

// While something is carried, a change to any status but StatusLifting throws it first, unless the
// classic sprite is 23 to 32. Throw still sees the old FStatus.
void TPlayer::SetStatus(int v) {
    if (v != StatusLifting && IsCarrying()) {
        int c = GetClassicSprite();
        if (c < 23 || c > 32) {
            Throw();
        }
    }
    FStatus = v;
}

void TPlayer::RememberRespawnPoint() {
    RespawnLevel = LevelName;
    RespawnX = X;
    RespawnY = Y;
    RespawnDir = GetDir();
}

void TPlayer::Respawn(bool keepPlace) {
    StatusCounter = 0;
    // Written directly because SetStatus could throw what is carried, which is to be freed below.
    FStatus = 0;
    HUDFlags = 2047;
    WalkCounter = 0;
    TickCount = 0;
    EffectTimer = -1;
    // A respawned player plays again even when the level cannot be loaded anew.
    FMode = ModePlay;
    int ap = GetAP();
    // With 8 full hearts, an AP of 19 gives 3 hearts, 30 gives 5 and 40 gives all 8.
    if (ap < 20) SetHearts(3);
    else if (ap < 40) SetHearts(std::min(5, GetFullHearts()));
    else SetHearts(GetFullHearts());
    FreezeTimer = HideSwordTimer = -1;
    Carrying = 0;
    RideRamp = -1;
    // What was carried and ridden goes with the old life, freed rather than dropped; a carried NPC goes
    // back into the level it was lifted from.
    CarriedBomb.reset();
    Horse.reset();
    PutNPCIntoLevel(TakeCarriedNPC(*this));
    SetCarrySprite(-1);
    FHidePlayerTimer = -1;
    LavaCounter = 0;
    FWeaponsEnabled = true;
    EmoticonTimer = 0;
    EmoticonImage.reset();
    // With keepPlace the level, position, animation, followers, keys and respawn point stay as
    // they are.
    if (keepPlace) return;
    SetAni("idle", "");
    if (Level && !FollowingNPCs.empty()) {
        // The level owns its NPCs, so erasing one destroys it and leaves its FollowingNPCs pointer
        // dangling until the clear below. This has to precede the warp, while Level is still the
        // one being left.
        for (TServerPlayer* npc : FollowingNPCs) {
            auto& list = Level->NPCs;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [npc](const std::unique_ptr<TLevelNPC>& n) {
                                          return dynamic_cast<TServerPlayer*>(n.get()) == npc;
                                      }),
                       list.end());
        }
    }
    FollowingNPCs.clear();
    std::string tried;
    if (RespawnLevel.empty()) {
        SetDir(2);
        if (IsOnline()) {
            X = 30.5;
            Y = 30;
        } else if (GameFileExists(TutorialLevel)) {
            tried = TutorialLevel;
            WarpToLevel(TutorialLevel, 32, 60);
        } else {
            tried = LevelFile;
            WarpToLevel(LevelFile, X, Y);
        }
    } else {
        if (IsOnline()) {
            EnterLevelOnline(RespawnLevel, RespawnX, RespawnY);
        } else {
            tried = RespawnLevel;
            WarpToLevel(RespawnLevel, RespawnX, RespawnY);
        }
        SetDir(RespawnDir);
    }
    for (int a = 0; a < 10; ++a) KeyStates[a] = 0;
    NameTimer = 60;
    RememberRespawnPoint();
    // Online play goes on without a level; offline, a failed load ends the program. Each offline
    // branch has set tried, so the message can name the level.
    if (Level || IsOnline()) {
        Renderer->UpdateCamera();
    } else {
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"),
                       LanguageText("MainWindow-Error8", "Could not find the level") + " " +
                           BareFileName(tried) + ".",
                       TMsgButtons::Ok, TMsgIcon::Warning);
        Terminating = true;
        RequestApplicationEnd();
    }
}

// ---- flags ----

bool TPlayer::HasFlag(std::string_view flag) const { return PlayerFlags.Has(flag); }

void TPlayer::SetFlag(std::string_view flag) {
    // A second copy would keep HasFlag true after DeleteFlag, which removes a single index.
    if (!PlayerFlags.Has(flag)) PlayerFlags.Add(std::string(flag));
}

void TPlayer::DeleteFlag(std::string_view flag) { PlayerFlags.Delete(PlayerFlags.IndexOf(flag)); }
