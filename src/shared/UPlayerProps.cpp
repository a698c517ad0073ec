/*
 * Translates player properties between values and the bytes of a message stream, where most
 * numbers are stored with 32 added. TPlayerPropReader::Next walks the entries, an id byte and a
 * payload each, and relies on PlayerPropPayloadLength to find where the next begins. The Parse
 * functions take such a payload, and the Format functions build one for PlayerPropEntry to put
 * behind its id. Both directions and the length table must change together, or the reader loses
 * its place. The Received functions reduce names from the stream to the form used locally.
 */
#include "UPlayerProps.h"

#include "UGameFiles.h"
#include "UHelpers.h"
#include "UText.h"

#include <algorithm>

namespace {

// A missing byte reads as 32, which is value 0, so the parsers can take a short or empty payload.
unsigned char At(std::string_view payload, size_t i) {
    return i < payload.size() ? static_cast<unsigned char>(payload[i]) : 32;
}

// Values above 223 do not fit in the byte.
char Biased(int value) { return static_cast<char>(value + 32); }

// The length a text's length byte announces.
size_t TextLength(unsigned char lengthByte) { return lengthByte < 32 ? 0 : lengthByte - 32u; }

std::optional<size_t> Need(size_t length, std::string_view payload) {
    if (payload.size() < length) return std::nullopt;
    return length;
}

// The image name that follows a sword or shield byte of 10 or more.
std::string WeaponImageAfter(std::string_view payload) {
    // The min matters for an empty payload, where substr(1) would throw.
    return GifNameWhenBare(PropText(payload.substr(std::min<size_t>(1, payload.size()))));
}

// The -1 makes IsCarrySprite accept it too; CarryValueOfSprite excludes it again with its test for
// a positive sprite.
constexpr int CarrySprites[] = {261, 267, 265, 263, 239, 65, 66, 321, 347, 348, -1};

}  // namespace

std::optional<size_t> PlayerPropPayloadLength(int id, std::string_view p) {
    switch (id) {
        case PlayerPropNickname:
        case PlayerPropAni:
        case PlayerPropChat:
        case PlayerPropLevel:
        case PlayerPropHorse:
        case PlayerPropAccount:
        case PlayerPropBody:
            if (p.empty()) return std::nullopt;
            // The length byte counts itself as one more: 37 announces 5 characters, so the payload
            // has 6 bytes.
            return Need(1 + TextLength(At(p, 0)), p);
        case PlayerPropFullHearts:
        case PlayerPropHearts:
        case PlayerPropDarts:
        case PlayerPropBombs:
        case PlayerPropGlovePower:
        case PlayerPropBombPower:
        case PlayerPropX:
        case PlayerPropY:
        case PlayerPropSprite:
        case PlayerPropStatus:
        case PlayerPropCarrySprite:
        case PlayerPropHorseBushes:
        case PlayerPropMP:
        case PlayerPropAP:
        case PlayerPropOptions:
        case PlayerPropJoinLevel:
        case PlayerPropGone:
            return Need(1, p);
        case PlayerPropRupees:
        case PlayerPropCarryNPC:
        case PlayerPropKills:
        case PlayerPropDeaths:
        case PlayerPropOnlineTime:
        case PlayerPropUDPPort:
        case PlayerPropRating:
            return Need(3, p);
        case PlayerPropSword:
        case PlayerPropShield:
            if (p.empty()) return std::nullopt;
            // Below 42 the value is under 10 and stands alone. From there on an image name
            // follows: the bytes 62, 34, "a", "b" make a payload of 4.
            if (At(p, 0) < 42) return 1;
            if (p.size() < 2) return std::nullopt;
            return Need(2 + TextLength(At(p, 1)), p);
        case PlayerPropHead:
            if (p.empty()) return std::nullopt;
            // Up to 131 the byte is a head number. Above, it announces a name: 135 means 3 more
            // bytes, 4 in all.
            return Need(1 + (At(p, 0) > 131 ? At(p, 0) - 132u : 0u), p);
        case PlayerPropColors:
        case PlayerPropIPAddress:
            return Need(5, p);
        case PlayerPropId:
        case PlayerPropAPCounter:
            return Need(2, p);
        case PlayerPropEffectColors:
            if (p.empty()) return std::nullopt;
            return Need(At(p, 0) >= '!' ? 5 : 1, p);
        default:
            // An id not listed has no known length, so the reader cannot step over it and stops
            // there.
            return std::nullopt;
    }
}

