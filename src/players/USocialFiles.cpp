/*
 * Keeps buddy and ignore lists, private message histories and player profiles as text files below
 * one folder. SetSocialFolder has to run before lists are loaded or anything is saved, since an
 * empty folder turns reading and writing off. Account names are escaped into file names, and text
 * is cleaned of control characters before it goes into a list or profile line. The TServerPlayer
 * methods pass their Account to the free functions, while the buddy and ignore setters change the
 * player's flags, the global lists and the files together.
 */
#include "USocialFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "UCommaList.h"
#include "UFileWrite.h"
#include "UHelpers.h"
#include "UMessageLog.h"
#include "UOnlinePlayers.h"
#include "UWire.h"
#include "UServerPlayer.h"
#include "UText.h"

std::vector<std::string> BuddyAccounts, IgnoredAccounts;
// Stops message histories and profiles from being written; reading and deleting them, and saving
// the account lists, go on as before.
bool DontSavePMs = false;

namespace {

// Either empty or ending in "/", which SetSocialFolder ensures; paths are built by plain
// concatenation and rely on it.
std::string Folder;

int64_t SystemClockMs() { return UnixTimeNow() * 1000; }
TSocialClock Clock = SystemClockMs;

// 64-bit FNV-1a, where the unsigned multiplication is meant to wrap. The value becomes part of
// file names for long accounts, so a different hash would no longer find their existing files.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Blank lines are kept, a final line break adds no extra line, and "\r" stays at the end of a
// line: "a\r\n\r\nb" gives "a\r", "\r" and "b". The parsers remove the "\r" through
// CleanProfileField.
std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// The first `limit` bytes of a file; false when it cannot be opened.
bool ReadFileHead(const std::string& path, size_t limit, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(limit, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit puts the stream in a failed state, yet gcount still tells how
    // much arrived, so that is not treated as an error.
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

bool MakeSubFolder(const std::string& sub) {
    // The main folder is made before the one inside it, and its trailing "/" is cut off for the
    // call.
    return !Folder.empty() && MakePrivateFolder(Folder.substr(0, Folder.size() - 1)) && MakePrivateFolder(Folder + sub);
}

void SaveAccountList(const char* name, const std::vector<std::string>& list) {
    if (Folder.empty()) return;
    const std::string path = Folder + name;
    // An empty list is stored as no file at all, which LoadAccountList reads back as an empty
    // list.
    if (list.empty()) {
        ::unlink(path.c_str());
        return;
    }
    if (!MakePrivateFolder(Folder.substr(0, Folder.size() - 1))) return;
    std::vector<std::string> names;
    for (const std::string& n : list) {
        if (names.size() >= MaxAccountListNames) break;
        std::string clean = CleanProfileField(n, std::string::npos);
        if (!clean.empty()) names.push_back(LowerCase(clean));
    }
    (void)WriteFileReplacing(path, JoinCrLf(names));
}

std::vector<std::string> LoadAccountList(const char* name) {
    std::string bytes;
    if (Folder.empty() || !ReadFileHead(Folder + name, MaxAccountListNames * 256, bytes)) return {};
    return ParseAccountList(bytes);
}

// The message lines to log: at most MaxMessageBlockText bytes of text in all.
std::vector<std::string> CappedLines(std::string_view commaText) {
    std::vector<std::string> lines = SplitCommaText(std::string(commaText));
    size_t left = MaxMessageBlockText;
    for (size_t i = 0; i < lines.size(); ++i) {
        // With 10 bytes left, lines of 6 and 7 bytes become 6 and 4, and all lines after them are
        // dropped. A line that exactly uses up the rest stays whole but is still the last.
        if (lines[i].size() >= left) {
            lines[i].resize(left);
            lines.resize(i + 1);
            break;
        }
        left -= lines[i].size();
    }
    return lines;
}

}  // namespace

void SetSocialFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    Folder = std::move(folder);
}
const std::string& SocialFolder() { return Folder; }
// Passing null brings the system clock back, so Clock can be called without a check.
void SetSocialClock(TSocialClock clock) { Clock = clock ? clock : SystemClockMs; }

// Digits, ASCII letters and "_" stay, and every other byte becomes "%" with three decimal digits:
// "a.b" gives "a%046b". "/" becomes "%047", so the result is a single path component, and "%"
// itself is escaped, so two short names cannot meet in one file. An empty account gives an empty
// name, which the path functions treat as no file.
std::string EscapedAccountName(std::string_view account) {
    std::string out;
    for (char ch : account) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            out += ch;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "%%%03u", static_cast<unsigned>(c));
            out += code;
        }
    }
    if (out.size() > MaxEscapedAccount) {
        // Long names are cut and made unique by the account's hash; "~" never comes out of escaping.
        char hash[24];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(account)));
        // "~" and 16 hex digits take 17 characters, so the result is exactly MaxEscapedAccount
        // long. The cut may split an escape, which does no harm as the name is not decoded here
        // and the hash covers the whole account.
        out = out.substr(0, MaxEscapedAccount - 17) + hash;
    }
    return out;
}

