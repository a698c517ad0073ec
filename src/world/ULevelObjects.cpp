#include "ULevelObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UComputer.h"

namespace {

// Throw step by direction: x, drawn y and ground y per tick.
struct TThrowStep {
    double X, Y, Ground;
};
constexpr TThrowStep ThrowSteps[4] = {{0, -0.8, -1}, {-1, 0.2, 0}, {0, 1.2, 1}, {1, 0.2, 0}};

constexpr int ExplosionSprites[9][4] = {
    {278, 279, 280, 281}, {282, 283, 284, 285}, {298, 302, 306, 310}, {299, 303, 307, 311}, {286, 287, 288, 289},
    {290, 291, 292, 293}, {294, 295, 296, 297}, {300, 304, 308, 312}, {301, 305, 309, 313}};
constexpr int ExplosionDirections[9] = {0, 0, 1, 1, 2, 2, 2, 3, 3};
constexpr int BombSprites[3][2] = {{65, 66}, {321, 66}, {347, 348}};

// The record `index` of an object array, or nullptr.
const TArray* Record(const TArray* set, int index) { return set ? set->GetItem(index) : nullptr; }

// Draws every sprite part of a list at its offset (eighths of a tile) from (x, y).
template <class TDrawPart>
void ForEachPart(const TArray* parts, TDrawPart draw) {
    if (!parts || !parts->IsIntegerArray()) return;
    for (int k = 0; k < parts->Count(); ++k) draw(SpritePartFromCell(parts->GetValue(k)));
}

// Hurts the local player for an object of `owner` unless that is another online player while players
// may not be hurt here; reports the kill when such a player took the last heart.
void HurtFromOwner(TObjectHost& host, int owner, double dx, double dy, double damage) {
    const bool byOther = host.Online() && owner != NoOwner && owner != host.HostId();
    if (byOther && host.NoPlayerKilling()) return;
    const double before = host.HostHearts();
    host.Hurt(dx, dy, damage);
    if (byOther && before > 0 && host.HostHearts() <= 0) host.SendKilledBy(owner);
}

bool BoxesOverlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2, double b2) {
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// Steps each object of a list; a finished one is freed. Objects added meanwhile step next frame.
template <class T, class TStep>
void StepList(std::vector<std::unique_ptr<T>>& list, TStep step) {
    for (size_t i = 0; i < list.size();) {
        T* object = list[i].get();
        if (!step(*object)) {
            ++i;
            continue;
        }
        // The step may have changed the list; find the object again (mostly it is still where it was).
        auto it = i < list.size() && list[i].get() == object
                      ? list.begin() + static_cast<std::ptrdiff_t>(i)
                      : std::find_if(list.begin(), list.end(), [object](const std::unique_ptr<T>& o) { return o.get() == object; });
        if (it == list.end()) continue;
        const size_t at = static_cast<size_t>(it - list.begin());
        list.erase(it);
        if (at < i) --i;
    }
}

}  // namespace

// The level's baddies sorted by X, taken for a step of many blows in which no baddy moves sideways,
// comes or goes (the explosions): a blow at x can only hit one with X <= x <= X + 2, so only the few
// near x need to be looked at.
class TBaddyColumns {
public:
    explicit TBaddyColumns(const TAdventureLevel& level) : FCount(level.Baddies.size()) {
        for (size_t i = 0; i < level.Baddies.size(); ++i)
            if (const double x = level.Baddies[i]->X; !std::isnan(x)) FByX.push_back({x, i});  // NaN: never hit
        std::sort(FByX.begin(), FByX.end(), [](const TPlace& a, const TPlace& b) { return a.X < b.X; });
    }
    static constexpr size_t MaxNear = 32;
    // The baddies a blow at x can hit, in list order (`count` of them); false when every one must be
    // tried (the list changed, x is far off any board where the margin below would not hold, or more
    // than MaxNear stand there).
    bool Candidates(const TAdventureLevel& level, double x, std::array<size_t, MaxNear>& out, size_t& count) const {
        if (level.Baddies.size() != FCount || !(std::fabs(x) < 1e6)) return false;
        count = 0;
        // Every X with X <= x <= X + 2 lies in [x - 3, x]: near the board, rounding is far below 1.
        auto it = std::lower_bound(FByX.begin(), FByX.end(), x - 3, [](const TPlace& p, double v) { return p.X < v; });
        for (; it != FByX.end() && it->X <= x; ++it) {
            if (!(x <= it->X + 2)) continue;
            if (count == MaxNear) return false;
            // Into list order as they come: only a few stand within reach of one point.
            size_t at = count++;
            for (; at > 0 && out[at - 1] > it->Index; --at) out[at] = out[at - 1];
            out[at] = it->Index;
        }
        return true;
    }

private:
    struct TPlace {
        double X;
        size_t Index;
    };
    size_t FCount;
    std::vector<TPlace> FByX;
};

