// The local player online: what it sends of its properties and when, what the server's and the other
// clients' properties do to players, the peer datagrams and the shown-image groups.
#include "PlayFakes.h"
#include "PlayersTestSupport.h"
#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UOnlinePlayers.h"
#include "UPeer.h"
#include "UPlayerProps.h"
#include "UShownImages.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

class OnlinePlay : public TGameFolderTest {
protected:
    std::unique_ptr<TRecordingClient> Client;
    std::unique_ptr<TPlayer> Me;

    void SetUp() override {
        TGameFolderTest::SetUp();
        Client = std::make_unique<TRecordingClient>(14900);
        Me = std::make_unique<TPlayer>();
        SetLocalPlayer(Me.get());
        Me->PlayerId = 5;
    }
    void TearDown() override {
        ForgetOnlineGame();
        Me.reset();
        Client.reset();
        TGameFolderTest::TearDown();
    }
    // Another player on the local player's level with a UDP port.
    TServerPlayer* AddPeer(int id, uint32_t address, int port) {
        auto p = std::make_unique<TServerPlayer>(id);
        p->SetPeerAddress(address);
        p->UDPPort = port;
        OtherPlayers.push_back(std::move(p));
        return OtherPlayers.back().get();
    }
};

TEST_F(OnlinePlay, PropertySyncSendsTheSixFirstEntriesThenOnlyChanges) {
    Me->Nickname = "Al";
    SetHeadImage(*Me, "head3.gif");
    Me->Colors = {2, 0, 10, 4, 18, 18};
    Me->SetWeaponsEnabled(true);
    TServerPlayer* near = AddPeer(3, 0x7F000001u, 40000);
    Fakes().OnlineGame.Nearby = {near};

    Client->FirstPropsPending = true;
    Me->SendChangedProps();
    EXPECT_TRUE(Client->Lines.empty()) << "nothing before the server's first properties";
    Client->FirstPropsPending = false;

    Me->SendChangedProps();
    ASSERT_EQ(Client->LinesOf(2).size(), 1u);
    EXPECT_EQ(Client->LinesOf(2)[0],
              Bytes({32, 34, 65, 108, 43, 35, 45, 34, 32, 42, 36, 50, 50, 48, 63, 32, 148, 84, 65, 32}));
    EXPECT_TRUE(Client->Datagrams.empty());

    // Nothing changed: nothing goes.
    Me->SendChangedProps();
    EXPECT_EQ(Client->LinesOf(2).size(), 1u);

    // A step: the x entry to the server, the five position bytes to the nearby player.
    Me->X += 0.5;
    Me->SendChangedProps();
    ASSERT_EQ(Client->LinesOf(2).size(), 2u);
    EXPECT_EQ(Client->LinesOf(2)[1], PlayerPropEntry(PlayerPropX, FormatCoordProp(Me->X)));
    ASSERT_EQ(Client->Datagrams.size(), 1u);
    EXPECT_EQ(Client->Datagrams[0].Port, 40000);
    const std::string peerLine = TRecordingClient::Decoded(Client->Datagrams[0], 5, 3);
    EXPECT_EQ(peerLine.substr(0, 2), " " + FormatCoordProp(Me->X));
    EXPECT_EQ(peerLine.size(), 6u);

    // A chat text goes to the server only.
    Me->ChatText = "hi";
    Me->SendChangedProps();
    EXPECT_EQ(Client->LinesOf(2).back(), PlayerPropEntry(PlayerPropChat, FormatTextProp("hi")));
    EXPECT_EQ(Client->Datagrams.size(), 1u);

    // A value the server pushed is not echoed back to it.
    Me->ApplyProps(PlayerPropEntry(PlayerPropRupees, FormatInt3Prop(1000)));
    EXPECT_EQ(Me->GetRupees(), 1000);
    const size_t before = Client->Lines.size();
    Me->SendChangedProps();
    EXPECT_EQ(Client->Lines.size(), before);
}

