// Recording fakes of what level objects and enemies ask of the local player and of the play field.
#pragma once
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "ULevelObjects.h"

// A local player standing in a 64 x 64 field whose walls are single tiles; everything it is asked to
// do is recorded.
class TFakeHost : public TObjectHost {
public:
    // Directions are 0 up, 1 left, 2 down, 3 right, and y grows downwards. By default the player
    // stands mid-field looking down; tests rely on id 7 for "the local player's own" bombs and
    // shots.
    double PX = 30, PY = 30;
    int Dir = 2, Id = 7, Mode = 0, Tick = 0;
    double Hearts = 3;
    // The shield faces down unless a test turns it, so a shot from the side gets past it.
    int ShieldDir = 2, ShieldPower = 1;
    bool IdleOrWalking = true, IsOnline = false, Leader = false, NoKilling = false, Hurtable = true;
    // Not owned; a test that sets it must keep the level alive as long as the host is asked for
    // it.
    const TAdventureLevel* Level = nullptr;
    std::vector<TLevelPlayerPlace> Others;
    // Holds whole tile numbers: {14, 11} blocks x from 14 up to but not including 15, and y from
    // 11 up to 12.
    std::set<std::pair<int, int>> Walls;
    std::set<std::pair<int, int>> Water;

    struct THurt {
        double DX, DY, Damage;
    };
    struct TPlace {
        int Kind;
        double X, Y;
    };
    struct TShot {
        int Sprite, Value;
        double X, Y;
        int Dir;
    };
    struct TCross {
        int Length, Power;
        double X, Y;
        int Owner;
    };
    std::vector<THurt> Hurts;
    std::vector<TPlace> Leaps, Effects;
    std::vector<TShot> Shots;
    std::vector<TCross> Crosses;
    std::vector<std::string> Sounds, Messages, LevelEvents;
    // Owns the NPCs that landed, so a test can still look at them after the object that threw them
    // is done.
    std::vector<std::unique_ptr<TLevelNPC>> PutNPCs;

    double HostX() const override { return PX; }
    double HostY() const override { return PY; }
    int HostDir() const override { return Dir; }
    int HostId() const override { return Id; }
    int HostMode() const override { return Mode; }
    double HostHearts() const override { return Hearts; }
    int HostShieldDir() const override { return ShieldDir; }
    int HostShieldPower() const override { return ShieldPower; }
    bool HostIdleOrWalking() const override { return IdleOrWalking; }
    int HostTick() const override { return Tick; }
    const TAdventureLevel* HostLevel() const override { return Level; }
    bool Online() const override { return IsOnline; }
    // Offline the player runs the enemies alone; online it is the leader's task.
    bool RunsEnemies() const override { return !IsOnline || Leader; }
    bool NoPlayerKilling() const override { return NoKilling; }
    std::vector<TLevelPlayerPlace> OtherPlayerPlaces() const override { return Others; }

