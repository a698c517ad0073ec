// The player property stream: a run of entries, each an id byte (id + 32) and that id's payload. The
// game client and the administration client read and write the same ids with the same codings, so the
// codec lives here, pure: how long an entry is, how a payload reads, how a value is written. What a
// program does with a value (clamps of its own, side effects) stays with that program's player.
//
// Payload units: a byte is value + 32; N x 7 is N groups of 7 bits, most significant first, each + 32;
// a text is a length byte (length + 32) and that many bytes (a length byte below 32 counts as 0).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum TPlayerPropId : int {
    PlayerPropNickname = 0,
    PlayerPropFullHearts = 1,
    PlayerPropHearts = 2,
    PlayerPropRupees = 3,
    PlayerPropDarts = 4,
    PlayerPropBombs = 5,
    PlayerPropGlovePower = 6,
    PlayerPropBombPower = 7,
    PlayerPropSword = 8,
    PlayerPropShield = 9,
    PlayerPropAni = 10,
    PlayerPropHead = 11,
    PlayerPropChat = 12,
    PlayerPropColors = 13,
    PlayerPropId = 14,
    PlayerPropX = 15,
    PlayerPropY = 16,
    PlayerPropSprite = 17,
    PlayerPropStatus = 18,
    PlayerPropCarrySprite = 19,
    PlayerPropLevel = 20,
    PlayerPropHorse = 21,
    PlayerPropHorseBushes = 22,
    PlayerPropEffectColors = 23,
    PlayerPropCarryNPC = 24,
    PlayerPropAPCounter = 25,
    PlayerPropMP = 26,
    PlayerPropKills = 27,
    PlayerPropDeaths = 28,
    PlayerPropOnlineTime = 29,
    PlayerPropIPAddress = 30,
    PlayerPropUDPPort = 31,
    PlayerPropAP = 32,
    PlayerPropOptions = 33,
    PlayerPropAccount = 34,
    PlayerPropBody = 35,
    PlayerPropRating = 36,
    PlayerPropJoinLevel = 50,
    PlayerPropGone = 51,
};

// Status bits (id 18).
inline constexpr int PlayerStatusPaused = 1, PlayerStatusHidden = 2, PlayerStatusSwimming = 4, PlayerStatusDead = 8,
                     PlayerStatusWeapons = 16, PlayerStatusSwordHidden = 32, PlayerStatusSpinAttack = 64;
// Option bits (id 33).
inline constexpr int PlayerOptionNoMassMessages = 1, PlayerOptionNoConnectLevels = 2, PlayerOptionNoToAlls = 4;

// Largest values the units carry; encoders clamp to them so that a value never wraps into another.
inline constexpr int PropByteMax = 223;
inline constexpr int PropInt3Max = 2097151;
inline constexpr size_t PropTextMax = 223;
// The nickname and the chat text are cut shorter.
inline constexpr size_t PropNicknameMax = 200;

// ---- walking a stream ----

// The length of the payload of `id` that starts `payload`; nothing when the id has no coding or the
// bytes are fewer than its coding needs.
std::optional<size_t> PlayerPropPayloadLength(int id, std::string_view payload);

struct TPlayerPropEntry {
    int Id = 0;
    std::string_view Payload;
};

// Hands out the entries of a stream in order (the stream must outlive the reader). It stops (Next gives false) at a byte below 32, an id
// without a coding or an entry shorter than its coding; Rest() is then what was not read.
class TPlayerPropReader {
public:
    explicit TPlayerPropReader(std::string_view stream) : FData(stream) {}
    explicit TPlayerPropReader(std::string&&) = delete;
    bool Next(TPlayerPropEntry& entry);
    std::string_view Rest() const { return FData.substr(FPos); }

private:
    std::string_view FData;
    size_t FPos = 0;
};

// ---- reading payloads (each takes a payload whose length PlayerPropPayloadLength accepted) ----

int PropByte(std::string_view payload);       // first byte - 32
int PropInt2(std::string_view payload);       // 2 x 7
int PropInt3(std::string_view payload);       // 3 x 7
std::string_view PropText(std::string_view payload);

// A name the server sent without an extension (exactly its own lower-case bare name without
// extension) gets ".gif"; any other name stays as it is.
std::string GifNameWhenBare(std::string_view name);

