/*
 * Converts numbers, coordinates and texts to and from the bytes of message lines. The encoders
 * split a value into 7-bit groups and add 32 to each; the decoders sum the groups and subtract the
 * combined offset once. TWireReader walks one payload through Take, which moves the position and
 * records a shortage, and hands the bytes to those decoders. The clamp functions at the end share
 * one counter.
 */
#include "UWire.h"

#include "UHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

char Low8(long long v) { return static_cast<char>(static_cast<unsigned char>(v & 255)); }

// Sum of 7-bit groups as the decoders define it: each byte counts with its full value and the
// bias of every group is taken off at the end.
long long Groups(std::string_view bytes, size_t n) {
    long long v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 128 + static_cast<unsigned char>(bytes[i]);
    return v;
}

long long Bias(size_t n) {
    long long b = 0;
    // Two groups give 32 * 128 + 32 = 4128. The number 300 is sent as bytes 34 and 76; Groups
    // makes 34 * 128 + 76 = 4428, and taking off 4128 leaves 300.
    for (size_t i = 0; i < n; ++i) b = b * 128 + 32;
    return b;
}

}  // namespace

char EncodeByte(int value) { return Low8(static_cast<long long>(value) + 32); }
int DecodeByte(unsigned char b) { return static_cast<int>(b) - 32; }

std::string EncodeInt2(int value) {
    // The high group is not masked with 127 as in the longer forms, so values up to 28671 (223 *
    // 128 + 127) still survive the round trip.
    return {Low8((value >> 7) + 32), Low8((value & 127) + 32)};
}

std::string EncodeInt3(int value) {
    return {Low8(((value >> 14) & 127) + 32), Low8(((value >> 7) & 127) + 32), Low8((value & 127) + 32)};
}

std::string EncodeInt4(int value) {
    return {Low8(((value >> 21) & 127) + 32), Low8(((value >> 14) & 127) + 32), Low8(((value >> 7) & 127) + 32),
            Low8((value & 127) + 32)};
}

int DecodeInt2(std::string_view bytes) {
    return bytes.size() < 2 ? 0 : static_cast<int>(Groups(bytes, 2) - Bias(2));
}
int DecodeInt3(std::string_view bytes) {
    return bytes.size() < 3 ? 0 : static_cast<int>(Groups(bytes, 3) - Bias(3));
}
int DecodeInt4(std::string_view bytes) {
    return bytes.size() < 4 ? 0 : static_cast<int>(Groups(bytes, 4) - Bias(4));
}

std::string EncodeTime(uint32_t seconds) { return EncodeInt5(seconds); }
uint32_t DecodeTime(std::string_view bytes) { return DecodeInt5(bytes); }

char EncodeCoord(double tiles) { return Low8(static_cast<long long>(RoundCoord(2 * tiles)) + 32); }
double DecodeCoord(unsigned char b) { return (static_cast<int>(b) - 32) / 2.0; }

// Adding 4 moves the range to 0..8 before scaling: -4 becomes byte 32, 0 becomes 96 and 4 becomes
// 160.
char EncodePush(double value) { return Low8(static_cast<long long>(FloorCoord((value + 4) * 16)) + 32); }
double DecodePush(unsigned char b) { return (static_cast<int>(b) - 32) / 16.0 - 4; }

std::string EncodeShortText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    // The length must be at most 223, since 223 + 32 = 255 is the largest byte; the text is not
    // cut here.
    out += Low8(static_cast<long long>(text.size()) + 32);
    out += text;
    return out;
}

// A shortage hands out what is left and moves to the end, and Good stays false from then on. The
// views point into the payload, so its bytes must outlive them.
std::string_view TWireReader::Take(size_t n) {
    if (Remaining() < n) {
        Good = false;
        std::string_view rest = Data.substr(Pos);
        Pos = Data.size();
        return rest;
    }
    std::string_view part = Data.substr(Pos, n);
    Pos += n;
    return part;
}

int TWireReader::ReadByte() {
    std::string_view b = Take(1);
    return b.size() == 1 ? DecodeByte(static_cast<unsigned char>(b[0])) : 0;
}
int TWireReader::ReadInt2() { return DecodeInt2(Take(2)); }
int TWireReader::ReadInt3() { return DecodeInt3(Take(3)); }
int TWireReader::ReadInt4() { return DecodeInt4(Take(4)); }
uint32_t TWireReader::ReadTime() { return DecodeTime(Take(5)); }

double TWireReader::ReadCoord() {
    std::string_view b = Take(1);
    return b.size() == 1 ? DecodeCoord(static_cast<unsigned char>(b[0])) : 0.0;
}

double TWireReader::ReadPush() {
    std::string_view b = Take(1);
    return b.size() == 1 ? DecodePush(static_cast<unsigned char>(b[0])) : 0.0;
}

std::string_view TWireReader::ReadShortText() {
    int n = ReadByte();
    if (!Good) return {};
    // A length byte below 32 decodes to a negative number, which would turn into a huge size_t
    // without this test.
    return Take(n > 0 ? static_cast<size_t>(n) : 0);
}

std::string_view TWireReader::ReadRest() { return Take(Remaining()); }

// ---- values for the client's messages ----

int WireClampCount = 0;

namespace {
void NoticeClamp() { ++WireClampCount; }
}  // namespace

int WireClamp(long long value, int low, int high) {
    if (value < low || value > high) {
        NoticeClamp();
        return static_cast<int>(value < low ? low : high);
    }
    return static_cast<int>(value);
}

double WireClampReal(double value, double low, double high) {
    // Written as a negated range test because every comparison with NaN is false, so NaN enters
    // this branch too.
    if (!(value >= low && value <= high)) {
        NoticeClamp();
        return value > high ? high : low;  // NaN becomes the low end
    }
    return value;
}

std::string WireText(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    for (char c : text) {
        // Dropped bytes are skipped before the limit test, so they use up none of the limit.
        if (static_cast<unsigned char>(c) < 32) continue;
        if (out.size() >= limit) break;
        out += c;
    }
    return out;
}