namespace {

// A blow at (x, y) tried on the living baddies in list order (TryHitBaddies); with `columns` only on
// those it can reach along x.
bool TryHitBaddiesAt(TObjectHost& host, TAdventureLevel& level, int dir, int power, double x, double y, bool firstOnly,
                     bool armoured, const TBaddyColumns* columns) {
    bool any = false;
    const auto tryOne = [&](size_t i) {
        TComputer& baddy = *level.Baddies[i];
        if (baddy.IsDead() || (!armoured && (baddy.Type == 8 || baddy.Type == 9))) return false;
        if (!baddy.TryHit(host, dir, power, x, y)) return false;
        any = true;
        return firstOnly;
    };
    std::array<size_t, TBaddyColumns::MaxNear> near;
    size_t count = 0;
    if (columns && columns->Candidates(level, x, near, count)) {
        for (size_t k = 0; k < count; ++k)
            if (tryOne(near[k])) break;
    } else {
        for (size_t i = 0; i < level.Baddies.size(); ++i)
            if (tryOne(i)) break;
    }
    return any;
}

}  // namespace


bool IsArrowSprite(int sprite) { return sprite >= FirstArrowSprite && sprite <= FirstArrowSprite + 3; }

bool IsBombLikeSprite(int sprite) {
    return sprite == 65 || sprite == 66 || sprite == 321 || sprite == 347 || sprite == 348;
}

TSheet BombSheetOf(int sprite) { return sprite == 347 || sprite == 348 ? TSheet::Bomb2 : TSheet::Bomb1; }

std::string_view CarriedObjectName(int sprite) {
    switch (sprite) {
        case 261: return "bush";
        case 267: return "sign";
        case 265: return "vase";
        case 263: return "stone";
        case 239: return "blackstone";
        default: return "";
    }
}

void DirectionVector(int dir, double& dx, double& dy) {
    static constexpr double V[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    dx = dy = 0;
    if (dir < 0 || dir > 3) return;
    dx = V[dir][0];
    dy = V[dir][1];
}

int FloorMod(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

double SpriteWidthTiles(int sprite) {
    if (!SpriteTable || sprite < 0 || sprite >= SpriteTable->Count()) return 0;
    return SpriteRectFromCell(SpriteTable->GetValue(sprite)).Width / 16.0;
}

double SpriteHeightTiles(int sprite) {
    if (!SpriteTable || sprite < 0 || sprite >= SpriteTable->Count()) return 0;
    return SpriteRectFromCell(SpriteTable->GetValue(sprite)).Height / 16.0;
}

int BombSpriteOf(int power, int phase) {
    const int row = power >= 1 && power <= 3 ? power - 1 : 0;
    return BombSprites[row][FloorMod(phase, 2)];
}

int ExplosionSpriteOf(int part, int frame) {
    return ExplosionSprites[std::clamp(part, 0, 8)][std::clamp(frame, 0, 3)];
}

int ExplosionPartDirection(int part) { return ExplosionDirections[std::clamp(part, 0, 8)]; }

// ---- items ----

void TAdventureExtra::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    // An item about to vanish blinks.
    if (!Low && Timer <= 36 && Timer % 2 != 0) return;
    c->DrawSprite(TSheet::Sprites, 42, X + 0.5, Y + 0.5 + SpriteHeightTiles(Sprite) / 2);
    const double a = Timer >= 142.00885 ? std::pow(Timer / 164.0, 16) : 0;
    const double lift = 3 * a * std::fabs(std::sin(Timer / 3.0));
    if (Image) c->DrawOwnSprite(*Image, Sprite, X + 1, Y + 1 - lift, true);
    else c->DrawSprite(TSheet::Sprites, Sprite, X + 1, Y + 1 - lift, true);
}

// ---- leaps ----

void TAdventureLeap::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    if (Frame < 0 || Kind < 0 || Kind > 5) return;
    ForEachPart(Record(Record(LeapFrames, Kind), Frame), [&](const TSpritePart& p) {
        c->DrawSprite(TSheet::Sprites, p.Sprite, X + p.DX / 8.0, Y + p.DY / 8.0);
    });
}

