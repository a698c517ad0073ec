// Files and pictures the lower layers fetch from the server: images, sounds and animations that the
// game folder lacks or may hold in an old version, files the server sent during this run, and pictures
// named by a web address. Answered by the network (the current connection and the HTTP image client);
// offline every request is dropped and nothing was received.
#pragma once
#include <string>

// A file the server sent during this run and that was kept in memory (not saved to disk).
struct TReceivedFile {
    bool Found = false;    // an entry of that bare name exists
    bool HasData = false;  // false: the server reported the file missing or unchanged
    std::string Name;      // the name it arrived under (its extension picks the decoder)
    std::string Data;
};

class TServerFiles {
public:
    static constexpr const char* InterfaceName = "TServerFiles";
    virtual ~TServerFiles() = default;
    // Asks the server for a file the client does not have (online only).
    virtual void RequestMissingFile(const std::string& name) = 0;
    // Asks the server whether it has a newer version of a file the client has (online only).
    virtual void RequestFileUpdate(const std::string& name) = 0;
    virtual TReceivedFile FindReceivedFile(const std::string& bareName) = 0;
    // Starts an HTTP download of the address unless one of the same bare name is already running.
    virtual void StartImageDownload(const std::string& url) = 0;
};

TServerFiles& ServerFiles();

// The answer of a program that never talks to a game server (the tools): nothing is asked, nothing was
// received, no download starts. A program installs it on purpose; it is never a default.
class TNoServerFiles final : public TServerFiles {
public:
    void RequestMissingFile(const std::string&) override {}
    void RequestFileUpdate(const std::string&) override {}
    TReceivedFile FindReceivedFile(const std::string&) override { return {}; }
    void StartImageDownload(const std::string&) override {}
};