    bool Wall(double x, double y) const {
        // Off the board counts as wall: 63.9 is inside, 64 and -0.1 are not. The test is written
        // as "not inside" so that not-a-number, which fails every comparison, also becomes wall
        // and never reaches the conversion to int below.
        if (!(x >= 0 && x < 64 && y >= 0 && y < 64)) return true;
        return Walls.count({int(std::floor(x)), int(std::floor(y))}) > 0;
    }
    bool IsBlocked(double x, double y) const override { return Wall(x, y); }
    // Objects on the ground are stopped by water as well as walls, while flying ones pass over it.
    // Asking Wall first settles points off the board before the water set is searched.
    bool IsBlockedForObjects(double x, double y) const override { return Wall(x, y) || IsWaterAt(x, y); }
    bool IsBlockedForFlying(double x, double y) const override { return Wall(x, y); }
    bool IsWaterAt(double x, double y) const override { return Water.count({int(std::floor(x)), int(std::floor(y))}) > 0; }
    // The player's rule: the target lies in the direction's quarter, at most 20 tiles away, no wall between.
    bool CanReach(int dir, int, double tx, double ty, double fx, double fy) const override {
        // The target is (tx, ty) and the looker (fx, fy). A target on the exact diagonal has ax
        // equal to ay and so belongs to both neighbouring quarters.
        const double ax = std::fabs(tx - fx), ay = std::fabs(ty - fy);
        const bool inQuarter = (dir == 0 && ty < fy && ax <= ay) || (dir == 1 && tx < fx && ay <= ax) ||
                               (dir == 2 && ty > fy && ax <= ay) || (dir == 3 && tx > fx && ay <= ax);
        // The distance along the longer axis. A target at the looker's own place lies in no
        // quarter, so r is above 0 when it divides below.
        const double r = std::max(ax, ay);
        if (!inQuarter || r > 20) return false;
        // Walks from the target towards the looker in steps of one tile on the longer axis. For tx
        // 30 and fx 25, r is 5 and the points are 30, 29, 28, 27 and 26; the looker's own place is
        // not tested, but the target's is.
        for (int k = 0; k < r; ++k)
            if (IsBlockedForObjects(tx + (fx - tx) * k / r, ty + (fy - ty) * k / r)) return false;
        return true;
    }

    bool CanBeHurt() const override { return Hurtable && Hearts > 0; }
    // Takes the damage without asking CanBeHurt, so the caller must ask first. Once Hearts reach
    // 0, CanBeHurt answers false and further hits stop.
    void Hurt(double dx, double dy, double damage) override {
        Hurts.push_back({dx, dy, damage});
        Hearts -= damage;
    }
    // Effects share the record type of leaps and have no kind of their own, hence the 0.
    void ShowEffect(double x, double y) override { Effects.push_back({0, x, y}); }
    void AddLeap(int kind, double x, double y) override { Leaps.push_back({kind, x, y}); }
    void AddExplosionCross(int length, int power, double x, double y, int owner) override {
        Crosses.push_back({length, power, x, y, owner});
    }
    void EnemyShoots(int sprite, int value, double x, double y, int direction) override {
        Shots.push_back({sprite, value, x, y, direction});
    }
    // Without a level a landing NPC is freed, as the player frees it.
    bool HasLevel = true;
    // The returned pointer tells the caller whether the NPC still exists. It stays good when more
    // NPCs are put in, since the list moves only the owning pointers.
    TLevelNPC* PutNPCIntoLevel(std::unique_ptr<TLevelNPC> npc) override {
        if (!HasLevel) return nullptr;
        PutNPCs.push_back(std::move(npc));
        return PutNPCs.back().get();
    }
    void EventToLevelNPCs(std::string_view event) override { LevelEvents.emplace_back(event); }
    // Keeps the name alone; tests count sounds and do not check where they were played.
    void PlaySound(std::string_view name, double, double) override { Sounds.emplace_back(name); }
    void SendKilledBy(int id) override { Messages.push_back("killedby " + std::to_string(id)); }
    // Writes sprite, direction and then both flags as 0 or 1 with no space between, as in "arrow
    // 110 1 11". Tests compare the whole text, so a change of layout breaks them.
    void SendArrow(const TAdventureFlying& shot, int direction, bool replace, bool owned) override {
        Messages.push_back("arrow " + std::to_string(shot.Sprite) + " " + std::to_string(direction) + " " +
                           std::to_string(replace) + std::to_string(owned));
    }
    void SendBombAdd(const TAdventureBomb& bomb, bool owned) override {
        Messages.push_back("bomb " + std::to_string(bomb.Power) + " " + std::to_string(owned));
    }
    // The push is left out of the text, so two hits that differ only in dx or dy look the same
    // here.
    void SendHitBaddy(int id, double dx, double dy, int power) override {
        Messages.push_back("hitbaddy " + std::to_string(id) + " " + std::to_string(power));
    }
    void SendBaddyProps(const std::string& props) override { Messages.push_back("baddyprops " + props); }

