// Settings files come from the user's folder, possibly written by hand or by another program.
#include "UConfigFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TConfigFile file;
    file.Parse(input);
    // Every entry's name finds a value, and the first entry of a name is the one found.
    for (const auto& [name, value] : file.Entries()) {
        if (!file.Contains(name)) std::abort();
        if (name.find('=') != std::string::npos || name.find('\n') != std::string::npos) std::abort();
    }
    if (!file.Entries().empty() && file.Value(file.Entries().front().first) != file.Entries().front().second)
        std::abort();
    (void)file.Value("musicon");
    (void)TextIsTrue(file.Value("fontsize"));
    return 0;
}
