/*
 * Keeps four hooks that are empty until installed, and thin wrappers that call a hook only when it
 * is set, so calls need no check. The two server requests are also dropped while offline; lookups
 * and download starts do not test IsOnline.
 */
#include "UMediaRequests.h"

#include "UGlobals.h"

std::function<void(const std::string&)> RequestMissingFileHook;
std::function<void(const std::string&)> RequestFileUpdateHook;
std::function<TReceivedFile(const std::string&)> FindReceivedFileHook;
std::function<void(const std::string&)> StartImageDownloadHook;

void RequestMissingFile(const std::string& name) {
    if (IsOnline() && RequestMissingFileHook) RequestMissingFileHook(name);
}

void RequestFileUpdate(const std::string& name) {
    if (IsOnline() && RequestFileUpdateHook) RequestFileUpdateHook(name);
}

TReceivedFile FindReceivedFile(const std::string& bareName) {
    return FindReceivedFileHook ? FindReceivedFileHook(bareName) : TReceivedFile();
}

void StartImageDownload(const std::string& url) {
    if (StartImageDownloadHook) StartImageDownloadHook(url);
}
