/*
 * Reads a PNG or an MNG of palette pictures and hands out its frames one at a time. LoadFromData
 * walks the chunks once, collecting sizes, palettes, delays and compressed data into Steps; the
 * end of each embedded picture sends its data through PrepareFrame, which inflates, unfilters and
 * de-interlaces it into plain rows. NextFrame then copies the current step's rows into the shared
 * Bits, sets the palette and transparent index, and returns how long to wait. Loading must come
 * first, since it makes the bitmap and the frame count that NextFrame relies on.
 */
#include "UMNGAnimation.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const uint8_t MngSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline uint32_t Be32(const uint8_t* p) {
    // The casts come before the shifts: a byte of 128 or more shifted by 24 as a plain int would
    // not fit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Picks whichever of left (a), up (b) and upper left (c) lies nearest to a + b - c. For 10, 20, 12
// the estimate is 18, the distances are 8, 2 and 6, so 20 is taken. Ties must go to a, then b,
// then c, or the rows decode wrongly.
inline uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    if (pb <= pc) return uint8_t(b);
    return uint8_t(c);
}

// Undoes the row filters of `rows` rows of `rowBytes` bytes (each after its filter byte) in place.
// Palette pixels of depth 4 or 8 filter byte by byte. False for an unknown filter type.
bool Unfilter(uint8_t* data, size_t rowBytes, size_t rows) {
    // Null until the first row is done; the row above it counts as all zeros. Each interlace pass
    // makes its own call and so starts afresh.
    const uint8_t* prior = nullptr;
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* f = data + r * (rowBytes + 1);
        uint8_t* row = f + 1;
        switch (*f) {
        case 0: break;
        case 1:
            // Starts at 1 because the first byte has nothing to its left. Going left to right
            // matters: row[i - 1] must already be restored.
            for (size_t i = 1; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - 1]);
            break;
        case 2:
            if (prior)
                for (size_t i = 0; i < rowBytes; ++i) row[i] = uint8_t(row[i] + prior[i]);
            break;
        case 3:
            for (size_t i = 0; i < rowBytes; ++i) {
                const int left = i ? row[i - 1] : 0, up = prior ? prior[i] : 0;
                // The sum is taken in int, so it keeps its ninth bit: 200 and 100 give 150.
                row[i] = uint8_t(row[i] + ((left + up) >> 1));
            }
            break;
        case 4:
            for (size_t i = 0; i < rowBytes; ++i) {
                const int left = i ? row[i - 1] : 0, up = prior ? prior[i] : 0;
                const int ul = (i && prior) ? prior[i - 1] : 0;
                row[i] = uint8_t(row[i] + Paeth(left, up, ul));
            }
            break;
        default: return false;
        }
        *f = 0;
        // The next row builds on the restored bytes of this one, so rows can only be undone from
        // top to bottom.
        prior = row;
    }
    return true;
}

struct TPass {
    int X0, Y0, DX, DY;
};
const TPass Adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// How many columns or rows of a picture a pass touches, rounded up: width 10 from 1 in steps of 2
// gives 5 (1, 3, 5, 7, 9). Width 4 from 4 gives 0, and such an empty pass has no bytes in the data
// at all, not even filter bytes.
inline size_t PassSize(int full, int start, int step) { return full > start ? size_t((full - start + step - 1) / step) : 0; }

// Size of the inflated data of a frame: a filter byte and the packed pixels of each (pass) row.
size_t ExpectedSize(const TMNGAnimationStep& s) {
    if (!s.Interlaced) return (TMNGAnimation::RowBytes(s.Width, s.BitDepth) + 1) * size_t(s.Height);
    size_t total = 0;
    for (const TPass& p : Adam7) {
        const size_t w = PassSize(s.Width, p.X0, p.DX), h = PassSize(s.Height, p.Y0, p.DY);
        if (w && h) total += (TMNGAnimation::RowBytes(int(w), s.BitDepth) + 1) * h;
    }
    return total;
}

// At depth 4 the even pixel sits in the high half of the byte: 0xA7 holds 10, then 7.
inline int GetPacked(const uint8_t* row, size_t i, int depth) {
    if (depth == 8) return row[i];
    return (i & 1) ? (row[i >> 1] & 15) : (row[i >> 1] >> 4);
}
// Leaves the neighbour pixel in the same byte alone. At depth 4, v must be within 0..15, as it is
// when it comes from GetPacked at the same depth.
inline void SetPacked(uint8_t* row, size_t i, int depth, int v) {
    if (depth == 8) { row[i] = uint8_t(v); return; }
    uint8_t& b = row[i >> 1];
    b = (i & 1) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
}

