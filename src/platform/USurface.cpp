#include "USurface.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Runs of pixels not of the key colour, row by row, so that keyed copies of mostly see-through
// pictures copy only what shows. Worked out on the second keyed copy of the same pixels and key:
// a picture that changes between its drawings (an animation) never pays for it.
struct TSurface::TOpaqueRuns {
    struct TRun {
        int Begin, End;  // [Begin, End) of the row
    };
    uint64_t Generation = 0;
    TPixel Key = 0;       // without its top byte
    bool Seen = false;    // a keyed copy was made of this generation with this key
    bool Built = false;   // the runs below are worked out
    bool Useful = false;  // they are long enough to beat the pixel-by-pixel copy
    std::vector<size_t> RowStart;  // Height + 1 entries into Runs
    std::vector<TRun> Runs;
};

namespace {
// Copies n pixels between two surfaces. The runs of a picture are mostly a few pixels long, where a
// call of memcpy costs more than the copy: those are copied in place, four pixels at a time.
inline void CopyRun(TPixel* d, const TPixel* s, int n) {
#if defined(__SSE2__)
    if (n >= 4 && n <= 64) {
        int k = 0;
        for (; k + 4 <= n; k += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
        // The last few again with the four before them: the two surfaces do not overlap.
        if (k < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 4)));
        return;
    }
#endif
    switch (n) {
    case 3: d[2] = s[2]; [[fallthrough]];
    case 2: d[1] = s[1]; [[fallthrough]];
    case 1: d[0] = s[0]; return;
    default: std::memcpy(d, s, size_t(n) * sizeof(TPixel));
    }
}
}  // namespace

TSurface::TSurface() = default;
TSurface::TSurface(int width, int height) { Resize(width, height); }

TSurface::~TSurface() { EndPaint(); }

void TSurface::Resize(int width, int height) {
    EndPaint();
    FPaintImage.reset();  // it points at the pixels about to be replaced
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    if (FWidth == 0 || FHeight == 0) FWidth = FHeight = 0;
    Touch();
    FPixels.assign(size_t(FWidth) * size_t(FHeight), PixelRGB(0, 0, 0));
}

void TSurface::Fill(TPixel value) {
    Touch();
    std::fill(FPixels.begin(), FPixels.end(), value | 0xFF000000u);
}

void TSurface::FillRect(int x, int y, int width, int height, TPixel value) {
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = int(std::min<int64_t>(FWidth, int64_t(x) + width));
    const int bottom = int(std::min<int64_t>(FHeight, int64_t(y) + height));
    if (left >= right || top >= bottom) return;
    Touch();
    value |= 0xFF000000u;
    for (int row = top; row < bottom; ++row) std::fill(RowAt(row) + left, RowAt(row) + right, value);
}

void TSurface::InvertRect(int x, int y, int width, int height) {
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = int(std::min<int64_t>(FWidth, int64_t(x) + width));
    const int bottom = int(std::min<int64_t>(FHeight, int64_t(y) + height));
    Touch();
    for (int row = top; row < bottom; ++row)
        for (TPixel* p = RowAt(row) + left; p < RowAt(row) + right; ++p) *p ^= 0x00FFFFFFu;
}

TPixel TSurface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
    return Row(y)[x];
}

void TSurface::SetPixel(int x, int y, TPixel value) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    Touch();
    RowAt(y)[x] = value | 0xFF000000u;
}

