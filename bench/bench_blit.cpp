// Throughput of the software surfaces in megapixels per second: the copies every frame makes.
#include "USurface.h"

#include <benchmark/benchmark.h>

namespace {

void Fill(TSurface& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, PixelRGB(x & 255, y & 255, (x ^ y) & 1 ? 255 : 0));
    s.SetKeyColor(PixelRGB(0, 0, 0));
}

void Rate(benchmark::State& state, int64_t pixels) {
    state.counters["Mpixels"] =
        benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The view buffer onto the play field: a plain copy of the whole screen.
void BlitOpaque(benchmark::State& state) {
    TSurface src(1024, 1024), dst(1024, 768);
    Fill(src);
    for (auto _ : state) dst.Blit(0, 0, src, 5, 7, 1024, 768, false);
    Rate(state, 1024 * 768);
}

// Sprites with their colour key (32 x 32, many per frame).
void BlitKeyed(benchmark::State& state) {
    TSurface src(256, 256), dst(640, 480);
    Fill(src);
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) dst.Blit((i * 37) % 600, (i * 53) % 440, src, (i * 32) % 224, 0, 32, 32, true);
    Rate(state, 100 * 32 * 32);
}

// The zoomed play field stretched back onto the screen.
void Stretch(benchmark::State& state) {
    TSurface src(640, 480), dst(640, 480);
    Fill(src);
    for (auto _ : state) dst.StretchBlit(0, 0, 640, 480, src, 160, 120, 320, 240);
    Rate(state, 640 * 480);
}

void EffectQuad(benchmark::State& state) {
    TSurface tex(128, 128), dst(640, 480);
    Fill(tex);
    TEffectQuad q;
    q.SrcWidth = q.SrcHeight = 128;
    q.X = q.Y = 200;
    q.Zoom = 2;
    q.Alpha = 0.5;
    q.UseKey = true;
    q.ClipRight = 640;
    q.ClipBottom = 480;
    for (auto _ : state) dst.DrawEffect(tex, q);
    Rate(state, 256 * 256);
}

void Tint(benchmark::State& state) {
    TSurface dst(640, 480);
    Fill(dst);
    for (auto _ : state) dst.Tint(640, 480, 0.1, 0.2, 0.3, 0.4);
    Rate(state, 640 * 480);
}

BENCHMARK(BlitOpaque);
BENCHMARK(BlitKeyed);
BENCHMARK(Stretch);
BENCHMARK(EffectQuad);
BENCHMARK(Tint);

}  // namespace

BENCHMARK_MAIN();
