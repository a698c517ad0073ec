// What the server shows in windows and texts: private, server and administrator messages, profiles
// and texts read like a sign.
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageCommon.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UText.h"
#include "UWire.h"

#include <algorithm>

// The payload is the sender's id followed by the text. A text equal to AutoReplyText is not shown
// as a message; it just marks the sender as ignoring us. Ids below 1 and players not found are
// dropped.
void TServerMessages::PrivateMessage(TAdventureClient& client, std::string_view payload) {
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    if (!r.Ok() || playerId < 1) return;
    TServerPlayer* p = FindOtherPlayer(playerId);
    if (!p) return;
    const std::string_view text = r.ReadRest();
    const bool autoReply = text == AutoReplyText;
    const bool wasFlagged = p->IgnoresUs;
    // Follows the latest text: an automatic reply sets the flag and an ordinary text clears it
    // again.
    p->IgnoresUs = autoReply;
    if (autoReply) {
        // The list is sorted again when the flag goes from off to on, not for repeated automatic
        // replies.
        if (!wasFlagged) GameWindows().PlayerListResort(playerId);
        return;
    }
    if (p->Ignored) {
        // An ignored player's text is neither logged nor kept as unread; the automatic reply goes
        // back instead. Incoming automatic replies have already returned above, so two players who
        // ignore each other do not answer each other endlessly.
        client.SendPrivateMessage(EncodeInt2(1) + EncodeInt2(playerId) + AutoReplyText);
        return;
    }
    p->AppendMessageLog("Opposite", text);
    if (p->UnreadMessages.empty()) {
        p->UnreadMessages = std::string(text);
    } else {
        p->UnreadMessages += '\n';
        p->UnreadMessages += text;
    }
    // The newest part is kept.
    if (p->UnreadMessages.size() > MaxUnreadBytes)
        p->UnreadMessages.erase(0, p->UnreadMessages.size() - MaxUnreadBytes);
    p->LastActivity = UnixTimeNow();
    GameWindows().PlayerListResort(playerId);
}

// The file beside the program holds the last message shown, one file for RTF and one for HTML. A
// text is compared with the file of its own kind.
void TServerMessages::ServerMessage(std::string_view payload) {
    const std::string text = StoredToLines(payload);
    const bool rich = StartsWith(text, "{\\rtf1");
    const std::string file = ProgramFolder() + (rich ? "servermessage.rtf" : "servermessage.html");
    std::string old;
    if (ReadWholeFile(file, old) && old == text) return;  // shown once, also across runs
    (void)WriteFileReplacing(file, text);
    GameWindows().ShowServerMessage(text, rich);
}

// Each field is a length byte, stored plus 32, and then that many characters: '%' (37) announces
// 5, and a space (32) gives an empty field. A byte below 32 ends the reading, but the fields
// before it are still shown.
void TServerMessages::Profile(std::string_view payload) {
    std::vector<std::string> fields;
    while (!payload.empty()) {
        const int n = static_cast<unsigned char>(payload[0]) - 32;
        if (n < 0) break;
        payload.remove_prefix(1);
        // A length beyond the end of the payload is cut to what is left.
        const size_t take = std::min(static_cast<size_t>(n), payload.size());
        fields.push_back(Trim(payload.substr(0, take)));
        payload.remove_prefix(take);
    }
    if (fields.empty()) return;
    const bool own = LocalPlayer && SameText(fields[0], LocalPlayer->Account);
    GameWindows().ShowProfile(fields, own);
}
void TServerMessages::ShowText(std::string_view text) {
    TPlayer* me = LocalPlayer;
    if (!me) return;
    // Read like a sign: the text codes are expanded for the player first, then the end is trimmed.
    me->ShowReadingText(std::string(text));
    std::string& shown = me->ReadingText;
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
}

void TServerMessages::AdminMessage(std::string_view payload) {
    if (payload.empty()) return;
    GameWindows().ReleaseMapHint();
    GameWindows().ShowAdminMessage(NetTexts.AdminCaption, StoredToLines(payload));
}