bool TAdventureLeap::Tick() {
    ++Frame;
    const TArray* frames = Kind >= 0 && Kind <= 5 ? Record(LeapFrames, Kind) : nullptr;
    return !frames || Frame >= frames->Count();
}

// ---- bombs ----

void TAdventureBomb::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    if (!Lying) return;
    c->DrawSprite(TSheet::Sprites, ShadowSprite, X + 0.25, Y + 1.25);
    c->DrawSprite(Power >= 3 ? TSheet::Bomb2 : TSheet::Bomb1, Sprite, X + 1, Y + 1, true);
}

// ---- explosions ----

void TAdventureExplosion::Draw(TLevelCanvas& canvas) {
    canvas.DrawSprite(Power == 3 ? TSheet::Bomb2 : TSheet::Bomb1, Sprite, X, Y);
}

bool TAdventureExplosion::Tick(TObjectHost& host, TAdventureLevel& level) { return Tick(host, level, nullptr); }

bool TAdventureExplosion::Tick(TObjectHost& host, TAdventureLevel& level, const TBaddyColumns* baddies) {
    const double px = X + 1, py = Y + 1;
    if (int n = level.FindNPCAt(false, px, py); n >= 0) level.NPCs[static_cast<size_t>(n)]->AddEvent("exploded");
    const int dir = ExplosionPartDirection(Part);
    if (host.CanBeHurt() && std::fabs(px - (host.HostX() + 1.5)) < 1 && std::fabs(py - (host.HostY() + 2)) < 1) {
        double dx = 0, dy = 0;
        DirectionVector(dir, dx, dy);
        HurtFromOwner(host, Owner, dx, dy, Power == 3 ? 1 : 0.5);
    }
    if (--Timer < 0) return true;
    Sprite = ExplosionSpriteOf(Part, 3 - Timer / 3);
    const int h = Power == 2 || Power == 3 ? Power - 1 : 1;
    TryHitBaddiesAt(host, level, dir, 4 * h, px, py, false, h > 1, baddies);
    return false;
}

// ---- balls ----

void TAdventureBall::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    c->DrawSprite(TSheet::Sprites, ShadowSprite, X + 0.25, Y + 1.25);
    const double h = Speed > 0 ? std::sin((Step + 1) / (4.0 * Speed) * std::numbers::pi) * Speed : 0;
    c->DrawSprite(TSheet::Sprites, Sprite, X + 0.25, Y + 0.3 - h);
}

void TAdventureBall::Tick(TObjectHost& host) {
    const int n = Speed;
    if (n < 1) return;
    const double length = std::hypot(DX, DY);
    // A ball without a direction stays where it is.
    if (!(length > 0) || !std::isfinite(length)) return;
    const double l = length / 0.3;
    const double startX = X, startY = Y;
    const double cx = startX + 1, cy = startY + 1;
    double probeX = startX, probeY = startY;
    for (int k = 0; k < n; ++k) {
        probeX += DX / l;
        probeY += DY / l;
        if ((DX < 0 && host.IsBlocked(probeX, probeY + 1)) || (DX > 0 && host.IsBlocked(probeX + 2, probeY + 1))) {
            DX = -DX;
            break;
        }
        if ((DY < 0 && host.IsBlocked(probeX + 1, probeY)) || (DY > 0 && host.IsBlocked(probeX + 1, probeY + 2))) {
            DY = -DY;
            break;
        }
        const double g = host.HostX() + 1.5 - cx, h = host.HostY() + 2 - cy;
        const double d2 = g * g + h * h;
        // A player exactly at the centre gives no direction to reflect along.
        if (d2 > 0 && d2 <= 1.5 * 1.5 && !(Step < 9 && n > 2)) {
            const double r = (g * DX + h * DY) / d2;
            if (r > 0) {
                const double o = (h * DX - g * DY) / d2;
                const double ndx = -g * r + h * o, ndy = -h * r - g * o;
                DX = ndx;
                DY = ndy;
                break;
            }
        }
    }
    X = startX + DX / l * n;
    Y = startY + DY / l * n;
    if (++Step >= 4 * n) {
        Step = 0;
        Speed = n - 1;
    }
}