bool TPlayerPropReader::Next(TPlayerPropEntry& entry) {
    // Every false return leaves FPos and entry untouched, so another call gives false again. The
    // end of the data and a malformed entry look the same to the caller.
    if (FPos >= FData.size()) return false;
    const unsigned char idByte = static_cast<unsigned char>(FData[FPos]);
    if (idByte < 32) return false;
    const int id = idByte - 32;
    const std::string_view payload = FData.substr(FPos + 1);
    const std::optional<size_t> length = PlayerPropPayloadLength(id, payload);
    if (!length) return false;
    entry.Id = id;
    // A view into FData, not a copy.
    entry.Payload = payload.substr(0, *length);
    FPos += 1 + *length;
    return true;
}

int PropByte(std::string_view payload) { return At(payload, 0) - 32; }

// Two digits to base 128: the bytes 33 and 34 are 1 and 2, which gives 130.
int PropInt2(std::string_view payload) { return (At(payload, 0) - 32) * 128 + (At(payload, 1) - 32); }

int PropInt3(std::string_view payload) {
    return (At(payload, 0) - 32) * 16384 + (At(payload, 1) - 32) * 128 + (At(payload, 2) - 32);
}

std::string_view PropText(std::string_view payload) {
    if (payload.empty()) return {};
    // An announced length beyond the data is cut to what is there. The empty case has to leave
    // earlier, as size() - 1 would wrap.
    return payload.substr(1, std::min(TextLength(At(payload, 0)), payload.size() - 1));
}

std::string GifNameWhenBare(std::string_view name) {
    if (!name.empty() && name == BareNameWithoutExt(name)) return std::string(name) + ".gif";
    return std::string(name);
}

TPropWeapon ParseSwordProp(std::string_view payload) {
    const int v = PropByte(payload);
    if (v < 10) {
        static const char* const names[] = {"sword1.gif", "sword2.gif", "sword3.gif", "sword4.gif"};
        // Values 1 to 4 name their image; 0 and 5 to 9 keep the number as power with no image.
        return {v, v >= 1 && v <= 4 ? names[v - 1] : ""};
    }
    // Image swords carry the power plus 30, so negative powers fit: 35 is power 5 and 20 is -10.
    // Shields add 10 instead.
    return {v - 30, WeaponImageAfter(payload)};
}

TPropWeapon ParseShieldProp(std::string_view payload) {
    const int v = PropByte(payload);
    if (v < 10) {
        static const char* const names[] = {"shield1.gif", "shield2.gif", "shield3.gif"};
        return {v, v >= 1 && v <= 3 ? names[v - 1] : ""};
    }
    return {v - 10, WeaponImageAfter(payload)};
}

std::string ParseHeadProp(std::string_view payload, std::string_view fallback) {
    const unsigned char b = At(payload, 0);
    if (b < 32) return std::string(fallback);
    if (b <= 131) return "head" + std::to_string(b - 32) + ".gif";
    // An empty payload reads as 32 and has returned above, so size() - 1 cannot wrap here.
    const size_t n = std::min<size_t>(b - 132u, payload.size() - 1);
    return GifNameWhenBare(payload.substr(1, n));
}

bool IsCarrySprite(int sprite) { return std::find(std::begin(CarrySprites), std::end(CarrySprites), sprite) != std::end(CarrySprites); }

