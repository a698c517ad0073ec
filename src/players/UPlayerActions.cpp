// The local player's three action keys (item, attack, action) and what they choose between, reading
// signs, the events the player sends its level's NPCs, the weapon menu's keys and the emoticon. The
// actions themselves are by family: the sword (UPlayerSword.cpp), lifting and throwing
// (UPlayerCarry.cpp), pushing and pulling (UPlayerPushPull.cpp), the horse (UPlayerHorse.cpp), chests
// and balls (UPlayerChests.cpp).
#include <algorithm>
#include <string>

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UNPCScripts.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"
#include "UPlayerRender.h"
#include "UText.h"

using namespace PlayerActions;

namespace {

// The carried objects the player can hide under: bush, stone and black stone.
bool HeavyCarried(int sprite) { return sprite == 261 || sprite == 263 || sprite == 239; }

}  // namespace

void TPlayer::EventToLevelNPCs(std::string_view event) { NPCScripts().SendEventToNPCs(std::string(event)); }

void TPlayer::ReadSignInFront() {
    // A sign in front is read when its place is blocked (a step up against it).
    if (!Level) return;
    const double x = X + 1.5, y = Y + 0.5;
    const int index = Level->FindSignAt(x, y);
    if (index < 0 || !IsBlocked(x, y)) return;
    ShowReadingText(Level->Signs[size_t(index)]->Text);
}

void TPlayer::ShowReadingText(const std::string& text) {
    ReadingText = NPCScripts().ReplaceCodesForPlayer(text, true);
    ReadingLine = 1;
    FMode = ModeOverlay;
    OverlayMode = 3;
    if (Riding()) RideRamp = 0;
    SetIdleAni();
}

// ---- keys ----

void TPlayer::ActionKey(int key) {
    const bool waterAtFeet = IsWaterAt(X + 1.5, Y + 2);
    TAdventureWeapon* weapon =
        SelectedWeapon >= 0 && SelectedWeapon < static_cast<int>(Weapons.size()) ? Weapons[size_t(SelectedWeapon)].get() : nullptr;
    auto fire = [&](const char* event) {
        int w = 0, h = 0;
        weapon->NPC->ImageSize(w, h);
        weapon->NPC->PlaceAt(X + 1.5 - w / 32.0, Y + 2 - h / 32.0);
        weapon->NPC->AddEvent(event);
    };
    if (key == ActionItem) {
        if (Riding() && !waterAtFeet) {
            if (Horse->FireCharges > 0) {
                --Horse->FireCharges;
                SetStatus(StatusHorseFire);
                StatusCounter = 0;
                SetAni("ridefire", "");
            } else if (!HorseEatInFront() && FWeaponsEnabled && weapon && weapon->NPC) {
                fire("firedonhorse");
            }
            return;
        }
        if (IsCarrying()) {
            // Hiding under what is carried, or coming out (a bush falls apart).
            if (FStatus == StatusHidden) {
                FStatus = StatusIdle;
                if (GetCarrySprite() == 261 && !CarriedNPC()) AddLeap(0, X + 0.5, Y + 1);
            } else if (CarriedNPC() || HeavyCarried(GetCarrySprite())) {
                FStatus = StatusHidden;
            }
            return;
        }
        if (!FWeaponsEnabled) return;
        if (KeyStates[ActionAttack] && !Weapons.empty()) {
            SelectWeapon((std::max(SelectedWeapon, -1) + 1) % static_cast<int>(Weapons.size()));
        } else if (!waterAtFeet && weapon && weapon->NPC) {
            fire("weaponfired");
        }
        return;
    }
    if (key == ActionAttack) {
        if (IsCarrying()) {
            Throw();
            if (FStatus == StatusPushing || FStatus == StatusHidden) FStatus = StatusIdle;
        } else {
            SwingSword();
        }
        return;
    }
    if (key != ActionAction) return;
    if (Riding()) {
        const int d = (GetDir() + 3) % 4;
        const double px = X + 1.5 + DismountOffsets[size_t(d)].X, py = Y + 2 + DismountOffsets[size_t(d)].Y;
        const unsigned char saved = PlayersBlock;
        PlayersBlock = 1;
        const bool blocked = IsBlocked(px, py) || IsBlocked(px - 0.5, py - 0.5) || IsBlocked(px + 0.5, py - 0.5) ||
                             IsBlocked(px - 0.5, py + 0.5) || IsBlocked(px + 0.5, py + 0.5);
        PlayersBlock = saved;
        if (!blocked) DismountHorse(d, false);
        return;
    }
    if (IsCarrying()) {
        if (FStatus == StatusHidden) {
            FStatus = StatusIdle;
        } else {
            Throw();
            if (FStatus == StatusPushing) FStatus = StatusIdle;
        }
        return;
    }
    if (FStatus == StatusGrabbing || FStatus == StatusLifting || FStatus == StatusSwimming) return;
    if (LiftInFront()) {
        SetStatus(StatusLifting);
        SetAni("lift", "");
        StatusCounter = 5;
    } else if (CanGrabInFront()) {
        SetStatus(StatusGrabbing);
        StatusCounter = 1;
        SetAni("grab", "");
    } else if (KeyStates[ActionAttack] && IsFreeInFront()) {
        if (NextItemChoice() >= 0) {
            SetStatus(StatusChoosingItem);
            SetAni("idle", "");
            PlayAtFeet("item2");
        }
    }
}

// ---- the weapon menu ----

void TPlayer::NavigateWeaponMenu(int action) {
    ::NavigateWeaponMenu(*this, action, Renderer->Field.ViewWidth, TFontCaptionMeasure());
}

bool TPlayer::ClickWeaponMenu(int x, int y) {
    return ::ClickWeaponMenu(*this, x, y, Renderer->Field.ViewWidth, Renderer->Field.ViewHeight, TFontCaptionMeasure());
}


// ---- emoticon ----

void TPlayer::ShowEmoticon(char c) {
    EmoticonImage.reset();
    EmoticonTimer = 0;
    const std::string prefix = "emoticon_" + LowerCase(std::string(1, c));
    std::string best;
    for (const auto& [bare, path] : FileIndexEntries()) {
        if (!StartsWith(bare, prefix)) continue;
        const size_t dot = bare.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : bare.substr(dot);
        if (ext != ".png" && ext != ".mng" && ext != ".gif") continue;
        if (best.empty() || bare < best) best = bare;
    }
    if (best.empty()) return;
    // A shown image like a script's: other players see it through the shown-image groups.
    EmoticonImage = std::make_unique<TDisplayedNPCImg>();
    EmoticonImage->Index = 1;
    EmoticonImage->SetImage(best);
    EmoticonImage->X = X + 2;
    EmoticonImage->Y = Riding() ? Y - 6.7 : Y - 5;
    EmoticonTimer = 50;
}

