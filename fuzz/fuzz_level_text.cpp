// Text level files come from users and other programs: the reader must stop cleanly on anything.
#include "UAdventureLevel.h"
#include "ULevelFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TEditorLevel level(0);
    level.LoadNW(input);
    // Whatever was read is written so that it reads back with the same board.
    std::string out;
    level.SaveBinary(out);
    TEditorLevel back(0);
    back.LoadFromStream(out);
    if (!(back.Board == level.Board)) std::abort();

    TAdventureLevel running("fuzz.nw");
    running.LoadNW(input);
    running.InitAnimatedTiles();
    return 0;
}
