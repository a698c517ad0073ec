// Varnok's settings: "controlconfig.txt" in the program folder for everything but the login, and the
// group "Varnok" of the user's settings store for the account and its remembered password.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TConfigFile;
class TKeyring;
class TSettingsStore;

namespace admin {

struct TAdminSettings {
    std::string Nickname;  // empty: the account name
    std::string ServerName = "127.0.0.1";
    std::string ServerPort = "14804";
    // No built-in login: both start empty, as in the game client.
    std::string Account;
    std::string Password;
    int RespawnTime = 10;
    int HorseLifetime = 10;
    int APIncrementTime = 300;
    int BaddyRespawnTime = 30;
    bool SendRespawnTime = false;
    bool SendHorseLifetime = false;
    bool SendAPIncrement = false;
    bool SendBaddyRespawn = false;
    bool IgnoreMassMessages = false;
    bool NoHtmlInMessages = false;
    bool NoImagesInMessages = true;
    bool AttachAway = true;
    // The last disconnect text of the server; never stored.
    std::string DisconnectText;

    // The nickname the administrator is shown with.
    std::string ShownNickname() const { return Nickname.empty() ? Account : Nickname; }
};

inline constexpr const char* AdminConfigFileName = "controlconfig.txt";
// The settings store's group and value names, and the sealing key of stored passwords where no keyring
// answers (a setting whose default is the key stored passwords were sealed with so far).
inline constexpr const char* AdminSettingsGroup = "Varnok";
inline constexpr const char* AccountValueName = "accountname";
inline constexpr const char* PasswordValueName = "password";
inline constexpr const char* SealingKeyValueName = "sealingkey";
inline constexpr const char* DefaultAdminSealingKey = "q#Lm]9=w";

// Applies the entries of "controlconfig.txt": a missing key or an empty value keeps the nickname,
// server, port, the four times and "attachaway"; the other booleans read false when missing; a time
// that is not a number keeps its value.
void ApplyConfig(TAdminSettings& settings, const TConfigFile& file);
// The file's lines, in its fixed key order.
std::vector<std::string> ConfigLines(const TAdminSettings& settings);

// The file in the program folder.
std::string AdminConfigPath();
// Reads the file when it is there (a missing or oversized file keeps the settings).
void LoadConfigFile(TAdminSettings& settings, const std::string& path);
// Writes the file whole; a failure is only reported on stderr, the settings stay in memory.
bool SaveConfigFile(const TAdminSettings& settings, const std::string& path);

// The account and its password in the settings store (passwords in the keyring when there is one).
class TAdminLogin {
public:
    // `keyring` may be null (no keyring at all); both outlive this object.
    TAdminLogin(TSettingsStore& store, TKeyring* keyring);

    // An empty stored account keeps the current one; a stored password that cannot be read (no
    // keyring, a value that does not unseal) means none, and the box stays empty.
    void Load(TAdminSettings& settings);
    // Stores both. A password too long to seal where no keyring answers is not stored, and
    // SealTextTooLongMessage is shown, once per run.
    void Save(const TAdminSettings& settings);

    std::string SealingKey() const;

private:
    TSettingsStore& FStore;
    TKeyring* FKeyring;
    bool FToldTooLong = false;
};

}  // namespace admin