int CarrySpriteOfValue(int value) {
    if (value < 0) return CarryNone;
    // Three values have sprites of their own, the others add 260: 3 gives 263. 4 would give 264,
    // which is not in CarrySprites, and becomes CarryBush.
    int sprite = value == 0 ? 65 : value == 200 ? 66 : value == 201 ? 239 : value + 260;
    return IsCarrySprite(sprite) ? sprite : CarryBush;
}

int CarryValueOfSprite(int sprite) {
    switch (sprite) {
        case 65: return 0;
        case 66: return 200;
        case 239: return 201;
        default: return IsCarrySprite(sprite) && sprite > 0 ? sprite - 260 : -1;
    }
}

TPropSprite ParseSpriteProp(std::string_view payload) {
    const int value = PropByte(payload);
    TPropSprite s;
    // The value is code times 4 plus direction: 14 is direction 2, code 3. A byte below 32 makes
    // the remainder negative or zero, hence the max.
    s.Direction = std::max(0, value % 4);
    s.Code = value / 4;
    return s;
}

// The position is the colour number used by ColorName and ColorIndex, so reordering changes what
// numbers mean. The first entry also serves for numbers out of range.
const std::array<const char*, 20> PlayerColorNames = {
    "white", "yellow", "orange",    "pink",      "red",   "darkred",    "lightgreen", "green", "darkgreen", "lightblue",
    "blue",  "darkblue", "brown",   "cynober",   "purple", "darkpurple", "lightgray", "gray",  "black",     "transparent"};

std::string ColorName(int color) {
    return color >= 0 && color < static_cast<int>(PlayerColorNames.size()) ? PlayerColorNames[size_t(color)] : PlayerColorNames[0];
}

int ColorIndex(std::string_view name) {
    const std::string trimmed = Trim(name);
    for (size_t i = 0; i < PlayerColorNames.size(); ++i)
        if (trimmed == PlayerColorNames[i]) return static_cast<int>(i);
    return -1;
}

std::array<int, 5> ParseColorsProp(std::string_view payload) {
    std::array<int, 5> colors{};
    // Not range-checked here; ColorName shows a number outside its table as the first colour.
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = At(payload, i) - 32;
    return colors;
}

std::optional<std::array<int, 4>> ParseEffectColorsProp(std::string_view payload) {
    // The first byte is a flag, and "!" (value 1) or more means that four colours follow. This is
    // the same limit PlayerPropPayloadLength uses.
    if (At(payload, 0) < '!') return std::nullopt;
    std::array<int, 4> colors{};
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = (At(payload, i + 1) - 32) & 63;
    return colors;
}

uint32_t ParseIPAddressProp(std::string_view payload) {
    // Four bits here and four groups of seven make 32; the mask drops bits that would be shifted
    // out anyway.
    uint32_t v = static_cast<uint32_t>(At(payload, 0) - 32) & 15;
    for (size_t i = 1; i < 5; ++i) v = (v << 7) | (static_cast<uint32_t>(At(payload, i) - 32) & 127);
    return v;
}

TPropRating ParseRatingProp(std::string_view payload) {
    const int r1 = At(payload, 0) - 32, r2 = At(payload, 1) - 32, r3 = At(payload, 2) - 32;
    // Twelve bits of rating and nine of deviation share three digits. 46, 114, 94 gives 46 * 32 +
    // 28 = 1500 and 2 * 128 + 94 = 350.
    return {r1 * 32 + r2 / 4, (r2 % 4) * 128 + r3};
}

std::string FormatByteProp(int value) { return std::string(1, Biased(std::clamp(value, 0, PropByteMax))); }

std::string FormatInt2Prop(int value) {
    // 16383 is 127 * 128 + 127, the most that two digits hold. 300 becomes the digits 2 and 44.
    value = std::clamp(value, 0, 16383);
    return {Biased(value >> 7), Biased(value & 127)};
}

std::string FormatInt3Prop(int value) {
    value = std::clamp(value, 0, PropInt3Max);
    return {Biased(value >> 14), Biased((value >> 7) & 127), Biased(value & 127)};
}

