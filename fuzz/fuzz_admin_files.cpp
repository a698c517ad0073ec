// Varnok's files on arbitrary bytes: the message history reader (and the history window's lines and
// RTF form built from what it gives), and "controlconfig.txt", whose settings must write and read back
// to the same file.
#include "UAdminHistory.h"
#include "UAdminSettings.h"
#include "UConfigFile.h"

#include <cstdlib>
#include <string_view>

using namespace admin;

namespace {
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<THistoryEntry> entries = ParseHistory(bytes);
    if (entries.size() > bytes.size()) std::abort();
    const std::vector<THistoryLine> lines = HistoryLines(entries, "admin", "player");
    if (HistoryRtf(lines).find('\0') != std::string::npos) std::abort();
    HistoryPlainText(lines);

    // Settings read from any file write a file that reads back to the same settings.
    TConfigFile file;
    file.Parse(bytes);
    TAdminSettings read;
    ApplyConfig(read, file);
    const std::vector<std::string> config = ConfigLines(read);
    TConfigFile written;
    written.Parse(Joined(config));
    TAdminSettings again;
    ApplyConfig(again, written);
    if (ConfigLines(again) != config) std::abort();
    return 0;
}
