// Numbers, coordinates and texts inside message lines. Every coded byte is 32 or more, so that no
// byte of a number is a line feed: a small number is one byte of value + 32, larger ones two to five
// bytes of 7 bits each, most significant first. Encoders write only the low 8 bits of each byte
// (callers keep values in range); decoders apply the formulas as they stand to any bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The private message a client answers on its own to one it ignores (a comma list of one line).
inline const std::string AutoReplyText = "\"Your messages are ignored.\"";

// 0..223 as one byte.
char EncodeByte(int value);
int DecodeByte(unsigned char b);
// 14-bit (player ids, counts, tiles), 21-bit (NPC ids, raw lengths) and 28-bit numbers.
std::string EncodeInt2(int value);
std::string EncodeInt3(int value);
std::string EncodeInt4(int value);
// Too few bytes give 0; bytes beyond the number's width are ignored.
int DecodeInt2(std::string_view bytes);
int DecodeInt3(std::string_view bytes);
int DecodeInt4(std::string_view bytes);
// A 32-bit time stamp (seconds since 1970) in five bytes; fewer than 5 bytes give 0.
std::string EncodeTime(uint32_t seconds);
uint32_t DecodeTime(std::string_view bytes);
// A coordinate in tiles, sent in half tiles.
char EncodeCoord(double tiles);
double DecodeCoord(unsigned char b);
// One component -4..4 of a push vector, in sixteenths.
char EncodePush(double value);
double DecodePush(unsigned char b);
// A length byte and the text.
std::string EncodeShortText(std::string_view text);

// Reads the values of one payload in order. Reading past the end yields 0 or "" and clears Ok,
// so a short line can be checked once after all its fields are read.
class TWireReader {
public:
    explicit TWireReader(std::string_view payload) : Data(payload) {}

    int ReadByte();
    int ReadInt2();
    int ReadInt3();
    int ReadInt4();
    uint32_t ReadTime();
    double ReadCoord();
    double ReadPush();
    // A length byte and that many bytes; a length byte below 32 counts as 0; a length beyond the
    // payload takes what remains (and clears Ok).
    std::string_view ReadShortText();
    // The rest of the line.
    std::string_view ReadRest();

    size_t Remaining() const { return Data.size() - Pos; }
    bool AtEnd() const { return Pos >= Data.size(); }
    bool Ok() const { return Good; }

private:
    std::string_view Take(size_t n);

    std::string_view Data;
    size_t Pos = 0;
    bool Good = true;
};

// ---- values for the client's messages ----
// Every builder keeps its values within what their bytes carry: a number is clamped into its range and
// a text loses its bytes below 32 (a line feed would end the line) and is cut to its limit. Scripts and
// servers supply many of these values, so a clamp is normal play in every build: it is only counted.
inline constexpr size_t WireTextMax = 223;
int WireClamp(long long value, int low, int high);
double WireClampReal(double value, double low, double high);
std::string WireText(std::string_view text, size_t limit = WireTextMax);
// Clamps noticed since the program started.
extern int WireClampCount;
