/*
 * Builds outgoing payloads by appending coded fields to one byte string; calls chain. Numbers are
 * clamped, while an oversized text or list marks the payload as failed. Appending still goes on
 * after that, so a sender must check Ok before it uses Bytes.
 */
#include "UAdminProtocol.h"

#include <algorithm>

namespace admin {

namespace {
char Biased(int v) { return static_cast<char>(v + 32); }
}  // namespace

void TPayload::Fail(std::string_view field) {
    // An empty name means success, so field names must not be empty.
    if (FFailedField.empty()) FFailedField = field;
}

TPayload& TPayload::Byte(int value) {
    // 223 + 32 is 255, the most one byte holds.
    FBytes += Biased(std::clamp(value, 0, 223));
    return *this;
}

TPayload& TPayload::Int2(int value) {
    value = std::clamp(value, 0, MaxCount2);
    // High group first: 300 gives 2 and 44, sent as bytes 34 and 76.
    FBytes += Biased(value >> 7);
    FBytes += Biased(value & 127);
    return *this;
}

TPayload& TPayload::Int4(int value) {
    value = std::clamp(value, 0, (1 << 28) - 1);
    for (int shift = 21; shift >= 0; shift -= 7) FBytes += Biased((value >> shift) & 127);
    return *this;
}

TPayload& TPayload::Text(std::string_view field, std::string_view text) {
    if (text.size() > MaxShortText) {
        Fail(field);
        return *this;
    }
    FBytes += Biased(static_cast<int>(text.size()));
    FBytes += text;
    return *this;
}

TPayload& TPayload::Texts2(std::string_view field, const std::vector<std::string>& texts) {
    // Checked beforehand, because Int2 would clamp the count and it would no longer match the
    // entries.
    if (texts.size() > static_cast<size_t>(MaxCount2)) {
        Fail(field);
        return *this;
    }
    Int2(static_cast<int>(texts.size()));
    for (const std::string& t : texts) Text(field, t);
    return *this;
}

TPayload& TPayload::Texts1(std::string_view field, const std::vector<std::string>& texts) {
    if (texts.size() > 223) {
        Fail(field);
        return *this;
    }
    Byte(static_cast<int>(texts.size()));
    for (const std::string& t : texts) Text(field, t);
    return *this;
}

TPayload& TPayload::Raw(std::string_view bytes) {
    FBytes += bytes;
    return *this;
}

TPayload& TPayload::Rest(std::string_view text) {
    FBytes += text;
    return *this;
}

std::string TooLongMessage(std::string_view field) {
    return "The " + std::string(field) + " is too long to be sent; nothing was sent.";
}

}  // namespace admin