// Inflates, unfilters and de-interlaces a frame's data into plain rows; false when anything is wrong.
bool PrepareFrame(TMNGAnimationStep& s) {
    std::vector<uint8_t> raw;
    if (s.Width <= 0 || s.Height <= 0 || !InflateExact(s.Compressed, ExpectedSize(s), raw)) return false;
    const size_t rowBytes = TMNGAnimation::RowBytes(s.Width, s.BitDepth);
    if (!s.Interlaced) {
        if (!Unfilter(raw.data(), rowBytes, size_t(s.Height))) return false;
        s.Pixels = std::move(raw);
        return true;
    }
    // Keeps a zero filter byte before each row, so both kinds of frame leave here in the same
    // layout and DecodeFrame need not tell them apart.
    std::vector<uint8_t> out((rowBytes + 1) * size_t(s.Height), 0);
    size_t pos = 0;
    for (const TPass& p : Adam7) {
        const size_t w = PassSize(s.Width, p.X0, p.DX), h = PassSize(s.Height, p.Y0, p.DY);
        if (!w || !h) continue;
        const size_t passRow = TMNGAnimation::RowBytes(int(w), s.BitDepth);
        if (!Unfilter(raw.data() + pos, passRow, h)) return false;
        for (size_t r = 0; r < h; ++r) {
            const uint8_t* src = raw.data() + pos + r * (passRow + 1) + 1;
            // Row r of the pass belongs to picture row Y0 + r * DY; the last + 1 steps over the
            // filter byte.
            uint8_t* dst = out.data() + (size_t(p.Y0) + r * size_t(p.DY)) * (rowBytes + 1) + 1;
            for (size_t i = 0; i < w; ++i)
                SetPacked(dst, size_t(p.X0) + i * size_t(p.DX), s.BitDepth, GetPacked(src, i, s.BitDepth));
        }
        pos += (passRow + 1) * h;
    }
    s.Pixels = std::move(out);
    return true;
}

}  // namespace