// ---- shots ----

int TAdventureFlying::FlightDirection() const {
    if (std::fabs(DX) >= std::fabs(DY)) return DX < 0 ? 1 : 3;
    return DY < 0 ? 0 : 2;
}

void TAdventureFlying::Draw(TLevelCanvas& canvas) {
    canvas.DrawSpriteShifted(Sprite, ShotPictureShift(Kind), X, Y);
}

bool TAdventureFlying::Tick(TObjectHost& host, TAdventureLevel& level) {
    const double w = SpriteWidthTiles(Sprite), h = SpriteHeightTiles(Sprite);
    const int d = FlightDirection();
    X += DX;
    Y += DY;
    if (!(X >= -2 && X < 64 && Y >= -2 && Y < 64)) return true;
    const bool fromOther = Own == 0;
    bool ends = false;
    if (Deflected >= 0) {
        if (IsArrowSprite(Sprite)) Sprite = FirstArrowSprite + FloorMod(Sprite, 4);
        if (--Deflected < 0) return true;
    } else {
        if (fromOther && host.CanBeHurt() &&
            BoxesOverlap(X, Y, X + w / 2, Y + h / 2, host.HostX() + 0.5, host.HostY() + 1, host.HostX() + 2.5,
                         host.HostY() + 3)) {
            const int shieldDir = host.HostShieldDir();
            if (shieldDir == (d + 2) % 4 && host.HostIdleOrWalking() && host.HostShieldPower() >= 1 &&
                (Kind == 0 || Kind == 1)) {
                static constexpr double EffectShift[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
                host.ShowEffect(host.HostX() + EffectShift[d][0], host.HostY() + EffectShift[d][1]);
                if (host.HostShieldPower() == 1) {
                    if (!IsArrowSprite(Sprite)) {
                        if (Sprite == StoneShotSprite) host.AddLeap(4, X, Y);
                        return true;
                    }
                    Deflected = 3;
                    DX = -DX;
                    DY = -DY;
                    host.PlaySound("arrowon", X + 0.5, Y + 0.5);
                } else {
                    if (shieldDir == 0 || shieldDir == 2) DY = -DY;
                    else DX = -DX;
                    if (IsArrowSprite(Sprite)) Sprite = FirstArrowSprite + (d + 2) % 4;
                    host.SendArrow(*this, d, true, true);
                }
            } else {
                HurtFromOwner(host, Shooter, DX, DY, Kind == 1 || Kind == 3 ? 1 : 0.5);
                if (Sprite == StoneShotSprite) host.AddLeap(4, X, Y);
                ends = true;
            }
        }
        // A shot the shield turned back hits nothing more this step.
        if (!ends && Deflected < 0 && Own == 1 && TryHitBaddies(host, level, d, 3, X + w / 4, Y + h / 4, true))
            ends = true;
        if (!ends && Deflected < 0 && (Sprite != StoneShotSprite || Own == 1)) {
            if (int n = level.FindNPCAt(true, X + w / 4, Y + h / 4); n >= 0) {
                TLevelNPC& npc = *level.NPCs[static_cast<size_t>(n)];
                npc.SetShotByPlayer(Own == 1);
                npc.AddEvent("wasshot");
                if (IsArrowSprite(Sprite)) {
                    Deflected = 3;
                    DX = -DX;
                    DY = -DY;
                } else {
                    ends = true;
                }
            }
        }
    }
    if (!ends && (Kind == 2 || Kind == 3) && host.IsBlocked(X + w / 4, Y + h / 4)) ends = true;
    if (ends) {
        if (Kind == 2 || Kind == 3) {
            host.PlaySound("bomb", X + w / 4, Y + h / 4);
            host.AddExplosionCross(2, 1, X + w / 4 - 1, Y + h / 4 - 1, Shooter);
        }
        return true;
    }
    // An arrow through an explosion catches fire.
    if (IsArrowSprite(Sprite) && (Kind == 0 || Kind == 1))
        for (const auto& e : level.Explosions)
            if (BoxesOverlap(X, Y, X + w, Y + h, e->X, e->Y, e->X + 2, e->Y + 2)) {
                Kind = 2;
                break;
            }
    return false;
}

// ---- thrown objects ----

TAdventureCarry::TAdventureCarry() = default;
TAdventureCarry::~TAdventureCarry() = default;

void TAdventureCarry::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    c->DrawSprite(TSheet::Sprites, ShadowSprite, X + 0.25, GroundY + 1.25);
    if (NPC) {
        int w = 0, h = 0;
        if (NPC->ImageSize(w, h)) {
            NPC->PlaceAt(X + 1 - w / 32.0, Y + 2 - h / 16.0);
            c->DrawNPC(*NPC);
        } else if (NPC->DrawnAsCharacter()) {
            NPC->PlaceAt(X - 0.5, Y);
            c->DrawCarriedCharacter(*NPC);
        }
        return;
    }
    c->DrawSprite(IsBombLikeSprite(Sprite) ? BombSheetOf(Sprite) : TSheet::Sprites, Sprite, X, Y);
}

