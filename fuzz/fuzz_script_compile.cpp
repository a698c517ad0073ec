// Scripts come from level files, servers and the script editor: any bytes as a stored script are
// checked, compiled, and every compiled expression evaluated, on a small world.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeScriptWorld.h"
#include "UGameFiles.h"
#include "UNPC.h"

// No game folder: a player's default images find nothing instead of searching the working folder,
// where the other targets' scratch inputs pile up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetProgramFolder("/nonexistent-orlum-game/");
    SetLevelFolder("/nonexistent-orlum-game/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFakeScriptWorld* world = [] {
        auto* w = new TFakeScriptWorld;
        w->AddNPC(5, 5, true);
        w->Files = {"steps.wav"};
        return w;
    }();
    {
        TEditorNPC npc;
        npc.Script.assign(reinterpret_cast<const char*>(data), size);
        npc.CheckScript();
        npc.CompileScript();
        for (const auto& command : *npc.Commands)
            for (const auto& arg : command->Args) npc.EvaluateOperation(arg.get());
    }
    // Variables made by this compile go with it.
    world->Level.Variables.clear();
    return 0;
}
