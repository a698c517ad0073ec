// Binary level files come from users, other programs and servers: every version is read and a
// damaged file gives what could be read, never a crash or a write outside the board.
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "ULevelFiles.h"
#include "UServerFiles.h"
#include "UWiring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Enemies load their pictures by name: offline, without a server or a game folder, nothing is found.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TNoServerFiles files;
    InstallInterface<TServerFiles>(&files);
    SetProgramFolder("/nonexistent-orlum-game/");
    SetLevelFolder("/nonexistent-orlum-game/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TEditorLevel level(0);
    level.LoadFromStream(input);
    // A level read from a file is written back; what that writes must be readable again unchanged.
    std::string out;
    level.SaveBinary(out);
    TEditorLevel back(0);
    back.LoadFromStream(out);
    std::string again;
    back.SaveBinary(again);
    if (again != out) std::abort();

    // The running level makes its enemies from the file's baddies.
    TAdventureLevel running("fuzz.orlum");
    running.LoadFromStream(input);
    running.FindSignAt(1, 1);
    running.FindChestAt(1, 1);
    for (const auto& baddy : running.Baddies) baddy->GetAllBaddyProps();
    return 0;
}
