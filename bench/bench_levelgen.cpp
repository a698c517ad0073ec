// The level generator on a 640 x 640 map with regions of every class: the whole run (decoding the
// image, the passes, writing 100 levels and "bigmap.txt" into a temporary folder) and the passes
// alone. Goal: the whole run under one second on one core in a release build (the CPU column). The
// wall time adds what the disk takes to sync each file before it replaces the old one.
#include <benchmark/benchmark.h>

#include "ImageFixtures.h"
#include "UGenerateWorld.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Lakes, plateaus, groves, shallows and marsh as blobs, paths as long lines, water tiles, shrubs and
// boulders scattered over open ground.
fixtures::TPng SampleMap() {
    fixtures::TPng p;
    p.Width = p.Height = 640;
    p.Pixels.assign(size_t(640) * 640, 0);
    for (const TRGB& c : TerrainClassColors) p.Colors.push_back({c.R, c.G, c.B});
    std::mt19937 gen(7);
    auto blob = [&](int k) {
        const int cx = int(gen() % 640), cy = int(gen() % 640), rx = 12 + int(gen() % 40), ry = 12 + int(gen() % 40);
        for (int y = std::max(0, cy - ry); y < std::min(640, cy + ry); ++y)
            for (int x = std::max(0, cx - rx); x < std::min(640, cx + rx); ++x)
                if ((x - cx) * (x - cx) * ry * ry + (y - cy) * (y - cy) * rx * rx <= rx * rx * ry * ry)
                    p.Pixels[size_t(x + y * 640)] = uint8_t(k);
    };
    for (int i = 0; i < 80; ++i) blob(1 + i % 3);  // groves, lakes, plateaus
    for (int i = 0; i < 30; ++i) blob(6 + i % 2);  // shallows and marsh
    for (int i = 0; i < 60; ++i) {
        const int k = i % 3 == 0 ? 5 : i % 3 == 1 ? 8 : 9, at = int(gen() % 640), width = 2 + int(gen() % 3);
        for (int t = 0; t < 640; ++t)
            for (int w = 0; w < width && at + w < 640; ++w)
                p.Pixels[i % 2 ? size_t(at + w + t * 640) : size_t(t + (at + w) * 640)] = uint8_t(k);
    }
    for (int i = 0; i < 3000; ++i) p.Pixels[gen() % p.Pixels.size()] = uint8_t(i % 3 == 0 ? 4 : 10 + i % 2);
    return p;
}

struct TScratch {
    fs::path Folder;
    std::string Image;
    TScratch() {
        char tmpl[] = "/tmp/orlum_bench_levelgen_XXXXXX";
        Folder = mkdtemp(tmpl);
        Image = (Folder / "map.png").string();
        std::ofstream(Image, std::ios::binary) << fixtures::MakePng(SampleMap());
    }
    ~TScratch() {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
};

void BM_GenerateWorld(benchmark::State& state) {
    TScratch scratch;
    const std::string out = (scratch.Folder / "levels").string() + "/";
    for (auto _ : state) {
        fs::remove_all(out);
        const TGenerateResult r = GenerateWorld(scratch.Image, out, "bench_");
        if (!r.Ok || r.Files.size() != 101) state.SkipWithError(r.Reason.c_str());
    }
}
BENCHMARK(BM_GenerateWorld)->Unit(benchmark::kMillisecond);

void BM_TerrainPasses(benchmark::State& state) {
    const fixtures::TPng png = SampleMap();
    TMapImage image;
    image.Width = png.Width;
    image.Height = png.Height;
    for (size_t i = 0; i < png.Colors.size(); ++i) image.Palette[i] = {png.Colors[i][0], png.Colors[i][1], png.Colors[i][2]};
    for (auto _ : state) {
        image.Bits = png.Pixels;  // the passes recolour the image
        std::vector<TBoard> boards(100);
        for (TBoard& b : boards) b.Fill(2047);
        TTerrainPasses(image, 10, 10, boards).Run();
        benchmark::DoNotOptimize(boards.data());
    }
}
BENCHMARK(BM_TerrainPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
