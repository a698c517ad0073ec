/*
 * Moves Varnok's settings between memory and two places: a text file of "key=value" lines, and the
 * settings store for the account and its password. LoadConfigFile parses the file and hands it to
 * ApplyConfig; SaveConfigFile writes the lines ConfigLines builds, so those two functions must
 * agree on every key name. TAdminLogin handles the login on its own and looks up the sealing key
 * again for each load and each save.
 */
#include "UAdminSettings.h"

#include "UConfigFile.h"
#include "UDesCipher.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "USettingsStore.h"
#include "UStoredPasswords.h"
#include "UText.h"

#include <cstdio>

namespace admin {

namespace {

// A text value loses the CRs at its end: the file is written with LF only, and a CR kept there would
// be taken for part of a CR LF line end on the next read, so the value would shrink with every save.
void KeepUnlessEmpty(const TConfigFile& file, const char* key, std::string& value) {
    std::string v = file.Value(key);
    while (!v.empty() && v.back() == '\r') v.pop_back();
    // A value made only of CRs is empty by now and counts as missing.
    if (!v.empty()) value = v;
}

void KeepUnlessNotNumber(const TConfigFile& file, const char* key, int& value) {
    // Parsed into a scratch variable, so a failed parse cannot touch the setting:
    // "respawntime=abc" leaves the default 10.
    int v = 0;
    if (TextToInt(file.Value(key), v)) value = v;
}

}  // namespace

void ApplyConfig(TAdminSettings& s, const TConfigFile& file) {
    KeepUnlessEmpty(file, "nickname", s.Nickname);
    KeepUnlessEmpty(file, "servername", s.ServerName);
    KeepUnlessEmpty(file, "serverport", s.ServerPort);
    KeepUnlessNotNumber(file, "respawntime", s.RespawnTime);
    KeepUnlessNotNumber(file, "horselifetime", s.HorseLifetime);
    KeepUnlessNotNumber(file, "pktimeout", s.APIncrementTime);
    KeepUnlessNotNumber(file, "baddyrespawntime", s.BaddyRespawnTime);
    // The seven booleans from here on are assigned without a check, so a file lacking the key
    // switches the setting off. That includes NoImagesInMessages, which starts true in a new
    // TAdminSettings.
    s.SendRespawnTime = TextIsTrue(file.Value("sendrespawntime"));
    s.SendHorseLifetime = TextIsTrue(file.Value("sendhorselifetime"));
    s.SendAPIncrement = TextIsTrue(file.Value("sendpktimeout"));
    s.SendBaddyRespawn = TextIsTrue(file.Value("sendbaddyrespawntime"));
    s.IgnoreMassMessages = TextIsTrue(file.Value("nomassmessages"));
    s.NoHtmlInMessages = TextIsTrue(file.Value("nohtmlinpms"));
    s.NoImagesInMessages = TextIsTrue(file.Value("nohtmlimages"));
    // Read apart from the others because its default is true: a file without this key must not
    // turn it off.
    const std::string away = file.Value("attachaway");
    if (!away.empty()) s.AttachAway = TextIsTrue(away);
}

// Some keys differ from their field: APIncrementTime is stored as "pktimeout", IgnoreMassMessages
// as "nomassmessages". A key changed here but not in ApplyConfig would be written and then ignored
// on the next load.
std::vector<std::string> ConfigLines(const TAdminSettings& s) {
    return {
        "nickname=" + s.Nickname,
        "servername=" + s.ServerName,
        "serverport=" + s.ServerPort,
        "respawntime=" + IntToText(s.RespawnTime),
        "horselifetime=" + IntToText(s.HorseLifetime),
        "pktimeout=" + IntToText(s.APIncrementTime),
        "baddyrespawntime=" + IntToText(s.BaddyRespawnTime),
        "sendrespawntime=" + BoolToText(s.SendRespawnTime),
        "sendhorselifetime=" + BoolToText(s.SendHorseLifetime),
        "sendpktimeout=" + BoolToText(s.SendAPIncrement),
        "sendbaddyrespawntime=" + BoolToText(s.SendBaddyRespawn),
        "nomassmessages=" + BoolToText(s.IgnoreMassMessages),
        "nohtmlinpms=" + BoolToText(s.NoHtmlInMessages),
        "nohtmlimages=" + BoolToText(s.NoImagesInMessages),
        "attachaway=" + BoolToText(s.AttachAway),
    };
}

std::string AdminConfigPath() { return ProgramFolder() + AdminConfigFileName; }

void LoadConfigFile(TAdminSettings& settings, const std::string& path) {
    TConfigFile file;
    // A failed load must skip ApplyConfig: applying an empty file would clear the unguarded
    // booleans.
    if (file.Load(path)) ApplyConfig(settings, file);
}

bool SaveConfigFile(const TAdminSettings& settings, const std::string& path) {
    if (WriteConfigFile(path, ConfigLines(settings))) return true;
    std::fprintf(stderr, "Varnok: could not write %s\n", path.c_str());
    return false;
}

TAdminLogin::TAdminLogin(TSettingsStore& store, TKeyring* keyring) : FStore(store), FKeyring(keyring) {}

std::string TAdminLogin::SealingKey() const {
    // An empty stored key counts as none, and the built-in default is used.
    const std::optional<QString> key = FStore.Read(SealingKeyValueName);
    return key && !key->isEmpty() ? ToGameText(*key) : std::string(DefaultAdminSealingKey);
}

void TAdminLogin::Load(TAdminSettings& settings) {
    if (const std::optional<QString> account = FStore.Read(AccountValueName); account && !account->isEmpty())
        settings.Account = ToGameText(*account);
    TStoredPasswords passwords(FStore, FKeyring, SealingKey());
    // Unlike the account, the password is overwritten even when nothing could be read, so one
    // already in `settings` is replaced by an empty text.
    settings.Password = passwords.Read(PasswordValueName).value_or(std::string());
}

void TAdminLogin::Save(const TAdminSettings& settings) {
    FStore.Write(AccountValueName, FromGameText(settings.Account));
    // The account is written and flushed before the password is tried, so a refused password does
    // not hold it back.
    FStore.Flush();
    TStoredPasswords passwords(FStore, FKeyring, SealingKey());
    if (passwords.Save(PasswordValueName, settings.Password) == TStoredPasswords::TSaveResult::TooLong &&
        !FToldTooLong) {
        // Set before the box opens, so a Save arriving while it is shown cannot open a second one.
        // Later saves still try to store the password; only the message is left out.
        FToldTooLong = true;
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"), SealTextTooLongMessage);
    }
}

}  // namespace admin