void TSurface::Blit(int x, int y, const TSurface& src, int sx, int sy, int width, int height, bool transparent) {
    if (width <= 0 || height <= 0) return;
    // Clip the source rectangle to the source, moving the destination along.
    int64_t dx = x, dy = y, w = width, h = height;
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min<int64_t>(w, int64_t(src.FWidth) - sx);
    h = std::min<int64_t>(h, int64_t(src.FHeight) - sy);
    // Then the destination rectangle to this surface, moving the source along.
    if (dx < 0) { sx -= int(dx); w += dx; dx = 0; }
    if (dy < 0) { sy -= int(dy); h += dy; dy = 0; }
    w = std::min<int64_t>(w, FWidth - dx);
    h = std::min<int64_t>(h, FHeight - dy);
    if (w <= 0 || h <= 0) return;
    const int cw = int(w), ch = int(h), cx = int(dx), cy = int(dy);
    // The source's runs before this surface changes (they are never used when both are one).
    const TOpaqueRuns* runs = transparent && &src != this ? src.OpaqueRuns() : nullptr;
    Touch();
    if (runs) {
        const int right = sx + cw;
        for (int i = 0; i < ch; ++i) {
            const TPixel* s = src.Row(sy + i);
            TPixel* d = RowAt(cy + i) + cx;
            const TOpaqueRuns::TRun* run = runs->Runs.data() + runs->RowStart[size_t(sy + i)];
            const TOpaqueRuns::TRun* end = runs->Runs.data() + runs->RowStart[size_t(sy + i) + 1];
            // A part of a sheet starts at the first run that reaches into it.
            if (sx > 0) run = std::partition_point(run, end, [sx](const TOpaqueRuns::TRun& r) { return r.End <= sx; });
            for (; run != end && run->Begin < right; ++run) {
                const int a = std::max(run->Begin, sx), b = std::min(run->End, right);
                if (a < b) CopyRun(d + (a - sx), s + a, b - a);
            }
        }
        return;
    }
    const bool overlapDown = (&src == this) && cy > sy;
    for (int i = 0; i < ch; ++i) {
        const int r = overlapDown ? ch - 1 - i : i;
        const TPixel* s = src.Row(sy + r) + sx;
        TPixel* d = RowAt(cy + r) + cx;
        if (!transparent) {
            std::memmove(d, s, size_t(cw) * sizeof(TPixel));
        } else {
            const TPixel key = src.FKey & 0x00FFFFFFu;
            if (&src == this && s < d) {
                for (int k = cw - 1; k >= 0; --k)
                    if ((s[k] & 0x00FFFFFFu) != key) d[k] = s[k];
            } else {
                // A select rather than a conditional store: the compiler turns it into vector code,
                // several times faster on pictures that are mostly key colour. Writing back the old
                // value leaves the same pixels.
                for (int k = 0; k < cw; ++k) d[k] = (s[k] & 0x00FFFFFFu) != key ? s[k] : d[k];
            }
        }
    }
}

void TSurface::StretchBlit(int x, int y, int width, int height, const TSurface& src, int sx, int sy, int sw,
                           int sh) {
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || Empty() || src.Empty()) return;
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = int(std::min<int64_t>(FWidth, int64_t(x) + width));
    const int bottom = int(std::min<int64_t>(FHeight, int64_t(y) + height));
    if (left >= right || top >= bottom) return;
    Touch();
    // Each destination pixel takes the source pixel under its centre.
    std::vector<int> cols(size_t(right - left));
    for (int px = left; px < right; ++px) {
        const int64_t s = sx + (int64_t(2 * int64_t(px - x) + 1) * sw) / (2 * int64_t(width));
        cols[size_t(px - left)] = (s >= 0 && s < src.FWidth) ? int(s) : -1;
    }
    std::vector<TPixel> line(size_t(right - left));
    const bool self = &src == this;
    for (int py = top; py < bottom; ++py) {
        const int64_t s = sy + (int64_t(2 * int64_t(py - y) + 1) * sh) / (2 * int64_t(height));
        if (s < 0 || s >= src.FHeight) continue;
        const TPixel* srow = src.Row(int(s));
        TPixel* drow = RowAt(py) + left;
        if (self) {  // read the whole row before writing into it
            for (size_t k = 0; k < cols.size(); ++k) line[k] = cols[k] >= 0 ? srow[cols[k]] : drow[k];
            std::memcpy(drow, line.data(), line.size() * sizeof(TPixel));
        } else {
            for (size_t k = 0; k < cols.size(); ++k)
                if (cols[k] >= 0) drow[k] = srow[cols[k]];
        }
    }
}