TEST_F(OnlinePlay, ServerPropertiesOfOtherPlayersKeepNamesBare) {
    TServerPlayer* other = AddPeer(7, 0, 0);
    struct Case {
        std::string Stream;
        std::string Head, Body, Level;
    };
    const Case cases[] = {
        {PlayerPropEntry(PlayerPropHead, Bytes({132 + 11}) + "../../x.gif"), "x.gif", "", ""},
        {PlayerPropEntry(PlayerPropHead, Bytes({132 + 9}) + "C:\\evil\\y"), "y.gif", "", ""},
        {PlayerPropEntry(PlayerPropBody, FormatTextProp("/etc/body")), "", "body.gif", ""},
        {PlayerPropEntry(PlayerPropLevel, FormatTextProp("sub/Level1.ORLUM")), "", "", "level1.orlum"},
        {PlayerPropEntry(PlayerPropLevel, FormatTextProp("..")), "", "", ""},
    };
    for (const Case& c : cases) {
        other->LevelName.clear();
        other->SetProps(c.Stream);
        if (!c.Head.empty()) EXPECT_EQ(other->HeadImage->ImageName(), c.Head);
        if (!c.Body.empty()) EXPECT_EQ(other->BodyImage->ImageName(), c.Body);
        EXPECT_EQ(other->LevelName, c.Level);
    }
    // An image address stays whole and goes to the image downloads only, never to the file requests.
    Fakes().ServerFiles.Missing.clear();
    other->SetProps(PlayerPropEntry(PlayerPropHead, Bytes({132 + 24}) + "http://127.0.0.1:9/x.png"));
    EXPECT_EQ(other->HeadImage->ImageName(), "http://127.0.0.1:9/x.png");
    EXPECT_TRUE(Fakes().ServerFiles.Missing.empty());
}