std::vector<std::string> ParseAccountList(std::string_view bytes) {
    std::vector<std::string> names;
    for (const std::string& line : SplitLines(bytes)) {
        if (names.size() >= MaxAccountListNames) break;
        // Lower case and cleaning match what ListedAccount produces, so names read from the file
        // compare equal to those of live players.
        std::string name = LowerCase(CleanProfileField(line, std::string::npos));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> ParseProfile(std::string_view bytes) {
    std::vector<std::string> lines = SplitLines(bytes);
    if (lines.size() > MaxProfileLines) lines.resize(MaxProfileLines);
    // Lines left blank are kept, unlike in ParseAccountList, so that the fields after them keep
    // their positions.
    for (std::string& line : lines) line = CleanProfileField(line);
    return lines;
}

// The limit applies after control characters are dropped, and npos means no limit. Since line
// breaks go too, one field cannot turn into two lines of a file.
std::string CleanProfileField(std::string_view text, size_t limit) {
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32) out += c;
    if (out.size() > limit) out.resize(limit);
    return out;
}

void LoadAccountLists() {
    IgnoredAccounts = LoadAccountList("ignoredaccounts.txt");
    BuddyAccounts = LoadAccountList("buddyaccounts.txt");
}
void SaveIgnoredAccounts() { SaveAccountList("ignoredaccounts.txt", IgnoredAccounts); }
void SaveBuddyAccounts() { SaveAccountList("buddyaccounts.txt", BuddyAccounts); }

std::string MessageLogPath(std::string_view account) {
    const std::string name = EscapedAccountName(account);
    // Callers take an empty path as "nothing to read or write". For account "a.b" the file is
    // pms/messages_a%046b.txt below the folder.
    return Folder.empty() || name.empty() ? std::string() : Folder + "pms/messages_" + name + ".txt";
}

std::string ProfilePath(std::string_view account) {
    const std::string name = EscapedAccountName(account);
    return Folder.empty() || name.empty() ? std::string() : Folder + "profiles/profile_" + name + ".txt";
}

void AppendMessageLogOf(std::string_view account, std::string_view sender, std::string_view commaText) {
    const std::string path = MessageLogPath(account);
    // The folder is made last in this chain, so a blank message or a switched-off log does not
    // create it.
    if (path.empty() || DontSavePMs || Trim(commaText).empty() || !MakeSubFolder("pms")) return;
    const std::string block = MessageLogBlock(sender, CappedLines(commaText), Clock());
    std::string old;
    const bool exists = ReadFileTail(path, MaxMessageLogBytes, old);
    if (!exists || old.size() + block.size() < MaxMessageLogBytes) {
        (void)AppendToFile(path, block);
    } else {
        // The file would pass its limit: the oldest whole blocks go, and the rest is written anew.
        size_t start = 0, pos = 0;
        // start moves only past a "---" line, so whole blocks are dropped. With a limit of 1000,
        // an old log of blocks of 300, 300 and 350 bytes and a new one of 100, the total is 1050;
        // dropping the first block gives 750 and the loop stops.
        while (old.size() - start + block.size() >= MaxMessageLogBytes && pos < old.size()) {
            size_t end = old.find('\n', pos);
            end = end == std::string::npos ? old.size() : end;
            std::string_view line(old.data() + pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos = end + 1;
            // When the last line has no line break, pos is one past the end; the min keeps
            // old.size() - start from wrapping around.
            if (line == "---") start = std::min(pos, old.size());
        }
        // If dropping blocks was not enough, for instance because no "---" was found, the whole
        // old text goes and only the new block is written.
        if (old.size() - start + block.size() >= MaxMessageLogBytes) start = old.size();
        (void)WriteFileReplacing(path, old.substr(start) + block, TLinkRule::ReplaceLink);
    }
    // The histories of all accounts together stay within their bound too, the ones written to longest
    // ago going first.
    KeepMessageLogsWithin(Folder + "pms/", path);
}

std::vector<std::string> LoadMessageLogOf(std::string_view account) {
    const std::string path = MessageLogPath(account);
    std::string bytes;
    // One byte more than is read, so the reader sees that the file was longer.
    if (path.empty() || !ReadFileTail(path, MaxMessageLogRead + 1, bytes)) return {};
    std::vector<std::string> pairs;
    // The result is flat: each entry adds its header and then its message, so headers are at even
    // positions and messages at odd ones.
    for (TMessageLogEntry& e : ParseMessageLog(bytes, true)) {
        pairs.push_back(std::move(e.Header));
        pairs.push_back(std::move(e.Message));
    }
    return pairs;
}

void DeleteMessageLogOf(std::string_view account) {
    const std::string path = MessageLogPath(account);
    if (!path.empty()) ::unlink(path.c_str());
}

void SaveProfileOf(std::string_view account, const std::vector<std::string>& lines) {
    const std::string path = ProfilePath(account);
    if (path.empty() || DontSavePMs || lines.size() < 10 || !MakeSubFolder("profiles")) return;
    std::vector<std::string> fields;
    // lines[0] is not stored, so lines[1] becomes the first line of the file and LoadProfileOf
    // returns the fields without that leading entry.
    for (size_t i = 1; i < lines.size() && fields.size() < MaxProfileLines; ++i)
        fields.push_back(CleanProfileField(lines[i]));
    (void)WriteFileReplacing(path, JoinCrLf(fields), TLinkRule::ReplaceLink);
}

std::vector<std::string> LoadProfileOf(std::string_view account) {
    const std::string path = ProfilePath(account);
    std::string bytes;
    // The 2 leaves room for the "\r\n" that JoinCrLf puts after each field.
    if (path.empty() || !ReadFileHead(path, MaxProfileLines * (MaxProfileField + 2), bytes)) return {};
    return ParseProfile(bytes);
}

std::string TServerPlayer::AccountFileName() const { return EscapedAccountName(Account); }
void TServerPlayer::AppendMessageLog(std::string_view sender, std::string_view commaText) const {
    AppendMessageLogOf(Account, sender, commaText);
}
std::vector<std::string> TServerPlayer::LoadMessageLog() const { return LoadMessageLogOf(Account); }
void TServerPlayer::DeleteMessageLog() const { DeleteMessageLogOf(Account); }
void TServerPlayer::SaveProfile(const std::vector<std::string>& lines) const { SaveProfileOf(Account, lines); }
std::vector<std::string> TServerPlayer::LoadProfile() const { return LoadProfileOf(Account); }

void LogSentPrivateMessage(std::string_view payload) {
    const int count = DecodeInt2(payload);
    // The payload is a two-byte count, two bytes per recipient id, then the text: with 3
    // recipients the ids are at 2, 4 and 6 and the text starts at 8. Requiring more than that many
    // bytes means at least one byte of text and keeps the id reads below in range.
    if (count < 1 || count > 50 || payload.size() <= static_cast<size_t>(2 * count + 2)) return;
    const std::string_view text = payload.substr(static_cast<size_t>(2 * count + 2));
    // Automatic replies are not put into the history.
    if (text == AutoReplyText) return;
    for (int i = 0; i < count; ++i)
        if (TServerPlayer* p = FindOtherPlayer(DecodeInt2(payload.substr(static_cast<size_t>(2 + 2 * i)))))
            p->AppendMessageLog("You", text);
}

// Builds the header LogSentPrivateMessage reads back, 2 + 2 * n bytes for n ids. No limit is
// applied here, but a message to more than 50 players is not logged there.
std::string RecipientPrefix(const std::vector<int>& playerIds) {
    std::string out = EncodeInt2(static_cast<int>(playerIds.size()));
    for (int id : playerIds) out += EncodeInt2(id);
    return out;
}

namespace {
// Returns whether the list changed, so callers can skip writing the file; an empty name, a name
// already listed and a full list all give false.
bool AddName(std::vector<std::string>& list, const std::string& name) {
    if (name.empty() || std::find(list.begin(), list.end(), name) != list.end() || list.size() >= MaxAccountListNames)
        return false;
    list.push_back(name);
    return true;
}
bool RemoveName(std::vector<std::string>& list, const std::string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
void SaveChanged(bool ignoredChanged, bool buddiesChanged) {
    if (ignoredChanged) SaveIgnoredAccounts();
    if (buddiesChanged) SaveBuddyAccounts();
}
}  // namespace

namespace {
std::string ListedAccount(const TServerPlayer& player) {
    return LowerCase(CleanProfileField(player.Account, std::string::npos));
}
}  // namespace

// Also writes the ignore list to disk, whether or not the name was new. The Buddy flag, the buddy
// list and the saved message file are left to SetPlayerIgnored.
void IgnorePlayerInMemory(TServerPlayer& player) {
    player.Ignored = true;
    player.MessageHistory.clear();
    player.UnreadMessages.clear();
    AddName(IgnoredAccounts, ListedAccount(player));
    SaveIgnoredAccounts();
}

void SetPlayerIgnored(TServerPlayer& player, bool ignored) {
    const std::string account = ListedAccount(player);
    player.Buddy = false;
    if (ignored) {
        IgnorePlayerInMemory(player);
        // The first argument is false because IgnorePlayerInMemory has just saved the ignore list;
        // the buddy file is written only if the account was in it.
        SaveChanged(false, RemoveName(BuddyAccounts, account));
        // The saved history goes along with the one in memory, so lifting the ignore later does
        // not bring old messages back.
        player.DeleteMessageLog();
    } else {
        player.Ignored = false;
        SaveChanged(RemoveName(IgnoredAccounts, account), false);
    }
}

void SetPlayerBuddy(TServerPlayer& player, bool buddy) {
    const std::string account = ListedAccount(player);
    player.Buddy = buddy;
    player.Ignored = false;
    bool ignoredChanged = false, buddiesChanged = false;
    if (buddy) {
        buddiesChanged = AddName(BuddyAccounts, account);
        // A new buddy is taken off the ignore list, as ignoring a player takes them off the buddy
        // list; both changes are noted first and the files that changed are written at the end.
        ignoredChanged = RemoveName(IgnoredAccounts, account);
    } else {
        buddiesChanged = RemoveName(BuddyAccounts, account);
    }
    SaveChanged(ignoredChanged, buddiesChanged);
}
