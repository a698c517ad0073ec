// Shown texts (signs, chat, NPC messages, server and private messages) carry "#" codes; level lists
// and world grids are comma texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakeScriptWorld.h"
#include "UCommaList.h"
#include "UFlags.h"
#include "UGameFiles.h"
#include "UNPC.h"
#include "USignCodec.h"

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
        w->IsOnline = true;
        w->AddNPC(5, 5, true);
        SetStringVar("name", "value");
        return w;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TEditorNPC npc;
    const std::string plain = npc.ReplaceMessageCodes(text, false);
    const std::string broken = npc.ReplaceMessageCodes(text, true);
    // Allowing line breaks only adds them.
    if (broken.size() < plain.size()) std::abort();
    ReplaceCharCodes(text);
    // Level lists and world grids are comma texts too.
    SplitCommaText(text);
    world->Level.Variables.clear();
    return 0;
}