void TSurface::LoadIndexed(const uint8_t* bits, ptrdiff_t stride, int width, int height, const uint32_t* palette) {
    const int w = std::min(width, FWidth), h = std::min(height, FHeight);
    if (!bits || w <= 0 || h <= 0) return;
    Touch();
    TPixel lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u | (palette[i] & 0x00FFFFFFu);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = bits + stride * y;
        TPixel* d = RowAt(y);
        for (int x = 0; x < w; ++x) d[x] = lut[s[x]];
    }
}

namespace {
// A lighting factor as the 8-bit colour value it becomes.
int Factor255(double f) {
    if (!(f > 0)) return 0;  // also NaN
    if (f >= 1) return 255;
    return int(std::lround(f * 255));
}
inline int Modulate(int texel, int factor) { return (texel * factor + 127) / 255; }
}  // namespace

void TSurface::DrawEffect(const TSurface& texture, const TEffectQuad& q) {
    if (!(q.Zoom > 0) || q.SrcWidth <= 0 || q.SrcHeight <= 0 || texture.Empty() || Empty()) return;
    if (!std::isfinite(q.X) || !std::isfinite(q.Y) || !std::isfinite(q.Zoom)) return;
    // The zoomed rectangle grows about the source rectangle's centre.
    const double left = q.X - (q.Zoom - 1) / 2 * q.SrcWidth;
    const double top = q.Y - (q.Zoom - 1) / 2 * q.SrcHeight;
    const double right = left + q.Zoom * q.SrcWidth, bottom = top + q.Zoom * q.SrcHeight;
    // A pixel belongs to the quad when its centre lies inside it.
    auto firstPixel = [](double edge) { return std::ceil(edge - 0.5); };
    const double clipL = std::max({0.0, double(q.ClipLeft)}), clipT = std::max({0.0, double(q.ClipTop)});
    const double clipR = std::min(double(FWidth), double(q.ClipRight));
    const double clipB = std::min(double(FHeight), double(q.ClipBottom));
    const double x0 = std::max(firstPixel(left), clipL), x1 = std::min(firstPixel(right), clipR);
    const double y0 = std::max(firstPixel(top), clipT), y1 = std::min(firstPixel(bottom), clipB);
    if (x0 >= x1 || y0 >= y1) return;
    Touch();
    const int fr = Factor255(q.Red * q.Alpha), fg = Factor255(q.Green * q.Alpha), fb = Factor255(q.Blue * q.Alpha);
    uint8_t mr[256], mg[256], mb[256];
    for (int v = 0; v < 256; ++v) {
        mr[v] = uint8_t(Modulate(v, fr));
        mg[v] = uint8_t(Modulate(v, fg));
        mb[v] = uint8_t(Modulate(v, fb));
    }
    const bool additive = q.Alpha < 1;
    const TPixel key = texture.KeyColor() & 0x00FFFFFFu;
    const int ix0 = int(x0), ix1 = int(x1), iy0 = int(y0), iy1 = int(y1);
    std::vector<int> cols(size_t(ix1 - ix0));
    for (int px = ix0; px < ix1; ++px) {
        int s = q.SrcLeft + int(std::floor((px + 0.5 - left) / q.Zoom));
        s = std::clamp(s, q.SrcLeft, q.SrcLeft + q.SrcWidth - 1);
        cols[size_t(px - ix0)] = (s >= 0 && s < texture.Width()) ? s : -1;
    }
    for (int py = iy0; py < iy1; ++py) {
        int s = q.SrcTop + int(std::floor((py + 0.5 - top) / q.Zoom));
        s = std::clamp(s, q.SrcTop, q.SrcTop + q.SrcHeight - 1);
        if (s < 0 || s >= texture.Height()) continue;
        const TPixel* trow = texture.Row(s);
        TPixel* drow = RowAt(py);
        for (int px = ix0; px < ix1; ++px) {
            const int c = cols[size_t(px - ix0)];
            if (c < 0) continue;
            const TPixel t = trow[c];
            if (q.UseKey && (t & 0x00FFFFFFu) == key) continue;
            int r = mr[PixelRed(t)], g = mg[PixelGreen(t)], b = mb[PixelBlue(t)];
            if (additive) {
                const TPixel d = drow[px];
                r = std::min(255, r + PixelRed(d));
                g = std::min(255, g + PixelGreen(d));
                b = std::min(255, b + PixelBlue(d));
            }
            drow[px] = PixelRGB(r, g, b);
        }
    }
}

