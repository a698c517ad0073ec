// Rich-text messages come from game servers.
#include "URichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto runs = ReadRichText(input);
    // Every character shown comes from at least one input byte.
    if (static_cast<size_t>(RichTextPlain(runs).size()) > size) std::abort();
    for (const auto& run : runs)
        if (run.Text.isEmpty() || run.HalfPoints < 0) std::abort();
    return 0;
}
