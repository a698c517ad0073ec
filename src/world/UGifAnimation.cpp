/*
 * Loads a GIF in two stages: loading checks the header and only indexes where each frame's palette
 * and code data lie, and each call for the next frame decodes one of them from the bytes kept in
 * memory. A frame is drawn over what the picture already holds, so frames have to be decoded in
 * order, and the previous frame's disposal decides whether the picture is cleared first. The LZW
 * reader hands out pixels in pieces and carries its state from one piece to the next. When the
 * last permitted pass ends, the file bytes are freed while the decoded picture stays.
 */
#include "UGifAnimation.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian 16-bit value. Nothing is checked here: the caller makes sure that p + 1 lies
// inside the data.
inline int Word(const std::string& d, size_t p) { return uint8_t(d[p]) | (uint8_t(d[p + 1]) << 8); }

// Skips a chain of data sub-blocks starting at p; returns the position after the terminator, or npos
// when the data ends first.
size_t SkipSubBlocks(const std::string& d, size_t p) {
    while (p < d.size()) {
        const size_t len = uint8_t(d[p]);
        if (len == 0) return p + 1;
        // A length byte counts only the bytes behind it, so the step is one more. For the bytes 3,
        // a, b, c, 0 the position moves by 4 and the result lies 5 past the start.
        p += len + 1;
    }
    return std::string::npos;
}

// Interlaced GIF rows come in four passes; the row that the n-th decoded row lands on.
void InterlacedRows(int height, std::vector<int>& rows) {
    rows.clear();
    rows.reserve(size_t(height));
    // With a height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row
    // appears exactly once.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
}

// GIF LZW decoder, read a row at a time. Every code is checked: a code the table does not hold yet
// ends the data (what came before stays).
class TLzwReader {
public:
    TLzwReader(const uint8_t* in, size_t inSize, int minCodeSize)
        : FIn(in), FInSize(inSize), FMin(minCodeSize), FClear(1 << minCodeSize) {
        // The single-byte strings are entered once. Reset leaves them alone, and new strings start
        // behind them, so they survive every clear code.
        for (int i = 0; i < FClear; ++i) {
            FPrefix[i] = 0;
            FSuffix[i] = FFirst[i] = uint8_t(i);
            FLength[i] = 1;
        }
        Reset();
    }