// Succeeds only if the stream ends after exactly `expected` bytes; otherwise `out` is left empty.
// The limits also keep both sizes within zlib's uInt counters.
bool InflateExact(const std::string& compressed, size_t expected, std::vector<uint8_t>& out) {
    out.clear();
    // Deflate expands at most about 1032:1; a larger claim cannot be met, so take no memory for it.
    if (expected == 0 || expected > 0x7FFFFFFF || compressed.size() > 0x7FFFFFFF ||
        expected / 1032 > compressed.size() + 64)
        return false;
    out.resize(expected);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    z.next_out = out.data();
    z.avail_out = uInt(expected);
    // With an output buffer of the exact size, zlib may fill it before it has read the stream's
    // end, so a full buffer without Z_STREAM_END is not yet a failure.
    int rc = inflate(&z, Z_FINISH);
    bool ok = rc == Z_STREAM_END && z.avail_out == 0;
    if ((rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_out == 0) {
        // The expected bytes are all there; the stream must end without a byte more.
        uint8_t extra;
        z.next_out = &extra;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        // The spare byte must stay unused: a stream of 101 bytes where 100 are expected fills it
        // and is refused.
        ok = rc == Z_STREAM_END && z.avail_out == 1;
    }
    inflateEnd(&z);
    if (!ok) out.clear();
    return ok;
}

void TMNGAnimation::LoadFromData(std::string name, std::string dataText) {
    Name = std::move(name);
    // Throws, so nothing after a call to it runs.
    auto fail = [] { throw EImageLoadError(MngLoadFailed); };
    const uint8_t* d = reinterpret_cast<const uint8_t*>(dataText.data());
    const size_t size = dataText.size();
    if (size < 8 || (std::memcmp(d, PngSignature, 8) != 0 && std::memcmp(d, MngSignature, 8) != 0)) fail();

    int mhdrWidth = -1, mhdrHeight = -1;
    bool framed = false, perSubframe = false, anyFrame = false, haveImagePalette = false;
    // Delays are in ticks. `accumulated` gathers the time since the last picture began, `leadIn`
    // the time before the first one, and `current` is the delay now in force.
    int64_t leadIn = 0, accumulated = 0, current = 1, defaultDelay = 1;
    // Every frame stays inflated, so the frames together get the budget of one picture.
    int64_t framePixels = 0;
    TMNGAnimationStep* open = nullptr;
    auto clampDelay = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, 0x7FFFFFFF)); };

    size_t p = 8;
    while (p + 12 <= size) {
        const uint32_t len = Be32(d + p);
        // The 12 bytes are length, type and checksum around the data. The loop condition keeps
        // size - p - 12 from wrapping below zero.
        if (len > size - p - 12) break;  // only whole chunks are read
        char type[5];
        // Types are compared in upper case, hence "TRNS" and "PLTE" below whatever the case in the
        // file.
        for (int i = 0; i < 4; ++i) type[i] = char(std::toupper(d[p + 4 + size_t(i)]));
        type[4] = 0;
        const uint8_t* c = d + p + 8;
        const std::string_view t(type, 4);
        if (t == "MHDR") {
            if (len >= 4) mhdrWidth = int(std::min<uint32_t>(Be32(c), 0x7FFFFFFF));
            if (len >= 8) mhdrHeight = int(std::min<uint32_t>(Be32(c + 4), 0x7FFFFFFF));
            if (len >= 12) {
                const uint32_t ticks = Be32(c + 8);
                // 0 would mean "unspecified"; keep the default rather than divide by it.
                if (ticks > 0) TicksPerSecond = int(std::min<uint32_t>(ticks, 0x7FFFFFFF));
            }
        } else if (t == "FRAM") {
            if (!anyFrame) framed = true;
            // Charges the subframe that ends here, so it must run before the new mode and delay
            // are read.
            if (perSubframe) accumulated += current;
            current = defaultDelay;
            if (len >= 1) {
                const uint8_t mode = c[0];
                if (mode == 1 || mode == 3) perSubframe = false;
                else if (mode == 2 || mode == 4) perSubframe = true;
                size_t q = 1;
                while (q < len && c[q] != 0) ++q;  // subframe name
                ++q;
                // After the name come four change flags and then the delay. With an empty name q
                // is 2, the delay lies at 6..9 and len must be at least 10.
                if (q + 8 <= len) {
                    const uint8_t changeDelay = c[q];
                    if (changeDelay != 0) {
                        current = Be32(c + q + 4);
                        // Flag 2 also changes the default for later FRAM chunks; other nonzero
                        // flags change only the delay until the next one.
                        if (changeDelay == 2) defaultDelay = current;
                    }
                }
            }
        } else if (t == "TERM") {
            if (len > 9) {
                const uint32_t count = Be32(c + 6);
                LoopLimit = int(std::min<uint32_t>(count, 0x7FFFFFFF));
                LoopCounter = 0;
                // A count of 3 leaves 2 repeats after the first run. A count of 0 gives -1, which
                // NextFrame never counts down, so the animation goes on without end.
                LoopsLeft = LoopLimit - 1;
            }
        } else if (t == "IHDR") {
            // A new picture ends the wait of the one before. In per-picture mode with a delay of
            // 1, the first IHDR puts 1 into leadIn, the second gives frame 0 a delay of 1, and
            // MEND gives the last frame the 1 from leadIn.
            if (!perSubframe) accumulated += current;
            if (!anyFrame) leadIn = accumulated;
            else Steps.back().Delay = clampDelay(accumulated);
            accumulated = 0;
            if (len < 13) fail();
            TMNGAnimationStep step;
            const uint32_t w = Be32(c), h = Be32(c + 4);
            step.BitDepth = c[8];
            step.ColorType = c[9];
            step.Interlaced = c[12] != 0;
            if (step.ColorType != 3 || (step.BitDepth != 4 && step.BitDepth != 8)) fail();
            // Compared unsigned, before the casts, so a huge size cannot turn negative and slip
            // through.
            if (w > uint32_t(MaxImageSide) || h > uint32_t(MaxImageSide)) fail();
            step.Width = int(w);
            step.Height = int(h);
            framePixels += int64_t(step.Width) * step.Height;
            if (framePixels > MaxImagePixels) fail();
            Steps.push_back(std::move(step));
            // Steps may move its elements when it grows, so the pointer is taken anew after each
            // push.
            open = &Steps.back();
            anyFrame = true;
        } else if (t == "PLTE") {
            const int n = int(std::min<uint32_t>(len / 3, 256));
            TPalette pal{};
            for (int i = 0; i < n; ++i) pal[size_t(i)] = {c[i * 3], c[i * 3 + 1], c[i * 3 + 2]};
            if (open) {
                open->OwnPalette = pal;
                open->OwnPaletteCount = n;
                open->HasPalette = true;
            }
            // The first palette serves the whole file even when it stands inside a picture; a
            // later one replaces it only from outside a picture.
            if (!open || !haveImagePalette) {
                FilePalette = pal;
                FilePaletteCount = PaletteCount = n;
                haveImagePalette = true;
            }
        } else if (t == "TRNS") {
            // Only the first fully transparent entry counts; -1 means there is none.
            int index = -1;
            for (uint32_t i = 0; i < len && i < 256; ++i)
                if (c[i] == 0) { index = int(i); break; }
            if (open) {
                open->OwnTransparentIndex = index;
                open->HasTransparency = true;
            } else {
                FileTransparentIndex = index;
            }
        } else if (t == "IDAT") {
            // The pieces form one zlib stream, so inflating waits for IEND.
            if (open) open->Compressed.append(reinterpret_cast<const char*>(c), len);
        } else if (t == "MEND") {
            // In subframe mode no further FRAM charges the last subframe, so its delay is added
            // here.
            leadIn = (framed && perSubframe) ? current + accumulated + leadIn : accumulated + leadIn;
            if (!Steps.empty()) Steps.back().Delay = clampDelay(leadIn);
        } else if (t == "IEND") {
            if (open) {
                // A frame that fails keeps its place and delay but has no pixels, so the previous
                // picture stays up during its turn.
                if (!PrepareFrame(*open)) open->Pixels.clear();
                open->Compressed.clear();
                open->Compressed.shrink_to_fit();
            }
            open = nullptr;
        }
        p += size_t(len) + 12;
    }
    if (open) {  // a frame without its end: no pixels
        open->Compressed.clear();
        open = nullptr;
    }
    int width = mhdrWidth, height = mhdrHeight;
    // A plain PNG has no MHDR; its first picture then sets the size.
    if (mhdrWidth < 0 || mhdrHeight < 0) {
        width = Steps.empty() ? 0 : Steps.front().Width;
        height = Steps.empty() ? 0 : Steps.front().Height;
    }
    if (!CreateBitmap(width, height)) fail();
    FrameCount = int(Steps.size());
    CurrentFrame = 0;
    Animated = FrameCount > 0;
}