bool TAdventureCarry::Tick(TObjectHost& host, TAdventureLevel& level) {
    const int power = Sprite == 261 || NPC || IsBombLikeSprite(Sprite) ? 1 : 3;
    --Ticks;
    const TThrowStep& s = ThrowSteps[FloorMod(Direction, 4)];
    X += s.X;
    Y += s.Y;
    GroundY += s.Ground;
    bool hit = host.IsBlockedForFlying(X + 1, GroundY + 1);
    if (!hit) {
        if (int n = level.FindNPCAt(true, X + 1, GroundY + 1, ThrowerNPC); n >= 0) {
            TLevelNPC& npc = *level.NPCs[static_cast<size_t>(n)];
            npc.PeltWith(NPC ? std::string_view("npc") : CarriedObjectName(Sprite));
            npc.AddEvent("waspelt");
            hit = true;
        }
    }
    if (!hit) hit = TryHitBaddies(host, level, FloorMod(Direction, 4), power, X + 1, Y + 1, true);
    if (!hit && host.CanBeHurt() && !ThrownByMe && std::fabs(X - (host.HostX() + 0.5)) < 2 &&
        std::fabs(GroundY - (host.HostY() + 1)) < 2) {
        double dx = 0, dy = 0;
        DirectionVector(FloorMod(Direction, 4), dx, dy);
        HurtFromOwner(host, Thrower, dx, dy, host.HostHearts() == 1 ? 0.5 : 1);
        hit = true;
    }
    if (!hit && Ticks >= 1) return false;

    // Landing.
    if (NPC) {
        int w = 0, h = 0;
        const bool water = host.IsWaterAt(X + 1, Y + 1);
        if (NPC->ImageSize(w, h)) NPC->PlaceAt(X + 1 - w / 32.0, Y + 2.75 - h / 16.0);
        else if (NPC->DrawnAsCharacter()) NPC->PlaceAt(X - 0.5, GroundY - 1, true);
        else NPC->PlaceAt(X, Y + 0.75);
        // Once handed over the NPC is the level's (or freed without one): only what the hand-over
        // returns is asked for the event.
        if (TLevelNPC* landed = host.PutNPCIntoLevel(std::move(NPC))) landed->AddEvent("wasthrown");
        if (water) host.AddLeap(5, X, GroundY);
        return true;
    }
    if (host.IsWaterAt(X + 1, Y + 1)) {
        host.AddLeap(5, X, GroundY);
    } else if (IsBombLikeSprite(Sprite) && Bomb) {
        Bomb->X = X;
        Bomb->Y = Y + 0.75;
        Bomb->Lying = true;
        Bomb->Owner = Thrower;
        host.SendBombAdd(*Bomb, Thrower != NoOwner && Thrower == host.HostId());
        AddLevelObject(level.Bombs, std::move(Bomb));
    } else {
        host.AddLeap(Sprite == 261 ? 0 : Sprite == 267 ? 3 : 2, X, GroundY);
    }
    return true;
}

// ---- horses ----

bool TAdventureHorse::IsOpaqueAt(int px, int py) const {
    const TImageAnimation* a = GetAnimation();
    if (!a || px < 0 || py < 0 || px >= a->Width || py >= a->Height) return false;
    const size_t at = static_cast<size_t>(py) * static_cast<size_t>(a->Width) + static_cast<size_t>(px);
    return at < a->Bits.size() && a->Bits[at] != a->TransparentIndex;
}

