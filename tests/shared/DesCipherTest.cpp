/*
 * Checks the DES block cipher against known results and the openssl tool, then two seals: one for
 * short texts and one for whole files. A text seal depends on a key, a file seal on a TSealRandom,
 * whose seed can be derived from a file name and a process-wide setting. A file with data in it
 * opens only with a generator started from the seed it was sealed with. Tests that write files use
 * temporary folders named after the process.
 */
#include <gtest/gtest.h>

#include "UDesCipher.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes two digits per byte; an odd digit at the end is dropped, and std::stoi throws if a pair
// holds no number.
std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("orlum_des_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(DesCipher, PublishedVectors) {
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        // Variable-plaintext and variable-key entries of the NBS validation set.
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    };
    for (const Case& c : cases) {
        auto key = Hex(c.key), plain = Hex(c.plain);
        DesCipher des(key.data());
        uint8_t out[8], back[8];
        des.EncryptBlock(plain.data(), 0, out, 0);
        EXPECT_EQ(ToHex(out, 8), c.cipher) << c.key;
        des.DecryptBlock(out, 0, back, 0);
        EXPECT_EQ(ToHex(back, 8), c.plain) << c.key;
    }
}

TEST(DesCipher, WorksInPlaceAndAtOffsets) {
    auto key = Hex("133457799BBCDFF1");
    DesCipher des(key.data());
    auto buf = Hex("AA0123456789ABCDEF");
    // Source and target are the same eight bytes, starting at offset 1; the AA before them must
    // stay as it is.
    des.EncryptBlock(buf.data(), 1, buf.data(), 1);
    EXPECT_EQ(ToHex(buf.data(), 9), "AA85E813540F0AB405");
    des.DecryptBlock(buf.data(), 1, buf.data(), 1);
    EXPECT_EQ(ToHex(buf.data(), 9), "AA0123456789ABCDEF");
}

