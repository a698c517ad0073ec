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

    // Written as text, what was read reads back and writes the same text again.
    std::string text;
    level.SaveNW(text);
    TEditorLevel textBack(0);
    textBack.LoadNW(text);
    std::string textAgain;
    textBack.SaveNW(textAgain);
    if (textAgain != text) std::abort();

    TAdventureLevel running("fuzz.nw");
    running.LoadNW(input);
    running.InitAnimatedTiles();
    return 0;
}
