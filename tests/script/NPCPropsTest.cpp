// The NPC property stream: the exact bytes of each property in both directions, clamps of values that
// would not fit their bytes, streams cut short, round trips, agreement with the independent codec of the
// Python test server, and when a server NPC sends its changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "../net/PeerProcess.h"
#include "ByteStrings.h"
#include "FakeScriptWorld.h"
#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UGameScripts.h"
#include "UNPC.h"
#include "UPlayerProps.h"

namespace {

// Sets fields on a TEditorNPC, turns them into property bytes and back, and compares bytes, fields
// and sent lines with values worked out by hand or by a second codec. An entry of the stream is a
// byte of 32 plus the property id, then the value, whose numbers are also shifted up by 32.
// GetNPCProp writes one value, GetAllNPCProps writes the entries for ids 0 to 35, and SetNPCProps
// reads a joined stream. A fake world and a recording client are set up before the NPCs in each
// test. The helper here names a picture and first creates the image object if the pointer is
// empty.
void Named(std::unique_ptr<TPlayerImage>& image, const std::string& name) {
    if (!image) image = NewPlayerImage();
    image->SetImage(name);
}

}  // namespace

TEST(NPCProps, EncodedBytes) {
    TFakeScriptWorld world;
    TRecordingClient online;  // pictures not at hand are asked of the server, not searched for
    // One row is one property of a fresh NPC: Set prepares it, Expected is the value without its
    // id byte.
    struct Case {
        const char* What;
        int Id;
        std::function<void(TEditorNPC&)> Set;
        std::string Expected;
        // Null unless the row also checks what encoding did to the NPC: some clamps change the
        // field itself, not just the bytes.
        std::function<void(TEditorNPC&)> After;
    };
    // A sword with a named picture starts with 62 plus its power, so power 1 gives 63. Then comes
    // the name length, 32 + 6 = 38, and the name without its .gif.
    const std::string sword2 = Bytes({63, 38}) + "sword2";
    // Coordinates go out in half tiles: 10.5 becomes 32 + 21 = 53, and the limit 63 becomes 32 +
    // 126 = 158. Larger numbers are split into groups of seven bits, high group first: id 1000 is
    // 7 * 128 + 104, so its bytes are 32, 39, 136.
    const Case cases[] = {
        {"x 10.5", NPCPropX, [](TEditorNPC& n) { n.X = 10.5; }, Bytes({53}), nullptr},
        {"y 3", NPCPropY, [](TEditorNPC& n) { n.Y = 3; }, Bytes({38}), nullptr},
        {"x 70 moves the NPC to 63", NPCPropX, [](TEditorNPC& n) { n.X = 70; }, Bytes({158}),
         [](TEditorNPC& n) { EXPECT_EQ(n.X, 63); }},
        {"x not a number", NPCPropX, [](TEditorNPC& n) { n.X = std::nan(""); }, Bytes({32}),
         [](TEditorNPC& n) { EXPECT_EQ(n.X, 0); }},
        {"sword power 0", NPCPropSword, [](TEditorNPC& n) { n.SwordPower = 0; }, Bytes({32}), nullptr},
        {"sword power 1 with sword2", NPCPropSword,
         [](TEditorNPC& n) {
             n.SwordPower = 1;
             Named(n.SwordImage, "sword2.gif");
         },
         sword2, nullptr},
        {"shield power beyond 3", NPCPropShield,
         [](TEditorNPC& n) {
             // Power 9 is clamped to 3, and a shield with a named picture starts with 42 plus its
             // power, hence 45. The name loses its folder and .gif and becomes lower case, which
             // leaves three letters and the length byte 35.
             n.ShieldPower = 9;
             Named(n.ShieldImage, "Pics/Big.GIF");
         },
         Bytes({45, 35}) + "big", nullptr},
        {"no head", NPCPropHead, [](TEditorNPC& n) { n.HeadImage.reset(); }, Bytes({32}), nullptr},
        {"empty head", NPCPropHead, [](TEditorNPC& n) { Named(n.HeadImage, ""); }, Bytes({132}), nullptr},
        {"numbered head", NPCPropHead, [](TEditorNPC& n) { Named(n.HeadImage, "head12.gif"); }, Bytes({44}), nullptr},
        {"named head", NPCPropHead, [](TEditorNPC& n) { Named(n.HeadImage, "myhead.png"); },
         Bytes({142}) + "myhead.png", nullptr},
        {"rupees beyond three groups", NPCPropRupees, [](TEditorNPC& n) { n.Rupees = 3000000; }, Bytes({159, 159, 159}),
         nullptr},
        {"darts beyond a byte", NPCPropDarts, [](TEditorNPC& n) { n.Darts = 500; }, Bytes({255}), nullptr},
        {"push beyond -1..1", NPCPropHurtDir,
         [](TEditorNPC& n) {
             // A push is sent as 32 + (push + 1) * 32. So 5 is first clamped to 1 and gives 96,
             // while -0.5 gives 48.
             n.HurtDX = 5;
             n.HurtDY = -0.5;
         },
         Bytes({96, 48}), nullptr},
        {"save values clamped", NPCPropSave0 + 2, [](TEditorNPC& n) { n.SaveValues.SetItem(2, 300.7); }, Bytes({252}),
         nullptr},
        {"negative save value", NPCPropSave9, [](TEditorNPC& n) { n.SaveValues.SetItem(9, -3); }, Bytes({32}), nullptr},
        {"part clamped", NPCPropImagePart,
         [](TEditorNPC& n) {
             // The offsets take two bytes each and stop at 16000, which is 125 * 128, hence 157
             // and 32. The sizes take one byte each and stay within 0 to 220, so 300 gives 252 and
             // -4 gives 32.
             n.PartX = 20000;
             n.PartY = 5;
             n.PartWidth = 300;
             n.PartHeight = -4;
         },
         Bytes({157, 32, 32, 37, 252, 32}), nullptr},
        {"id 1000", NPCPropId, [](TEditorNPC& n) { n.PlayerId = 1000; }, Bytes({32, 39, 136}), nullptr},
        {"visibility by default", NPCPropVisibility, [](TEditorNPC&) {}, Bytes({33}), nullptr},
        {"visibility bits", NPCPropVisibility,
         [](TEditorNPC& n) {
             // Layer 0 has the bit 4, the timer 8 and CreatedDone 16. The visible bit 1 is left
             // out, although it is set by default.
             n.Layer = 0;
             n.ShowTimer = true;
             n.CreatedDone = true;
             n.SharedVisible = false;
         },
         Bytes({32 + 4 + 8 + 16}), nullptr},
        {"blocking bits", NPCPropBlocking,
         [](TEditorNPC& n) {
             n.SharedDontBlock = true;
             n.CanBePushedFlag = true;
         },
         Bytes({32 + 1 + 8}), nullptr},
        {"chat cut to 200 in the NPC itself", NPCPropChat, [](TEditorNPC& n) { n.ChatText = std::string(250, 'a'); },
         Bytes({232}) + std::string(200, 'a'), [](TEditorNPC& n) { EXPECT_EQ(n.ChatText.size(), 200u); }},
        {"control bytes leave texts", NPCPropNickname, [](TEditorNPC& n) { n.Nickname = "a\nb\rc"; }, Bytes({35}) + "abc",
         nullptr},
        {"the client never sends a script", NPCPropScript, [](TEditorNPC& n) { n.Script = "x = 1;"; }, "  ", nullptr},
        {"image without path and .gif", NPCPropImage, [](TEditorNPC& n) { n.ImageHolder->ImageName = "Dir/Tree.gif"; },
         Bytes({36}) + "tree", nullptr},
        {"an id beyond the stream", 36, [](TEditorNPC&) {}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new NPC for each row keeps the fields set by one row out of the next.
        TEditorNPC npc(5);
        c.Set(npc);
        EXPECT_EQ(npc.GetNPCProp(c.Id), c.Expected);
        // Must follow GetNPCProp, because it is the encoding that clamps the NPC's own field, as
        // with x 70 becoming 63.
        if (c.After) c.After(npc);
    }
    TEditorNPC npc(5);
    const std::vector<std::string> all = npc.GetAllNPCProps();
    // Stops the test here if the count is wrong, since the loop below indexes all 36 entries.
    ASSERT_EQ(all.size(), 36u);
    for (int id = 0; id < 36; ++id) EXPECT_EQ(all[size_t(id)], Entry(id, npc.GetNPCProp(id)));
}

TEST(NPCProps, ReceivedStreams) {
    TFakeScriptWorld world;
    TRecordingClient online;  // pictures not at hand are asked of the server, not searched for
    // Appended to the list, so that the first head stays head2.png, which a head byte below 32
    // falls back to. The head byte 44 finds this entry by its name and is expected to set
    // VoiceFlag.
    Fakes().Windows.Heads.push_back({"Twelve", "head12.gif", true, {}, {}});
    struct Case {
        const char* What;
        std::string Stream;
        std::function<void(TEditorNPC&)> Check;
    };
    // Most rows hold one entry. Rows that join two show whether reading goes on after the first: a
    // clamped AP does not stop the darts behind it, but a bad id byte does.
    const Case cases[] = {
        {"sword byte 34", Entry(NPCPropSword, Bytes({34})),
         [](TEditorNPC& n) {
             // A low sword byte stands for both power and picture: 34 - 32 = 2 gives power 2 and
             // sword2.gif.
             EXPECT_EQ(n.SwordPower, 2);
             EXPECT_EQ(n.SwordImage->ImageName(), "sword2.gif");
         }},
        {"sword with its name", Entry(NPCPropSword, Bytes({63, 38}) + "katana"),
         [](TEditorNPC& n) {
             // The byte 63 announces a name and holds the power as 63 - 62 = 1. The .gif dropped
             // by the sender is put back.
             EXPECT_EQ(n.SwordPower, 1);
             EXPECT_EQ(n.SwordImage->ImageName(), "katana.gif");
         }},
        {"head byte 44", Entry(NPCPropHead, Bytes({44})),
         [](TEditorNPC& n) {
             EXPECT_EQ(n.HeadImage->ImageName(), "head12.gif");
             EXPECT_TRUE(n.VoiceFlag);
         }},
        {"head by name", Entry(NPCPropHead, Bytes({138}) + "myhead"),
         [](TEditorNPC& n) { EXPECT_EQ(n.HeadImage->ImageName(), "myhead.gif"); }},
        {"empty head", Entry(NPCPropHead, Bytes({132})), [](TEditorNPC& n) { EXPECT_EQ(n.HeadImage->ImageName(), ""); }},
        {"head below 32: the first head of the list", Entry(NPCPropHead, Bytes({20})),
         [](TEditorNPC& n) { EXPECT_EQ(n.HeadImage->ImageName(), "head2.png"); }},
        {"a head path loses its folders", Entry(NPCPropHead, Bytes({132 + 11}) + "../../x.gif"),
         [](TEditorNPC& n) { EXPECT_EQ(n.HeadImage->ImageName(), "x.gif"); }},
        {"no layer bits keep layer 3", Entry(NPCPropVisibility, Bytes({33})),
         [](TEditorNPC& n) {
             // The byte 33 holds only the visible bit. Neither layer bit is set, so the layer
             // given to the NPC before reading has to survive.
             EXPECT_EQ(n.Layer, 3);
             EXPECT_TRUE(n.Visible);
         }},
        {"layer bits", Entry(NPCPropVisibility, Bytes({32 + 4 + 16})),
         [](TEditorNPC& n) {
             EXPECT_EQ(n.Layer, 0);
             EXPECT_FALSE(n.Visible);
             EXPECT_TRUE(n.CreatedDone);
         }},
        {"an empty image name for a visible NPC", Bytes({32, 32}),
         [](TEditorNPC& n) { EXPECT_EQ(n.GetImageName(), ""); }},
        {"an image path loses its folders", Entry(NPCPropImage, Bytes({32 + 7}) + "../tree"),
         [](TEditorNPC& n) { EXPECT_EQ(n.GetImageName(), "tree.gif"); }},
        {"an image address stays whole", Entry(NPCPropImage, Bytes({32 + 24}) + "http://127.0.0.1:9/x.png"),
         [](TEditorNPC& n) {
             EXPECT_EQ(n.GetImageName(), "http://127.0.0.1:9/x.png");
             // A full address must not be asked of the game server as if it were a file name.
             EXPECT_TRUE(Fakes().ServerFiles.Missing.empty());
         }},
        {"push as sent, beyond -1..1", Entry(NPCPropHurtDir, Bytes({0, 200})),
         [](TEditorNPC& n) {
             // Reading does not clamp as writing does: (0 - 32) / 32 - 1 = -2 and (200 - 32) / 32
             // - 1 = 4.25.
             EXPECT_EQ(n.HurtDX, -2);
             EXPECT_EQ(n.HurtDY, 4.25);
         }},
        {"rupees shown", Entry(NPCPropRupees, Bytes({159, 159, 159})),
         [](TEditorNPC& n) {
             EXPECT_EQ(n.Rupees, 2097151);
             EXPECT_EQ(n.StatChangeKind, 0);
             EXPECT_EQ(n.StatChangeTimer, 20);
         }},
        {"AP at most 100, at least 0", Entry(NPCPropAP, Bytes({200})) + Entry(NPCPropDarts, Bytes({20})),
         [](TEditorNPC& n) {
             // The AP byte 200 means 168 and is cut to 100. The darts byte 20 would mean -12 and
             // is raised to 0.
             EXPECT_EQ(n.GetAP(), 100);
             EXPECT_EQ(n.Darts, 0);
         }},
        {"part clamped", Entry(NPCPropImagePart, Bytes({200, 200, 33, 32, 255, 40})),
         [](TEditorNPC& n) {
             // The bytes 200, 200 mean 168 * 128 + 168 = 21672, cut to 16000, and 33, 32 mean 128.
             // The width byte 255 means 223 and is cut to 220.
             EXPECT_EQ(n.PartX, 16000);
             EXPECT_EQ(n.PartY, 128);
             EXPECT_EQ(n.PartWidth, 220);
             EXPECT_EQ(n.PartHeight, 8);
         }},
        {"x from the server clamped", Entry(NPCPropX, Bytes({255})), [](TEditorNPC& n) { EXPECT_EQ(n.X, 63); }},
        {"the script is set only into an empty one", Entry(NPCPropScript, Bytes({32, 38}) + "x = 1;"),
         [](TEditorNPC& n) { EXPECT_EQ(n.Script, "x = 1;"); }},
        // Streams cut short or naming no id apply what came before and nothing after.
        {"first byte below 32", Bytes({31, 40}) + Entry(NPCPropDarts, Bytes({40})),
         [](TEditorNPC& n) { EXPECT_EQ(n.Darts, 0); }},
        {"first byte above 67", Bytes({68, 40}) + Entry(NPCPropDarts, Bytes({40})),
         [](TEditorNPC& n) { EXPECT_EQ(n.Darts, 0); }},
        {"script longer than the stream", Entry(NPCPropDarts, Bytes({40})) + Entry(NPCPropScript, Bytes({33, 32}) + "x"),
         [](TEditorNPC& n) {
             // The darts entry before the broken one is kept: 40 - 32 = 8. The script's length
             // bytes 33, 32 announce 128 characters but only one follows, so the script stays
             // empty.
             EXPECT_EQ(n.Darts, 8);
             EXPECT_EQ(n.Script, "");
         }},
        {"head name longer than the stream", Entry(NPCPropHead, Bytes({140}) + "abc"),
         [](TEditorNPC& n) { EXPECT_EQ(n.HeadImage->ImageName(), ""); }},
        {"sword name missing", Entry(NPCPropSword, Bytes({63})), [](TEditorNPC& n) { EXPECT_EQ(n.SwordPower, 0); }},
        {"shield name longer than the stream", Entry(NPCPropShield, Bytes({45, 40}) + "ab"),
         [](TEditorNPC& n) { EXPECT_EQ(n.ShieldPower, 0); }},
        {"text longer than the stream", Entry(NPCPropChat, Bytes({40}) + "ab"),
         [](TEditorNPC& n) { EXPECT_EQ(n.ChatText, ""); }},
        {"colours cut short", Entry(NPCPropColors, Bytes({33, 33, 33})),
         [](TEditorNPC& n) { EXPECT_EQ(n.Colors[0], 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The list of missing files is shared by all rows. Without clearing it, pictures asked for
        // by earlier rows would fail the row that expects it to be empty.
        Fakes().ServerFiles.Clear();
        TEditorNPC npc(1000);
        // Layer 3 and old.png are values no row sends, so a field left alone can be told from one
        // that was set.
        npc.Layer = 3;
        npc.ImageHolder->ImageName = "old.png";
        npc.SetNPCProps(c.Stream);
        c.Check(npc);
    }
    // An invisible NPC ignores image names; turning visible loads the name it has.
    TEditorNPC hidden(1000);
    hidden.ImageHolder->ImageName = "old.png";
    hidden.SetVisible(false);
    hidden.SetNPCProps(Entry(NPCPropImage, Bytes({35}) + "new"));
    EXPECT_EQ(hidden.GetImageName(), "old.png");
}

// Values in range come back as the same bytes; values beyond come back clamped.
TEST(NPCProps, RoundTrips) {
    TFakeScriptWorld world;
    TRecordingClient online;  // pictures not at hand are asked of the server, not searched for
    // The fixed seed repeats the same values on each run, so a failing round can be reached again.
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 200; ++round) {
        TEditorNPC source(1000 + round);
        // Whole half tiles from 0 to 63 are exactly what the coordinate byte can hold. The other
        // ranges below likewise stay inside their clamps, because a clamped value would hide an
        // error in the bytes.
        source.X = pick(0, 126) / 2.0;
        source.Y = pick(0, 126) / 2.0;
        source.SetHearts(pick(0, 40) / 2.0);
        source.Rupees = pick(0, 2097151);
        source.Darts = pick(0, 223);
        source.Bombs = pick(0, 223);
        source.GlovePower = pick(0, 3);
        source.SwordPower = pick(-20, 20);
        source.ShieldPower = pick(0, 3);
        Named(source.SwordImage, "blade" + std::to_string(pick(0, 9)) + ".gif");
        Named(source.ShieldImage, "guard.png");
        // A numbered head is the single byte 32 plus its number. 99 gives 131, the last value
        // before 132, where heads with a written name begin.
        Named(source.HeadImage, pick(0, 1) ? "head" + std::to_string(pick(0, 99)) + ".gif" : "face.png");
        // Drawn in its own statement: two picks among the arguments of one call could run in
        // either order, and the values would then depend on the compiler.
        const size_t chatLength = size_t(pick(0, 30));
        source.ChatText = std::string(chatLength, char('a' + pick(0, 25)));
        source.Nickname = "npc" + std::to_string(round);
        // Steps of 1/32 match the byte's resolution, so nothing is lost by rounding.
        source.HurtDX = pick(-32, 32) / 32.0;
        source.HurtDY = pick(-32, 32) / 32.0;
        for (int i = 0; i < 5; ++i) source.Colors[size_t(i)] = pick(0, 19);
        for (int i = 0; i < 10; ++i) source.SaveValues.SetItem(i, pick(0, 220));
        source.SetAP(pick(0, 100));
        source.PartX = pick(0, 16000);
        source.PartY = pick(0, 16000);
        source.PartWidth = pick(0, 220);
        source.PartHeight = pick(0, 220);
        // Layer 1 sets neither layer bit, so the copy keeps the layer it was made with. The bytes
        // still agree because a new NPC's layer has no bit either.
        source.Layer = pick(0, 2);
        source.ShowTimer = pick(0, 1);
        source.CreatedDone = pick(0, 1);
        source.SharedDontBlock = pick(0, 1);
        source.CanBeCarriedFlag = pick(0, 1);
        std::string stream;
        for (const std::string& e : source.GetAllNPCProps()) stream += e;
        // Made with the same id as the source, since the id is among the properties compared.
        TEditorNPC copy(1000 + round);
        copy.SetNPCProps(stream);
        EXPECT_EQ(copy.GetAllNPCProps(), source.GetAllNPCProps()) << "round " << round;
    }
}

TEST(NPCProps, AServerWeaponIsAScriptedNPCMadeFromItsStream) {
    TFakeScriptWorld world;
    TRecordingClient online;
    TEditorNPC source(1000);
    source.SetImage("wand.png");
    source.Rupees = 77;
    std::string stream;
    for (const std::string& e : source.GetAllNPCProps()) stream += e;
    TGameScripts scripts;
    std::unique_ptr<TLevelNPC> made = scripts.MakeServerWeaponNPC(stream);
    // The factory returns the base type, so the cast checks that a scriptable NPC was made. The
    // pointer only borrows it: made remains the owner.
    auto* weapon = dynamic_cast<TEditorNPC*>(made.get());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->Record().Image, "wand.png");
    EXPECT_EQ(weapon->Rupees, 77);
    EXPECT_EQ(weapon->Level, nullptr);  // it runs with the player's weapons, in no level
}

TEST(NPCProps, AServerNPCSendsOnlyWhatChanged) {
    TFakeScriptWorld world;
    TRecordingClient client;
    TEditorNPC& npc = world.AddNPC(10, 10, false);
    // An NPC of a local level never sends.
    npc.SendChangedNPCProps();
    // Gives the second call a real change, so silence cannot be explained by nothing having moved.
    npc.X = 12;
    npc.SendChangedNPCProps();
    EXPECT_TRUE(client.Lines.empty());
    EXPECT_EQ(npc.LastSentProps, nullptr);

    // The id makes this NPC count as one of the server's. Its earlier move to 12 is not sent
    // later, because the next call takes the present values as the starting point.
    npc.PlayerId = 1000;
    npc.SendChangedNPCProps();  // the first call only records
    EXPECT_TRUE(client.Lines.empty());
    ASSERT_NE(npc.LastSentProps, nullptr);
    EXPECT_EQ(npc.LastSentProps->size(), 36u);

    npc.X = 20;
    npc.Darts = 3;
    npc.SendChangedNPCProps();
    npc.SendChangedNPCProps();  // once per change
    ASSERT_EQ(client.Lines.size(), 1u);
    EXPECT_EQ(client.Lines[0].first, 3);
    // The line starts with the NPC's id 1000 in three bytes. Then come the changed entries in
    // order of id: a quote (34) is id 2, x, with H (72) for 20 * 2 + 32, and & (38) is id 6,
    // darts, with # (35) for 3.
    EXPECT_EQ(client.Lines[0].second, Bytes({32, 39, 136}) + "\"H&#");

    // What the server told is not sent back.
    npc.SetNPCProps(Entry(NPCPropX, Bytes({52})) + Entry(NPCPropChat, Bytes({34}) + "hi"));
    npc.SendChangedNPCProps();
    EXPECT_EQ(client.Lines.size(), 1u);

    // In relay mode nothing is ever sent and nothing is recorded.
    world.Relay = true;
    TEditorNPC relayed(1001);
    relayed.SendChangedNPCProps();
    relayed.X = 30;
    relayed.SendChangedNPCProps();
    EXPECT_EQ(relayed.LastSentProps, nullptr);
    // This NPC already has a record from before relay mode and now differs from it, so the check
    // covers more than the NPC that never had one.
    npc.X = 40;
    npc.SendChangedNPCProps();
    EXPECT_EQ(client.Lines.size(), 1u);
}

// The same 500 random property sets through this codec and the independent one of the Python test
// server: both write the same bytes, and each reads the other's bytes back to values that are written
// the same again.
TEST(NPCProps, TheIndependentCodecAgrees) {
    TFakeScriptWorld world;
    TRecordingClient online;
    TPeerProcess server("game_server.py", {"--seed", "1", "--multiplier", "1"});
    // Without the running server the commands below would have no answer, so the test ends here
    // with the path of the script.
    ASSERT_TRUE(server.Started()) << "cannot start " << TPeerProcess::ScriptPath("game_server.py");
    std::mt19937 random(11);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Lower-case letters only, so that the removal of control bytes cannot change the text.
    auto text = [&](int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += static_cast<char>('a' + pick(0, 25));
        return s;
    };
    // The sets go to the server as pairs of id and value, and our streams as hex, because raw
    // bytes above 127 cannot be placed in JSON text as they are.
    QJsonArray sets, ourHex;
    std::vector<std::string> ours;
    // Remembers which properties each set has, so that the last step writes just those again and
    // leaves out the defaults of the others.
    std::vector<std::vector<int>> idsOf;
    for (int n = 0; n < 500; ++n) {
        TEditorNPC npc(1000 + n);
        QJsonArray set;
        std::string stream;
        std::vector<int> ids;
        for (int id = 0; id < NPCPropCount; ++id) {
            // The script is left out because the client writes it as empty whatever the NPC holds.
            // Each remaining id is taken about every second time, so entries meet in many
            // combinations.
            if (id == NPCPropScript || id == NPCPropAnimation || pick(0, 1) == 0) continue;
            QJsonValue value;
            switch (id) {
                case NPCPropImage: {
                    const std::string name = std::vector<std::string>{"tree.png", "sign", "lamp.gif"}[size_t(pick(0, 2))];
                    npc.ImageHolder->ImageName = name;
                    value = QString::fromStdString(name);
                    break;
                }
                case NPCPropX: case NPCPropY:
                    (id == NPCPropX ? npc.X : npc.Y) = pick(0, 126) / 2.0;
                    value = id == NPCPropX ? npc.X : npc.Y;
                    break;
                case NPCPropHearts: npc.SetHearts(pick(0, 40) / 2.0); value = npc.GetHearts(); break;
                case NPCPropRupees: npc.Rupees = pick(0, 2097151); value = npc.Rupees; break;
                case NPCPropDarts: npc.Darts = pick(0, 223); value = npc.Darts; break;
                case NPCPropBombs: npc.Bombs = pick(0, 223); value = npc.Bombs; break;
                case NPCPropGlovePower: npc.GlovePower = pick(0, 223); value = npc.GlovePower; break;
                case NPCPropBombPower: npc.BombPower = pick(0, 223); value = npc.BombPower; break;
                case NPCPropSword: case NPCPropShield: {
                    const bool sword = id == NPCPropSword;
                    const int power = sword ? pick(-20, 20) : pick(0, 3);
                    const std::string image = sword ? "blade" + std::to_string(pick(0, 9)) + ".gif" : "guard.png";
                    (sword ? npc.SwordPower : npc.ShieldPower) = power;
                    Named(sword ? npc.SwordImage : npc.ShieldImage, image);
                    value = QJsonObject{{"power", power}, {"image", QString::fromStdString(image)}};
                    break;
                }
                case NPCPropVisibility: {
                    npc.Layer = pick(0, 2);
                    npc.SharedVisible = pick(0, 1);
                    npc.ShowTimer = pick(0, 1);
                    npc.CreatedDone = pick(0, 1);
                    // The bits are put together by hand, not taken from the NPC's encoder, or an
                    // error there would reach both sides. Layer 1 has no bit: visible on layer 0
                    // with a timer is 1 + 4 + 8 = 13.
                    value = (npc.SharedVisible ? 1 : 0) | (npc.Layer == 2 ? 2 : 0) | (npc.Layer == 0 ? 4 : 0) |
                            (npc.ShowTimer ? 8 : 0) | (npc.CreatedDone ? 16 : 0);
                    break;
                }
                case NPCPropBlocking: {
                    const int bits = pick(0, 15);
                    npc.SharedDontBlock = bits & 1;
                    npc.CanBeCarriedFlag = bits & 2;
                    npc.CanBePulledFlag = bits & 4;
                    npc.CanBePushedFlag = bits & 8;
                    value = bits;
                    break;
                }
                case NPCPropChat: npc.ChatText = text(pick(0, 40)); value = QString::fromStdString(npc.ChatText); break;
                case NPCPropHurtDir:
                    npc.HurtDX = pick(-32, 32) / 32.0;
                    npc.HurtDY = pick(-32, 32) / 32.0;
                    value = QJsonArray{npc.HurtDX, npc.HurtDY};
                    break;
                case NPCPropId: value = npc.PlayerId; break;
                case NPCPropSprite:
                    npc.SetDir(pick(0, 3));
                    value = QJsonObject{{"dir", npc.GetDir()}, {"frame", 0}};
                    break;
                case NPCPropColors: {
                    QJsonArray colors;
                    // The assignment inside the call gives the NPC and the server the same number
                    // from one pick.
                    for (size_t i = 0; i < 5; ++i) colors.append(npc.Colors[i] = pick(0, 19));
                    value = colors;
                    break;
                }
                case NPCPropNickname: npc.Nickname = text(pick(1, 12)); value = QString::fromStdString(npc.Nickname); break;
                // The NPC gets the name without .gif and the server with it; both must come to the
                // same bytes.
                case NPCPropHorse: npc.SetHorseImage("pony"); value = QStringLiteral("pony.gif"); break;
                case NPCPropHead: {
                    const int kind = pick(0, 2);
                    if (kind == 0) npc.HeadImage.reset();
                    else Named(npc.HeadImage, kind == 1 ? "head" + std::to_string(pick(0, 99)) + ".gif" : "face.png");
                    // A null value means no head at all, which is not the same as an empty name:
                    // the first is written as 32, the second as 132.
                    value = kind == 0 ? QJsonValue() : QJsonValue(QString::fromStdString(npc.HeadImage->ImageName()));
                    break;
                }
                case NPCPropAP: npc.SetAP(pick(0, 100)); value = npc.GetAP(); break;
                case NPCPropImagePart:
                    npc.PartX = pick(0, 16000);
                    npc.PartY = pick(0, 16000);
                    npc.PartWidth = pick(0, 220);
                    npc.PartHeight = pick(0, 220);
                    value = QJsonArray{npc.PartX, npc.PartY, npc.PartWidth, npc.PartHeight};
                    break;
                case NPCPropBody: {
                    const std::string name = pick(0, 1) ? "body.png" : "tunic";
                    Named(npc.BodyImage, name);
                    value = QString::fromStdString(name);
                    break;
                }
                default:
                    // All ids without a case of their own are taken for save values, counted from
                    // NPCPropSave0. A property added to the enumeration needs its own case above,
                    // or it would be used as an index here.
                    npc.SaveValues.SetItem(id - NPCPropSave0, pick(0, 220));
                    value = npc.SaveValues.GetItem(id - NPCPropSave0);
                    break;
            }
            set.append(QJsonArray{id, value});
            ids.push_back(id);
            // The ids rise within a set, so this order of entries is also the order in which the
            // server receives the pairs.
            stream += Entry(id, npc.GetNPCProp(id));
        }
        sets.append(set);
        ourHex.append(TPeerProcess::Hex(stream));
        ours.push_back(stream);
        idsOf.push_back(ids);
    }
    auto hexOf = [&](const QJsonObject& reply) {
        std::vector<std::string> out;
        for (const QJsonValue& v : reply.value("hex").toArray()) out.push_back(TPeerProcess::Bytes(v));
        return out;
    };
    // Three requests: the server encodes our values, decodes our bytes, and encodes what it
    // decoded. The last shows that it read our bytes correctly without comparing values, whose
    // form may differ, such as a name with or without .gif.
    const std::vector<std::string> theirs = hexOf(server.Command({{"cmd", "encode"}, {"stream", "npc"}, {"sets", sets}}));
    const QJsonObject decoded = server.Command({{"cmd", "decode"}, {"stream", "npc"}, {"hex", ourHex}});
    const std::vector<std::string> again =
        hexOf(server.Command({{"cmd", "encode"}, {"stream", "npc"}, {"sets", decoded.value("sets")}}));
    // A failed command leaves no hex list and so an empty vector. These checks stop the test
    // before the loop reads past its end.
    ASSERT_EQ(theirs.size(), ours.size());
    ASSERT_EQ(again.size(), ours.size());
    for (size_t n = 0; n < ours.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(theirs[n], ours[n]);
        EXPECT_EQ(again[n], ours[n]);
        TEditorNPC copy(1000 + int(n));
        // The opposite direction: our reader takes the server's bytes, and writing the same ids
        // again must give the bytes we began with.
        copy.SetNPCProps(theirs[n]);
        std::string reencoded;
        for (int id : idsOf[n]) reencoded += Entry(id, copy.GetNPCProp(id));
        EXPECT_EQ(reencoded, ours[n]);
    }
}
