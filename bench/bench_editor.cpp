// The level editor's work per user action, each printed as a share of 16 ms (one frame at 60 Hz) on one
// core; the goal is that each stays within it:
//  - one paint step, then a full redraw of a 1024 x 768 view of a level with 30 NPCs, 10 baddies,
//    10 chests, 40 links and 20 signs;
//  - a tiled and a fitted fill of the whole board with a 3 x 3 pattern, the redraw included;
//  - a full redraw of the level's picture;
//  - undo of a whole-board step.
//
// Uses the tileset and editor pictures of the assembled game folder: by default the "game" folder beside
// the "bench" folder, or ORLUM_GAME_DIR.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "UEditorNPCAccess.h"
#include "UGameFiles.h"
#include "UImageAnimation.h"
#include "ULevelEditor.h"
#include "UShell.h"
#include "UWiring.h"

namespace {

class TQuietWindow : public TEditorWindow, public TEditorQuestions {
public:
    void Redraw() override {}
    void PaintPalette() override {}
    void SetStatus(const std::string&) override {}
    void SetViewCursor(TEditorCursor) override {}
    void SetPaletteCursor(TEditorCursor) override {}
    void UpdateButtons() override {}
    void LevelsChanged() override {}
    void ShowScrollPosition(int, int) override {}
    void PaletteChanged() override {}
    void ObjectsChanged() override {}
    void ShowCurrentTile() override {}
    void HideToolWindows() override {}
    void OpenDialog(TEditorDialog, int) override {}
    // Agrees at once, so a step that asks a question carries on instead of waiting.
    TMsgResult Ask(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override { return TMsgResult::Yes; }
    std::vector<std::string> OpenFiles(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string SaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
};

class TQuietShell : public TShell {
public:
    TMsgResult ShowMessageBox(std::string_view, std::string_view, TMsgButtons, TMsgIcon) override { return TMsgResult::Ok; }
    std::string LanguageText(std::string_view, std::string_view fallback) override { return std::string(fallback); }
    void EndApplication() override {}
};

// Members are destroyed from the last to the first: the editor goes before the pictures, shell and
// window that it was given by pointer or reference.
struct TBench {
    TQuietWindow Window;
    TQuietShell Shell;
    TPlainEditorNPCs NPCs;
    std::unique_ptr<TImageAnimation> Tileset, Pictures;
    std::unique_ptr<TLevelEditor> Editor;
    TSurface View{1024, 768};
};
std::unique_ptr<TBench> Bench;

// A picture that isn't found and one that fails to decode both come back as null, so the caller
// needs one check for either.
std::unique_ptr<TImageAnimation> Load(const std::string& name) {
    const std::string path = FindGameFile(name);
    if (path.empty()) return nullptr;
    try {
        auto image = LoadImageFile(path);
        image->NextFrame();
        image->ApplyPalette();
        return image;
    } catch (...) {
        return nullptr;
    }
}

bool Build() {
    const char* env = std::getenv("ORLUM_GAME_DIR");
    std::filesystem::path dir = env ? env : std::filesystem::current_path() / "game";
    // Tried only without ORLUM_GAME_DIR, for a start from inside the bench folder: /a/bench has no
    // "game" in it, so /a/bench/../game is used. A folder named by the variable is taken as given.
    if (!env && !std::filesystem::exists(dir)) dir = std::filesystem::path(std::getenv("PWD") ? std::getenv("PWD") : ".") / "../game";
    SetProgramFolder(dir.string() + "/");
    IndexGameFolder();
    Bench = std::make_unique<TBench>();
    TBench& b = *Bench;
    InstallInterface<TShell>(&b.Shell);
    InstallInterface<TEditorNPCAccess>(&b.NPCs);
    b.Tileset = Load("pics1.png");
    b.Pictures = Load("opps.png");
    if (!b.Tileset || !b.Pictures) {
        std::fprintf(stderr, "bench_editor: no pics1.png and opps.png in %s\n", dir.c_str());
        return false;
    }
    // The same object serves twice, as the editor's window and as the one that answers its
    // questions.
    b.Editor = std::make_unique<TLevelEditor>(b.Window, b.Window);
    TLevelEditor& e = *b.Editor;
    e.SetTileset(b.Tileset.get());
    e.SetEditorPictures(b.Pictures.get());
    e.MakeImages();
    e.CurrentTile = 632;
    e.NewLevel();
    e.SetViewSize(1024, 768);
    TEditorLevel& l = *e.Level;
    // 7 and 1024 share no factor, so the board runs through all 1024 tile numbers before one
    // repeats, and neighbours differ: 0, 7, 14, and after 1022 comes 5.
    for (int i = 0; i < BoardTiles; ++i) l.Board.SetTile(i, (i * 7) % 1024);
    // Odd NPCs name one of five head pictures, even ones have an empty picture name, so both cases
    // are drawn.
    for (int i = 0; i < 30; ++i)
        l.NPCs.push_back(std::make_unique<TPlainNPC>(
            TNPCRecord{double(i * 2 % 60), double(i * 3 % 60), i % 2 ? "head" + std::to_string(i % 5) + ".gif" : "", ""}));
    for (int i = 0; i < 10; ++i) {
        l.Baddies.push_back(std::make_unique<TEditorBaddy>());
        l.Baddies.back()->Setup(i * 6, i * 5, i, "", "", "");
        l.Chests.push_back(std::make_unique<TEditorChest>());
        l.Chests.back()->X = i * 5;
        l.Chests.back()->Y = i * 6;
    }
    for (int i = 0; i < 40; ++i) {
        l.Links.push_back(std::make_unique<TEditorLink>());
        *l.Links.back() = TEditorLink{"x.orlum", i, i, 2, 3, "0", "0"};
    }
    for (int i = 0; i < 20; ++i) {
        l.Signs.push_back(std::make_unique<TEditorSign>());
        l.Signs.back()->Setup(i * 3, i * 2, "sign");
    }
    // The board and object lists were filled directly, so the level's picture is brought up to
    // date here, outside the measured time.
    e.RedrawLevel();
    return true;
}

// 100 steps in 0.4 s give 4 ms each, a share of 0.25. With no steps both figures are 0 instead of
// a division by zero. The library may call a benchmark several times while it looks for an
// iteration count, so a line can be printed more than once; the last belongs to the final run.
void Report(benchmark::State& state, double seconds, int64_t n, const char* what) {
    const double share = n ? seconds / double(n) / 0.016 : 0;
    state.counters["share_of_16ms"] = share;
    std::printf("%s: %.3f ms = %.3f of 16 ms (goal: at most 1)\n", what, n ? seconds / double(n) * 1000 : 0.0, share);
}

template <class F>
void Measure(benchmark::State& state, const char* what, F step) {
    if (!Bench) {
        state.SkipWithError("no game folder");
        return;
    }
    double seconds = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step(*Bench->Editor);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++n;
        // Comes after the second clock reading, so it adds nothing to the sum.
        benchmark::DoNotOptimize(Bench->View.Row(0));
    }
    Report(state, seconds, n, what);
}

// One stroke takes 60 calls. The first also picks the tile and presses the button; the moves then
// go from x = 24 to x = 952 in steps of 16, and the 60th returns to x = 8 and releases. The cost
// of press and release is thus spread over the average.
void BM_PaintStepAndRedraw(benchmark::State& state) {
    int step = 0;
    Measure(state, "paint step and full redraw", [&step](TLevelEditor& e) {
        if (step == 0) {
            e.SetPalettePage(TPalettePage::Tiles);
            e.PaletteMouseDown(17, 17, false);
            e.MouseMove(8, 200);
            e.MouseDown(8, 200, TMouseButton::Left, false);
        }
        step = (step + 1) % 60;
        e.MouseMove(8 + step * 16, 200);
        e.DrawView(Bench->View);
        if (step == 0) e.MouseUp(8, 200);
    });
}

void FillWithPattern(TLevelEditor& e, bool fitted) {
    TEditorLevel& l = *e.Level;
    // The previous fill left its pattern behind; one uniform tile makes every repeat start from
    // the same board.
    l.Board.Fill(5);
    // Tile 5, the background, is left out of the pattern, so each pasted tile differs from what it
    // covers.
    e.BoardCopy = {1, 2, 3, 4, 5 + 1, 6, 7, 8, 9};
    e.BoardCopyWidth = e.BoardCopyHeight = 3;
    e.BoardCopyIsObject = false;
    e.PasteBoard();
    e.MouseMove(100, 100);
    e.MouseDown(100, 100, TMouseButton::Right, fitted);
    e.DrawView(Bench->View);
    // Keeps the undo history from growing with the number of repeats.
    l.UndoSteps.clear();
}

void BM_TiledFill(benchmark::State& state) {
    Measure(state, "tiled fill of the whole board and redraw", [](TLevelEditor& e) { FillWithPattern(e, false); });
}
void BM_FittedFill(benchmark::State& state) {
    Measure(state, "fitted fill of the whole board and redraw", [](TLevelEditor& e) { FillWithPattern(e, true); });
}
void BM_RedrawLevel(benchmark::State& state) {
    Measure(state, "full RedrawLevel", [](TLevelEditor& e) { e.RedrawLevel(); });
}
void BM_WholeBoardUndo(benchmark::State& state) {
    Measure(state, "whole-board undo", [](TLevelEditor& e) {
        // Nothing changes between the push and the undo, and the time of both is counted.
        e.PushUndo(0, 0, BoardSize, BoardSize);
        e.UndoStep();
    });
}

BENCHMARK(BM_PaintStepAndRedraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiledFill)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FittedFill)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RedrawLevel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeBoardUndo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which reads it when constructed. The final 0 keeps a
    // platform the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    Build();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the editor and its pictures while the Qt application still exists; left to the
    // global's own destructor, that would happen after main had destroyed it.
    Bench.reset();
    return 0;
}
