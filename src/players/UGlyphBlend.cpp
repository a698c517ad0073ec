#include "UGlyphBlend.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define ORLUM_BLEND_AVX2 1
#endif

namespace {

// The largest font, in pixels, whose glyphs are blended here.
constexpr double MaxPixelSize = 48;

// The painter's blend of an opaque colour into a pixel by an 8-bit coverage, channel by channel:
// colour x coverage + pixel x (255 - coverage), each product v rounded as (v + v / 256 + 128) / 256.
// Coverage 0 leaves the pixel and 255 gives the colour, as the painter does.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint64_t t = ((uint64_t(x) | (uint64_t(x) << 24)) & 0x00FF00FF00FF00FFull) * a;
    t = ((t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
    return uint32_t(t) | uint32_t(t >> 24);
}

inline void BlendPixel(TPixel& d, uint32_t a, TPixel color) {
    if (a == 0) return;
    d = a == 255 ? color : ByteMul(color, a) + ByteMul(d, 255 - a);
}

#if defined(__SSE2__)
// Four pixels at a time, in 16-bit lanes; the same sums as ByteMul, so the same pixels. Returns how
// many pixels it did (a multiple of four).
int BlendFours(TPixel* d, const uint8_t* coverage, int n, TPixel color) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
    const auto mul = [&](__m128i v, __m128i a) {
        const __m128i t = _mm_mullo_epi16(v, a);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        uint32_t four;
        std::memcpy(&four, coverage + k, 4);
        if (four == 0) continue;
        const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);  // a0 a1 a2 a3 (16-bit)
        const __m128i a32 = _mm_unpacklo_epi16(a16, a16);                          // a0 a0 a1 a1 ...
        const __m128i aLo = _mm_unpacklo_epi32(a32, a32), aHi = _mm_unpackhi_epi32(a32, a32);
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const __m128i lo = _mm_add_epi16(mul(c16, aLo), mul(_mm_unpacklo_epi8(px, zero), _mm_sub_epi16(ones, aLo)));
        const __m128i hi = _mm_add_epi16(mul(c16, aHi), mul(_mm_unpackhi_epi8(px, zero), _mm_sub_epi16(ones, aHi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(lo, hi));
    }
    return k;
}
#endif

#if defined(ORLUM_BLEND_AVX2)
// Eight pixels at a time where the processor has the wide lanes (asked once, at the first text): the
// same sums again. Returns how many pixels it did (a multiple of eight).
__attribute__((target("avx2"))) inline __m256i Mul8(__m256i v, __m256i a) {
    const __m256i t = _mm256_mullo_epi16(v, a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

__attribute__((target("avx2"))) int BlendEights(TPixel* d, const uint8_t* coverage, int n, TPixel color) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(255);
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(color)), zero);
    const __m256i pairs = _mm256_set1_epi32(0x00010001);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + k, 8);
        if (eight == 0) continue;
        // a0..a3 in the low half, a4..a7 in the high one, each doubled into both 16-bit lanes of its
        // 32; the unpacks below follow the lanes of the pixels' own unpacks (0 1 4 5, then 2 3 6 7).
        const __m256i a32 = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(eight))), pairs);
        const __m256i aLo = _mm256_unpacklo_epi32(a32, a32), aHi = _mm256_unpackhi_epi32(a32, a32);
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        const __m256i lo =
            _mm256_add_epi16(Mul8(c16, aLo), Mul8(_mm256_unpacklo_epi8(px, zero), _mm256_sub_epi16(ones, aLo)));
        const __m256i hi =
            _mm256_add_epi16(Mul8(c16, aHi), Mul8(_mm256_unpackhi_epi8(px, zero), _mm256_sub_epi16(ones, aHi)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}

// Sixteen at a time with the widest lanes, laid out as the eights. (GCC's own headers for these
// leave a value undefined on purpose and then warn of it.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f,avx512bw"))) inline __m512i Mul16(__m512i v, __m512i a) {
    const __m512i t = _mm512_mullo_epi16(v, a);
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), _mm512_set1_epi16(0x80)),
                             8);
}

__attribute__((target("avx512f,avx512bw"))) int BlendSixteens(TPixel* d, const uint8_t* coverage, int n,
                                                              TPixel color) {
    const __m512i zero = _mm512_setzero_si512(), ones = _mm512_set1_epi16(255);
    const __m512i c16 = _mm512_unpacklo_epi8(_mm512_set1_epi32(int(color)), zero);
    const __m512i pairs = _mm512_set1_epi32(0x00010001);
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_setzero_si128())) == 0xFFFF) continue;
        const __m512i a32 = _mm512_mullo_epi32(_mm512_cvtepu8_epi32(sixteen), pairs);
        const __m512i aLo = _mm512_unpacklo_epi32(a32, a32), aHi = _mm512_unpackhi_epi32(a32, a32);
        const __m512i px = _mm512_loadu_si512(d + k);
        const __m512i lo =
            _mm512_add_epi16(Mul16(c16, aLo), Mul16(_mm512_unpacklo_epi8(px, zero), _mm512_sub_epi16(ones, aLo)));
        const __m512i hi =
            _mm512_add_epi16(Mul16(c16, aHi), Mul16(_mm512_unpackhi_epi8(px, zero), _mm512_sub_epi16(ones, aHi)));
        _mm512_storeu_si512(d + k, _mm512_packus_epi16(lo, hi));
    }
    return k;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