std::string FormatTextProp(std::string_view text, size_t limit) {
    // A byte below 32 would end the message line (or shift a reader's idea of the text): it goes.
    limit = std::min(limit, PropTextMax);
    // Holds the place of the length byte, which is known only after unwanted bytes have been left
    // out.
    std::string out(1, ' ');
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32) continue;
        // The size includes the length byte, so a limit of 3 stops once three characters are in.
        if (out.size() > limit) break;
        out += c;
    }
    out[0] = Biased(static_cast<int>(out.size() - 1));
    return out;
}

std::string FormatCoordProp(double tiles) {
    // Positions travel in half tiles: 30.5 becomes 61. Negative positions end up as 0 in
    // FormatByteProp.
    const double half = std::clamp(tiles * 2, -1.0, PropByteMax + 1.0);  // keeps RoundCoord in int range
    return FormatByteProp(RoundCoord(half));
}

std::string FormatSwordProp(int power, std::string_view image) {
    const int e = std::clamp(power + 30, 10, 50);
    // A standard image decides the value whatever the power is. With another image, power 0 sends
    // a plain 0 and no name, while power 2 sends 32 and the name after it.
    int v = image == "sword3.gif" ? 3 : image == "sword2.gif" ? 2 : image == "sword1.gif" ? 1 : e == 30 ? 0 : e;
    if (image == "sword4.gif") v = 4;
    std::string out = FormatByteProp(v);
    // The same limit of 10 tells PlayerPropPayloadLength that a name follows, so the two must
    // match.
    if (v >= 10) out += FormatTextProp(BareNameWithoutGif(image));
    return out;
}

std::string FormatShieldProp(int power, std::string_view image) {
    // Powers run from 0 to 3. Without a standard image, power 0 is sent as a plain 0 and power 2
    // as 12 with the image name, even an empty one.
    int v = std::clamp(power + 10, 10, 13);
    if (v == 10) v = 0;
    if (!image.empty()) v = image == "shield3.gif" ? 3 : image == "shield2.gif" ? 2 : image == "shield1.gif" ? 1 : v;
    std::string out = FormatByteProp(v);
    if (v >= 10) out += FormatTextProp(BareNameWithoutGif(image));
    return out;
}

std::string FormatHeadProp(std::string_view image) {
    // No image is sent as number 0, which ParseHeadProp reads as "head0.gif".
    if (image.empty()) return FormatByteProp(0);
    const int n = ImageNameNumber(image, "head");
    if (n >= 0 && n <= 99) return FormatByteProp(n);
    // Like every text of the stream, the name loses the bytes that could end the line.
    std::string name;
    // At most 100 bytes are kept, so the length byte below reaches 232 at most and fits.
    for (char c : BareNameWithoutGif(image))
        if (static_cast<unsigned char>(c) >= 32 && name.size() < 100) name += c;
    std::string out(1, static_cast<char>(name.size() + 132));
    out += name;
    return out;
}

std::string FormatCarryProp(int sprite) {
    const int value = CarryValueOfSprite(sprite);
    // Byte 31 reads back as -1, which CarrySpriteOfValue turns into CarryNone. It lies below the
    // range of FormatByteProp and is therefore built directly.
    return value < 0 ? std::string(1, static_cast<char>(31)) : FormatByteProp(value);
}

std::string FormatSpriteProp(int direction, int code) {
    // Direction 2 with code 3 gives 14 + 32 = 46. Larger sums wrap to their low byte instead of
    // being clamped.
    return std::string(1, static_cast<char>((direction + 4 * code + 32) & 255));
}

std::string FormatColorsProp(const std::array<int, 5>& colors) {
    std::string out;
    for (int c : colors) out += FormatByteProp(c);
    return out;
}

std::string FormatEffectColorsProp(const std::optional<std::array<int, 4>>& colors) {
    if (!colors) return FormatByteProp(0);
    std::string out = "!";
    for (int c : *colors) out += Biased(c & 63);
    return out;
}

