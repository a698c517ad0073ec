// OrlumLevelGen's own start-up wiring, as its main installs it, instead of the tests' fakes.
#include "LevelGenTestSupport.h"
#include "RecordingFakes.h"
#include "UGenerateWorld.h"
#include "ULevelFiles.h"
#include "UToolWiring.h"

using namespace levelgen_test;

namespace {

class LevelGenWiringTest : public TScratchFolder {};

// An existing text level of the output folder holding an NPC is read with the program's own answers
// (no script engine) and written back with the NPC as it was.
TEST_F(LevelGenWiringTest, AnExistingLevelKeepsItsNPC) {
    TRecordingFakes::UninstallAll();
    TToolWiring wiring;
    TLevelFileContents c;
    c.Board.Fill(5);
    const TNPCRecord npc{10, 20, "villager.gif", "if (playerenters) {\xA7  message Hello;\xA7}\xA7"};
    c.NPCs.push_back(npc);
    std::string text;
    TLevelWriteReport report;
    WriteTextLevel(c, text, report);
    WriteBytes(Folder / "out/w_a-1.orlum", text);
    WriteBytes(Folder / "map.png", TMap(64, 64).Png());

    const TGenerateResult r = GenerateWorld((Folder / "map.png").string(), Out(), "w_");
    ASSERT_TRUE(r.Ok) << r.Reason;
    TLevelFileContents read;
    ReadBinaryLevel(ReadBytes(Folder / "out/w_a-1.orlum"), read);
    ASSERT_EQ(read.NPCs.size(), 1u);
    EXPECT_EQ(read.NPCs[0], npc);
}

}  // namespace