TEST_F(OnlinePlay, APlayerMarkedGoneLeavesEveryList) {
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
    Me->Level = OnlineLevels.back().get();
    Me->LevelName = "here.orlum";
    TServerPlayer* other = AddPeer(9, 0, 0);
    other->SetProps(PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                    PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
    ASSERT_EQ(LevelPlayers.size(), 1u);
    ASSERT_EQ(Me->Level->Players.size(), 1u);
    other->SetProps(PlayerPropEntry(PlayerPropGone, FormatByteProp(1)));
    EXPECT_TRUE(other->Gone);
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_TRUE(Me->Level->Players.empty());
    EXPECT_EQ(Fakes().Windows.ListCalls.back(), "Remove 9");

    // Whatever follows the leaving in the same stream, or comes later, cannot put it back on a list.
    TServerPlayer* third = AddPeer(10, 0, 0);
    third->SetProps(PlayerPropEntry(PlayerPropGone, FormatByteProp(1)) +
                    PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                    PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
    other->SetProps(PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_TRUE(Me->Level->Players.empty());
}

// Another player holds its pictures only among the levels around the local player: a horse named while
// it was far comes with it, and what it showed there goes when it walks away (its client sends it again).
TEST_F(OnlinePlay, APlayersPicturesComeAndGoWithItsDistance) {
    WriteImage("steed.gif", 32, 32);
    WriteImage("badge.png", 16, 16);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
    Me->Level = OnlineLevels.back().get();
    Me->NeighbourLevels[4] = Me->Level;
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("far.orlum"));
    TServerPlayer* rider = AddPeer(9, 0, 0);
    const std::string toFar = PlayerPropEntry(PlayerPropLevel, FormatTextProp("far.orlum"));
    const std::string toHere = PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum"));

    rider->SetProps(toFar + PlayerPropEntry(PlayerPropHorse, FormatTextProp("steed")));
    ASSERT_TRUE(rider->Horse);
    EXPECT_EQ(rider->Horse->GetAnimation(), nullptr) << "named far away, not loaded";
    rider->SetProps(toHere);
    ASSERT_TRUE(rider->Horse);
    EXPECT_NE(rider->Horse->GetAnimation(), nullptr) << "it arrives on its horse";

    auto badge = std::make_shared<TDisplayedNPCImg>();
    badge->SetImage("badge.png");
    ASSERT_NE(badge->GetAnimation(), nullptr);
    rider->ShownImages.push_back(badge);
    rider->SetProps(toFar);
    EXPECT_EQ(rider->Horse->GetAnimation(), nullptr);
    EXPECT_EQ(rider->Horse->ImageName, "steed.gif");
    EXPECT_TRUE(rider->ShownImages.empty()) << "what it showed is freed";
}

// Levels of the world grid "west" | "east" | "gate$inside": a neighbour the cache holds comes with the
// level the server sends, and walking into it asks only for what changed since its stamp.
TEST_F(OnlinePlay, LevelChangesUseTheCacheOfServerLevels) {
    ServerAddress = "127.0.0.1";
    ServerPort = "14900";
    BigMapLevels = {"west.orlum", "east.orlum", "gate$inside.orlum"};
    BigMapColumns = 3;
    BigMapRows = 1;
    const std::string stamp = EncodeTime(1700000000);
    {
        TAdventureLevel cached("east.orlum");
        cached.Board.SetTile(5 + 7 * 64, 16);
        ASSERT_TRUE(cached.SaveWebLevel(CurrentWebServer(), stamp));
    }

    // The server sends "west": "east" comes along from the cache, marked as such.
    Me->LevelFile = "west.orlum";
    Me->ReceiveLevel({}, nullptr, true);
    TAdventureLevel* east = FindLoadedLevel("east.orlum");
    ASSERT_NE(east, nullptr);
    EXPECT_TRUE(east->FromCache);
    EXPECT_EQ(east->Board.GetTile(5 + 7 * 64), 16);
    EXPECT_EQ(Me->NeighbourLevels[(1 + 1) * 3 + 1], east);
    EXPECT_EQ(FindLoadedLevel("gate$inside.orlum"), nullptr) << "not in the cache";

    struct Step {
        const char* Level;
        int Id;                    // ClEnterCachedLevel 30 or ClEnterLevel 0
        std::string Payload;
        const char* LevelAfter;    // where the player stands at once
    };
    const Step steps[] = {
        {"east.orlum", 30, stamp + Bytes({33, 92}) + "east.orlum", "east.orlum"},
        {"west.orlum", 0, Bytes({156, 92}) + "west.orlum", "west.orlum"},  // loaded, no longer marked
        {"gate$inside.orlum", 0, Bytes({92, 92}) + "gate$inside.orlum", "west.orlum"},  // another group: waits
    };
    const double entryX[] = {0.5, 62, 30};
    for (size_t i = 0; i < std::size(steps); ++i) {
        Client->Lines.clear();
        Me->EnterLevelOnline(steps[i].Level, entryX[i], 30);
        ASSERT_EQ(Client->Lines.size(), 1u) << steps[i].Level;
        EXPECT_EQ(Client->Lines[0], std::make_pair(steps[i].Id, steps[i].Payload)) << steps[i].Level;
        ASSERT_NE(Me->Level, nullptr);
        EXPECT_EQ(Me->Level->FileName, steps[i].LevelAfter) << steps[i].Level;
    }
    EXPECT_FALSE(east->FromCache) << "a cached copy is entered with its stamp once";
    EXPECT_TRUE(Me->WaitingForLevel);
    ServerAddress = "0.0.0.0";
    ServerPort.clear();
}

TEST(PeerDatagrams, CodecTable) {
    TPeer five(5), three(3);
    // Ids 5 and 3 scramble with 6; the first sequence byte is 0.
    EXPECT_EQ(EncodeDatagram(5, three, "6hi"), Bytes({6, 48, 110, 111}));
    EXPECT_EQ(DatagramKey(300, 44), 0);
    TPeer big(300);
    EXPECT_EQ(EncodeDatagram(44, big, "x"), Bytes({0, 'x'}));

    // Receiving: a repeat is dropped, and after 256 more the sequence comes round and is accepted.
    TPeer sender(5);
    TPeer receiverSide(3);
    std::vector<std::string> sent;
    for (int i = 0; i < 257; ++i) sent.push_back(EncodeDatagram(5, receiverSide, "*a"));
    EXPECT_EQ(DecodeDatagram(sender, 3, sent[0]), "*a");
    EXPECT_EQ(DecodeDatagram(sender, 3, sent[0]), "") << "an immediate repeat";
    for (int i = 1; i < 256; ++i) ASSERT_EQ(DecodeDatagram(sender, 3, sent[static_cast<size_t>(i)]), "*a");
    EXPECT_EQ(DecodeDatagram(sender, 3, sent[256]), "*a") << "the 257th reuses sequence 0";
    EXPECT_EQ(DecodeDatagram(sender, 3, ""), "");
    // A zero byte inside a datagram is data.
    TPeer zeroSender(9), zeroReceiver(9);
    const std::string withZero = EncodeDatagram(9, zeroReceiver, std::string("a\0b", 3));
    EXPECT_EQ(DecodeDatagram(zeroSender, 9, withZero), std::string("a\0b", 3));
}

TEST(PeerDatagrams, DestinationsAndNearbyLevels) {
    EXPECT_TRUE(IsPeerDestination(0x7F000001u, 14900));
    EXPECT_FALSE(IsPeerDestination(0, 14900));
    EXPECT_FALSE(IsPeerDestination(0xFFFFFFFFu, 14900));
    EXPECT_FALSE(IsPeerDestination(0xE0000001u, 14900));
    EXPECT_FALSE(IsPeerDestination(0x7F000001u, 0));

    std::array<std::string, 9> around{"ul", "l", "dl", "u", "here", "d", "ur", "r", "dr"};
    EXPECT_EQ(NearbyLevelNames("here", around, 20, 50), (std::vector<std::string>{"here", "l", "dl", "d"}));
    EXPECT_EQ(NearbyLevelNames("here", around, 30, 30), (std::vector<std::string>{"here"}));
    EXPECT_EQ(NearbyLevelNames("here", around, 44, 14), (std::vector<std::string>{"here", "u", "ur", "r"}));
}

TEST_F(OnlinePlay, ShownImagesTravelAsGroupsOfWhatChanged) {
    // What the selected weapon's script shows travels; an emoticon takes its place while shown.
    auto image = std::make_shared<TDisplayedNPCImg>();
    image->Index = 0;
    image->ImageName = "smile.gif";
    image->X = 10.25;
    image->Y = 5;
    image->Layer = 2;
    auto npc = std::make_unique<TRecordingNPC>();
    npc->Shown.push_back(image);
    auto weapon = std::make_unique<TAdventureWeapon>();
    weapon->Name = "Wand";
    weapon->NPC = std::move(npc);
    Me->Weapons.push_back(std::move(weapon));
    Me->SelectWeapon(static_cast<int>(Me->Weapons.size()) - 1);
    TServerPlayer* near = AddPeer(3, 0x7F000001u, 40000);
    Fakes().OnlineGame.Nearby = {near};
    RelayMode = true;

    Me->SendShownImages();
    ASSERT_EQ(Client->LinesOf(24).size(), 1u);
    EXPECT_EQ(Client->LinesOf(24)[0], "* %smile!5\"*");
    Me->SendShownImages();
    EXPECT_EQ(Client->LinesOf(24).size(), 1u) << "nothing while it stays";
    Me->EmoticonImage = std::make_unique<TDisplayedNPCImg>();
    Me->EmoticonImage->Index = 1;
    Me->EmoticonImage->ImageName = "emoticon_a.png";
    Me->EmoticonImage->X = 3;
    Me->EmoticonImage->Y = 2;
    Me->SendShownImages();
    ASSERT_EQ(Client->LinesOf(24).size(), 2u);
    EXPECT_EQ(Client->LinesOf(24)[1], Bytes({42, 32, 32}) + "+ .emoticon_a.png!&\"$");
    Me->EmoticonImage.reset();
    Me->SelectWeapon(-1);
    Me->SendShownImages();
    ASSERT_EQ(Client->LinesOf(24).size(), 3u);
    EXPECT_EQ(Client->LinesOf(24)[2], Bytes({43, 32, 32})) << "no weapon and no emoticon removes what was sent";
}

TEST_F(OnlinePlay, ReceivedGroupsAreBoundedAndSkipWhatTheyDoNotApply) {
    TServerPlayer* other = AddPeer(3, 0, 0);
    // A part for an image the player lacks is skipped whole; the next group still applies.
    const std::string part = "$!" + Bytes({32, 40, 32, 40, 50, 50});
    other->SetNPCImgProps("+" + part + "* %smile!5\"*$!" + Bytes({255, 255, 255, 255, 255, 255}));
    ASSERT_EQ(other->ShownImages.size(), 1u);
    const TDisplayedNPCImg& shown = *other->ShownImages[0];
    EXPECT_EQ(shown.Index, 0);
    EXPECT_EQ(shown.ImageName, "smile.gif");
    EXPECT_DOUBLE_EQ(shown.X, 10.5);
    EXPECT_EQ(shown.PartX, MaxPartPosition);
    EXPECT_EQ(shown.PartWidth, MaxPartSize);
    // Indexes beyond 199 never make an image; an index byte below 42 neither.
    other->SetNPCImgProps(Bytes({42 + 200, 32, 33, 'a'}) + Bytes({41, 32, 33, 'b'}));
    EXPECT_EQ(other->ShownImages.size(), 1u);
    // An empty name removes it.
    other->SetNPCImgProps(Bytes({42, 32, 32}));
    EXPECT_TRUE(other->ShownImages.empty());
}

}  // namespace
