// Our GIF and PNG decoders against giflib and libpng on the same palette pictures (a tileset-sized
// 1024 x 512 picture of 256 colours, and a head-sized 32 x 32 one). Prints each pair's time ratio.
#include "ImageFixtures.h"
#include "UGifAnimation.h"
#include "UMNGAnimation.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Gives each 16 x 16 tile a base index and adds the low two bits of x ^ y as fine detail. At x =
// 20, y = 35 that is 37 + 22 + 3 = 62; the mask wraps larger sums into the 256 palette entries.
std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    // Tiles: runs of colour with detail, like game graphics.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(((x / 16) * 37 + (y / 16) * 11 + ((x ^ y) & 3)) & 255);
    return px;
}

struct TInput {
    std::string Gif, Png;
};

// Encodes a size on first use and gives both decoders of a pair the same bytes. The benchmarks
// call it ahead of their timed loops. The returned reference stays valid when another size is
// added, because std::map does not move its nodes.
const TInput& Input(int w, int h) {
    static std::map<std::pair<int, int>, TInput> cache;
    auto it = cache.find({w, h});
    if (it != cache.end()) return it->second;
    TInput in;
    fixtures::TGif g;
    g.Width = w;
    g.Height = h;
    g.PaletteBits = 8;
    g.Frames.push_back({0, 0, w, h, Picture(w, h)});
    in.Gif = fixtures::MakeGif(g);
    fixtures::TPng p;
    p.Width = w;
    p.Height = h;
    p.Pixels = Picture(w, h);
    p.PaletteCount = 256;
    p.Filter = 5;  // a mix of row filters, as ordinary tools write them
    in.Png = fixtures::MakePng(p);
    return cache.emplace(std::make_pair(w, h), in).first->second;
}

// A new animation in each iteration keeps decoded results from carrying over. Bytes processed
// count one byte a pixel, not the file's size: 1024 x 512 gives 524288 an iteration, the same
// measure as in Giflib.
void OurGif(benchmark::State& state) {
    const TInput& in = Input(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TGifAnimation a;
        a.LoadFromData("bench.gif", in.Gif);
        a.NextFrame();
        benchmark::DoNotOptimize(a.Bits.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

// Borrows the string cached by Input. Pos must not pass Data->size(), or the subtraction in
// GifRead would wrap.
struct TMemReader {
    const std::string* Data;
    size_t Pos;
};

// A read past the end gives what is left: with 10 bytes, Pos 8 and n 5 it copies 2 bytes and
// returns 2, and the next call returns 0.
int GifRead(GifFileType* f, GifByteType* buf, int n) {
    auto* r = static_cast<TMemReader*>(f->UserData);
    const size_t k = std::min(size_t(n), r->Data->size() - r->Pos);
    std::memcpy(buf, r->Data->data() + r->Pos, k);
    r->Pos += k;
    return int(k);
}

void Giflib(benchmark::State& state) {
    const TInput& in = Input(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TMemReader r{&in.Gif, 0};
        int err = 0;
        GifFileType* f = DGifOpen(&r, GifRead, &err);
        if (!f || DGifSlurp(f) != GIF_OK) state.SkipWithError("giflib failed");
        // The pixels have to be used before DGifCloseFile, which frees the saved images.
        if (f) benchmark::DoNotOptimize(f->SavedImages[0].RasterBits);
        DGifCloseFile(f, &err);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

void OurPng(benchmark::State& state) {
    const TInput& in = Input(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TMNGAnimation a;
        a.LoadFromData("bench.png", in.Png);
        a.NextFrame();
        benchmark::DoNotOptimize(a.Bits.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<TMemReader*>(png_get_io_ptr(png));
    // The callback has no return value to report a short read. png_error does not return but jumps
    // to the setjmp in Libpng, so the copy runs only when n bytes are left.
    if (r->Pos + n > r->Data->size()) png_error(png, "short");
    std::memcpy(out, r->Data->data() + r->Pos, n);
    r->Pos += n;
}

void Libpng(benchmark::State& state) {
    const TInput& in = Input(int(state.range(0)), int(state.range(1)));
    std::vector<uint8_t> bits;
    for (auto _ : state) {
        TMemReader r{&in.Png, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // An error in a later libpng call comes back here with a nonzero value, so this must stand
        // ahead of the reading calls.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(png, &r, PngRead);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        bits.resize(size_t(w) * h);
        std::vector<png_bytep> rows(h);
        // No transformation is set, so a row of this 256-colour picture takes w bytes, one index a
        // pixel. With w = 32, row 3 starts at byte 96.
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = bits.data() + size_t(y) * w;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

// The arguments become part of the run's name, such as "OurGif/1024/512", which main puts together
// again to find the times.
BENCHMARK(OurGif)->Args({1024, 512})->Args({32, 32});
BENCHMARK(Giflib)->Args({1024, 512})->Args({32, 32});
BENCHMARK(OurPng)->Args({1024, 512})->Args({32, 32});
BENCHMARK(Libpng)->Args({1024, 512})->Args({32, 32});

// Keeps each run's time so that the pairs can be compared at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The time is per iteration, so runs with different iteration counts compare directly. A
        // name reported twice keeps the later time.
        for (const Run& r : runs) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTime ratios (ours / library; below 1 is faster):\n");
    for (const char* size : {"1024/512", "32/32"}) {
        for (auto [ours, lib] : {std::pair{"OurGif", "Giflib"}, std::pair{"OurPng", "Libpng"}}) {
            const auto a = reporter.Times.find(std::string(ours) + "/" + size);
            const auto b = reporter.Times.find(std::string(lib) + "/" + size);
            // A pair left out by a benchmark filter has no entry and prints no line.
            if (a != reporter.Times.end() && b != reporter.Times.end() && b->second > 0)
                std::printf("  %-6s vs %-6s %-9s %.2f\n", ours, lib, size, a->second / b->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