struct TPropWeapon {
    int Power = 0;
    std::string Image;
};
// Sword: below 10 the power, with "sword1.gif" to "sword4.gif" for 1 to 4 (else no image); from 10 on
// the power + 30 and the image name.
TPropWeapon ParseSwordProp(std::string_view payload);
// Shield: below 10 the power, with "shield1.gif" to "shield3.gif" for 1 to 3; from 10 on the power + 10
// and the image name.
TPropWeapon ParseShieldProp(std::string_view payload);
// Head: a byte below 32 gives `fallback`; 32 to 131 "head" + number + ".gif"; above 131 the name that
// follows.
std::string ParseHeadProp(std::string_view payload, std::string_view fallback);

// Carried object (id 19): wire value <-> sprite. Negative values mean none (-1); a value that names no
// carry sprite becomes the bush.
int CarrySpriteOfValue(int value);
int CarryValueOfSprite(int sprite);
inline constexpr int CarryNone = -1, CarryBush = 261;
bool IsCarrySprite(int sprite);

// Direction and sprite code of id 17.
struct TPropSprite {
    int Direction = 0;
    int Code = 0;
};
TPropSprite ParseSpriteProp(std::string_view payload);
inline constexpr int SpriteCodeHurt = 32;

// The 20 colour names of the colour slots, in index order.
extern const std::array<const char*, 20> PlayerColorNames;
// The index of a colour name (blanks around it ignored, case counts), -1 when it names none.
int ColorIndex(std::string_view name);
// The name of a colour slot's value; a value that names no colour gives the first name.
std::string ColorName(int color);
std::array<int, 5> ParseColorsProp(std::string_view payload);
// Nothing when the first byte is below "!".
std::optional<std::array<int, 4>> ParseEffectColorsProp(std::string_view payload);
// 4 bits, then four groups of 7: the address with its first octet in the top byte.
uint32_t ParseIPAddressProp(std::string_view payload);
struct TPropRating {
    int Rating = 1500;
    int Deviation = 350;
};
TPropRating ParseRatingProp(std::string_view payload);

// ---- writing payloads (no id byte) ----

std::string FormatByteProp(int value);                      // clamped to 0..223
std::string FormatInt2Prop(int value);                      // clamped to 0..16383
std::string FormatInt3Prop(int value);                      // clamped to 0..2097151
// Cut to the limit (at most 223), without bytes below 32.
std::string FormatTextProp(std::string_view text, size_t limit = PropTextMax);
std::string FormatCoordProp(double tiles);                  // half tiles, clamped to 0..223
std::string FormatSwordProp(int power, std::string_view image);
// `image` empty: no shield image is loaded, and only the power is sent.
std::string FormatShieldProp(int power, std::string_view image);
// `image` empty: no head image (the byte of 0).
std::string FormatHeadProp(std::string_view image);
std::string FormatCarryProp(int sprite);
std::string FormatSpriteProp(int direction, int code);
std::string FormatColorsProp(const std::array<int, 5>& colors);
std::string FormatEffectColorsProp(const std::optional<std::array<int, 4>>& colors);
std::string FormatIPAddressProp(uint32_t address);
std::string FormatRatingProp(int rating, int deviation);

// An entry: the id byte and the payload.
std::string PlayerPropEntry(int id, std::string_view payload);

// ---- names from the wire ----

// An image name the server or a peer sent: an address starting with "http://" stays whole (only the
// image downloads fetch it); any other name loses everything up to its last "/" or "\", so that no
// wire value names a path, and then gets ".gif" when it has no extension.
std::string ReceivedImageName(std::string_view name);
// An animation name or parameter from the wire: the same without the ".gif" rule.
std::string ReceivedPlainName(std::string_view name);
// A level name from the wire as the lower-case bare name; empty (refused) for "", "." and "..", and for
// a name longer than MaxLevelNameLength (no file on disk has a longer name).
inline constexpr size_t MaxLevelNameLength = 255;
std::string ReceivedLevelName(std::string_view name);

// ---- what the local player keeps in step ----

// Sprite codes (id 17) of the frames 0..38 of the "def" animation.
extern const std::array<int, 39> ClassicSpriteCodes;
// The first frame with that code, -1 when none.
int ClassicFrameOfCode(int code);

// Ids 0..35 that the local player sends (all but 14, 20, 25, 27, 28, 29, 30 and 34), the place of
// each in the list of sent entries (-1 for the others), and the ids of a PeerProps line in order.
inline constexpr int PlayerPropCount = 36;
bool PropIsSent(int id);
int LastSentPropIndex(int id);
inline constexpr int SentPropCount = 28;
inline constexpr std::array<int, 5> PeerPropIds{15, 16, 17, 18, 19};

// A staff nickname: the text after its first "(" begins with "Coder)", "VK)", "LAT)", "Admin)", "OP",
// "Senior OP" or "FAQ" (letter case counts).
bool IsStaffNick(std::string_view nickname);
