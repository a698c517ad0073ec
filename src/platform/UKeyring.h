// Passwords at rest: the system keyring (Secret Service or KWallet, through QtKeychain) behind a
// small interface, so that the password store can be tested against keyrings that are there, absent
// or silent.
#pragma once
#include <string>
#include <string_view>

enum class TKeyringStatus {
    Ok,
    NotFound,     // the keyring answered: no entry of that name
    Unavailable,  // no backend, access denied, or no answer in time
};

class TKeyring {
public:
    virtual ~TKeyring() = default;
    virtual TKeyringStatus Read(std::string_view name, std::string& secret) = 0;
    virtual TKeyringStatus Write(std::string_view name, std::string_view secret) = 0;
    virtual TKeyringStatus Remove(std::string_view name) = 0;
};

// The system keyring under the service "Orlum"; secrets are stored as binary data. Each call runs the
// job in a local event loop for at most TimeoutMs.
class TSystemKeyring : public TKeyring {
public:
    static constexpr int DefaultTimeoutMs = 5000;
    explicit TSystemKeyring(int timeoutMs = DefaultTimeoutMs) : FTimeoutMs(timeoutMs) {}
    TKeyringStatus Read(std::string_view name, std::string& secret) override;
    TKeyringStatus Write(std::string_view name, std::string_view secret) override;
    TKeyringStatus Remove(std::string_view name) override;

private:
    int FTimeoutMs;
};