    // Fills out[0..n) as far as the data goes; returns the count written.
    size_t Read(uint8_t* out, size_t n) {
        size_t pos = 0;
        // Bytes of a string that did not fit into the previous call.
        while (pos < n && FPendingPos < FPending.size()) out[pos++] = FPending[FPendingPos++];
        while (pos < n && !FDone) {
            const int code = NextCode();
            if (code < 0) break;
            if (code == FClear) { Reset(); continue; }
            if (code == FClear + 1) { FDone = true; break; }
            int base;
            bool extra;
            uint8_t firstChar;
            if (code < FNext) {
                base = code;
                extra = false;
                firstChar = FFirst[code];
            } else if (code == FNext && FPrev >= 0) {
                // The code names the very entry that this step is about to add: the previous
                // string followed by its own first byte. With a minimum code size of 2, the codes
                // 4, 1, 6 clear the table, give 1, then give 1 1, and the last string becomes
                // entry 6.
                base = FPrev;
                extra = true;
                firstChar = FFirst[FPrev];
            } else {
                FDone = true;  // a code beyond the table
                break;
            }
            const size_t len = size_t(FLength[base]) + (extra ? 1 : 0);
            uint8_t* dst;
            if (len <= n - pos) {
                dst = out + pos;
                pos += len;
            } else {
                // The string is longer than the room left in out. It is built whole in FPending,
                // the part that fits is copied, and the next call delivers the rest first.
                FPending.resize(len);
                dst = FPending.data();
            }
            // The prefix chain runs from a string's last byte to its first, so the bytes are
            // written backwards from the end. Its stored length tells beforehand where that end
            // is.
            size_t p = len;
            if (extra) dst[--p] = firstChar;
            for (int c = base;; c = FPrefix[c]) {
                dst[--p] = FSuffix[c];
                if (FLength[c] == 1) break;
            }
            if (dst == FPending.data()) {
                FPendingPos = 0;
                while (pos < n) out[pos++] = FPending[FPendingPos++];
            }
            // The first code after a clear has no predecessor and adds nothing. Once 4096 entries
            // exist the table stays as it is, and codes go on being read against it until a clear
            // code arrives.
            if (FPrev >= 0 && FNext < 4096) {
                FPrefix[FNext] = uint16_t(FPrev);
                FSuffix[FNext] = firstChar;
                FFirst[FNext] = FFirst[FPrev];
                FLength[FNext] = uint16_t(FLength[FPrev] + 1);
                ++FNext;
                // Codes widen as soon as the next free entry no longer fits: with 3-bit codes this
                // happens when FNext becomes 8. The width stops at 12 bits, which matches the 4096
                // entries of the arrays.
                if (FNext == (1 << FCodeSize) && FCodeSize < 12) ++FCodeSize;
            }
            // In the self-naming case the string just written is the entry added above, hence
            // FNext - 1.
            FPrev = extra ? FNext - 1 : code;
        }
        return pos;
    }

private:
    void Reset() {
        FCodeSize = FMin + 1;
        // The two codes from FClear on mean clear and end, so the first free entry follows them.
        // The bit buffer is not touched, since the next code starts right behind the clear code.
        FNext = FClear + 2;
        FPrev = -1;
    }
    int NextCode() {
        // Codes are packed from the lowest bit up and may straddle bytes. At most 11 bits are
        // waiting when a byte is added, so the 32-bit buffer cannot overflow.
        while (FBits < FCodeSize) {
            if (FInPos >= FInSize) return -1;
            FAcc |= uint32_t(FIn[FInPos++]) << FBits;
            FBits += 8;
        }
        const int code = int(FAcc & ((1u << FCodeSize) - 1));
        FAcc >>= FCodeSize;
        FBits -= FCodeSize;
        return code;
    }

    const uint8_t* FIn;
    size_t FInSize, FInPos = 0;
    int FMin, FClear, FCodeSize = 0, FNext = 0, FPrev = -1;
    uint32_t FAcc = 0;
    int FBits = 0;
    bool FDone = false;
    std::vector<uint8_t> FPending;
    size_t FPendingPos = 0;
    uint16_t FPrefix[4096];
    uint8_t FSuffix[4096], FFirst[4096];
    uint16_t FLength[4096];
};

}  // namespace