void BlendRow(TPixel* d, const uint8_t* coverage, int n, TPixel color) {
    int k = 0;
#if defined(ORLUM_BLEND_AVX2)
    if (n >= 16 && HasAvx512()) k = BlendSixteens(d, coverage, n, color);
    if (n - k >= 8 && HasAvx2()) k += BlendEights(d + k, coverage + k, n - k, color);
#endif
#if defined(__SSE2__)
    k += BlendFours(d + k, coverage + k, n - k, color);
#endif
    for (; k < n; ++k) BlendPixel(d[k], coverage[k], color);
}

// A mottled ground for the check of a glyph's blend: every channel value turns up beside the glyph.
void Mottle(QImage& image) {
    uint32_t seed = 0x9E3779B9u;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<TPixel*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (seed >> 8);
        }
    }
}

}  // namespace

std::unique_ptr<TGlyphBlender::TGlyph> TGlyphBlender::Take(const QRawFont& font, uint32_t glyph, int fracX,
                                                           int fracY) {
    // Room for any glyph of the font around the pen, and a border that no glyph reaches.
    const int em = std::clamp(int(std::ceil(font.pixelSize())), 1, 256);
    const int size = 4 * em + 32, ox = em + 16, oy = 2 * em + 16;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(fracX / 64.0, fracY / 64.0)});
    const auto draw = [&](QImage& image, TPixel color) {
        QPainter p(&image);
        p.setPen(QColor::fromRgb(color));
        p.drawGlyphRun(QPointF(ox, oy), run);
    };
    QImage white(size, size, QImage::Format_RGB32);
    white.fill(0xFF000000u);
    draw(white, 0xFFFFFFFFu);
    int left = size, top = size, right = -1, bottom = -1;
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const TPixel*>(white.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            const TPixel v = row[x] & 0x00FFFFFFu;
            if (!v) continue;
            // Not a grey level (a colour or sub-pixel glyph), or near the border (maybe cut off, and
            // the padded rows must fit): the painter's.
            if (PixelRed(v) != PixelGreen(v) || PixelGreen(v) != PixelBlue(v)) return nullptr;
            if (x < 4 || y < 4 || x >= size - 4 || y >= size - 4) return nullptr;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    auto g = std::make_unique<TGlyph>();
    if (right < 0) return g;  // a blank
    g->Left = left - ox;
    g->Top = top - oy;
    g->Width = right - left + 1;
    g->Height = bottom - top + 1;
    g->Stride = (g->Width + 3) & ~3;
    g->Coverage.assign(size_t(g->Stride) * size_t(g->Height), 0);
    for (int y = 0; y < g->Height; ++y) {
        const auto* row = reinterpret_cast<const TPixel*>(white.constScanLine(top + y)) + left;
        for (int x = 0; x < g->Width; ++x) g->Coverage[size_t(y) * size_t(g->Stride) + size_t(x)] = uint8_t(row[x]);
    }
    // The painter's own drawing of the glyph over a mottled ground must be what the blend gives.
    for (const TPixel color : {0xFFFFFFFFu, 0xFF1F8CC9u, 0xFF000000u}) {
        QImage painted(size, size, QImage::Format_RGB32);
        Mottle(painted);
        QImage blended = painted.copy();
        draw(painted, color);
        for (int y = 0; y < g->Height; ++y)
            BlendRow(reinterpret_cast<TPixel*>(blended.scanLine(top + y)) + left,
                     g->Coverage.data() + size_t(y) * size_t(g->Stride), g->Stride, color);
        if (painted != blended) return nullptr;
    }
    return g;
}

const TGlyphBlender::TGlyph* TGlyphBlender::Find(const QRawFont& font, uint32_t glyph, int fracX, int fracY) {
    size_t f = 0;
    while (f < FFonts.size() && !(FFonts[f] == font)) ++f;
    if (f == FFonts.size()) FFonts.push_back(font);
    const auto key = std::make_tuple(f, glyph, fracX, fracY);
    auto found = FGlyphs.find(key);
    if (found == FGlyphs.end()) found = FGlyphs.emplace(key, Take(font, glyph, fracX, fracY)).first;
    return found->second.get();
}

