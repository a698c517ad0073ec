// DES block cipher (ECB, block by block) and the sealing of stored texts and cached files with it.
// Sealed texts keep saved passwords out of plain sight; sealed files keep a server's levels from one
// run to the next and let the reader notice a damaged or foreign file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DesCipher {
public:
    DesCipher() = default;
    // The key is 8 bytes; the low bit of each byte is not used.
    explicit DesCipher(const uint8_t key[8]) { SetKey(key); }
    void SetKey(const uint8_t key[8]);
    // One 8-byte block; input and output may be the same buffer.
    void EncryptBlock(const uint8_t* input, size_t inputOffset, uint8_t* output, size_t outputOffset) const;
    void DecryptBlock(const uint8_t* input, size_t inputOffset, uint8_t* output, size_t outputOffset) const;

private:
    void Crypt(const uint8_t* in, uint8_t* out, bool decrypt) const;
    uint64_t FSubKeys[16] = {};  // 48-bit round keys of the encryption direction
};

// The generator that feeds the sealing: a 32-bit linear congruential generator whose outputs are the
// top 8 bits of each new state. It is the sealing's own instance, never the game's random numbers.
class TSealRandom {
public:
    explicit TSealRandom(uint32_t seed = 0) : FState(seed) {}
    void Seed(uint32_t seed) { FState = seed; }
    uint32_t State() const { return FState; }
    uint8_t NextByte() {
        FState = FState * 1664525u + 1013904223u;
        return static_cast<uint8_t>(FState >> 24);
    }

private:
    uint32_t FState;
};

// The generator for text seals, seeded once from the system's entropy when first used.
TSealRandom& SealingRandom();

// A sealed text is 48 characters (each " " to "/") and holds at most this many bytes of text.
inline constexpr size_t SealedTextLength = 48;
inline constexpr size_t MaxSealableTextLength = 23;

// What a caller tells the user when SealText refuses a text.
inline constexpr const char* SealTextTooLongMessage = "The text is too long to be stored sealed (at most 23 characters).";

// Seals a text under an 8-character key (a shorter key is padded with zero bytes, a longer one cut).
// A text longer than MaxSealableTextLength is refused: the result is empty (nothing is cut silently).
std::optional<std::string> SealText(std::string_view text, std::string_view key);
std::optional<std::string> SealText(std::string_view text, std::string_view key, TSealRandom& random);
// The text of a sealed text: "###" when the sealed text is shorter than 48 characters, "" when its
// stored length is above 23; characters after the 48th are ignored.
std::string UnsealText(std::string_view sealed, std::string_view key);

// The settings of the file seal. The start value of the name seed is the sealing key of cached files:
// a setting whose default is the value the existing cache files were sealed with.
inline constexpr uint32_t DefaultFileSealSeed = 0x3B9A6C47u;
uint32_t FileSealSeed();
void SetFileSealSeed(uint32_t seed);
// The generator seed for the file of a level: the seed start value multiplied in turn (modulo 2^32)
// by the code of each byte of the bare level name.
uint32_t FileSealSeedFor(std::string_view bareLevelName);

// Seals the bytes into a sealed file image: pads `data` in place with line feeds to a multiple of 8,
// then the 4-byte length (little-endian), the blocks, each under the next 8 generator bytes as key,
// and the sum block. An empty stream stays empty (a 12-byte image).
std::string SealBytes(std::string& data, TSealRandom& random);
// The padded data of a sealed file image, or nothing when it is short, damaged or sealed otherwise.
std::optional<std::string> UnsealBytes(std::string_view image, TSealRandom& random);

// The same on files: writes the sealed image, replacing an old file (false when it cannot be written);
// UnsealFile gives nothing for a missing, unreadable or bad file.
bool SealStreamToFile(std::string& data, const std::string& fileName, TSealRandom& random);
std::optional<std::string> UnsealFile(const std::string& fileName, TSealRandom& random);