    int Count(const std::vector<std::string>& list, std::string_view what) const {
        int n = 0;
        // Compares whole entries, not beginnings: "killedby 5" does not count "killedby 57". A
        // match adds 1.
        for (const auto& s : list) n += s == what;
        return n;
    }
};

// A play field that records what objects draw.
class TFakeCanvas : public TLevelCanvas {
public:
    struct TDraw {
        int Sprite;
        double X, Y;
        bool Centred;
        TSheet Sheet;
        // Null for sprites from the shared sheets. Otherwise it is the address of the object's own
        // image, which is not kept alive by this record.
        const TSurfaceOwner* Own;
        int Shift;
    };
    std::vector<TDraw> Draws;
    std::vector<std::string> Texts;
    // Calls that tests only need to count, without their arguments.
    int NPCDraws = 0, CarriedDraws = 0, ImageDraws = 0, CharacterDraws = 0, AnimationDraws = 0;
    int Tick = 0;
    const TAdventureLevel* Level = nullptr;

    void DrawImage(const TOrlumImage*, double, double) override { ++ImageDraws; }
    struct TEffectDraw {
        int SrcX, SrcY, Width, Height;
        double X, Y;
        bool Screen;
    };
    std::vector<TEffectDraw> EffectDraws;
    bool Whole = false;
    void DrawImageEffect(const TSurfaceOwner&, int srcX, int srcY, int width, int height, double x, double y,
                         const std::array<double, 4>&, double, bool, bool screen) override {
        EffectDraws.push_back({srcX, srcY, width, height, x, y, screen});
    }
    bool WholeLevelPicture() const override { return Whole; }
    void DrawCharacter(TServerPlayer&) override { ++CharacterDraws; }
    void DrawAnimationOnly(TServerPlayer&) override { ++AnimationDraws; }
    void DrawSprite(TSheet sheet, int sprite, double x, double y, bool centred) override {
        Draws.push_back({sprite, x, y, centred, sheet, nullptr, 0});
    }
    // The sheet entry is a mere filler here; Own tells these draws apart from the shared sprites.
    void DrawOwnSprite(const TSurfaceOwner& image, int sprite, double x, double y, bool centred) override {
        Draws.push_back({sprite, x, y, centred, TSheet::Sprites, &image, 0});
    }
    void DrawSpriteShifted(int sprite, int shift, double x, double y) override {
        Draws.push_back({sprite, x, y, false, TSheet::Sprites, nullptr, shift});
    }
    void DrawShadowText(const std::string& text, double, double) override { Texts.push_back(text); }
    void DrawNPC(TLevelNPC&) override { ++NPCDraws; }
    void DrawCarriedCharacter(TLevelNPC&) override { ++CarriedDraws; }
    int ViewerTick() const override { return Tick; }
    const TAdventureLevel* CellLevel() const override { return Level; }
    // What the viewer's water and lava tests answer, whatever the point.
    bool Water = false, Lava = false;
    bool WaterAt(double, double) const override { return Water; }
    bool LavaAt(double, double) const override { return Lava; }
    // Drops the width and height of the part. Tileset is declared further down, which works
    // because a member function's body sees the whole class.
    void DrawTilesetPart(int left, int top, int, int, double x, double y) override {
        Tileset.push_back({left, top, x, y});
    }
    struct TPart {
        int Left, Top;
        double X, Y;
    };
    std::vector<TPart> Tileset;

    // Lists the sprite numbers in the order they were drawn, so tests can check which one covers
    // which.
    std::vector<int> Sprites() const {
        std::vector<int> s;
        for (const auto& d : Draws) s.push_back(d.Sprite);
        return s;
    }
};