// The cipher agrees with an independent implementation on random keys and blocks.
TEST(DesCipher, AgreesWithOpenssl) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl not on PATH";
    auto dir = TempDir("openssl");
    // A fixed seed gives the same key and data on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    // Eight whole blocks, as -nopad needs a length divisible by 8.
    std::string data(64, '\0');
    for (char& c : data) c = static_cast<char>(gen());
    uint8_t key[8];
    for (uint8_t& k : key) k = static_cast<uint8_t>(gen());
    std::ofstream(dir / "plain", std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    // ECB enciphers each block by itself, which lets the loop below reproduce it with single
    // EncryptBlock calls.
    std::string cmd = "openssl enc -des-ecb -nopad -K " + ToHex(key, 8) + " -in '" + (dir / "plain").string() +
                      "' -out '" + (dir / "cipher").string() + "'";
    // Newer openssl releases keep single DES in the legacy provider, so a second try loads it;
    // only if both fail is the test skipped.
    if (std::system((cmd + " 2>/dev/null").c_str()) != 0 &&
        std::system((cmd + " -provider legacy -provider default 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "openssl has no DES here";
    std::ifstream in(dir / "cipher", std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected.size(), data.size());
    DesCipher des(key);
    std::string ours(data.size(), '\0');
    for (size_t i = 0; i < data.size(); i += 8)
        des.EncryptBlock(reinterpret_cast<const uint8_t*>(data.data()), i, reinterpret_cast<uint8_t*>(ours.data()), i);
    EXPECT_EQ(ours, expected);
    std::filesystem::remove_all(dir);
}

TEST(SealText, RoundTripsAndUsesFiller) {
    TSealRandom random(99);
    // The lengths run from 0 to 23, the longest text a seal holds. The last text has bytes outside
    // ASCII and is given its length of 5.
    for (std::string text : {std::string(), std::string("secret"), std::string(23, 'x'), std::string("\x01\xFF\xA7 b", 5)}) {
        auto sealed = SealText(text, "q#Lm]9=w", random);
        ASSERT_TRUE(sealed);
        ASSERT_EQ(sealed->size(), SealedTextLength);
        // Space to slash are 16 characters, so each can carry four bits and 48 of them 24 bytes,
        // one more than the longest text.
        for (char c : *sealed) {
            EXPECT_GE(c, ' ');
            EXPECT_LE(c, '/');
        }
        EXPECT_EQ(UnsealText(*sealed, "q#Lm]9=w"), text);
        // Characters after the 48th are ignored.
        EXPECT_EQ(UnsealText(*sealed + "zz", "q#Lm]9=w"), text);
    }
    EXPECT_NE(*SealText("", "key12345", random), *SealText("", "key12345", random));
}

TEST(SealText, RefusesWhatItCannotHoldAndDegradesOnBadInput) {
    EXPECT_FALSE(SealText(std::string(24, 'a'), "key12345").has_value());
    EXPECT_FALSE(SealText(std::string(30, 'a'), "key12345").has_value());
    // One character short of a full seal gives the marker ### instead of a text.
    EXPECT_EQ(UnsealText(std::string(47, ' '), "key12345"), "###");
    // A seal under another key decrypts to some length; above 23 it gives the empty text, never garbage beyond.
    auto sealed = *SealText("password", "key12345");
    EXPECT_NE(UnsealText(sealed, "other123"), "password");
    EXPECT_LE(UnsealText(sealed, "other123").size(), MaxSealableTextLength);
}

TEST(SealFile, ThirteenBytesMakeTwoBlocksAndSum) {
    auto dir = TempDir("file");
    std::string file = (dir / "x.code").string();
    std::string data = "0123456789abc";
    TSealRandom sealRandom(FileSealSeedFor("level1.orlum"));
    // Sealing fills data itself up to a multiple of eight with line feeds: 13 bytes become 16.
    ASSERT_TRUE(SealStreamToFile(data, file, sealRandom));
    EXPECT_EQ(data, "0123456789abc\n\n\n");
    EXPECT_EQ(std::filesystem::file_size(file), 28u);
    std::ifstream in(file, std::ios::binary);
    unsigned char header[4];
    in.read(reinterpret_cast<char*>(header), 4);
    // The header is the number of bytes after it, low byte first: 16 of data and 8 for the sum,
    // which with the header's own 4 make the 28.
    EXPECT_EQ(header[0] | header[1] << 8 | header[2] << 16 | header[3] << 24, 24);

    // Opening starts a new generator from the same seed, as sealing has moved the first one on.
    TSealRandom openRandom(FileSealSeedFor("level1.orlum"));
    auto back = UnsealFile(file, openRandom);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "0123456789abc\n\n\n");
    TSealRandom wrong(FileSealSeedFor("level2.orlum"));
    EXPECT_FALSE(UnsealFile(file, wrong));
    TSealRandom missing(1);
    EXPECT_FALSE(UnsealFile((dir / "none.code").string(), missing));
    std::filesystem::remove_all(dir);
}

// A link planted where a fixed temporary name would be is never written through.
TEST(SealFile, LinksBesideOrAtTheTargetAreNotFollowed) {
    auto dir = TempDir("links");
    const auto victim = dir / "victim.txt";
    std::ofstream(victim) << "keep";
    const std::string file = (dir / "x.code").string();
    std::filesystem::create_symlink(victim, file + ".tmp");
    std::string data = "level";
    TSealRandom sealRandom(5);
    ASSERT_TRUE(SealStreamToFile(data, file, sealRandom));
    // Now the link stands at the target itself; it must be replaced by a real file, leaving
    // victim.txt untouched.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(victim, file);
    TSealRandom again(5);
    ASSERT_TRUE(SealStreamToFile(data, file, again));
    EXPECT_FALSE(std::filesystem::is_symlink(file));

    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    TSealRandom openRandom(5);
    EXPECT_TRUE(UnsealFile(file, openRandom));
    std::filesystem::remove_all(dir);
}

TEST(SealFile, AnyChangedByteIsNoticed) {
    std::string data = "some level bytes that span a few blocks of the sealed file";
    TSealRandom sealRandom(1234);
    std::string image = SealBytes(data, sealRandom);
    for (size_t i = 0; i < image.size(); ++i) {
        std::string bad = image;
        // XOR with a value other than 0 changes the byte whatever it was. The loop covers the
        // length header, the data and the sum.
        bad[i] = static_cast<char>(bad[i] ^ 0x41);
        TSealRandom r(1234);
        EXPECT_FALSE(UnsealBytes(bad, r)) << "byte " << i;
    }
    for (size_t cut = 0; cut < image.size(); ++cut) {
        TSealRandom r(1234);
        EXPECT_FALSE(UnsealBytes(image.substr(0, cut), r)) << "cut " << cut;
    }
    TSealRandom r(1234);
    EXPECT_EQ(UnsealBytes(image, r).value_or(""), data);
    std::string empty;
    TSealRandom e(5);
    std::string emptyImage = SealBytes(empty, e);
    EXPECT_EQ(emptyImage.size(), 12u);
    EXPECT_EQ(UnsealBytes(emptyImage, e).value_or("x"), "");
}

TEST(SealFile, SeedFollowsNameAndSetting) {
    uint32_t expected = DefaultFileSealSeed;
    // The seed is multiplied by each byte of the name, wrapping at 32 bits: from 77, "ab" gives 77
    // * 97 * 98 = 731962.
    for (char c : std::string("ab")) expected *= static_cast<unsigned char>(c);
    EXPECT_EQ(FileSealSeedFor("ab"), expected);
    SetFileSealSeed(77);
    EXPECT_EQ(FileSealSeedFor("ab"), 77u * 'a' * 'b');
    // The setting is shared by the whole process, so later tests need the default back.
    SetFileSealSeed(DefaultFileSealSeed);
}
