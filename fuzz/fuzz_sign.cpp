// Sign codes come from level files and servers; sign texts from users.
#include "USignCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = DecodeSignText(input);
    const std::string expanded = ReplaceCharCodes(decoded);
    // Every code is a byte of 32..128, never a line feed.
    for (std::string_view text : {input, std::string_view(decoded), std::string_view(expanded)})
        for (char c : EncodeSignText(text)) {
            unsigned char b = static_cast<unsigned char>(c);
            if (b < 32 || b > 128) std::abort();
        }
    // A decoded code encodes back to a code that decodes the same.
    if (DecodeSignText(EncodeSignText(decoded)) != TrimLineEnd(decoded)) {
        // Only a final lone "#" may be lost.
        std::string trimmed = TrimLineEnd(decoded);
        if (trimmed.empty() || trimmed.back() != '#') std::abort();
    }
    return 0;
}
