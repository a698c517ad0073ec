// How the local player is hurt and knocked back, how its hearts change and it dies, and how the swords
// of NPCs drawn as characters hit the player, the enemies and other NPCs.
#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "UPlayer.h"

namespace {

struct TProbe {
    double X, Y;
};
// The points that must stay free while the player is knocked back.
constexpr TProbe KnockbackProbe[12] = {{0.6, 1.1}, {1.5, 1.1}, {2.4, 1.1}, {0.6, 1.1}, {0.6, 2.0}, {0.6, 2.9},
                                       {0.6, 2.9}, {1.5, 2.9}, {2.4, 2.9}, {2.4, 1.1}, {2.4, 2.0}, {2.4, 2.9}};

// Whether an attacker's sword in a direction reaches feet at (fx, fy) from its own feet (gx, gy).
bool SwordReaches(int swordDir, double fx, double fy, double gx, double gy) {
    // The attacker must stand behind its sword's direction, at most 4 tiles away and 2 to the
    // side, limits included. For direction 3 with gx = 10, a target at fx = 13 is reached, since 9
    // <= 10 <= 13; one at fx = 15 is not.
    switch (swordDir) {
        case 0: return fy <= gy && gy <= fy + 4 && std::fabs(fx - gx) <= 2;
        case 1: return fx <= gx && gx <= fx + 4 && std::fabs(fy - gy) <= 2;
        case 2: return fy - 4 <= gy && gy <= fy && std::fabs(fx - gx) <= 2;
        case 3: return fx - 4 <= gx && gx <= fx && std::fabs(fy - gy) <= 2;
        default: return false;
    }
}

bool IsSwordSprite(int sprite) { return sprite >= 9 && sprite <= 13; }

}  // namespace

// Being in the hurt status blocks further hits, so one swing seen over several ticks wounds once.
// A sparring zone lifts the play mode condition but not the others.
bool TPlayer::CanBeHurt() const {
    if (FStatus == StatusHurt || FStatus == StatusSwimming || GetHearts() <= 0) return false;
    return FMode == ModePlay || (Level && Level->SparringZone);
}

void TPlayer::Hurt(double dx, double dy, double damage) {
    // Negative damage would heal through the back door.
    if (!CanBeHurt() || !(damage >= 0)) return;
    SetAni("hurt", "");
    SetStatus(StatusHurt);
    StatusCounter = 40;
    // Comes after the hurt animation and status are set, because a fatal loss replaces them with
    // the dead ones; the other way round the dead player would be shown as hurt.
    ChangeHeartsBy(false, -damage);
    const double length = std::hypot(dx, dy);
    // Without a usable direction the push goes right. Otherwise it is scaled to length 1, so (3,
    // 4) becomes (0.6, 0.8).
    if (!(length > 0) || !std::isfinite(length)) {
        HurtDX = 1;
        HurtDY = 0;
    } else {
        HurtDX = dx / length;
        HurtDY = dy / length;
    }
    if (Horse && damage > 0) {
        // A horse with 6 bushes drops to 4, any other loses one; at 0 the next damaging hit gives
        // -1 and throws the rider.
        if (Horse->Bushes < 6) --Horse->Bushes;
        else Horse->Bushes = 4;
        if (Horse->Bushes < 0) {
            // Thrown off: the horse stays where the rider was.
            Horse->Bushes = 0;
            DismountHorse(-1, false);
        }
    }
}

// Applies a gain or loss of hearts and handles death. Force overrides only the protection of the
// overlay and of swimming; gains are refused below 40 AP either way.
void TPlayer::ChangeHeartsBy(bool force, double delta) {
    if (WaitingForLevel) return;
    if (!Riding()) CheckWater();
    const bool sparring = Level && Level->SparringZone;
    if (!force && delta < 0 && ((FMode == ModeOverlay && !sparring) || FStatus == StatusSwimming)) return;
    if (delta > 0 && GetAP() < 40) return;
    if (delta < 0) FHidePlayerTimer = -1;
    // Gains stop at the full hearts: 2.5 plus 1 with a full 3 gives 3.
    const double hearts = std::min<double>(GetHearts() + delta, GetFullHearts());
    if (hearts <= 0) {
        // Tick counts the death delay up from this 0.
        StatusCounter = 0;
        RideRamp = -1;
        SetStatus(StatusIdle);
        FMode = ModeDead;
        SetAni("dead", "");
    }
    SetHearts(hearts);
    if (FMode == ModeOverlay) FMode = ModePlay;
    for (auto& w : Weapons)
        if (w->NPC) w->NPC->ClearShownImages();
}

