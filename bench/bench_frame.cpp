// The cost of one full frame at 1024 x 768 on a busy scene: the local player's tick (walking back
// and forth, so that the view buffer scrolls) plus drawing the play field and the status display,
// with 9 levels around the player, 50 other players, 100 scripted NPCs whose timeouts fire every frame
// (each run does a few assignments, moves its NPC and sets a message with a text code) and 20
// animated pictures. A quarter of the other players ride, some carry an NPC, and each shows three
// pictures beside itself; the mini-map shows the markers of all 51 players. A second scene adds a fight: 200 enemies, 100 shots and 50 explosions, topped
// up every frame and spread over the nine levels with a third of each in the player's own.
// Printed as a share of the 50 ms frame; the goals are at most 3 % for the busy frame and 4 % for
// the fight.
//
// Needs the assembled game folder (the pictures, animations and levels): by default the "game"
// folder beside the "bench" folder, or ORLUM_GAME_DIR.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UCarriedNPCs.h"
#include "UComputer.h"
#include "UCompositionRoot.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UImageAnimation.h"
#include "ULevelObjects.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UOrlumImage.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UServerPlayer.h"
#include "UShownImages.h"
#include "USurfaceOwner.h"
#include "UWorldGrid.h"

namespace {

// A still picture standing in a level as an NPC would.
class TBenchNPC : public TLevelNPC, public TSurfaceOwner {
public:
    bool ImageSize(int& width, int& height) const override {
        const TImageAnimation* a = GetAnimation();
        if (!a) return false;
        width = a->Width;
        height = a->Height;
        return true;
    }
    void PlaceAt(double x, double y, bool) override {
        X = x;
        Y = y;
    }
    TNPCRecord Record() const override { return {X, Y, ImageName, ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    bool CoverBox(double& left, double& top, double& right, double& bottom) const override {
        left = top = 1;  // covers nothing: an empty box
        right = bottom = 0;
        return true;
    }
};

// A picture whose every frame differs (a 20-frames-a-second GIF, say).
class TBenchAnimation : public TImageAnimation {
public:
    TBenchAnimation() {
        CreateBitmap(32, 32);
        for (int i = 0; i < 256; ++i) Palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        ApplyPalette();
        TransparentIndex = 0;
        Animated = true;
        FrameCount = 8;
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override {
        CurrentFrame = (CurrentFrame + 1) % FrameCount;
        for (size_t i = 0; i < Bits.size(); ++i) Bits[i] = uint8_t(i * 3 + CurrentFrame * 17);
        return 5;
    }
};

struct TScene {
    TSurface Target{1024, 768};
    std::unique_ptr<TSurfaceOwner> Tileset, Sprites, State, MiniMap;
    std::unique_ptr<TPlayer> Player;
    std::vector<std::shared_ptr<TAdventureLevel>> ExtraLevels;
    std::vector<std::unique_ptr<TServerPlayer>> Others;
    std::vector<std::unique_ptr<TSurfaceOwner>> Animated;
    int Tick = 0;
};

std::unique_ptr<TScene> Scene;

bool BuildScene() {
    std::filesystem::path game;
    if (const char* env = std::getenv("ORLUM_GAME_DIR")) game = env;
    else game = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "game";
    SetProgramFolder(game.string());
    IndexGameFolder();
    if (!LoadArraysFile() || !GameFileExists(TutorialLevel)) {
        std::fprintf(stderr, "bench_frame: no game folder with arrays.dat and %s at %s\n", TutorialLevel,
                     game.string().c_str());
        return false;
    }
    WindowViewWidth = 1024;
    WindowViewHeight = 768 + 24;  // the play field is 1024 x 768
    InitDisplay();
    auto s = std::make_unique<TScene>();
    auto owner = [](const char* name) {
        auto o = std::make_unique<TSurfaceOwner>();
        o->SetImage(name);
        return o;
    };
    s->Tileset = owner("pics1.png");
    s->Sprites = owner("sprites.png");
    s->State = owner("state.png");
    RenderImages.Tileset = s->Tileset.get();
    RenderImages.Sprites = s->Sprites.get();
    RenderImages.StateIcons = s->State.get();
    // The mini-map over the world's grid, shown as a new player finds it.
    LoadWorldGrids();
    s->MiniMap = owner(MiniMapImageName.c_str());
    RenderImages.MiniMap = s->MiniMap.get();
    ShowMiniMap = true;
    DrawTarget = &s->Target;

    s->Player = std::make_unique<TPlayer>();
    TPlayer& p = *s->Player;
    SetLocalPlayer(&p);
    p.Respawn(false);
    if (!p.Level) return false;
    // Nine levels: the world's neighbours, and copies of the training level where it has none.
    for (size_t i = 0; i < 9; ++i)
        if (!p.NeighbourLevels[i]) {
            auto level = std::make_shared<TAdventureLevel>("bench" + std::to_string(i));
            level->Board = p.Level->Board;
            s->ExtraLevels.push_back(level);
            p.NeighbourLevels[i] = level.get();
        }
    p.SetX(40);
    p.SetY(40);
    // 50 other players walking about the nine levels, near the centre.
    for (int i = 0; i < 50; ++i) {
        auto other = std::make_unique<TServerPlayer>(i + 2);
        other->SetNick("player" + std::to_string(i));
        other->HeadImage->SetImage("head0.png");
        other->LoadImages();
        other->SetAni(i % 2 ? "walk" : "idle", "");
        other->ChatText = i % 5 == 0 ? "hello there" : "";
        TAdventureLevel* level = p.NeighbourLevels[size_t(i % 9)];
        other->X = 20 + (i * 7) % 40;
        other->Y = 20 + (i * 11) % 40;
        // Every fourth rides a horse, every sixth carries an NPC over its head.
        if (i % 4 == 1) {
            other->Horse = std::make_unique<TAdventureHorse>();
            other->Horse->SetImage("ride.gif");
            other->SetAni("ride", "");
        } else if (i % 6 == 0) {
            auto carried = std::make_unique<TBenchNPC>();
            carried->SetImage("bomb1.png");
            (void)CarryNPC(*other, std::move(carried));
            other->SetAni("carrystill", "");
        }
        // Each shows pictures beside itself (an emoticon, a weapon's pictures), one past its share.
        for (int k = 0; k < 3; ++k) {
            auto shown = std::make_shared<TDisplayedNPCImg>();
            shown->Index = k;
            shown->Layer = 1;
            shown->SetImage(k == 2 ? "campfire.png" : k ? "bomb2.png" : "bomb1.png");
            shown->X = other->X + k;
            shown->Y = other->Y - 2;
            other->ShownImages.push_back(std::move(shown));
        }
        other->Level = level;
        level->Players.push_back(other.get());
        s->Others.push_back(std::move(other));
    }
    // All 51 players on the mini-map with their head icons, some with messages; the others become the
    // online players that the status display reads.
    p.OffMiniMap = p.OffBigMap = false;
    p.UpdatePlayerIcon();
    for (size_t i = 0; i < s->Others.size(); ++i) {
        TServerPlayer& other = *s->Others[i];
        other.OffMiniMap = other.OffBigMap = false;
        other.MiniMapMarkerX = int(i * 37) % 384;
        other.MiniMapMarkerY = int(i * 53) % 384;
        if (i % 4 == 0) other.MessageHistory = {"hello"};
        if (i % 6 == 0) other.UnreadMessages = "\"Guild message:\",\"meet at the well\"";
        other.UpdatePlayerIcon();
    }
    OtherPlayers = std::move(s->Others);
    // 100 scripted NPCs in the player's level, each running its timeout every frame.
    const std::string script = TextToStored(
        "timeout = 0.05;\nthis.n = this.n + 1;\nthis.k = this.n * 2 - this.k % 7;\n"
        "x = 5 + this.n % 50;\nmessage Count #v(this.n);\n");
    for (int i = 0; i < 100; ++i) {
        auto npc = MakeScriptedNPC(5 + (i * 13) % 55, 5 + (i * 17) % 55, i % 2 ? "bomb1.png" : "bomb2.png", script);
        npc->Level = p.Level;
        npc->TimeoutTicks = 1;
        p.Level->NPCs.push_back(std::move(npc));
    }
    // 20 animated pictures in the player's own level.
    for (int i = 0; i < 20; ++i) {
        auto npc = std::make_unique<TBenchNPC>();
        npc->Animation = std::make_unique<TBenchAnimation>();
        npc->Image = MakeImage(npc->Animation.get(), false);
        npc->FrameTicks = 1;
        npc->X = 30 + (i % 5) * 3;
        npc->Y = 30 + (i / 5) * 3;
        SurfaceOwners.Add(npc.get());
        p.Level->NPCs.push_back(std::move(npc));
    }
    SetDefaultControls();
    Scene = std::move(s);
    return true;
}

void OneFrame() {
    TScene& s = *Scene;
    ++s.Tick;
    // Walk right for two seconds, then left, and so on, holding the keys as the window would.
    const bool right = (s.Tick / 40) % 2 == 0;
    const int held = GameInput->KeyOf(right ? ActionRight : ActionLeft, 0);
    const int free = GameInput->KeyOf(right ? ActionLeft : ActionRight, 0);
    GameInput->KeyUp(free, false, false);
    GameInput->KeyDown(held, false, false);
    AnimateSurfaceOwners();
    if (s.Player->Level) s.Player->Tick();
    RenderPlayerFrame(*s.Player);
}

// The level of the k-th of `count` objects: the first third in the player's own level (the centre of
// the nine), the rest around it in turn.
size_t FightLevelOf(int k, int count) {
    if (k < count / 3) return 4;
    const size_t other = size_t(k) % 8;
    return other < 4 ? other : other + 1;
}

// Tops every level's enemies, shots and explosions up to their share of the counts.
void KeepFightCounts() {
    TPlayer& p = *Scene->Player;
    const auto place = [](int k, int salt) { return 4 + double((k * 37 + salt * 11) % 52); };
    std::array<int, 9> baddies{}, shots{}, blasts{};
    for (int k = 0; k < 200; ++k) ++baddies[FightLevelOf(k, 200)];
    for (int k = 0; k < 100; ++k) ++shots[FightLevelOf(k, 100)];
    for (int k = 0; k < 50; ++k) ++blasts[FightLevelOf(k, 50)];
    for (size_t l = 0; l < 9; ++l) {
        TAdventureLevel* level = p.NeighbourLevels[l];
        if (!level) continue;
        static int serial = 0;
        while (int(level->Baddies.size()) < baddies[l]) {
            ++serial;
            auto b = std::make_unique<TComputer>(&p, place(serial, 1), place(serial, 2), serial % 10, serial % 200,
                                                 "Halt!", "Ouch", "Ha!");
            b->Level = level;
            level->Baddies.push_back(std::move(b));
        }
        while (int(level->Flying.size()) < shots[l]) {
            ++serial;
            auto f = std::make_unique<TAdventureFlying>();
            f->X = place(serial, 3);
            f->Y = place(serial, 4);
            const int dir = serial % 4;
            f->Sprite = FirstArrowSprite + dir;
            f->DX = dir == 1 ? -0.8 : dir == 3 ? 0.8 : 0;
            f->DY = dir == 0 ? -0.8 : dir == 2 ? 0.8 : 0;
            level->Flying.push_back(std::move(f));
        }
        while (int(level->Explosions.size()) < blasts[l]) {
            ++serial;
            auto e = std::make_unique<TAdventureExplosion>();
            e->X = place(serial, 5);
            e->Y = place(serial, 6);
            e->Part = serial % 9;
            e->Power = 1 + serial % 3;
            e->Sprite = ExplosionSpriteOf(e->Part, 0);
            level->Explosions.push_back(std::move(e));
        }
    }
    // The fight goes on: the player is never worn down to a respawn.
    p.SetHearts(p.GetFullHearts());
}

void MeasureFrames(benchmark::State& state, bool fight) {
    if (!Scene) {
        state.SkipWithError("no scene (game folder missing)");
        return;
    }
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (fight) {
            state.PauseTiming();
            KeepFightCounts();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        OneFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        benchmark::DoNotOptimize(Scene->Target.Row(0));
    }
    const double share = frames ? seconds / double(frames) / 0.050 * 100 : 0;
    state.counters["percent_of_50ms_frame"] = share;
    std::printf("%s: %.3f ms = %.2f %% of the 50 ms frame (goal: at most %d %%)\n",
                fight ? "one fight frame" : "one frame", frames ? seconds / double(frames) * 1000 : 0.0, share,
                fight ? 4 : 3);
}

void BM_Frame(benchmark::State& state) { MeasureFrames(state, false); }
void BM_FightFrame(benchmark::State& state) { MeasureFrames(state, true); }
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    // The game's own answers to what the frame asks upward (scripts, windows, files).
    TGameWiring wiring;
    // Without the scene every benchmark would measure nothing (or wait for what never comes).
    if (!BuildScene()) {
        std::fprintf(stderr, "bench_frame: scene not built\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // ORLUM_BENCH_SHOT=<file.png> keeps the last frame, to see what was measured.
    if (const char* shot = std::getenv("ORLUM_BENCH_SHOT"); shot && Scene) Scene->Target.Image().save(shot);
    SetLocalPlayer(nullptr);
    OtherPlayers.clear();
    Scene.reset();
    // The levels the player went through, freed while the pictures they show are still known.
    OnlineLevels.clear();
    return 0;
}
