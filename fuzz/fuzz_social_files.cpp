// The player's social files on arbitrary bytes: the message history reader (unended last blocks
// included, over the read limit too), the profile reader and the account-list reader. Nothing they give
// may hold a byte that would break a file's lines.
#include "UMessageLog.h"
#include "USocialFiles.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A small read limit makes the fuzzer reach the "file was longer" path.
    for (size_t limit : {MaxMessageLogRead, size_t(64)}) {
        const std::vector<TMessageLogEntry> entries = ParseMessageLog(bytes, true, limit);
        if (entries.size() > bytes.size()) std::abort();
        MessageLogLines(entries, "me", "you");
    }
    const std::vector<std::string> profile = ParseProfile(bytes);
    if (profile.size() > MaxProfileLines) std::abort();
    for (const std::string& line : profile)
        for (char c : line)
            if (static_cast<unsigned char>(c) < 32 || line.size() > MaxProfileField) std::abort();
    const std::vector<std::string> names = ParseAccountList(bytes);
    if (names.size() > MaxAccountListNames) std::abort();
    for (const std::string& name : names)
        for (char c : name)
            if (static_cast<unsigned char>(c) < 32 || (c >= 'A' && c <= 'Z')) std::abort();
    return 0;
}