std::string FormatIPAddressProp(uint32_t address) {
    std::string out(1, Biased(static_cast<int>(address >> 28)));
    // Takes the seven-bit groups from the highest down, in the order ParseIPAddressProp reads
    // them.
    for (int shift = 21; shift >= 0; shift -= 7) out += Biased(static_cast<int>((address >> shift) & 127));
    return out;
}

std::string FormatRatingProp(int rating, int deviation) {
    rating = std::clamp(rating, 0, 4095);
    deviation = std::clamp(deviation, 0, 511);
    // 1500 and 350 become 46, 28 * 4 + 2 = 114 and 94, the reverse of ParseRatingProp.
    return {Biased(rating / 32), Biased((rating % 32) * 4 + deviation / 128), Biased(deviation % 128)};
}

std::string PlayerPropEntry(int id, std::string_view payload) {
    std::string out(1, Biased(id));
    out += payload;
    return out;
}

namespace {
bool IsImageAddress(std::string_view name) { return name.size() >= 7 && SameText(name.substr(0, 7), "http://"); }
}  // namespace

std::string ReceivedPlainName(std::string_view name) {
    if (IsImageAddress(name)) return std::string(name);
    // Both kinds of slash end a folder part. A name that ends in one becomes empty, while an http
    // address is returned whole before this.
    const size_t cut = name.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

std::string ReceivedImageName(std::string_view name) {
    if (IsImageAddress(name)) return std::string(name);
    return GifNameWhenBare(ReceivedPlainName(name));
}

std::string ReceivedLevelName(std::string_view name) {
    std::string bare = BareFileName(name);
    // A name that stands for a folder or is too long comes back empty, so callers have to expect
    // an empty result.
    if (bare == "." || bare == ".." || bare.size() > MaxLevelNameLength) bare.clear();
    return bare;
}

// The index is the frame, the value its sprite code. Several frames share a code: 4 stands at
// frames 1 and 3.
const std::array<int, 39> ClassicSpriteCodes{0,  4,  5,  4,  3,  2,  1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 11, 12, 14,
                                             15, 16, 17, 23, 18, 19, 20, 19, 18, 21, 22, 21, 18, 24, 25, 26, 27, 28, 29};

int ClassicFrameOfCode(int code) {
    // The lowest frame wins for a shared code, so 4 gives 1. A code not in the table gives -1.
    for (size_t i = 0; i < ClassicSpriteCodes.size(); ++i)
        if (ClassicSpriteCodes[i] == code) return static_cast<int>(i);
    return -1;
}

bool PropIsSent(int id) { return LastSentPropIndex(id) >= 0; }

int LastSentPropIndex(int id) {
    if (id < 0 || id >= PlayerPropCount) return -1;
    switch (id) {
        case 14: case 20: case 25: case 27: case 28: case 29: case 30: case 34: return -1;
        default: break;
    }
    int index = 0;
    // Counts the sent properties with a lower id, so the exclusions must equal the cases above.
    // For id 15 the result is 14, as 14 itself is left out.
    for (int i = 0; i < id; ++i)
        if (i != 14 && i != 20 && i != 25 && (i < 27 || i > 30) && i != 34) ++index;
    return index;
}

bool IsStaffNick(std::string_view nickname) {
    // Only the first "(" counts; a tag in a later pair of parentheses is not found.
    const size_t open = nickname.find('(');
    if (open == std::string_view::npos) return false;
    const std::string_view rest = nickname.substr(open + 1);
    // Entries without ")" match as beginnings, so "(OPs)" passes as well, whereas "(Admin" without
    // its ")" does not. Case matters.
    for (std::string_view tag : {"Coder)", "VK)", "LAT)", "Admin)", "OP", "Senior OP", "FAQ"})
        if (rest.substr(0, tag.size()) == tag) return true;
    return false;
}