void TGifAnimation::LoadFromData(std::string name, std::string data) {
    Name = std::move(name);
    FData = std::move(data);
    const std::string& d = FData;
    auto fail = [] { throw EImageLoadError(GifLoadFailed); };
    if (d.size() < 13 || d.compare(0, 3, "GIF") != 0) fail();
    const int width = Word(d, 6), height = Word(d, 8);
    ScreenFlags = uint8_t(d[10]);
    BackgroundIndex = uint8_t(d[11]);
    Aspect = uint8_t(d[12]);
    if (!(ScreenFlags & 0x80)) fail();  // a global colour table is required
    // The low three bits give the size as a power of two: 0 means 2 colours, 7 means 256, which is
    // also all that FilePalette can hold.
    GlobalPaletteCount = 2 << (ScreenFlags & 7);
    size_t p = 13;
    if (d.size() < p + size_t(GlobalPaletteCount) * 3) fail();
    for (int i = 0; i < GlobalPaletteCount; ++i) {
        FilePalette[size_t(i)] = {uint8_t(d[p]), uint8_t(d[p + 1]), uint8_t(d[p + 2])};
        p += 3;
    }
    PaletteCount = GlobalPaletteCount;
    if (!CreateBitmap(width, height)) fail();

    // Index the frames without decoding them. Control values belong to the next image only.
    TGifAnimationStep control;
    // Leaving this loop early is no failure: the frames indexed so far stay usable when the rest
    // of the file is cut off or unknown.
    while (p < d.size()) {
        const uint8_t kind = uint8_t(d[p]);
        if (kind == '!') {
            if (p + 1 >= d.size()) break;
            const uint8_t label = uint8_t(d[p + 1]);
            size_t q = p + 2;
            if (label == 0xF9 && q < d.size() && uint8_t(d[q]) >= 4 && q + 4 < d.size()) {
                const uint8_t flags = uint8_t(d[q + 1]);
                // Flags of 9, for example, give disposal 2 and a transparent index, because bit 0
                // is set.
                control.Disposal = (flags >> 2) & 7;
                control.Delay = Word(d, q + 2);
                control.TransparentIndex = (flags & 1) ? uint8_t(d[q + 4]) : -1;
            } else if (label == 0xFF && q + 11 < d.size() && uint8_t(d[q]) == 11 &&
                       (d.compare(q + 1, 11, "NETSCAPE2.0") == 0 || d.compare(q + 1, 11, "ANIMEXTS1.0") == 0)) {
                const size_t s = q + 12;
                if (s + 3 < d.size() && uint8_t(d[s]) >= 3 && (uint8_t(d[s + 1]) & 7) == 1) {
                    const int count = Word(d, s + 2);
                    if (count == 0) LoopLimit = LoopCounter = -1;
                    else { LoopLimit = count; LoopCounter = 0; }
                }
            }
            // Starts again at the first length byte, so extensions that were understood and those
            // that were not are passed over in the same way.
            p = SkipSubBlocks(d, q);
            if (p == std::string::npos) break;
        } else if (kind == ',') {
            if (p + 10 > d.size()) break;
            TGifAnimationStep step = control;
            step.Left = Word(d, p + 1);
            step.Top = Word(d, p + 3);
            step.Width = Word(d, p + 5);
            step.Height = Word(d, p + 7);
            const uint8_t flags = uint8_t(d[p + 9]);
            step.Interlaced = (flags & 0x40) != 0;
            p += 10;
            if (flags & 0x80) {
                step.LocalPaletteBits = (flags & 7) + 1;
                step.PalettePos = p;
                // Three bytes per colour: with 3 palette bits the table takes 3 << 3 = 24 bytes.
                // The check behind it lets NextFrame read the table without testing positions
                // again.
                p += size_t(3) << step.LocalPaletteBits;
                if (p > d.size()) break;
            }
            if (p >= d.size()) break;
            step.DataPos = p;
            // Stored before its data is walked, so a last frame with truncated data still counts
            // and shows as many pixels as it has.
            Steps.push_back(step);
            control = TGifAnimationStep();
            p = SkipSubBlocks(d, p + 1);
            if (p == std::string::npos) break;
        } else {
            break;  // the trailer, or anything else, ends the frames
        }
    }
    if (LoopLimit == -1) LoopsLeft = -1;
    else LoopsLeft = LoopLimit;
    FrameCount = int(Steps.size());
    CurrentFrame = 0;
    Animated = FrameCount > 0;
    PreviousDisposal = 2;
    FHasData = true;
}