void TPlayer::KnockbackTick() {
    if (FMode != ModePlay) return;
    // From 40 the counter passes 39 to 35 in the pushing ticks, so the player is moved at most 5
    // tiles; the remaining ticks are spent standing hurt.
    if (--StatusCounter <= 0) {
        SetStatus(StatusIdle);
        return;
    }
    if (StatusCounter < 35) {
        HurtDX = HurtDY = 0;
        return;
    }
    X += HurtDX;
    Y += HurtDY;
    for (const TProbe& p : KnockbackProbe)
        if (IsBlocked(X + p.X, Y + p.Y)) {
            // The whole step is taken back on the first blocked point, and leaving the loop keeps
            // it from being taken back twice.
            X -= HurtDX;
            Y -= HurtDY;
            break;
        }
}

void TPlayer::TestSwordHit(int sprite, int swordDir, double power, double attackerX, double attackerY) {
    if (FStatus == StatusHurt || !IsSwordSprite(sprite)) return;
    const double fx = X + 1.5, fy = Y + 2;
    // Halving does not weaken the push, since Hurt uses only the direction of the vector.
    if (SwordReaches(swordDir, fx, fy, attackerX, attackerY)) Hurt((fx - attackerX) / 2, (fy - attackerY) / 2, power);
}

void TPlayer::NPCSwordsTick() {
    if (!Level) return;
    // The size is read on every pass, so a list that shrinks during a hit is not indexed past its
    // end.
    for (size_t i = 0; i < Level->NPCs.size(); ++i) {
        auto* c = dynamic_cast<TServerPlayer*>(Level->NPCs[i].get());
        if (!c || !c->ShownAsCharacter() || c->SwordHidden || !c->SwordImage || !c->SwordImage->HasImage()) continue;
        const int sprite = c->GetClassicSprite();
        const double gx = c->X + 1.5, gy = c->Y + 2;
        // Sword power counts in half hearts here: 3 takes 1.5. The blow for the enemies below
        // carries the undivided power.
        TestSwordHit(sprite, c->GetSwordDir(), c->GetSwordPower() / 2.0, gx, gy);
        // The player is tested on sprites 9 to 13, enemies and the NPCs at the sword on 9 alone.
        if (sprite != 9) continue;
        TSwordBlow blow{c->X, c->Y, c->GetSwordDir(), c->GetSwordPower(), true};
        for (size_t b = 0; b < Level->Baddies.size(); ++b) Level->Baddies[b]->CheckSwordHit(*this, blow);
        SwordHitNPCAt(gx, gy);
    }
}

void TPlayer::NPCSwordsHitNPCs() {
    if (!Level) return;
    for (size_t i = 0; i < Level->NPCs.size(); ++i) {
        auto* c = dynamic_cast<TServerPlayer*>(Level->NPCs[i].get());
        if (!c || !c->ShownAsCharacter() || c->SwordHidden) continue;
        SwordHitsNPCs(c, c->GetClassicSprite(), c->GetSwordDir(), c->GetSwordPower() / 2.0, c->X + 1.5, c->Y + 2);
    }
}

void TPlayer::SwordHitsNPCs(const TServerPlayer* attacker, int sprite, int swordDir, double power, double attackerX,
                            double attackerY) {
    if (!Level || !IsSwordSprite(sprite)) return;
    for (auto& npc : Level->NPCs) {
        auto* c = dynamic_cast<TServerPlayer*>(npc.get());
        // BeingHurt keeps the later sprites of the same swing from wounding this NPC again.
        if (!c || c == attacker || !c->ShownAsCharacter() || c->GetHearts() <= 0 || c->BeingHurt || c->Dead) continue;
        const double fx = c->X + 1.5, fy = c->Y + 2;
        if ((fx == attackerX && fy == attackerY) || !SwordReaches(swordDir, fx, fy, attackerX, attackerY)) continue;
        const double before = c->GetHearts();
        c->SetHearts(std::max(0.0, before - power));
        // Compared with the value read back, so a blow that changes nothing raises no sound or
        // event.
        if (c->GetHearts() != before) {
            if (c->GetHearts() > 0) c->HeartsTimer = 60;
            c->BeingHurt = true;
            PlayPlayerSound(GameSoundPath(VoiceFlag ? "lift" : "lift2"), Level, fx, fy);
            npc->AddEvent("washitnpc");
        }
        double dx = (fx - attackerX) / 2, dy = (fy - attackerY) / 2;
        const double length = std::hypot(dx, dy);
        if (length > 0) {
            dx /= length;
            dy /= length;
        }
        // The push is set even when the hearts did not change.
        c->SetHurtPush(dx, dy);
    }
}