void TSurface::Tint(int width, int height, double red, double green, double blue, double alpha) {
    const int w = std::min(width, FWidth), h = std::min(height, FHeight);
    if (w <= 0 || h <= 0) return;
    Touch();
    const int tr = Factor255(red), tg = Factor255(green), tb = Factor255(blue);
    const int keep = 255 - Factor255(alpha);
    // Each channel's result by its old value.
    TPixel lr[256], lg[256], lb[256];
    for (int v = 0; v < 256; ++v) {
        const int k = Modulate(v, keep);
        lr[v] = TPixel(std::min(255, tr + k)) << 16;
        lg[v] = TPixel(std::min(255, tg + k)) << 8;
        lb[v] = TPixel(std::min(255, tb + k));
    }
    for (int y = 0; y < h; ++y) {
        TPixel* row = RowAt(y);
        for (int x = 0; x < w; ++x) {
            const TPixel p = row[x];
            row[x] = 0xFF000000u | lr[PixelRed(p)] | lg[PixelGreen(p)] | lb[PixelBlue(p)];
        }
    }
}

QImage TSurface::Image() {
    if (Empty()) return QImage();
    Touch();  // the image can write on the pixels
    return QImage(reinterpret_cast<uchar*>(FPixels.data()), FWidth, FHeight, qsizetype(FWidth) * 4,
                  QImage::Format_RGB32);
}

QPainter* TSurface::BeginPaint() {
    if (FPainter) return FPainter.get();
    if (Empty()) return nullptr;
    // The image is kept between paintings: it holds its paint engine, which is costly to set up and
    // a frame opens a painter for every character that shows a text.
    if (!FPaintImage) FPaintImage = std::make_unique<QImage>(Image());
    FPainter = std::make_unique<QPainter>(FPaintImage.get());
    return FPainter.get();
}

void TSurface::EndPaint() {
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
    Touch();  // what was painted
}

const TSurface::TOpaqueRuns* TSurface::OpaqueRuns() const {
    // An open painter may still change the pixels at any time.
    if (FPainter || Empty()) return nullptr;
    if (!FRuns) FRuns = std::make_unique<TOpaqueRuns>();
    TOpaqueRuns& r = *FRuns;
    const TPixel key = FKey & 0x00FFFFFFu;
    if (!r.Seen || r.Generation != FGeneration || r.Key != key) {
        r.Generation = FGeneration;
        r.Key = key;
        r.Seen = true;
        r.Built = r.Useful = false;
        return nullptr;
    }
    if (!r.Built) {
        r.Built = true;
        r.Runs.clear();
        r.RowStart.assign(size_t(FHeight) + 1, 0);
        for (int y = 0; y < FHeight; ++y) {
            r.RowStart[size_t(y)] = r.Runs.size();
            const TPixel* p = Row(y);
            int x = 0;
            while (x < FWidth) {
                while (x < FWidth && (p[x] & 0x00FFFFFFu) == key) ++x;
                if (x == FWidth) break;
                const int begin = x;
                while (x < FWidth && (p[x] & 0x00FFFFFFu) != key) ++x;
                r.Runs.push_back({begin, x});
            }
        }
        r.RowStart[size_t(FHeight)] = r.Runs.size();
        // A run (with the gap after it) must stand for several pixels for a copy per run to pay;
        // speckled pictures keep the pixel-by-pixel copy, and their runs are not kept.
        r.Useful = r.Runs.size() * 8 <= size_t(FWidth) * size_t(FHeight);
        if (!r.Useful) {
            r.Runs = {};
            r.RowStart = {};
        }
    }
    return r.Useful ? &r : nullptr;
}