// Installs small tile-type sets for object tests: every sprite 32 x 32 pixels but the 16 x 16 arrows,
// leap kind 0 with two frames and kind 4 with none, and baddy frame lists; puts empty sets back.
struct TObjectSetsGuard {
    // Packs a sprite's rectangle into one number, in steps of 2 pixels: 6 bits each for height and
    // width, 12 for top, the rest for left. A 32 x 32 sprite at (0, 0) gives 16 * 64 + 16 = 1040.
    // Odd sizes lose a pixel, and a width or height of 128 or more would spill into the next
    // field.
    static int32_t SpriteCell(int left, int top, int width, int height) {
        return (left / 2) << 24 | (top / 2) << 12 | (width / 2) << 6 | (height / 2);
    }
    // Packs a sprite number with its offset. The masks keep a negative offset within its own byte:
    // Part(48, 0, -6) stores 250 in the lowest byte instead of taking 6 from the whole number.
    static int32_t Part(int sprite, int dx, int dy) { return sprite * 65536 + (dx & 255) * 256 + (dy & 255); }
    static std::shared_ptr<TArray> Ints(const std::vector<int32_t>& values) {
        // The flag is true for arrays filled through SetValue and false for those filled through
        // SetItem below.
        auto a = std::make_shared<TArray>(int(values.size()), true);
        for (size_t i = 0; i < values.size(); ++i) a->SetValue(int(i), values[i]);
        return a;
    }
    static std::shared_ptr<TArray> Records(const std::vector<std::shared_ptr<TArray>>& items) {
        auto a = std::make_shared<TArray>(int(items.size()), false);
        for (size_t i = 0; i < items.size(); ++i) a->SetItem(int(i), items[i]);
        return a;
    }
    TObjectSetsGuard() {
        TArraySets sets;
        // Fills every place first, so that sets a test does not need are empty arrays and not null
        // pointers.
        for (auto& s : sets) s = Ints({});
        // Sprites 0 to 399 get a size, which covers the sprite numbers used by the frame lists
        // below.
        std::vector<int32_t> table(400, SpriteCell(0, 0, 32, 32));
        // The four arrows, one for each direction, counted from the first arrow sprite.
        for (int s = 107; s <= 110; ++s) table[size_t(s)] = SpriteCell(0, 0, 16, 16);
        table[42] = SpriteCell(0, 0, 16, 6);
        sets[24] = Ints(table);
        // Five kinds, 0 to 4, of which only kind 0 has frames: one part in the first and two in
        // the second. Kind 5 is therefore already beyond the table.
        sets[19] = Records({Records({Ints({Part(160, 4, 4)}), Ints({Part(161, 2, 2), Part(160, 0, 0)})}), Records({}),
                            Records({}), Records({}), Records({})});
        std::vector<std::shared_ptr<TArray>> baddy;
        // All 32 rows hold the same four parts, so a baddy draws alike whichever of them it picks.
        for (int r = 0; r < 32; ++r) baddy.push_back(Ints({Part(0, 1, 12), Part(52, 0, 0), Part(48, 0, -6), Part(107, 8, 0)}));
        sets[20] = Records(baddy);
        std::vector<std::shared_ptr<TArray>> dying;
        // Sprites 200 to 204, a different one per row, so a draw shows which row was used.
        for (int r = 0; r < 5; ++r) dying.push_back(Ints({Part(200 + r, 0, 0)}));
        sets[22] = Records(dying);
        sets[23] = Records({Ints({Part(120, 0, 8)}), Ints({Part(121, 0, 8)}), Ints({Part(122, 0, 0)}), Ints({Part(123, 0, 0)})});
        // The sets are shared by the whole program, so a guard has to live as long as the objects
        // that look them up. Declared as the first local, it is destroyed last.
        SetArraySets(sets);
    }
    // Installs empty sets and not the ones that were there before, so guards do not nest: the end
    // of an inner one would take the sets away from the outer.
    ~TObjectSetsGuard() {
        TArraySets empty;
        for (auto& s : empty) s = Ints({});
        SetArraySets(empty);
    }
};
