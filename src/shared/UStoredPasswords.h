// Remembered passwords of one program (its group of the settings store: "Client" or "Varnok").
// A password goes into the system keyring, and the settings file holds only the marker "keyring"
// under the value's name. Where no keyring answers, the password is sealed (48 characters, at most 23
// characters of text) under the program's sealing key instead, so remembering never silently stops.
// A password is never written in clear, never logged.
#pragma once
#include <optional>
#include <string>
#include <string_view>

class TKeyring;
class TSettingsStore;

// The settings value of a stored password that lives in the keyring.
inline constexpr const char* KeyringMarker = "keyring";

// The value name of an account's password: the account lower-cased (ASCII) with "%", "/" and "\"
// written as %25, %2F and %5C, then ":pass". Settings names are case-sensitive and take "/" and "\"
// as group separators, so accounts that differ only in case share one value.
std::string AccountPasswordName(std::string_view account);

class TStoredPasswords {
public:
    // `keyring` may be null: no keyring at all. The store and the keyring outlive this object.
    TStoredPasswords(TSettingsStore& store, TKeyring* keyring, std::string sealingKey);

    // Whether the keyring answers; probed once, at first use, by reading a name that does not exist.
    bool KeyringAvailable();

    // The password stored under the value name, or nothing (none stored, keyring gone, a value that
    // does not unseal). A sealed value read while the keyring is available moves into the keyring.
    std::optional<std::string> Read(std::string_view valueName);

    enum class TSaveResult { Saved, TooLong, Failed };
    // Stores the password (an empty one removes the value). TooLong: the keyring is not there and the
    // password does not fit the sealed form; the old value of that name is removed.
    TSaveResult Save(std::string_view valueName, std::string_view password);
    void Remove(std::string_view valueName);
    // Every stored password of the group: "password" and every value ending in ":pass", in the file
    // and in the keyring.
    void RemoveAll();

private:
    std::string KeyringName(std::string_view valueName) const;

    TSettingsStore& FStore;
    TKeyring* FKeyring;
    std::string FSealingKey;
    int FAvailable = -1;  // -1 not probed yet
};
