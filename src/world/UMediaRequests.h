// What the shared images and the sounds ask of the network client. The network layer installs the
// hooks; without them (offline, tools, tests) nothing is asked.
#pragma once
#include <functional>
#include <string>

// A file the server sent during this run and that was kept in memory (not saved to disk).
struct TReceivedFile {
    bool Found = false;    // an entry of that bare name exists
    bool HasData = false;  // false: the server reported the file missing or unchanged
    std::string Name;      // the name it arrived under (its extension picks the decoder)
    std::string Data;
};

extern std::function<void(const std::string& name)> RequestMissingFileHook;
extern std::function<void(const std::string& name)> RequestFileUpdateHook;
extern std::function<TReceivedFile(const std::string& bareName)> FindReceivedFileHook;
// Starts an HTTP download of the address unless one of the same bare name is already running.
extern std::function<void(const std::string& url)> StartImageDownloadHook;

// Online only: asks the server for a file the client does not have.
void RequestMissingFile(const std::string& name);
// Online only: asks the server whether it has a newer version of a file the client has.
void RequestFileUpdate(const std::string& name);
TReceivedFile FindReceivedFile(const std::string& bareName);
void StartImageDownload(const std::string& url);
