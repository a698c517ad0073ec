/*
 * Implements the DES block cipher and two sealed formats on top of it. SealText packs a short text
 * into three blocks under one key and writes them as printable characters; SealBytes gives each
 * block of a longer text its own key, drawn from a TSealRandom. No key is stored, so UnsealBytes
 * needs a generator in the same state as the one that sealed. The file functions wrap the byte
 * format with disk access and a size limit.
 */
#include "UDesCipher.h"

#include "UFileWrite.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace {

// Bit positions are numbered from 1 at the most significant end, as the cipher's tables are.
constexpr uint8_t InitialPerm[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                     62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                     57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                     61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of InitialPerm: that table puts bit 1 at position 40, and this one takes its first
// bit from there.
constexpr uint8_t FinalPerm[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                   38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                   36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                   34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr uint8_t RoundPerm[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                   2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// The first 28 entries form the half c of the key schedule and the last 28 the half d. Positions
// 8, 16 and so on to 64 do not occur, so the lowest bit of each key byte has no effect.
constexpr uint8_t KeyChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t KeyChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, a full turn of each key half.
constexpr uint8_t KeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is four rows of sixteen values, stored row after row.
constexpr uint8_t SBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6, 13},
    {15, 1,  8,  14, 6,  11, 3, 4,  9,  7,  2,  13, 12, 0, 5, 10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6, 9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4,  2,  11, 6,  7,  12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7, 0, 9, 3,  4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5, 2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4, 15, 13, 8,  11, 5, 6,  15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7, 13, 15, 1, 3,  14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7, 2,  14},
    {2,  12, 4,  1,  7, 10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3, 9,  8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8, 12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3, 4,  14, 7,  5,  11, 10, 15, 4, 2,  7,  12,
     9,  5,  6,  1,  13, 14, 0, 11, 3,  8,  9, 14, 15, 5,  2,  8,  12, 3,  7, 0,  4,  10,
     1,  13, 11, 6,  4,  3,  2, 12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0, 8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,  13, 0,  11, 7, 4,  9,
     1,  10, 14, 3,  5,  12, 2, 15, 8,  6,  1, 4,  11, 13, 12, 3, 7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8, 1,  4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Takes the bits named by the table (1 = most significant of `width` bits) into a value of table size.
template <size_t N>
uint64_t Permute(uint64_t value, int width, const uint8_t (&table)[N]) {
    // The first table entry becomes the highest result bit. With width 4, value 0010 and the table
    // {3, 1}, bit 3 is set and bit 1 is not, so the result is 10.
    uint64_t out = 0;
    for (size_t i = 0; i < N; ++i) out = (out << 1) | ((value >> (width - table[i])) & 1u);
    return out;
}

// The eight S-boxes with the round permutation already applied, indexed by the 6 input bits.
struct TSpTables {
    // Doing the permutation in advance leaves a round with eight lookups. Each box's four output
    // bits land on positions no other box uses, so the entries can be combined with OR.
    uint32_t Sp[8][64];
    TSpTables() {
        for (int box = 0; box < 8; ++box)
            for (int v = 0; v < 64; ++v) {
                // The outer two of the six bits choose the row, the inner four the column. For v =
                // 37 (100101) that is row 3, column 2, which in the first box holds 8.
                int row = ((v >> 4) & 2) | (v & 1);
                int column = (v >> 1) & 15;
                // The first box fills the highest four bits, the last box the lowest.
                uint64_t s = static_cast<uint64_t>(SBoxes[box][row * 16 + column]) << (28 - 4 * box);
                Sp[box][v] = static_cast<uint32_t>(Permute(s, 32, RoundPerm));
            }
    }
};
const TSpTables& SpTables() {
    // Built on the first call; C++ guarantees that threads arriving together see it built once.
    static const TSpTables tables;
    return tables;
}

// The groups of r start four bits apart because neighbours share two bits, while the subkey's 48
// bits are cut into separate groups of six.
uint32_t RoundFunction(uint32_t r, uint64_t subKey, const TSpTables& sp) {
    // The expansion: 34 bits (last bit, the 32 bits, first bit), read in overlapping groups of six.
    uint64_t x = (static_cast<uint64_t>(r & 1u) << 33) | (static_cast<uint64_t>(r) << 1) | (r >> 31);
    uint32_t out = 0;
    for (int box = 0; box < 8; ++box) {
        unsigned six = static_cast<unsigned>((x >> (28 - 4 * box)) & 63u) ^
                       static_cast<unsigned>((subKey >> (42 - 6 * box)) & 63u);
        out |= sp.Sp[box][six];
    }
    return out;
}

}  // namespace

// Derives the 16 round keys that Crypt uses; it must run again for every new key. The first key
// byte is the most significant.
void DesCipher::SetKey(const uint8_t key[8]) {
    uint64_t k = 0;
    for (int i = 0; i < 8; ++i) k = (k << 8) | key[i];
    uint64_t cd = Permute(k, 64, KeyChoice1);
    uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFFu;
    uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFFu;
    for (int round = 0; round < 16; ++round) {
        int s = KeyShifts[round];
        // Rotates within 28 bits: the mask drops what the shift pushed above them, and the right
        // shift brings it back in at the bottom. The halves carry over from round to round, so the
        // rotations accumulate.
        c = ((c << s) | (c >> (28 - s))) & 0x0FFFFFFFu;
        d = ((d << s) | (d >> (28 - s))) & 0x0FFFFFFFu;
        FSubKeys[round] = Permute((static_cast<uint64_t>(c) << 28) | d, 56, KeyChoice2);
    }
}

// Both directions run the same rounds; decryption only takes the round keys from last to first.
// The input is read completely before anything is written, so in and out may be the same block.
void DesCipher::Crypt(const uint8_t* in, uint8_t* out, bool decrypt) const {
    uint64_t block = 0;
    for (int i = 0; i < 8; ++i) block = (block << 8) | in[i];
    block = Permute(block, 64, InitialPerm);
    uint32_t l = static_cast<uint32_t>(block >> 32), r = static_cast<uint32_t>(block);
    const TSpTables& sp = SpTables();
    for (int round = 0; round < 16; ++round) {
        uint32_t next = l ^ RoundFunction(r, FSubKeys[decrypt ? 15 - round : round], sp);
        l = r;
        r = next;
    }
    // The halves go in swapped, r on top. This cancels the exchange of the last round and is what
    // lets the same code undo itself.
    block = Permute((static_cast<uint64_t>(r) << 32) | l, 64, FinalPerm);
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(block);
        block >>= 8;
    }
}

void DesCipher::EncryptBlock(const uint8_t* input, size_t inputOffset, uint8_t* output, size_t outputOffset) const {
    Crypt(input + inputOffset, output + outputOffset, false);
}

void DesCipher::DecryptBlock(const uint8_t* input, size_t inputOffset, uint8_t* output, size_t outputOffset) const {
    Crypt(input + inputOffset, output + outputOffset, true);
}

// One generator for the whole process, seeded on first use from the random device mixed with the
// clock. SealText takes its filler bytes from it, which are not needed for unsealing, so this seed
// need not be known later.
TSealRandom& SealingRandom() {
    static TSealRandom random([] {
        std::random_device device;
        uint32_t seed = device();
        seed ^= static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return seed;
    }());
    return random;
}

namespace {

// A short key is filled up with zero bytes; characters after the eighth are ignored.
void KeyBytes(std::string_view key, uint8_t out[8]) {
    for (size_t i = 0; i < 8; ++i) out[i] = i < key.size() ? static_cast<uint8_t>(key[i]) : 0;
}

// Shared by the whole process; a change affects only seeds computed afterwards.
uint32_t GFileSealSeed = DefaultFileSealSeed;

}  // namespace

std::optional<std::string> SealText(std::string_view text, std::string_view key) {
    return SealText(text, key, SealingRandom());
}

// The 24 plain bytes are a length byte, the text and random filler. Each encrypted byte becomes
// two characters, so the result has 48 characters whatever the text's length.
std::optional<std::string> SealText(std::string_view text, std::string_view key, TSealRandom& random) {
    // Length byte and text share the 24 bytes of plain, so this limit must not exceed 23.
    if (text.size() > MaxSealableTextLength) return std::nullopt;
    uint8_t plain[24];
    plain[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) plain[1 + i] = static_cast<uint8_t>(text[i]);
    for (size_t i = text.size() + 1; i < 24; ++i) plain[i] = random.NextByte();
    uint8_t k[8];
    KeyBytes(key, k);
    DesCipher cipher(k);
    std::string sealed;
    sealed.reserve(SealedTextLength);
    for (int block = 0; block < 3; ++block) {
        uint8_t out[8];
        cipher.EncryptBlock(plain, block * 8, out, 0);
        for (uint8_t b : out) {
            // Each half byte gets 32 added, giving characters from 32 to 47. 0xA7 becomes 42 and
            // 39, an asterisk and an apostrophe.
            sealed += static_cast<char>((b >> 4) | 32);
            sealed += static_cast<char>((b & 15) | 32);
        }
    }
    return sealed;
}

// Reverses SealText with the same key. "###" means the input was too short, and an empty result
// can mean an impossible length as well as an empty text. Characters after the first 48 are
// ignored.
std::string UnsealText(std::string_view sealed, std::string_view key) {
    if (sealed.size() < SealedTextLength) return "###";
    uint8_t cipherBytes[24];
    for (size_t i = 0; i < 24; ++i) {
        unsigned hi = static_cast<unsigned char>(sealed[2 * i]);
        unsigned lo = static_cast<unsigned char>(sealed[2 * i + 1]);
        // Only the low character's 32 has to be subtracted: the high one's becomes 512 and
        // vanishes in the cast to a byte. 42 and 39 give 679, which is 0xA7 again.
        cipherBytes[i] = static_cast<uint8_t>(hi * 16 + lo - 32);
    }
    uint8_t k[8];
    KeyBytes(key, k);
    DesCipher cipher(k);
    uint8_t plain[24];
    for (int block = 0; block < 3; ++block) cipher.DecryptBlock(cipherBytes, block * 8, plain, block * 8);
    size_t n = plain[0];
    // A wrong key decrypts to arbitrary bytes. This test keeps the copy below inside plain, but a
    // wrong key can still give a length that passes.
    if (n > MaxSealableTextLength) return "";
    return std::string(reinterpret_cast<const char*>(plain + 1), n);
}

uint32_t FileSealSeed() { return GFileSealSeed; }
void SetFileSealSeed(uint32_t seed) { GFileSealSeed = seed; }

// Multiplies the base seed by each character's byte value, modulo 2 to the 32nd. With a base of 3,
// "ab" gives 3 * 97 * 98 = 28518. Letter case matters, the order of the characters does not, and
// an empty name gives the base seed.
uint32_t FileSealSeedFor(std::string_view bareLevelName) {
    uint32_t seed = GFileSealSeed;
    for (char c : bareLevelName) seed *= static_cast<unsigned char>(c);
    return seed;
}

namespace {

// Draws exactly eight bytes per block. Sealing and unsealing must draw equally many in the same
// order, or all later blocks get wrong keys.
void NextKey(TSealRandom& random, uint8_t key[8]) {
    for (int i = 0; i < 8; ++i) key[i] = random.NextByte();
}

}  // namespace

// Writes a four-byte length, the encrypted blocks and an eight-byte sum. The caller's data is
// itself padded with line feeds, which stay after unsealing: 10 bytes become 16, the length says
// 24 and the image has 28 bytes.
std::string SealBytes(std::string& data, TSealRandom& random) {
    while (data.size() % 8 != 0) data += '\n';
    uint32_t length = static_cast<uint32_t>(data.size() + 8);
    std::string image;
    image.reserve(data.size() + 12);
    // The length goes lowest byte first, the order UnsealBytes reassembles; it counts the sum
    // block but not these four bytes.
    for (int i = 0; i < 4; ++i) image += static_cast<char>((length >> (8 * i)) & 0xFF);
    uint8_t sum[8] = {};
    DesCipher cipher;
    for (size_t pos = 0; pos < data.size(); pos += 8) {
        const uint8_t* block = reinterpret_cast<const uint8_t*>(data.data() + pos);
        // Eight separate sums modulo 256, one for each position in a block, taken over the plain
        // bytes.
        for (int i = 0; i < 8; ++i) sum[i] = static_cast<uint8_t>(sum[i] + block[i]);
        uint8_t key[8];
        NextKey(random, key);
        cipher.SetKey(key);
        uint8_t out[8];
        cipher.EncryptBlock(block, 0, out, 0);
        image.append(reinterpret_cast<const char*>(out), 8);
    }
    // The sum block is stored as it is, without encryption, and draws no key from the generator.
    image.append(reinterpret_cast<const char*>(sum), 8);
    return image;
}

// Succeeds only if the generator starts where it stood when the data was sealed. Bytes beyond the
// stated length are ignored, and a length of 8 with a zero sum gives an empty text.
std::optional<std::string> UnsealBytes(std::string_view image, TSealRandom& random) {
    if (image.size() < 4) return std::nullopt;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(image[i]);
    // The length covers whole blocks and the sum block; anything else was never written by a seal.
    if (length < 8 || length % 8 != 0 || image.size() - 4 < length) return std::nullopt;
    size_t dataLength = length - 8;
    std::string plain(dataLength, '\0');
    uint8_t sum[8] = {};
    DesCipher cipher;
    for (size_t pos = 0; pos < dataLength; pos += 8) {
        uint8_t key[8];
        NextKey(random, key);
        cipher.SetKey(key);
        uint8_t* out = reinterpret_cast<uint8_t*>(plain.data() + pos);
        cipher.DecryptBlock(reinterpret_cast<const uint8_t*>(image.data() + 4 + pos), 0, out, 0);
        for (int i = 0; i < 8; ++i) sum[i] = static_cast<uint8_t>(sum[i] + out[i]);
    }
    // Keys from another seed or changed bytes normally show up here as a different sum, and the
    // decrypted text is then withheld.
    for (int i = 0; i < 8; ++i)
        if (static_cast<uint8_t>(image[4 + dataLength + i]) != sum[i]) return std::nullopt;
    return plain;
}

// SealBytes pads the caller's data even when the write fails afterwards.
bool SealStreamToFile(std::string& data, const std::string& fileName, TSealRandom& random) {
    // Sealed files live in cache folders: a link standing there is replaced, never written through.
    return !WriteFileReplacing(fileName, SealBytes(data, random), TLinkRule::ReplaceLink);
}

// Cached level files are a few kilobytes; a sealed file beyond this is not one of ours.
static constexpr uintmax_t MaxSealedFileSize = 16u << 20;

std::optional<std::string> UnsealFile(const std::string& fileName, TSealRandom& random) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return std::nullopt;
    uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec || size > MaxSealedFileSize) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::string image(static_cast<size_t>(size), '\0');
    in.read(image.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, the unread rest is cut off, so that UnsealBytes
    // judges the length against bytes that were really read.
    image.resize(static_cast<size_t>(in.gcount()));
    return UnsealBytes(image, random);
}
