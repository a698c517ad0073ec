/*
 * Moves a password between the caller and one of two places: the keyring, or a sealed text in the
 * settings store. The settings value decides which one counts, so Read looks there first and
 * fetches from the keyring only on finding the marker. Save and the upgrade inside Read write the
 * keyring before the marker, so a refused keyring write never leaves a marker pointing at nothing.
 * Keyring names add the store's group, which keeps equal value names of two groups apart.
 */
#include "UStoredPasswords.h"

#include "UDesCipher.h"
#include "UKeyring.h"
#include "USettingsStore.h"
#include "UText.h"

std::string AccountPasswordName(std::string_view account) {
    std::string out;
    // The percent sign is escaped too, so accounts that differ in more than case cannot meet in
    // one name: "A/b" gives "a%2Fb:pass", while "a%2Fb" gives "a%252fb:pass".
    for (char c : LowerCase(account)) {
        if (c == '%') out += "%25";
        else if (c == '/') out += "%2F";
        else if (c == '\\') out += "%5C";
        else out += c;
    }
    return out + ":pass";
}

TStoredPasswords::TStoredPasswords(TSettingsStore& store, TKeyring* keyring, std::string sealingKey)
    : FStore(store), FKeyring(keyring), FSealingKey(std::move(sealingKey)) {}

std::string TStoredPasswords::KeyringName(std::string_view valueName) const {
    return (FStore.Group() + QLatin1Char('/') + FromGameText(valueName)).toUtf8().toStdString();
}

bool TStoredPasswords::KeyringAvailable() {
    if (FAvailable < 0) {
        // Any answer, "not found" being the expected one, shows a keyring that works.
        std::string ignored;
        FAvailable = FKeyring && FKeyring->Read(KeyringName("*probe*"), ignored) != TKeyringStatus::Unavailable;
    }
    return FAvailable == 1;
}

std::optional<std::string> TStoredPasswords::Read(std::string_view valueName) {
    const std::optional<QString> stored = FStore.Read(FromGameText(valueName));
    if (!stored || stored->isEmpty()) return std::nullopt;
    const std::string value = ToGameText(*stored);
    if (value == KeyringMarker) {
        if (!KeyringAvailable()) return std::nullopt;
        std::string secret;
        if (FKeyring->Read(KeyringName(valueName), secret) != TKeyringStatus::Ok) return std::nullopt;
        return secret;
    }
    // Anything but a whole sealed text ("###" included) is damaged, not a password.
    if (value.size() != SealedTextLength) return std::nullopt;
    // Space to "/" are 16 characters, so 48 of them can carry 24 bytes.
    for (char c : value)
        if (c < ' ' || c > '/') return std::nullopt;
    std::string text = UnsealText(value, FSealingKey);
    if (text.empty()) return std::nullopt;
    // The sealed value is replaced only once the keyring has accepted the text; when it refuses,
    // the sealed form stays and the password is still returned.
    if (KeyringAvailable() && FKeyring->Write(KeyringName(valueName), text) == TKeyringStatus::Ok) {
        FStore.Write(FromGameText(valueName), QString::fromLatin1(KeyringMarker));
        FStore.Flush();
    }
    return text;
}

TStoredPasswords::TSaveResult TStoredPasswords::Save(std::string_view valueName, std::string_view password) {
    if (password.empty()) {
        Remove(valueName);
        return TSaveResult::Saved;
    }
    const QString name = FromGameText(valueName);
    if (KeyringAvailable() && FKeyring->Write(KeyringName(valueName), password) == TKeyringStatus::Ok) {
        FStore.Write(name, QString::fromLatin1(KeyringMarker));
        return FStore.Flush() ? TSaveResult::Saved : TSaveResult::Failed;
    }
    const std::optional<std::string> sealed = SealText(password, FSealingKey);
    if (!sealed) {
        // Left in place, the previous password would come back from the next Read as if it were
        // current.
        Remove(valueName);
        return TSaveResult::TooLong;
    }
    // A keyring entry of that name would outlive the value that points to it.
    if (KeyringAvailable()) FKeyring->Remove(KeyringName(valueName));
    FStore.Write(name, FromGameText(*sealed));
    return FStore.Flush() ? TSaveResult::Saved : TSaveResult::Failed;
}

void TStoredPasswords::Remove(std::string_view valueName) {
    const QString name = FromGameText(valueName);
    const std::optional<QString> stored = FStore.Read(name);
    // A sealed value keeps its password in the store itself, so the keyring is asked only on the
    // marker.
    if (stored && *stored == QLatin1String(KeyringMarker) && KeyringAvailable())
        FKeyring->Remove(KeyringName(valueName));
    if (stored) {
        FStore.Remove(name);
        FStore.Flush();
    }
}

void TStoredPasswords::RemoveAll() {
    for (const QString& name : FStore.Names())
        if (name == QLatin1String("password") || name.endsWith(QLatin1String(":pass"))) Remove(ToGameText(name));
}
