// Small encoders that build GIF and palette PNG/MNG files in memory for the decoder tests.
#pragma once
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// Highest byte first, as PNG wants it: 0x01020304 becomes 01 02 03 04.
inline void Put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (i * 8)) & 255));
}
// Lowest byte first, as GIF wants it: 300 is 0x012C and becomes 2C 01. Bits above the sixteenth
// are dropped.
inline void Put16le(std::string& s, int v) {
    s.push_back(char(v & 255));
    s.push_back(char((v >> 8) & 255));
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND is thus
// 12 bytes: length 0, four type letters, four checksum bytes. The type must have at least four
// characters.
inline std::string Chunk(const char* type, const std::string& data) {
    std::string c;
    Put32(c, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    c += body;
    Put32(c, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return c;
}

inline std::string Deflate(const std::string& raw) {
    // The worst-case size. compress2 replaces it with the size really used, to which the buffer is
    // then cut.
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    out.resize(n);
    return out;
}

// Pixels must hold Width * Height indices. Depth is 8 or 4: the row packer puts two pixels into a
// byte for anything but 8.
struct TPng {
    int Width = 0, Height = 0, Depth = 8, ColorType = 3;
    std::vector<uint8_t> Pixels;  // one index per pixel, rows from the top
    int PaletteCount = 16;
    std::vector<std::array<uint8_t, 3>> Colors;  // the palette when given, else PaletteCount made-up colours
    // One value per palette entry, from the first on. Without a value no tRNS chunk is written; an
    // empty vector still writes an empty one.
    std::optional<std::vector<uint8_t>> Alpha;  // tRNS alpha values
    int Filter = 0;          // 0..4, or 5 = each row its own (row % 5)
    bool Interlaced = false;
};

// Picks the neighbour closest to a + b - c, on a tie a before b before c. With 50, 60, 40 the
// estimate is 70, the distances are 20, 10, 30, and the result is 60.
inline uint8_t PaethPredict(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Packs and filters the rows of a sub-image (a pass) into the zlib input.
inline void EncodeRows(const TPng& p, const std::vector<std::vector<uint8_t>>& rows, std::string& raw) {
    // Empty stands for a row of zeros above the first row. It is local, so each interlace pass
    // starts its filtering afresh.
    std::vector<uint8_t> prior;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& idx = rows[r];
        // Rounded up to whole bytes: 5 pixels at depth 4 are 20 bits and take 3 bytes.
        std::vector<uint8_t> packed((idx.size() * size_t(p.Depth) + 7) / 8, 0);
        for (size_t i = 0; i < idx.size(); ++i) {
            // At depth 4 the left pixel goes into the high half: indices 3 and 10 give 0x3A.
            if (p.Depth == 8) packed[i] = idx[i];
            else packed[i / 2] |= uint8_t((idx[i] & 15) << ((i & 1) ? 0 : 4));
        }
        const int f = p.Filter == 5 ? int(r % 5) : p.Filter;
        raw.push_back(char(f));
        for (size_t i = 0; i < packed.size(); ++i) {
            // The left neighbour is the byte before, also at depth 4 where that byte holds two
            // pixels. Outside the image the neighbours are 0.
            const int a = i ? packed[i - 1] : 0, b = prior.empty() ? 0 : prior[i];
            const int c = (i && !prior.empty()) ? prior[i - 1] : 0;
            int pred = 0;
            if (f == 1) pred = a;
            else if (f == 2) pred = b;
            else if (f == 3) pred = (a + b) / 2;
            else if (f == 4) pred = PaethPredict(a, b, c);
            // The difference wraps modulo 256: 5 - 10 is stored as 251, and the decoder's addition
            // wraps back to 5.
            raw.push_back(char(uint8_t(packed[i] - pred)));
        }
        // The unfiltered bytes are kept, because the decoder predicts from rows it has already
        // restored.
        prior = packed;
    }
}

// Leaves out the PNG signature, so that the chunks can also be placed inside an MNG stream. The
// palette must come before tRNS, and both before the image data.
inline std::string ImageChunks(const TPng& p) {
    std::string ihdr;
    Put32(ihdr, uint32_t(p.Width));
    Put32(ihdr, uint32_t(p.Height));
    ihdr += char(p.Depth);
    ihdr += char(p.ColorType);
    // The length is given because a plain literal would end at its first zero byte.
    ihdr += std::string("\0\0", 2);
    ihdr += char(p.Interlaced ? 1 : 0);
    std::string out = Chunk("IHDR", ihdr);
    std::string plte;
    // Runs only when no colours are given. Entry 2 is (20, 235, 6); larger values wrap to a byte.
    for (int i = 0; i < p.PaletteCount && p.Colors.empty(); ++i) {
        plte += char(i * 10);
        plte += char(255 - i * 10);
        plte += char(i * 3);
    }
    for (const auto& c : p.Colors) plte += std::string{char(c[0]), char(c[1]), char(c[2])};
    out += Chunk("PLTE", plte);
    if (p.Alpha) out += Chunk("tRNS", std::string(p.Alpha->begin(), p.Alpha->end()));
    std::string raw;
    auto pixel = [&](int x, int y) { return p.Pixels[size_t(y) * size_t(p.Width) + size_t(x)]; };
    if (!p.Interlaced) {
        std::vector<std::vector<uint8_t>> rows;
        for (int y = 0; y < p.Height; ++y) {
            rows.emplace_back();
            for (int x = 0; x < p.Width; ++x) rows.back().push_back(pixel(x, y));
        }
        EncodeRows(p, rows, raw);
    } else {
        // Per pass: first x, first y, x step, y step. In an 8 by 8 image the first pass holds one
        // pixel and the last one 32.
        const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (auto& ps : pass) {
            std::vector<std::vector<uint8_t>> rows;
            for (int y = ps[1]; y < p.Height; y += ps[3]) {
                std::vector<uint8_t> row;
                for (int x = ps[0]; x < p.Width; x += ps[2]) row.push_back(pixel(x, y));
                // A pass without columns must not leave even a filter byte: at width 1 the second
                // pass starts at x = 4 and adds nothing.
                if (!row.empty()) rows.push_back(row);
            }
            EncodeRows(p, rows, raw);
        }
    }
    out += Chunk("IDAT", Deflate(raw));
    out += Chunk("IEND", "");
    return out;
}

inline std::string MakePng(const TPng& p) { return std::string("\x89PNG\r\n\x1A\n", 8) + ImageChunks(p); }

// GIF LZW encoder (a real dictionary coder, so that decoders meet long strings and code-size changes).
inline std::string LzwEncode(const std::vector<uint8_t>& pixels, int minCodeSize) {
    // For a minimum size of 2, clear is 4, end is 5, the first free code is 6 and codes start 3
    // bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1;
    int codeSize = minCodeSize + 1, next = end + 1;
    std::map<std::pair<int, int>, int> dict;
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    // (not "emit": Qt defines that word as a macro)
    auto put = [&](int code) {
        // Codes fill each byte from its low bit. At most 7 bits wait here, so a 12-bit code fits
        // into acc easily.
        acc |= uint32_t(code) << bits;
        bits += codeSize;
        while (bits >= 8) {
            out.push_back(char(acc & 255));
            acc >>= 8;
            bits -= 8;
        }
    };
    put(clear);
    int cur = -1;
    for (uint8_t px : pixels) {
        // -1 means that no string has been started, which is so for the first pixel only.
        if (cur < 0) { cur = px; continue; }
        auto it = dict.find({cur, px});
        if (it != dict.end()) { cur = it->second; continue; }
        put(cur);
        if (next < 4096) {
            dict[{cur, px}] = next++;
            // Widens once the code just given out no longer fits: giving out 8 makes next 9, above
            // 1 << 3, so 4 bits follow. Doing it at 7 would be too early, since the decoder's
            // table runs one entry behind.
            if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        } else {
            // The table is full. Clear is still written at the old width, before both sides return
            // to the starting width.
            put(clear);
            dict.clear();
            codeSize = minCodeSize + 1;
            next = end + 1;
        }
        // The pixel that did not extend the string begins the next one, also after a clear.
        cur = px;
    }
    if (cur >= 0) put(cur);
    put(end);
    // The last byte is filled up with zero bits.
    if (bits > 0) out.push_back(char(acc & 255));
    return out;
}

// 600 bytes become blocks of 255, 255 and 90, each after its length byte, then a zero length as
// the end mark. Empty data gives the end mark alone.
inline std::string SubBlocks(const std::string& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out += char(n);
        out += data.substr(i, n);
    }
    out += '\0';
    return out;
}

struct TGifFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // rows in natural order; interlacing is applied by the encoder
    // These three are written only when Control is set. A negative Transparent means no
    // transparent colour.
    int Transparent = -1, Disposal = 0, Delay = 10;
    bool Interlaced = false;
    bool Control = true;
    int LocalPaletteBits = 0;
};

struct TGif {
    int Width = 0, Height = 0;
    bool GlobalPalette = true;
    int PaletteBits = 4;  // 2^bits entries
    int Background = 0;
    // Without a value the loop extension is left out; 0 is written and means endless.
    std::optional<int> Loops;
    std::vector<TGifFrame> Frames;
};

// The shift tells palettes apart: entry 1 is (16, 7, 254) in the global one and (116, 107, 254) in
// a local one with shift 100.
inline std::string PaletteBytes(int bits, int shift) {
    std::string s;
    for (int i = 0; i < (1 << bits); ++i) {
        s += char((i * 16 + shift) & 255);
        s += char((i * 7 + shift) & 255);
        s += char((255 - i) & 255);
    }
    return s;
}

inline std::string MakeGif(const TGif& g) {
    std::string s = "GIF89a";
    Put16le(s, g.Width);
    Put16le(s, g.Height);
    // The low three bits hold the palette bits less one, so 4 bits with a global palette give
    // 0x83.
    s += char((g.GlobalPalette ? 0x80 : 0) | (g.PaletteBits - 1));
    s += char(g.Background);
    s += '\0';
    if (g.GlobalPalette) s += PaletteBytes(g.PaletteBits, 0);
    if (g.Loops) {
        s += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Put16le(s, *g.Loops);
        s += '\0';
    }
    for (const TGifFrame& f : g.Frames) {
        if (f.Control) {
            s += "\x21\xF9\x04";
            // Disposal 2 with a transparent colour gives 2 * 4 + 1 = 9.
            s += char((f.Disposal << 2) | (f.Transparent >= 0 ? 1 : 0));
            Put16le(s, f.Delay);
            s += char(f.Transparent >= 0 ? f.Transparent : 0);
            s += '\0';
        }
        s += ',';
        Put16le(s, f.Left);
        Put16le(s, f.Top);
        Put16le(s, f.Width);
        Put16le(s, f.Height);
        s += char((f.Interlaced ? 0x40 : 0) | (f.LocalPaletteBits ? 0x80 | (f.LocalPaletteBits - 1) : 0));
        if (f.LocalPaletteBits) s += PaletteBytes(f.LocalPaletteBits, 100);
        std::vector<uint8_t> order;
        if (!f.Interlaced) {
            order = f.Pixels;
        } else {
            // Rows are reordered in four passes: a height of 5 is stored as rows 0, 4, 2, 1, 3.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < f.Height; y += step[p])
                    order.insert(order.end(), f.Pixels.begin() + y * f.Width, f.Pixels.begin() + (y + 1) * f.Width);
        }
        // GIF allows no minimum below 2, even for two colours. Pixel values must stay below 1 <<
        // mcs, where the clear and end codes begin, also in frames with a local palette.
        const int mcs = std::max(2, g.PaletteBits);
        s += char(mcs);
        s += SubBlocks(LzwEncode(order, mcs));
    }
    s += ';';
    return s;
}

}  // namespace fixtures
