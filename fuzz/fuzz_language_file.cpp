// Language files lie in the game folder, where anyone may put one.
#include "UConfigFile.h"
#include "UText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TConfigFile texts;
    texts.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : texts.Entries()) {
        // Every text reaches the windows through the code page and back unchanged.
        if (ToGameText(FromGameText(value)) != value) std::abort();
        // A group box's title: trimmed, one blank each side.
        const std::string title = " " + Trim(value) + " ";
        if (title.size() > value.size() + 2) std::abort();
    }
    (void)texts.Value("StartScreen-Button1");
    return 0;
}
