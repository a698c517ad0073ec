// The animation editor reads files by hand-made rules of its own and writes them back in its fixed
// layout. Any bytes must read without crash or hang, and what it writes must be stable: reading,
// writing, reading and writing again gives equal models and equal bytes, and the game's own reader
// never trips over what the editor wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "UGameFiles.h"
#include "UOrlumAni.h"
#include "UShopAni.h"
#include "UShopFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        // An empty program folder: sound lookups find nothing and touch nothing else.
        const auto folder = std::filesystem::temp_directory_path() / ("orlum_fuzz_shop_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        shop::SetupGameFolder(folder.string());
        return true;
    }();
    (void)once;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    shop::TOrlumAni first;
    shop::ReadAniText(text, first);
    const std::string written = shop::WriteAniText(first);

    shop::TOrlumAni second;
    const shop::TAniReadResult again = shop::ReadAniText(written, second);
    if (again.StoppedAtLine) std::abort();  // the editor cannot read back its own file
    if (!first.SameContent(second)) std::abort();
    if (shop::WriteAniText(second) != written) std::abort();

    // The game reads as many frames as the editor wrote, unless a frame's own command lines stop it.
    TOrlumAni game;
    ParseAniText(game, written, TAniSoundLookup::KeepName);
    if (size_t(game.FrameCount()) > first.Frames.size()) std::abort();
    if (size_t(game.FrameCount()) < first.Frames.size() && !shop::GameReaderStopLine(written)) std::abort();
    return 0;
}
