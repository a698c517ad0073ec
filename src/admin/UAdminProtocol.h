// The administration protocol's message ids and the builder of outgoing payloads. A payload field
// that does not fit its coding (a text over the 223 bytes its length byte holds, a list over the
// 16383 entries of its count) is not cut: the payload fails and names the field, and nothing is sent.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace admin {

// Varnok to the server.
enum TAdminClientMessage : int {
    AdmLogin = 1,
    ClPlayerProps = 2,
    ClToAll = 6,
    ClPrivateMessage = 28,
    AdmSetRespawnTime = 55,
    AdmSetHorseLifetime = 56,
    AdmSetAPIncrement = 57,
    AdmSetBaddyRespawnTime = 58,
    AdmDisconnectPlayer = 61,
    AdmUpdateLevels = 62,
    AdmMessageToAll = 63,
    AdmMessageToPlayer = 64,
    AdmGetServerFlags = 68,
    AdmSetServerFlags = 69,
    AdmAddAccount = 70,
    AdmDeleteAccount = 71,
    AdmGetAccounts = 72,
    AdmGetPlayerAttributes = 73,
    AdmGetAccountPlayer = 74,
    AdmSetAccountPlayer = 76,
    AdmGetAccount = 77,
    AdmChangeAccount = 78,
    AdmCommand = 79,
    AdmWarpPlayer = 82,
};

// The server to Varnok.
enum TAdminServerMessage : int {
    SvOtherPlayerProps = 8,
    SvToAll = 13,
    SvDisconnectMessage = 16,
    SvAdminMessage = 35,
    SvPrivateMessage = 37,
    AdmPlayerAdded = 55,
    AdmPlayerLeft = 56,
    AdmPlayerUnused = 57,
    AdmPlayerAccount = 58,
    AdmPlayerProps = 59,
    AdmServerFlags = 61,
    AdmAccountNames = 70,
    AdmAccountPlayer = 72,
    AdmAccount = 73,
    AdmLogLine = 74,
};

inline constexpr const char* AdminProtocolVersion = "QSERV021";
inline constexpr size_t MaxShortText = 223;
inline constexpr int MaxCount2 = 16383;
inline constexpr size_t MaxToAll = 200;

class TPayload {
public:
    TPayload& Byte(int value);                        // value + 32, kept within 0..223
    TPayload& Int2(int value);                        // 2 x 7, kept within 0..16383
    TPayload& Int4(int value);                        // 4 x 7, kept within 0..2^28 - 1
    TPayload& Text(std::string_view field, std::string_view text);
    TPayload& Texts2(std::string_view field, const std::vector<std::string>& texts);  // count2 and texts
    TPayload& Texts1(std::string_view field, const std::vector<std::string>& texts);  // count byte and texts
    TPayload& Raw(std::string_view bytes);
    TPayload& Rest(std::string_view text);

    bool Ok() const { return FFailedField.empty(); }
    // The first field that did not fit.
    const std::string& FailedField() const { return FFailedField; }
    const std::string& Bytes() const { return FBytes; }

private:
    void Fail(std::string_view field);
    std::string FBytes;
    std::string FFailedField;
};

// The box shown when a payload failed.
std::string TooLongMessage(std::string_view field);

}  // namespace admin
