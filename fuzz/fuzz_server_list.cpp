// List-server replies come from the network.
#include "UServerListClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
struct TCounter : TServerListReceiver {
    size_t Entries = 0;
    void ServerListReceived(std::vector<TServerEntry> entries) override { Entries = entries.size(); }
    void ServerEntryReceived(TServerEntry) override { ++Entries; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto list = ReadServerList(input);
    if (list.size() > MaxServerEntries) std::abort();
    size_t bytes = 0;
    for (const auto& entry : list)
        for (const auto& field : entry) bytes += field.size();
    // Fields only ever hold bytes of the reply.
    if (bytes > size) std::abort();
    // The same bytes as lines of a reply, one line per LF.
    TCounter counter;
    TServerListClient client(counter, [] { return int64_t{0}; });
    size_t pos = 0;
    while (pos < input.size()) {
        size_t end = input.find('\n', pos);
        if (end == std::string_view::npos) end = input.size();
        client.HandleLine(input.substr(pos, end - pos));
        pos = end + 1;
    }
    if (counter.Entries > MaxServerEntries) std::abort();
    return 0;
}
