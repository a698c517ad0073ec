// An NPC's script comes from level files and servers: any bytes as the script of an NPC in a small
// world run through the level entry and a few frames with a small command budget. Nothing may crash,
// hang or leak, whatever the script does to itself, the other NPCs or the player.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeScriptWorld.h"
#include "UGameFiles.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayerFlags.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetProgramFolder("/nonexistent-orlum-game/");
    SetLevelFolder("/nonexistent-orlum-game/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFakeScriptWorld world;
    world.Files = {"steps.wav", "door.png"};
    ScriptRunLimit = 20000;
    ScriptFrameLimit = 30000;
    TEditorNPC& other = world.AddNPC(5, 5, true);
    other.Script = "if (hello) destroy;";
    TEditorNPC& npc = world.AddNPC(20, 20, false);
    npc.Script.assign(reinterpret_cast<const char*>(data), size);
    SendEventToNPCs(*world.Player, "playerenters");
    RunLevelScripts(*world.Player, false, false);
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 2) SendEventToNPCs(*world.Player, "playertouchsme", 1);
        RunLevelScripts(*world.Player, true, true);
        ScriptWarpLevel.clear();
        DebuggerPaused = false;
    }
    return 0;
}
