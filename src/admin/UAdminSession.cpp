/*
 * Runs one administration connection and keeps the list of players that the server reports.
 * HandleLine decodes a server line, updates the matching player and then tells the view; the
 * senders build a payload and pass it through Send, which checks it and queues it on the client.
 * Tick drives the traffic in both directions. Connect has to succeed before QueueLogin, since Send
 * refuses everything without a connected client.
 */
#include "UAdminSession.h"

#include "UAdminClient.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UText.h"
#include "UWire.h"

#include <algorithm>
#include <chrono>

namespace admin {

namespace {

const char* WarningCaption() { return "Warning"; }

// Messages are joined by LF, and the oldest is dropped up to its LF until the rest fits. A message
// with line breaks of its own therefore counts as several and may lose only its first lines.
void AppendUnread(std::string& unread, std::string_view text) {
    if (!unread.empty()) unread += '\n';
    unread += text;
    // The newest whole messages stay; a single message longer than the cap keeps its end.
    while (unread.size() > MaxUnread) {
        const size_t lf = unread.find('\n');
        // Cutting at the LF would leave nothing here, so the last MaxUnread bytes are kept
        // instead: a single message of 70000 bytes loses its first 4464.
        if (lf == std::string::npos || lf + 1 >= unread.size()) {
            unread.erase(0, unread.size() - MaxUnread);
            break;
        }
        unread.erase(0, lf + 1);
    }
}

}  // namespace

int64_t SystemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Settings, view and history are held by reference and must outlive the session.
TAdminSession::TAdminSession(TAdminSettings& settings, TAdminView& view, const TAdminHistory& history, TClock clock)
    : FSettings(settings), FView(view), FHistory(history), FClock(clock) {}

// Defined here because the header only declares TAdminClient, and the unique_ptr needs the
// complete type to delete it. Unlike Disconnect, destruction does not report the players to the
// view.
TAdminSession::~TAdminSession() = default;

// The new client stays local until it is connected, so a failed attempt leaves the current one in
// place. Only socket errors become false; other exceptions reach the caller.
bool TAdminSession::Connect(std::string_view server, std::string_view port) {
    auto client = std::make_unique<TAdminClient>(*this);
    try {
        client->Connect(server, port);
    } catch (const ESocketError&) {
        return false;
    }
    FClient = std::move(client);
    return true;
}

void TAdminSession::QueueLogin() {
    const TAdminSettings& s = FSettings;
    // The login goes first. The version is raw, with no length byte in front, unlike the account
    // and password.
    Send(AdmLogin, TPayload().Raw(AdminProtocolVersion).Text("account", s.Account).Text("password", s.Password));
    if (s.SendRespawnTime) Send(AdmSetRespawnTime, TPayload().Int4(s.RespawnTime));
    if (s.SendHorseLifetime) Send(AdmSetHorseLifetime, TPayload().Int4(s.HorseLifetime));
    if (s.SendAPIncrement) Send(AdmSetAPIncrement, TPayload().Int4(s.APIncrementTime));
    if (s.SendBaddyRespawn) Send(AdmSetBaddyRespawnTime, TPayload().Int4(s.BaddyRespawnTime));
    if (s.IgnoreMassMessages) SendOptions();
    SendNickname(s.AttachAway);
}

// Reading can end the connection, hence the check before flushing. Nothing called from within
// ReadPackets may call Disconnect, because that would free the client still in use here.
bool TAdminSession::Tick() {
    if (!FClient) return false;
    FClient->ReadPackets();
    if (FClient->Connected) FClient->FlushOutput();
    FClient->FinishRequestedClose();
    return FClient->Connected;
}

// The client goes first, so a send attempted by the view while players are leaving is refused.
// Each record is still alive while the view hears of it and is freed just after. Also works
// without a connection.
void TAdminSession::Disconnect() {
    if (FClient) FClient->CloseConnection();
    FClient.reset();
    while (!FPlayers.empty()) {
        FView.PlayerLeaving(*FPlayers.back());
        FPlayers.pop_back();
    }
    FView.CountsChanged(0);
}

// The result belongs to FPlayers and is valid until that player is removed. Adding players does
// not move existing records, since the list holds pointers.
TServerPlayer* TAdminSession::FindPlayer(int id) const {
    for (const auto& p : FPlayers)
        if (p->PlayerId == id) return p.get();
    return nullptr;
}

// Compares with letter case and gives the first match; nothing here keeps two players from having
// the same account.
TServerPlayer* TAdminSession::FindPlayerByAccount(std::string_view account) const {
    for (const auto& p : FPlayers)
        if (p->Account == account) return p.get();
    return nullptr;
}

std::string TAdminSession::TakeUnread(TServerPlayer& player) {
    std::string unread = std::move(player.UnreadMessages);
    // A moved-from string has no specified content, so it is cleared explicitly before the view
    // looks at HasUnread.
    player.UnreadMessages.clear();
    player.LastActivity = Now();
    FView.PlayerMessagesChanged(player);
    return unread;
}

// The index must be valid. The view hears of the player before the erase, while the record exists,
// and gets the count after it.
void TAdminSession::RemovePlayer(size_t index) {
    FView.PlayerLeaving(*FPlayers[index]);
    FPlayers.erase(FPlayers.begin() + static_cast<std::ptrdiff_t>(index));
    FView.CountsChanged(static_cast<int>(FPlayers.size()));
}

void TAdminSession::PacketHandled() { FView.PacketHandled(); }

// The first byte is the id plus 32. Lines whose fixed fields are cut short are dropped silently.
// Texts from the reader are views, so whatever is kept has to be copied.
void TAdminSession::HandleLine(std::string_view line) {
    if (line.empty()) return;
    const int id = static_cast<unsigned char>(line[0]) - 32;
    TWireReader r(line.substr(1));
    switch (id) {
        case SvOtherPlayerProps:
        case AdmPlayerProps: {
            const int playerId = r.ReadInt2();
            TServerPlayer* p = r.Ok() ? FindPlayer(playerId) : nullptr;
            if (!p) return;
            // The record takes in every property, but the view hears only of changes the list
            // shows; a mere change of position causes no call.
            if (const unsigned changes = p->SetProps(r.ReadRest())) FView.PlayerChanged(*p, changes);
            return;
        }
        // Byte 0 is the id, bytes 1 and 2 the player and byte 3 the text length. Chat from unknown
        // players, or arriving while the chat is not visible, is discarded.
        case SvToAll: {
            const int playerId = r.ReadInt2();
            // A length byte below 32 is no text at all: such a line is not chat.
            const bool hasLength = line.size() >= 4 && static_cast<unsigned char>(line[3]) >= 32;
            const std::string_view text = r.ReadShortText();
            if (!r.Ok() || !hasLength || !FView.ChatVisible()) return;
            if (TServerPlayer* p = FindPlayer(playerId)) FView.ChatLine(p->Account + ":" + p->Nickname, text, p);
            return;
        }
        // Kept in the settings, so it is still there after Disconnect has freed the client.
        case SvDisconnectMessage: FSettings.DisconnectText = r.ReadRest(); return;
        case SvAdminMessage: {
            std::string text(r.ReadRest());
            if (text.empty()) return;
            std::replace(text.begin(), text.end(), '\xA7', '\n');
            FView.ChatLine("Admin Msg", text, nullptr);
            FView.LogLine("Admin Msg: " + text);
            return;
        }
        case SvPrivateMessage: {
            const int playerId = r.ReadInt2();
            TServerPlayer* p = r.Ok() ? FindPlayer(playerId) : nullptr;
            if (!p) return;
            const std::string_view text = r.ReadRest();
            // Filed under the account, and written before the view is told, so a view that reads
            // the history then finds this message in it.
            FHistory.Append(p->Account, "Opposite", text, Now());
            AppendUnread(p->UnreadMessages, text);
            p->LastActivity = Now();
            FView.PlayerMessagesChanged(*p);
            return;
        }
        // Also arrives for ids already in the list; the existing record is then updated and keeps
        // its unread messages.
        case AdmPlayerAdded: {
            const int playerId = r.ReadInt2();
            const std::string_view account = r.ReadShortText();
            // Checked before anything is created, so a cut line leaves no half-filled player
            // behind.
            if (!r.Ok()) return;
            TServerPlayer* p = FindPlayer(playerId);
            const bool isNew = p == nullptr;
            if (isNew) {
                FPlayers.push_back(std::make_unique<TServerPlayer>(playerId, Now()));
                p = FPlayers.back().get();
            }
            const bool accountChanged = p->Account != account;
            p->Account = account;
            // SetProps never reports the account, so its bit is added here.
            unsigned changes = p->SetProps(r.ReadRest()) | (accountChanged ? ChangedAccount : 0u);
            // A new player is announced only once its properties are applied, so the view sees the
            // filled record.
            if (isNew) {
                FView.PlayerAdded(*p);
                FView.CountsChanged(static_cast<int>(FPlayers.size()));
            } else if (changes) {
                FView.PlayerChanged(*p, changes);
            }
            return;
        }
        case AdmPlayerLeft: {
            const int playerId = r.ReadInt2();
            if (!r.Ok()) return;
            // Returns with the removal, because the erase shifts the indexes this loop runs over.
            for (size_t i = 0; i < FPlayers.size(); ++i)
                if (FPlayers[i]->PlayerId == playerId) return RemovePlayer(i);
            return;
        }
        case AdmPlayerAccount: {
            const int playerId = r.ReadInt2();
            TServerPlayer* p = r.Ok() ? FindPlayer(playerId) : nullptr;
            if (!p) return;
            p->Account = r.ReadRest();
            // Reported even if the account is the same as before, unlike in AdmPlayerAdded.
            FView.PlayerChanged(*p, ChangedAccount);
            return;
        }
        case AdmServerFlags: {
            const int count = r.ReadInt2();
            std::vector<std::string> flags;
            // The count comes from the line itself, so the loop also stops once the reader fails.
            // The view gets the complete list or none.
            for (int i = 0; i < count && r.Ok(); ++i) flags.emplace_back(r.ReadShortText());
            if (r.Ok()) FView.ServerFlags(flags);
            return;
        }
        // There is no count; names run to the end of the line. At least two bytes are needed for
        // another name, so a single leftover byte is ignored.
        case AdmAccountNames: {
            std::vector<std::string> names;
            while (r.Remaining() >= 2 && r.Ok()) names.emplace_back(r.ReadShortText());
            if (!r.Ok()) return;
            // Names that differ only in letter case keep the server's order.
            std::stable_sort(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
            FView.AccountNames(names);
            return;
        }
        case AdmAccountPlayer:
            if (std::optional<TServerAccountPlayer> record = ParseAccountPlayer(r.ReadRest()))
                FView.ShowAccountPlayer(*record);
            return;
        case AdmAccount:
            if (std::optional<TServerAccount> account = ParseAccount(r.ReadRest())) FView.ShowAccount(*account);
            return;
        case AdmLogLine: FView.LogLine(r.ReadRest()); return;
        default: return;  // unknown ids and id 57 do nothing
    }
}

// The payload is checked before the connection, so an oversized field brings up its box even when
// offline, while a missing connection just gives false. True means queued, not yet received by the
// server.
bool TAdminSession::Send(int id, const TPayload& payload) {
    if (!payload.Ok()) {
        ShowMessageBox(WarningCaption(), TooLongMessage(payload.FailedField()));
        return false;
    }
    if (!FClient || !FClient->Connected) return false;
    if (!FClient->QueueChecked(id, payload.Bytes())) {
        ShowMessageBox(WarningCaption(), TooLongMessage("message"));
        return false;
    }
    return true;
}

bool TAdminSession::SendNickname(bool away) {
    const std::string nickname = FSettings.ShownNickname() + (away ? " - away" : "");
    // A property id followed by its payload, the same form that SetProps reads.
    return Send(ClPlayerProps, TPayload().Byte(0).Text("nickname", nickname));
}

bool TAdminSession::SendOptions() {
    // "!" is character 33, a coded 1, and the blank a coded 0.
    return Send(ClPlayerProps, TPayload().Byte(33).Raw(FSettings.IgnoreMassMessages ? "!" : " "));
}

std::optional<std::string> TAdminSession::SendToAll(std::string_view text) {
    // Trimmed before the cut, so leading blanks do not use up the 200 bytes. That is below the 223
    // a text field holds, so the field always fits.
    std::string line = Trim(text).substr(0, MaxToAll);
    if (line.empty() || !Send(ClToAll, TPayload().Text("chat line", line))) return std::nullopt;
    return line;
}

bool TAdminSession::SendPrivateMessage(const std::vector<int>& recipients, std::string_view text) {
    if (text.empty() || recipients.empty()) return false;
    // Int2 would clamp the count without failing the payload, so the limit is checked here.
    if (recipients.size() > static_cast<size_t>(MaxCount2)) {
        ShowMessageBox(WarningCaption(), TooLongMessage("recipient list"));
        return false;
    }
    TPayload payload;
    payload.Int2(static_cast<int>(recipients.size()));
    for (int id : recipients) payload.Int2(id);
    // The text has no length and runs to the end, so it must be the last field.
    payload.Rest(text);
    if (!Send(ClPrivateMessage, payload)) return false;
    // Logged only once queued. Automatic replies and messages to more than 50 recipients stay out
    // of the history, as do recipients no longer in the list, though their ids are still sent.
    if (text != AutoReplyText && recipients.size() <= static_cast<size_t>(MaxLoggedRecipients)) {
        for (int id : recipients)
            if (TServerPlayer* p = FindPlayer(id)) FHistory.Append(p->Account, "You", text, Now());
    }
    return true;
}

bool TAdminSession::SendDisconnect(int playerId) { return Send(AdmDisconnectPlayer, TPayload().Int2(playerId)); }

bool TAdminSession::SendUpdateLevels(const std::vector<std::string>& levels) {
    if (levels.empty()) return false;
    return Send(AdmUpdateLevels, TPayload().Texts2("level name", levels));
}

bool TAdminSession::SendMessageToAll(std::string_view text) {
    if (text.empty()) return false;
    return Send(AdmMessageToAll, TPayload().Rest(text));
}

bool TAdminSession::SendMessageToPlayer(int playerId, std::string_view text) {
    if (text.empty()) return false;
    return Send(AdmMessageToPlayer, TPayload().Int2(playerId).Rest(text));
}

bool TAdminSession::SendGetServerFlags() { return Send(AdmGetServerFlags, TPayload()); }

// An empty list still goes out, with a count of 0, whereas SendUpdateLevels refuses one.
bool TAdminSession::SendServerFlags(const std::vector<std::string>& flags) {
    return Send(AdmSetServerFlags, TPayload().Texts2("server flag", flags));
}

// Adding and changing share one layout and differ only in the message id. The ban reason is cut to
// its limit, while other texts that are too long stop the whole message.
bool TAdminSession::SendAccount(const TServerAccount& a, bool isNew) {
    TPayload payload;
    payload.Text("account name", a.Name)
        .Text("password", a.Password)
        .Text("e-mail address", a.Email)
        .Raw(a.Banned ? "!" : " ")
        .Raw(a.LoadOnly ? "!" : " ")
        .Byte(a.AdminLevel)
        .Text("admin worlds", a.AdminWorlds)
        .Text("ban reason", std::string_view(a.BanReason).substr(0, MaxBanReason));
    return Send(isNew ? AdmAddAccount : AdmChangeAccount, payload);
}

bool TAdminSession::SendDeleteAccount(std::string_view name) { return Send(AdmDeleteAccount, TPayload().Rest(name)); }

bool TAdminSession::SendGetAccounts(std::string_view pattern, std::string_view conditions) {
    return Send(AdmGetAccounts, TPayload().Text("account name description", Trim(pattern)).Text("conditions", Trim(conditions)));
}

bool TAdminSession::SendGetPlayerAttributes(int playerId) {
    return Send(AdmGetPlayerAttributes, TPayload().Int2(playerId));
}

bool TAdminSession::SendGetAccountPlayer(std::string_view account) {
    return Send(AdmGetAccountPlayer, TPayload().Text("account name", account).Text("world", ""));
}

bool TAdminSession::SendAccountPlayer(const TServerAccountPlayer& p) {
    TPayload payload;
    // The order and the count sizes are part of the message: weapons and chests have a two-byte
    // count, flags a single byte and thus at most 223 entries.
    payload.Text("account name", p.Account)
        .Text("world", p.World)
        .Text("player properties", p.Properties)
        .Texts2("weapons", p.Weapons)
        .Texts2("opened chests", p.OpenedChests)
        .Texts1("flags", p.Flags)
        .Text("comments", p.Comments);
    return Send(AdmSetAccountPlayer, payload);
}

bool TAdminSession::SendGetAccount(std::string_view name) { return Send(AdmGetAccount, TPayload().Rest(name)); }

bool TAdminSession::SendCommand(std::string_view text) { return Send(AdmCommand, TPayload().Rest(text)); }

bool TAdminSession::SendWarp(int playerId, double x, double y, std::string_view level) {
    // The first clamp keeps the conversion to int in range, the second limits the result to the
    // board: 70 becomes 64, then 128, then 126, which is 63. Likewise -5 ends as 0.
    const auto half = [](double v) { return std::clamp(RoundCoord(std::clamp(v, -1.0, 64.0) * 2), 0, 126); };
    return Send(AdmWarpPlayer, TPayload().Int2(playerId).Byte(half(x)).Byte(half(y)).Rest(Trim(level)));
}

}  // namespace admin