void TAdventureHorse::Draw(TLevelCanvas& canvas) {
    TLevelCanvas* c = &canvas;
    if (!GetAnimation()) return;
    ForEachPart(Record(HorseFrames, 100 + FloorMod(Direction, 4)), [&](const TSpritePart& p) {
        const double px = X + p.DX / 8.0, py = Y + p.DY / 8.0;
        if (p.Sprite == ShadowSprite) c->DrawSprite(TSheet::Sprites, p.Sprite, px, py);
        else if (p.Sprite >= 335 && p.Sprite <= 345) c->DrawOwnSprite(*this, p.Sprite, px, py);
    });
    const TAdventureLevel* level = c->CellLevel();
    if (!level) return;
    const int blink = (c->ViewerTick() / 2) % 2;
    int overlay = -1;
    const double fx = X + 1.5, fy = Y + 2;
    if (c->LavaAt(fx, fy)) {
        overlay = 354 + blink;
    } else if (c->WaterAt(fx, fy)) {
        overlay = 150 + blink;
    } else {
        switch (level->GroundTypeAt(X + 1.5, Y + 3)) {
            case 0: overlay = 22; break;
            case 1: overlay = 352; break;
            case 2: overlay = 150 + blink; break;
            case 3: overlay = 354 + blink; break;
            default: break;
        }
    }
    if (overlay < 0) return;
    if (Direction == 0 || Direction == 2) {
        c->DrawSprite(TSheet::Sprites, overlay, X + 0.5, Y + 3);
    } else {
        c->DrawSprite(TSheet::Sprites, overlay, X, Y + 2);
        c->DrawSprite(TSheet::Sprites, overlay, X + 1, Y + 2);
    }
}

// ---- blows and the frame's steps ----

bool TryHitBaddies(TObjectHost& host, TAdventureLevel& level, int dir, int power, double x, double y, bool firstOnly,
                   bool armoured) {
    return TryHitBaddiesAt(host, level, dir, power, x, y, firstOnly, armoured, nullptr);
}

void ExplosionsTick(TObjectHost& host, TAdventureLevel& level) {
    if (level.Explosions.empty()) return;
    // A frame's explosions are many points asked of every NPC and every baddy. Their steps only queue
    // events for the NPCs, hurt the player (who may let go of a carried NPC: it is added to the level)
    // and hit baddies (which neither move sideways nor die of it): no NPC moves or changes meanwhile,
    // so one index serves all, and the baddies are sorted by their place along x once. Nor does
    // anything look at or change the list of explosions meanwhile, so the finished ones leave it in
    // one pass at the end instead of one shift of the whole list each.
    const TNPCStepIndex npcs(level, false);
    const TBaddyColumns baddies(level);
    auto& list = level.Explosions;
    std::vector<size_t> finished;  // ascending
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Tick(host, level, &baddies)) finished.push_back(i);
    if (finished.empty()) return;
    size_t kept = 0;
    for (size_t i = 0, k = 0; i < list.size(); ++i) {
        if (k < finished.size() && finished[k] == i) {
            ++k;
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

void BallsTick(TObjectHost& host, TAdventureLevel& level) {
    for (size_t i = 0; i < level.Balls.size(); ++i) level.Balls[i]->Tick(host);
}

void LeapsTick(TAdventureLevel& level) {
    StepList(level.Leaps, [](TAdventureLeap& l) { return l.Tick(); });
}

void FlyingObjectsTick(TObjectHost& host, TAdventureLevel& level) {
    if (level.Flying.empty()) return;
    // Every shot asks for a blocking NPC where it flies, directly and through the player's blocking
    // test. A hit only queues an event and marks the NPC; the rest of a shot's step hurts the player
    // (who may let go of a carried NPC: it is added to the level), hits enemies, lays explosions,
    // changes tiles, plays sounds and sends messages. No NPC moves or changes, so one index serves.
    const TNPCStepIndex npcs(level, true);
    StepList(level.Flying, [&](TAdventureFlying& f) { return f.Tick(host, level); });
}

void CarriedObjectsTick(TObjectHost& host, TAdventureLevel& level) {
    StepList(level.Carried, [&](TAdventureCarry& c) { return c.Tick(host, level); });
}