bool TGlyphBlender::Place(const QList<QGlyphRun>& runs, double shiftY, std::vector<TPlaced>& placed) {
    placed.clear();
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Large glyphs the painter fills as outlines, which it cuts differently at the edge of a clip.
        if (!font.isValid() || font.pixelSize() > MaxPixelSize || glyphs.size() != positions.size() ||
            run.overline() || run.underline() || run.strikeOut())
            return false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // The painter takes a glyph's position in 64ths of a pixel; shaped positions are such.
            const double fx = positions[i].x() * 64, fy = (positions[i].y() + shiftY) * 64;
            if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6 ||
                fx != std::floor(fx) || fy != std::floor(fy))
                return false;
            const int64_t ix = int64_t(fx), iy = int64_t(fy);
            const TGlyph* g = Find(font, glyphs[i], int(ix & 63), int(iy & 63));
            if (!g) return false;
            if (!g->Coverage.empty())
                placed.push_back({g, int(ix >> 6) + g->Left, int(iy >> 6) + g->Top});
        }
    }
    return true;
}

namespace {
// One glyph's coverage at (gx, gy) of the target, inside the clip (already held inside the target).
void DrawGlyph(TSurface& target, const TGlyphBlender::TGlyph& g, int64_t gx, int64_t gy, TPixel color, int left,
               int top, int right, int bottom) {
    const int64_t x0 = std::max<int64_t>(gx, left), y0 = std::max<int64_t>(gy, top);
    const int64_t y1 = std::min<int64_t>(gy + g.Height, bottom);
    // The padding of the rows too where it lies inside: it leaves its pixels as they are.
    int64_t x1 = std::min<int64_t>(gx + g.Width, right);
    if (x0 == gx && gx + g.Stride <= right) x1 = gx + g.Stride;
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t row = y0; row < y1; ++row)
        BlendRow(target.Row(int(row)) + x0, g.Coverage.data() + size_t(row - gy) * size_t(g.Stride) + size_t(x0 - gx),
                 int(x1 - x0), color);
}

// The clip rectangle held inside the target.
void HoldInside(const TSurface& target, int& left, int& top, int& right, int& bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.Width());
    bottom = std::min(bottom, target.Height());
}
}  // namespace

void TGlyphBlender::Draw(TSurface& target, const std::vector<TPlaced>& placed, int x, int y, TPixel color, int left,
                         int top, int right, int bottom) {
    HoldInside(target, left, top, right, bottom);
    for (const TPlaced& p : placed)
        DrawGlyph(target, *p.Glyph, int64_t(x) + p.X, int64_t(y) + p.Y, color | 0xFF000000u, left, top, right,
                  bottom);
}

std::shared_ptr<const TGlyphBlender::TMergedLine> TGlyphBlender::Merge(const std::vector<TPlaced>& placed) {
    auto merged = std::make_shared<TMergedLine>();
    if (placed.empty()) return merged;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const TPlaced& p : placed) {
        left = std::min<int64_t>(left, p.X);
        top = std::min<int64_t>(top, p.Y);
        right = std::max<int64_t>(right, int64_t(p.X) + p.Glyph->Width);
        bottom = std::max<int64_t>(bottom, int64_t(p.Y) + p.Glyph->Height);
    }
    // Rows padded to sixteen pixels, the widest blend; a line is at most a view wide and a font tall.
    const int64_t width = right - left, height = bottom - top, stride = (width + 15) & ~int64_t(15);
    if (width <= 0 || height <= 0 || stride * height > (int64_t(1) << 18)) return nullptr;
    TGlyph& picture = merged->Picture;
    picture.Left = int(left);
    picture.Top = int(top);
    picture.Width = int(width);
    picture.Height = int(height);
    picture.Stride = int(stride);
    picture.Coverage.assign(size_t(stride * height), 0);
    for (const TPlaced& p : placed) {
        const TGlyph& g = *p.Glyph;
        const int ox = int(p.X - left), oy = int(p.Y - top);
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x) {
                const uint8_t a = g.Coverage[size_t(y) * size_t(g.Stride) + size_t(x)];
                if (!a) continue;
                uint8_t& to = picture.Coverage[size_t(oy + y) * size_t(stride) + size_t(ox + x)];
                if (!to) to = a;
                else merged->Again.push_back({ox + x, oy + y, a});
            }
    }
    return merged;
}

void TGlyphBlender::Draw(TSurface& target, const TMergedLine& line, int x, int y, TPixel color, int left, int top,
                         int right, int bottom) {
    if (line.Picture.Coverage.empty()) return;
    HoldInside(target, left, top, right, bottom);
    const int64_t gx = int64_t(x) + line.Picture.Left, gy = int64_t(y) + line.Picture.Top;
    color |= 0xFF000000u;
    DrawGlyph(target, line.Picture, gx, gy, color, left, top, right, bottom);
    for (const TMergedLine::TAgain& a : line.Again) {
        const int64_t px = gx + a.X, py = gy + a.Y;
        if (px < left || px >= right || py < top || py >= bottom) continue;
        BlendPixel(target.Row(int(py))[px], a.Coverage, color);
    }
}

void TGlyphBlender::Clear() {
    FGlyphs.clear();
    FFonts.clear();
}