void TMNGAnimation::DecodeFrame(const TMNGAnimationStep& s) {
    if (Bits.empty() || s.Width <= 0 || s.Height <= 0) return;
    const size_t rowBytes = RowBytes(s.Width, s.BitDepth);
    // Also catches frames whose pixels were dropped.
    if (s.Pixels.size() < (rowBytes + 1) * size_t(s.Height)) return;
    const int x0 = s.X, y0 = s.Y;
    // Clips at the right edge: 8 pixels at x 10 on a canvas 16 wide leave 6. Indexes are copied as
    // they are, the transparent one included, and pixels outside the frame keep their old value.
    const int visible = std::min(s.Width, Width - x0);
    if (visible <= 0) return;
    for (int r = 0; r < s.Height && y0 + r < Height; ++r) {
        if (y0 + r < 0) continue;
        const uint8_t* src = s.Pixels.data() + size_t(r) * (rowBytes + 1) + 1;
        uint8_t* dst = Bits.data() + size_t(y0 + r) * size_t(Width) + size_t(x0);
        if (s.BitDepth == 8) {
            std::memcpy(dst, src, size_t(visible));
        } else {
            for (int x = 0; x < visible; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4);
        }
    }
}

// Shows the current frame, moves on to the next and returns the wait in hundredths of a second;
// 1000 when there is no frame or something throws.
int TMNGAnimation::NextFrame() {
    try {
        if (CurrentFrame < 0 || CurrentFrame >= FrameCount) return 1000;
        TMNGAnimationStep& s = Steps[size_t(CurrentFrame)];
        if (s.HasPalette) Palette = s.OwnPalette;
        else Palette = FilePalette;
        DecodeFrame(s);
        ++CurrentFrame;
        if (CurrentFrame >= FrameCount) {
            // Reached once per full run: with LoopsLeft 2, the first two runs lower it to 0 and
            // the third stops the animation.
            if (LoopsLeft == 0) Animated = false;
            else if (LoopsLeft > 0) --LoopsLeft;
            CurrentFrame = 0;
        }
        TransparentIndex = s.HasTransparency ? s.OwnTransparentIndex : FileTransparentIndex;
        ApplyPalette();
        // 50 ticks at 1000 per second give 5. The product is taken in 64 bits because a large
        // delay times 100 overflows an int.
        const int64_t delay = int64_t(s.Delay) * 100 / TicksPerSecond;
        // The picture is already in Bits, so its rows can go; decoding this step again leaves Bits
        // untouched.
        if (!Animated) {
            s.Pixels.clear();
            s.Pixels.shrink_to_fit();
        }
        return int(std::min<int64_t>(delay, 0x7FFFFFFF));
    } catch (...) {
        return 1000;
    }
}
