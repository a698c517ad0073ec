// Files the server sends or answers for.
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UGameFiles.h"
#include "UMessageCommon.h"
#include "UReceivedFiles.h"
#include "UWire.h"

#include <algorithm>

void TServerMessages::ReceivedFile(TAdventureClient& client, std::string_view block) {
    // More than the leading byte and the time stamp must be there, so at least one byte is left
    // for the name.
    if (block.size() <= 1 + FileTimeBytes) return;
    TWireReader r(block.substr(1));
    const uint32_t time = r.ReadTime();
    const std::string_view name = r.ReadShortText();
    const std::string fileName = ReceivedFileName(name);
    if (!IsAcceptableReceivedName(fileName)) {
        // Refused, but answered: the request queue moves on.
        client.FileArrived(fileName);
        return;
    }
    auto file = std::make_unique<TCachedStream>();
    file->FileName = fileName;
    file->FileTime = time;
    // What remains after time and name is the content, so the reads must keep this order.
    file->Stream = std::string(r.ReadRest());
    // Ownership passes on here, and the result may be null; only a file that was kept is
    // announced.
    TCachedStream* kept = AddReceivedFile(std::move(file));
    client.FileArrived(fileName);
    if (kept) FileReceived(kept);
}

// An up-to-date file is entered by name alone, with no content or time set. In all other cases the
// answer is only reported to the client through FileArrived.
void TServerMessages::NamedFileAnswer(TAdventureClient& client, std::string_view name, bool upToDate) {
    const std::string fileName = ReceivedFileName(name);
    if (upToDate && IsAcceptableReceivedName(fileName)) {
        auto file = std::make_unique<TCachedStream>();
        file->FileName = fileName;
        TCachedStream* kept = AddReceivedFile(std::move(file));
        client.FileArrived(fileName);
        if (kept) FileReceived(kept);
        return;
    }
    client.FileArrived(fileName);
}
void TServerMessages::FileReceived(TCachedStream* file) { RefreshReceivedFile(file); }
