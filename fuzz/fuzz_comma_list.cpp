// Comma lists come from files in the game and level folders (world grids, head lists) and from the
// server (message texts): every line splits, and joining the entries splits back to the same entries.
#include "UCommaList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = SplitCommaText(input);
    if (entries.size() > size + 1) std::abort();
    if (SplitCommaText(JoinCommaText(entries)) != entries) std::abort();
    return 0;
}
