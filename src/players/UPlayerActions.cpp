// What the local player does to what lies in front of it and with its items, and what it sends while
// online. Reading a sign works; the others wait for the level objects, weapons and online play.
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UPlayer.h"

void TPlayer::ReadSignInFront() {
    // A sign in front is read when its place is blocked (a step up against it).
    if (!Level) return;
    const double x = X + 1.5, y = Y + 0.5;
    const int index = Level->FindSignAt(x, y);
    if (index < 0 || !IsBlocked(x, y)) return;
    ReadingText = Level->Signs[size_t(index)]->Text;
    ReadingLine = 1;
    SetMode(ModeOverlay);
    OverlayMode = 3;
    if (Riding()) RideRamp = 0;
    SetIdleAni();
}

void TPlayer::Throw() {
    // Until carried objects fly, what is carried is let go of.
    CarriedNPC = nullptr;
    SetCarrySprite(-1);
    Carrying = 0;
}

void TPlayer::ChangeHearts(double amount, bool force) {
    // Hearts stay within 0 and the full hearts; being hurt and dying come with hits.
    SetHearts(std::min<double>(GetFullHearts(), GetHearts() + amount));
}

// Nothing yet: these come with the level objects, enemies, items and weapons.
bool TPlayer::PushInFront() { return false; }
bool TPlayer::PullInFront() { return false; }
void TPlayer::OpenChestInFront() {}
void TPlayer::MountHorseInFront() {}
void TPlayer::KickBall() {}
void TPlayer::ActionKey(int key) {}
void TPlayer::FightStatusTick() {}
void TPlayer::MakeLeap(int kind, double x, double y) {}
void TPlayer::NavigateWeaponMenu(int action) {}
void TPlayer::LayChosenItem(int choice) {}
void TPlayer::NextItemChoice() {}
int TPlayer::HorseBushes() const { return 0; }
bool TPlayer::HorseSwims() const { return false; }

void TPlayer::EnterLevelOnline(const std::string& level, double x, double y) {
    if (TAdventureClient* client = CurrentClient()) client->EnterLevel(level, x, y);
}

// Nothing yet: the property stream and the peer channel come with online play.
void TPlayer::SendChangedProps() {}
void TPlayer::SendEmptyChat() {}
