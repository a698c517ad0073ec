// What the client remembers per account in the player's own settings folder: the private messages
// exchanged with each account ("pms/messages_<account>.txt"), the last profile seen of it
// ("profiles/profile_<account>.txt"), and the two account lists "buddyaccounts.txt" and
// "ignoredaccounts.txt". A path is only ever the folder, a fixed prefix, the escaped account and ".txt",
// so no account name can lead outside the folder. Errors never reach the player: the operation is skipped
// or its result is empty.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TServerPlayer;

// The player's own folder, ending in "/" (the settings file's folder; tests use a temporary one). Empty:
// nothing is read or written.
void SetSocialFolder(std::string folder);
const std::string& SocialFolder();

// "dontsavepms": no message or profile is written (existing files are still read).
extern bool DontSavePMs;

// The clock of the history headers, Unix milliseconds; nullptr puts back the system's.
using TSocialClock = int64_t (*)();
void SetSocialClock(TSocialClock clock);

// Limits that keep a file or a list from growing without end.
inline constexpr size_t MaxMessageLogBytes = 1 << 20;   // a history file stays under this
inline constexpr size_t MaxMessageBlockText = 16 * 1024;  // text of one logged message
inline constexpr size_t MaxProfileLines = 64;
inline constexpr size_t MaxProfileField = 223;
inline constexpr size_t MaxAccountListNames = 10000;
// An escaped account longer than this is cut and gets "~" and a hash of the account.
inline constexpr size_t MaxEscapedAccount = 200;

// Letters, digits and "_" stay; every other byte becomes "%" and its three-digit decimal code. An empty
// account gives "" (no file).
std::string EscapedAccountName(std::string_view account);

// Lower-case account names of the player's buddies and of the players it ignores.
extern std::vector<std::string> BuddyAccounts, IgnoredAccounts;
// Reads both lists (at start); writes one (an empty list removes its file).
void LoadAccountLists();
void SaveIgnoredAccounts();
void SaveBuddyAccounts();
// The names of an account list file's bytes: one per line, lower case, control bytes dropped, empty
// lines skipped, at most MaxAccountListNames.
std::vector<std::string> ParseAccountList(std::string_view bytes);
// The lines of a profile file's bytes: at most MaxProfileLines of at most MaxProfileField bytes, without
// bytes below 32.
std::vector<std::string> ParseProfile(std::string_view bytes);
// A profile field as it may be stored or sent: bytes below 32 dropped, cut to `limit` bytes.
std::string CleanProfileField(std::string_view text, size_t limit = MaxProfileField);

// The message log of a player whose account this is. Files of an account: see the methods of
// TServerPlayer, which call these with its account.
std::string MessageLogPath(std::string_view account);
std::string ProfilePath(std::string_view account);
void AppendMessageLogOf(std::string_view account, std::string_view sender, std::string_view commaText);
std::vector<std::string> LoadMessageLogOf(std::string_view account);
void DeleteMessageLogOf(std::string_view account);
void SaveProfileOf(std::string_view account, const std::vector<std::string>& lines);
std::vector<std::string> LoadProfileOf(std::string_view account);

// A private message the local player sends (the recipients' count and ids, two bytes each, then the
// message as a comma list): a "You" block in the history of each recipient among the other players.
// Nothing for the auto-reply, no recipient, more than 50 recipients or no text after the ids.
void LogSentPrivateMessage(std::string_view payload);
// The recipient prefix of a private message for these player ids.
std::string RecipientPrefix(const std::vector<int>& playerIds);

// Marks a player ignored or not: ignoring clears its unread messages and map history, deletes its
// history file and drops the buddy mark. Making it a buddy drops the ignore mark. The account lists
// follow and each one that changed is saved.
void SetPlayerIgnored(TServerPlayer& player, bool ignored);
// The message window's ignore: the player is marked ignored, its map history and unread messages are
// cleared and its account is added to the ignored list, which is saved. Its history file and its buddy
// mark stay: the saved conversation is the user's.
void IgnorePlayerInMemory(TServerPlayer& player);
void SetPlayerBuddy(TServerPlayer& player, bool buddy);
