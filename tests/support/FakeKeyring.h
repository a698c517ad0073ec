// A keyring for tests: it answers from memory, or is not there, or never answers in time (the real
// keyring reports both of the latter as Unavailable).
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "UKeyring.h"

class TFakeKeyring : public TKeyring {
public:
    enum TMode { Answering, Absent, Silent } Mode;
    explicit TFakeKeyring(TMode mode) : Mode(mode) {}
    std::map<std::string, std::string> Entries;
    int Calls = 0;
    TKeyringStatus Read(std::string_view name, std::string& secret) override {
        ++Calls;
        if (Mode != Answering) return TKeyringStatus::Unavailable;
        auto it = Entries.find(std::string(name));
        if (it == Entries.end()) return TKeyringStatus::NotFound;
        secret = it->second;
        return TKeyringStatus::Ok;
    }
    TKeyringStatus Write(std::string_view name, std::string_view secret) override {
        ++Calls;
        if (Mode != Answering) return TKeyringStatus::Unavailable;
        Entries[std::string(name)] = secret;
        return TKeyringStatus::Ok;
    }
    TKeyringStatus Remove(std::string_view name) override {
        ++Calls;
        if (Mode != Answering) return TKeyringStatus::Unavailable;
        return Entries.erase(std::string(name)) ? TKeyringStatus::Ok : TKeyringStatus::NotFound;
    }
};