bool TGifAnimation::DecodeFrame(const TGifAnimationStep& step, int transparent) {
    const std::string& d = FData;
    if (step.DataPos >= d.size()) return false;
    const int minCodeSize = uint8_t(d[step.DataPos]);
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    if (step.Width <= 0 || step.Height <= 0) return true;
    // Gather the sub-blocks into one run of code bytes.
    std::vector<uint8_t> codes;
    size_t p = step.DataPos + 1;
    while (p < d.size()) {
        const size_t len = uint8_t(d[p]);
        if (len == 0) break;
        const size_t n = std::min(len, d.size() - p - 1);
        codes.insert(codes.end(), d.begin() + std::ptrdiff_t(p + 1), d.begin() + std::ptrdiff_t(p + 1 + n));
        p += len + 1;
    }
    // Rows are decoded in file order; only the part inside the picture is written.
    TLzwReader lzw(codes.data(), codes.size(), minCodeSize);
    std::vector<int> rows;
    if (step.Interlaced) InterlacedRows(step.Height, rows);
    // In an animation, see-through pixels must leave the earlier picture standing. A lone frame
    // has nothing beneath it, so its rows are copied whole and TransparentIndex marks the pixels.
    const bool skipTransparent = FrameCount >= 2 && transparent >= 0;
    // Cuts off what sticks out on the right: a frame 20 wide at Left 90 in a picture 100 wide
    // shows 10 columns, and one that starts beyond the edge shows none.
    const int visibleWidth = std::max(0, std::min(step.Width, Width - step.Left));
    // Wide frames are read in pieces so that a huge declared frame never takes huge memory.
    const size_t chunk = std::min<size_t>(size_t(step.Width), 65536);
    std::vector<uint8_t> line(chunk);
    for (int r = 0; r < step.Height; ++r) {
        const int y = step.Top + (step.Interlaced ? rows[size_t(r)] : r);
        size_t x = 0;
        while (x < size_t(step.Width)) {
            const size_t want = std::min(chunk, size_t(step.Width) - x);
            // Columns and rows outside the picture are decoded too, because the code stream can
            // only be read from front to back.
            const size_t got = lzw.Read(line.data(), want);
            if (y < Height && x < size_t(visibleWidth)) {
                const int count = int(std::min(got, size_t(visibleWidth) - x));
                uint8_t* o = Bits.data() + size_t(y) * size_t(Width) + size_t(step.Left) + x;
                if (!skipTransparent) {
                    std::memcpy(o, line.data(), size_t(count));
                } else {
                    for (int k = 0; k < count; ++k)
                        if (line[size_t(k)] != transparent) o[k] = line[size_t(k)];
                }
            }
            if (got < want) return true;  // the data ended early: the rest keeps what was there
            x += got;
        }
        // Rows below the picture need not be decoded unless interlacing brings later rows back up.
        if (!step.Interlaced && y + 1 >= Height) break;
    }
    return true;
}

int TGifAnimation::NextFrame() {
    try {
        if (!FHasData || CurrentFrame < 0 || CurrentFrame >= FrameCount) return 1000;
        const TGifAnimationStep& step = Steps[size_t(CurrentFrame)];
        // A frame's own control extension decides which of its pixels are see-through.
        const int transparent = step.TransparentIndex;
        // Disposal 2 is carried out here, one call late, so that the finished frame stays visible
        // for its delay. The whole picture is filled, not just the old frame's rectangle.
        if (CurrentFrame == 0 || PreviousDisposal == 2)
            std::fill(Bits.begin(), Bits.end(), uint8_t(transparent >= 0 ? transparent : BackgroundIndex));
        Palette = TPalette{};
        if (step.LocalPaletteBits > 0) {
            const int n = 1 << step.LocalPaletteBits;
            for (int i = 0; i < n; ++i) {
                const size_t q = step.PalettePos + size_t(i) * 3;
                Palette[size_t(i)] = {uint8_t(FData[q]), uint8_t(FData[q + 1]), uint8_t(FData[q + 2])};
            }
        } else {
            std::copy_n(FilePalette.begin(), GlobalPaletteCount, Palette.begin());
        }
        DecodeFrame(step, transparent);
        ++CurrentFrame;
        if (CurrentFrame >= FrameCount) {
            // LoopsLeft is tested before it is lowered: a value of 2 allows two more passes after
            // the first, three in all. A value of -1 passes both tests and never ends.
            if (LoopsLeft == 0) Animated = false;
            else if (LoopsLeft > 0) --LoopsLeft;
            CurrentFrame = 0;
        }
        TransparentIndex = transparent;
        PreviousDisposal = step.Disposal;
        const int delay = step.Delay;
        ApplyPalette();
        if (!Animated) {
            // After the last pass nothing will be decoded again, so the file's memory is given
            // back. Later calls return 1000 and leave Bits and the colours as they are.
            FData.clear();
            FData.shrink_to_fit();
            FHasData = false;
        }
        return delay;
    } catch (...) {
        return 1000;
    }
}
