/*
 * Builds a whole PNG file in memory and then hands it to the file writer. EncodePNG emits the
 * signature, then the header, one compressed data chunk and the end chunk, each framed by
 * PutChunk. An empty string means failure, and SaveBitmapAsPNG turns it into false without
 * touching the file.
 */
#include "UPngWriter.h"

#include "UFileWrite.h"
#include "USurface.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

// Most significant byte first, as PNG requires: 640 (0x280) becomes 00 00 02 80.
void Put32(std::string& out, uint32_t v) {
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Length, type, data and the CRC-32 of type and data (zlib's crc32 is the PNG checksum).
void PutChunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, uint32_t(data.size()));
    // Taken after the length is written, so the checksum leaves the length out.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

}  // namespace

std::string EncodePNG(int width, int height, const uint32_t* pixels, size_t stride) {
    if (width <= 0 || height <= 0 || !pixels) return std::string();
    std::string out("\x89PNG\r\n\x1A\n", 8);
    std::string ihdr;
    Put32(ihdr, uint32_t(width));
    Put32(ihdr, uint32_t(height));
    // The explicit count keeps the zero bytes, at the first of which a plain C string would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // depth 8, RGB, deflate, filter 0, no interlace
    PutChunk(out, "IHDR", ihdr);

    // Three bytes a pixel plus the leading filter byte: a width of 2 gives 7.
    const size_t rowBytes = size_t(width) * 3 + 1;
    std::vector<Bytef> raw(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        Bytef* r = raw.data() + size_t(y) * rowBytes;
        *r++ = 0;  // filter type None
        const uint32_t* s = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            *r++ = Bytef(s[x] >> 16);
            *r++ = Bytef(s[x] >> 8);
            *r++ = Bytef(s[x]);
        }
    }
    // Worst-case size going in; compress2 replaces it with the real one, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string idat(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(idat.data()), &packedSize, raw.data(), uLong(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    idat.resize(packedSize);
    PutChunk(out, "IDAT", idat);
    PutChunk(out, "IEND", std::string());
    return out;
}

bool SaveBitmapAsPNG(const TSurface& bitmap, const std::string& fileName) {
    if (bitmap.Empty()) return false;
    const std::string png = EncodePNG(bitmap.Width(), bitmap.Height(), bitmap.Row(0), size_t(bitmap.Width()));
    if (png.empty()) return false;
    // The result is negated: WriteFileReplacing returns something that tests true on failure.
    return !WriteFileReplacing(fileName, png);
}
