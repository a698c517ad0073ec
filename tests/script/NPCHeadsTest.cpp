// The head list behind a character NPC's head: the voice it takes with a head and the name the
// debugger gives it.
#include <gtest/gtest.h>

#include "../players/PlayersTestSupport.h"
#include "FakeScriptWorld.h"
#include "RecordingFakes.h"
#include "UNPC.h"

namespace {
class NPCHeads : public TGameFolderTest {};
}  // namespace

TEST_F(NPCHeads, ACharacterTakesTheVoiceAndTheListNameOfItsHead) {
    TFakeScriptWorld world;  // its first head (the default look) has a male voice
    Fakes().Windows.Heads = {{"Lady Ann", "heads/Lady.PNG", false, {}, {}}, {"Sir Bob", "bob.png", true, {}, {}}};
    for (const char* name : {"lady.png", "bob.png", "plain.png"}) WriteImage(name, 32, 32);
    TEditorNPC& npc = world.AddNPC(20, 20, false);
    auto run = [&](const std::string& text) {
        npc.Script = TextToStored(text);
        npc.ClearCompiled();
        npc.AddEvent("playerenters");
        npc.RunScript(world.Player.get());
    };
    run("showcharacter;");
    ASSERT_TRUE(npc.VoiceFlag);

    struct TCase {
        const char* Head;
        bool Voice;
        const char* Name;  // in the debugger's chooser
    } cases[] = {
        {"lady.png", false, "Lady Ann (0)"},  // the list's image is compared by bare, lower-case name
        {"bob.png", true, "Sir Bob (0)"},
        {"plain.png", true, "plain (0)"},   // not in the list: the voice stays, the file names it
        {"missing.png", true, "plain (0)"},  // not loaded: the head before stays
    };
    for (const TCase& c : cases) {
        run(std::string("setcharprop #3,") + c.Head + ";");
        EXPECT_EQ(npc.VoiceFlag, c.Voice) << c.Head;
        EXPECT_EQ(npc.DebuggerName(), c.Name) << c.Head;
    }
    // A nickname comes before the head.
    run("setcharprop #n,Gardener;");
    EXPECT_EQ(npc.DebuggerName(), "Gardener (0)");
}
