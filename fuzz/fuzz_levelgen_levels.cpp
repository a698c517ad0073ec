// Level files a designer left in the generator's output folder, read and written with the generator's
// own level code: reading must stop cleanly on anything, and what is written must read back, in the
// generator and in the game, as what was written.
#include "ULevelFiles.h"
#include "ULevelGenFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    LevelGen::TEditorLevel level("fuzz.orlum");
    level.Load(input);
    std::string out;
    TLevelWriteReport report;
    level.SaveBinary(out, report);

    LevelGen::TEditorLevel back("fuzz.orlum");
    if (!back.Load(out).Ok || !(back.Board == level.Board) || back.Links.size() != level.Links.size() ||
        back.Signs.size() != level.Signs.size() || back.Chests.size() != level.Chests.size() ||
        back.NPCs.size() != level.NPCs.size())
        std::abort();
    std::string again;
    TLevelWriteReport againReport;
    back.SaveBinary(again, againReport);
    if (again != out || !againReport.Faithful()) std::abort();

    TLevelFileContents game;
    ReadBinaryLevel(out, game);
    if (game.Links.size() != back.Links.size() || game.Signs.size() != back.Signs.size() ||
        game.NPCs.size() != back.NPCs.size() || game.Chests.size() != back.Chests.size())
        std::abort();
    return 0;
}
