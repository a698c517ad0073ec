// The online game's side of the connection: a login, the end of the online state, and what each server
// message does to a small game (a local player on a level, a few other players), hostile lines included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UComputer.h"
#include "UFlags.h"
#include "UGameFiles.h"
#include "UGameScripts.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "UWeapons.h"
#include "UWire.h"

namespace {

// Each value keeps its low eight bits, so 255 and 0 both travel as one byte. Appending one
// character at a time also keeps zero bytes, which a C string literal would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Builds a line as the connection delivers it: one byte holding the id plus 32, then the payload.
// Turning the payload into a std::string makes the plus join text; an id of 223 gives 255, the
// highest value the byte can hold.
std::string Line(int id, std::string_view payload = {}) { return static_cast<char>(id + 32) + std::string(payload); }

// The flag list is global, so a flag from earlier play would otherwise still be set in the next
// login. The global player pointer is cleared at the end because the player is a local variable
// here.
TEST(ServerMessages, ALoginStartsWithoutFlags) {
    TPlayer player;
    SetLocalPlayer(&player);
    PlayerFlags.Add("old");
    TServerMessages game;
    game.LoginStarting();
    EXPECT_EQ(PlayerFlags.Count(), 0);
    SetLocalPlayer(nullptr);
}

TEST(ServerMessages, TheEndOfTheOnlineStateFreesPlayersBeforeTheirLevels) {
    TPlayer player;
    SetLocalPlayer(&player);
    // OnlineLevels owns the level. The player's three pointers to it and the entries in the player
    // lists below are plain pointers, so they have to be cleared or removed before the level goes.
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("online.orlum"));
    TAdventureLevel* level = OnlineLevels.back().get();
    player.Level = level;
    player.ReceivingLevel = level;
    player.NeighbourLevels[4] = level;
    PlayerFlags.Add("gotsword");
    // Other players stand in the level; freeing them touches its list, so they go first.
    for (int id : {2, 3}) {
        // Ownership ends up in OtherPlayers, while the level's list and LevelPlayers borrow the
        // pointer. The move comes last because the local pointer is empty afterwards.
        auto other = std::make_unique<TServerPlayer>(id);
        other->Level = level;
        level->Players.push_back(other.get());
        LevelPlayers.push_back(other.get());
        OtherPlayers.push_back(std::move(other));
    }
    EXPECT_EQ(FindOtherPlayer(3), OtherPlayers[1].get());
    // One who leaves goes from the level's view and from the level with it.
    RemoveOtherPlayer(2);
    // Player 2 has to vanish from all three lists at once, which leaves player 3 as the single
    // entry in LevelPlayers and in the level's own list.
    EXPECT_EQ(FindOtherPlayer(2), nullptr);
    EXPECT_EQ(LevelPlayers.size(), 1u);
    EXPECT_EQ(level->Players.size(), 1u);

    // The reset has to empty both player lists, the flags and the levels, and to null the current,
    // receiving and neighbour level pointers, since none of these may outlive the level they point
    // to.
    TServerMessages game;
    game.ResetOnlineGame();
    EXPECT_TRUE(OtherPlayers.empty());
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_EQ(FindOtherPlayer(3), nullptr);
    EXPECT_EQ(player.Level, nullptr);
    EXPECT_EQ(player.ReceivingLevel, nullptr);
    EXPECT_EQ(player.NeighbourLevels[4], nullptr);
    EXPECT_EQ(PlayerFlags.Count(), 0);
    EXPECT_TRUE(OnlineLevels.empty());
    SetLocalPlayer(nullptr);
}

// A local player on the level "here.orlum", which is also the level the server is describing, two
// other players known (7 on the level, 8 elsewhere) and the real dispatcher behind the connection.
class Dispatch : public ::testing::Test {
protected:
    // A fresh folder per test serves as the program folder, so what the game writes, such as
    // servermessage.html, cannot be found by the next test.
    std::filesystem::path Folder;
    TServerMessages Game;
    std::unique_ptr<TRecordingClient> Client;
    std::unique_ptr<TPlayer> Me;
    // Borrowed from OnlineLevels, which owns the level. It keeps pointing at here.orlum even when
    // a test moves the player on to another level.
    TAdventureLevel* Here = nullptr;

    // Globals are reset first, then the dispatcher, client, local player and level are put in
    // place. The two player lines come last because they run through the real dispatcher and need
    // all of these.
    void SetUp() override {
        ResetGlobals();
        // mkdtemp writes the unique name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/orlum_dispatch_XXXXXX";
        Folder = mkdtemp(tmpl);
        SetProgramFolder(Folder.string() + "/");
        InstallInterface<TOnlineGame>(&Game);
        Client = std::make_unique<TRecordingClient>(14900);
        Me = std::make_unique<TPlayer>();
        SetLocalPlayer(Me.get());
        OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
        Here = OnlineLevels.back().get();
        Me->Level = Here;
        Me->ReceivingLevel = Here;
        Me->LevelName = "here.orlum";
        LoginStage = 6;
        // Player 7 is given the level's name and the join property and so enters LevelPlayers.
        // Player 8 below gets the name of another level, so it is known to the game but not on
        // this level.
        Send(SvOtherPlayerProps, EncodeInt2(7) + PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                                     PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1)));
        Send(SvOtherPlayerProps, EncodeInt2(8) + PlayerPropEntry(PlayerPropLevel, FormatTextProp("far.orlum")));
    }
    // The online state is forgotten while the player and the client still exist. The recording
    // fake goes back in as the online game because Game is a member of this fixture and dies with
    // it.
    void TearDown() override {
        ForgetOnlineGame();
        Me.reset();
        Client.reset();
        InstallInterface<TOnlineGame>(&Fakes().OnlineGame);
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    // Hands the line straight to the dispatcher. Whatever the client itself does around a line or
    // a raw block is not exercised this way.
    void Send(int id, std::string_view payload = {}) { Game.ServerLine(*Client, Line(id, payload)); }
    // The board is stored row by row, 64 tiles to a row: (1, 2) is index 1 + 2 * 64 = 129.
    int Tile(int x, int y) const { return Here->Board.GetTile(x + y * 64); }
};

// A change is x, y, width and height, each plus 32 in one byte, followed by two bytes per tile,
// row by row. Bytes 33, 34, 33, 33 mean one tile at (1, 2).
TEST_F(Dispatch, BoardChangesStayOnTheBoard) {
    const std::string tile16 = EncodeInt2(16);
    struct Case {
        const char* What;
        std::string Payload;
        std::vector<std::tuple<int, int, int>> Expected;  // x, y, tile
    };
    // The short record announces 2 by 1 tiles but brings one, so not even the first is written. At
    // the corner, 2 by 2 tiles from (63, 63) place the first and drop three without wrapping to
    // another row. Byte 31 is x = -1: the first tile is skipped and the second lands on (0, 0).
    const Case cases[] = {
        {"one tile", Bytes({33, 34, 33, 33}) + tile16, {{1, 2, 16}}},
        {"short record", Bytes({33, 34, 34, 33}) + tile16, {{1, 2, 0}}},
        {"off the corner", Bytes({32 + 63, 32 + 63, 34, 34}) + tile16 + tile16 + tile16 + tile16,
         {{63, 63, 16}, {0, 0, 0}, {62, 63, 0}}},
        {"negative place", Bytes({31, 32, 34, 33}) + tile16 + tile16, {{0, 0, 16}, {63, 0, 0}}},
        {"negative size", Bytes({32, 32, 31, 33}) + tile16, {{0, 0, 0}}},
        {"no tile number", Bytes({32, 32, 33, 33}) + Bytes({255, 255}), {{0, 0, 0}}},
    };
    // Tile 0 stands for "untouched" here, which works because the board is cleared before each
    // case and no payload carries a valid tile 0.
    for (const Case& c : cases) {
        Here->Board.Fill(0);
        Send(SvBoardModify, c.Payload);
        for (auto [x, y, tile] : c.Expected) EXPECT_EQ(Tile(x, y), tile) << c.What << " at " << x << "," << y;
    }
    EXPECT_TRUE(Client->Lines.empty()) << "server changes are not sent back";
}

TEST_F(Dispatch, LevelBoardsAndObjectsFromTheServer) {
    // A whole board needs all 8192 bytes; extra bytes are ignored; tiles keep 12 bits.
    std::string board(8192, '\0');
    // The low byte comes first. A board is 64 * 64 tiles of two bytes, which gives the 8192.
    board[0] = static_cast<char>(0x34);
    board[1] = static_cast<char>(0xF2);  // 0xF234: 0x234 on the board
    Here->Board.Fill(0);
    // The first tile is present in these 8000 bytes, yet it must not appear: a board that is too
    // short is refused whole, not applied as far as it goes.
    Game.ServerRawBlock(*Client, Bytes({32 + SvLevelBoard}) + board.substr(0, 8000));
    EXPECT_EQ(Tile(0, 0), 0);
    Game.ServerRawBlock(*Client, Bytes({32 + SvLevelBoard}) + board + "extra");
    EXPECT_EQ(Tile(0, 0), 0x234);

    // A chest is a byte for closed (32) or opened (33), then x and y plus 32. A closed one also
    // needs its item and sign bytes, while an opened one is complete after three.
    Send(SvLevelChest, Bytes({32, 40, 40}));                     // closed, 3 bytes: dropped
    Send(SvLevelChest, Bytes({33, 41, 41}));                     // opened, 3 bytes: kept
    Send(SvLevelChest, Bytes({32, 32 + 70, 40, 32, 32}));        // off the board
    Send(SvLevelChest, Bytes({32, 42, 42, 32 + 30, 32}));        // no such item
    Send(SvLevelChest, Bytes({32, 43, 43, 32 + 3, 32}));         // closed with item and sign
    // Of the five chests, the opened one at (9, 9) and the closed one at (11, 11) with item 3
    // remain, in the order they arrived.
    ASSERT_EQ(Here->Chests.size(), 2u);
    EXPECT_TRUE(Here->Chests[0]->Opened);
    EXPECT_EQ(Here->Chests[1]->Item, 3);
    // Coordinates run from 0 to 63, so x = 64 is the first value refused.
    Send(SvLevelSign, Bytes({32 + 64, 32}));
    Send(SvLevelSign, Bytes({32 + 2, 32 + 3}));
    ASSERT_EQ(Here->Signs.size(), 1u);
    EXPECT_EQ(Here->Signs[0]->X, 2);
    Send(SvLevelLink, "next.orlum 0 0 1 64 62 playery");
    Send(SvLevelLink, "../x.orlum 0 0 1 64 62 playery");
    Send(SvLevelLink, ".. 0 0 1 64 62 playery");
    // The link target is cut down to its bare file name, so "../x.orlum" is kept as "x.orlum".
    // From ".." no file name is left, and that link is dropped.
    ASSERT_EQ(Here->Links.size(), 2u);
    EXPECT_EQ(Here->Links[1]->LevelName, "x.orlum");
}

// Names are matched without regard to case, but the list keeps the spelling in which a flag was
// first set, in order of arrival. GOTSWORD therefore removes gotsword, and the two later flags
// keep their places.
TEST_F(Dispatch, FlagsFromTheServerAreTheFlagsScriptsTest) {
    // One list for the run: the server's flags, a script's flags and the player's own (chests) agree.
    Send(SvFlagSet, "gotsword");
    EXPECT_TRUE(HasFlag("GotSword"));
    SetFlag("metking", false);
    EXPECT_TRUE(Me->HasFlag("METKING"));
    Me->SetFlag("#co#3#4#here.orlum");
    EXPECT_TRUE(HasFlag("#co#3#4#here.orlum"));
    Send(SvFlagDel, "GOTSWORD");
    EXPECT_FALSE(HasFlag("gotsword"));
    EXPECT_EQ(PlayerFlags.Lines(), (std::vector<std::string>{"metking", "#co#3#4#here.orlum"}));
    EXPECT_TRUE(Client->Lines.empty()) << "server changes are not sent back";
}

TEST_F(Dispatch, PlayersToAllsAndPrivateTexts) {
    TServerPlayer* seven = FindOtherPlayer(7);
    ASSERT_NE(seven, nullptr);
    // Player 8 stands on far.orlum, so player 7 alone is listed for this level.
    EXPECT_EQ(LevelPlayers.size(), 1u);
    Send(SvOtherPlayerProps, EncodeInt2(0) + PlayerPropEntry(PlayerPropNickname, FormatTextProp("zero")));
    EXPECT_EQ(OtherPlayers.size(), 2u) << "player id 0 is no player";

    // Of 52 different texts the newest 50 stay, t2 to t51. If the repeats were kept too, there
    // would be 104 entries and the last 50 would begin at t27.
    for (int i = 0; i < 52; ++i) {
        Send(SvToAll, EncodeInt2(7) + EncodeShortText("t" + std::to_string(i)));
        Send(SvToAll, EncodeInt2(7) + EncodeShortText("t" + std::to_string(i)));  // a duplicate
    }
    ASSERT_EQ(seven->ToAllTexts.size(), MaxToAllTexts);
    EXPECT_EQ(seven->ToAllTexts.front(), "t2");
    EXPECT_EQ(seven->ToAllTexts.back(), "t51");

    // Two messages of 40000 bytes go past the limit, and the unread text must stop exactly at
    // MaxUnreadBytes, however much more a sender writes.
    const std::string big(40000, 'm');
    Send(SvPrivateMessage, EncodeInt2(7) + big);
    Send(SvPrivateMessage, EncodeInt2(7) + big);
    EXPECT_EQ(seven->UnreadMessages.size(), MaxUnreadBytes);
    seven->Ignored = true;
    Send(SvPrivateMessage, EncodeInt2(7) + "hello");
    // The two long messages came before the player was ignored and brought no reply. One line
    // therefore goes out, carrying player 7's id and the automatic text.
    ASSERT_EQ(Client->LinesOf(28).size(), 1u);
    EXPECT_EQ(Client->LinesOf(28)[0], EncodeInt2(1) + EncodeInt2(7) + AutoReplyText);

    // The player leaves: out of every list, then freed.
    Send(SvOtherPlayerProps, EncodeInt2(7) + PlayerPropEntry(PlayerPropGone, FormatByteProp(1)));
    // Checked by id as well as in the two lists, because the lists hold plain pointers that would
    // dangle once the player is freed.
    EXPECT_EQ(FindOtherPlayer(7), nullptr);
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_TRUE(Here->Players.empty());
}

TEST_F(Dispatch, WarpsAndLevelNames) {
    // Place bytes are half tiles plus 32: (52 - 32) / 2 = 10 and (60 - 32) / 2 = 14. A level name
    // of ".." has no file name in it, so no level is requested.
    Send(SvPlayerWarp, Bytes({52, 60}) + "..");
    EXPECT_TRUE(Client->RequestedLevels.empty());
    Send(SvPlayerWarp, Bytes({52, 60}) + "A/Next.orlum");
    ASSERT_EQ(Client->RequestedLevels.size(), 1u);
    // The folder is cut off and the name is put in lower case before the request, which makes
    // "A/Next.orlum" into "next.orlum".
    EXPECT_EQ(Client->RequestedLevels[0], "next.orlum");
    EXPECT_TRUE(Me->WaitingForLevel);
    EXPECT_DOUBLE_EQ(Me->EntryX, 10);
    EXPECT_DOUBLE_EQ(Me->EntryY, 14);

    // The level arrives as board changes: it becomes current and the one described.
    Send(SvLevelName, Bytes({33, 34, 34, 33}) + EncodeInt2(16) + EncodeInt2(2101));
    // The line itself carries no name: the level takes the one that was requested by the warp. Its
    // payload is an ordinary board change of 2 by 1 tiles at (1, 2), so 16 and 2101 land side by
    // side.
    EXPECT_FALSE(Me->WaitingForLevel);
    ASSERT_NE(Me->Level, nullptr);
    EXPECT_EQ(Me->Level->FileName, "next.orlum");
    EXPECT_EQ(Me->ReceivingLevel, Me->Level);
    EXPECT_EQ(Me->Level->Board.GetTile(1 + 2 * 64), 16);
    EXPECT_EQ(Me->Level->Board.GetTile(2 + 2 * 64), 2101);
    EXPECT_EQ(LoginStage, 6);

    // A path without a file name is ignored, and the name set by the arrived level stays.
    Send(SvCurrentLevelName, "../..");
    EXPECT_EQ(Me->CurrentLevelName, "next.orlum");
    // Both directions are held within -4 and 4. Byte 255 has to be read as unsigned for this: as a
    // signed -1 it would come out negative instead of 4.
    Send(SvPlayerHurtDir, Bytes({255, 0}));
    EXPECT_DOUBLE_EQ(Me->HurtDX, 4);
    EXPECT_DOUBLE_EQ(Me->HurtDY, -4);
}

TEST_F(Dispatch, ReceivedFilesKeepToTheirRule) {
    for (const char* name : {"a.gif", "b.gif", "x", "c.gif", "d.gif", "e.gif"}) Client->RequestMissingFile(name);
    const std::string stamp = EncodeTime(1700000000);
    // A file block is the id byte, the time stamp, the name with its length in front, and then the
    // contents, which have no length of their own and run to the end of the block.
    auto file = [&](std::string_view name, std::string_view bytes) {
        Game.ServerRawBlock(*Client, Bytes({32 + SvFile}) + stamp + EncodeShortText(name) + std::string(bytes));
    };
    Game.ServerRawBlock(*Client, Bytes({32 + SvFile}) + stamp);  // 6 bytes: ignored
    // None of these names may leave an entry. The answer for "../x" still takes the waiting "x"
    // out of the requests, six down to five, so a refused file does not hold up those behind it.
    for (const char* hostile : {"../x", "/x.gif", "orlumconfig.txt", "Orlum"}) file(hostile, "evil");
    EXPECT_TRUE(ReceivedFiles.empty());
    EXPECT_EQ(Client->FileRequests.size(), 5u) << "the refused \"x\" still moved the queue";
    // The name arrives without an extension and is stored as a.gif, which is also how it was
    // requested.
    file("a", "GIF89a");
    ASSERT_EQ(ReceivedFiles.size(), 1u);
    EXPECT_EQ(BareFileName(ReceivedFiles[0]->FileName), "a.gif");
    EXPECT_EQ(ReceivedFiles[0]->FileTime, 1700000000);
    file("a", "GIF89b");
    ASSERT_EQ(ReceivedFiles.size(), 1u) << "one entry per name";
    EXPECT_EQ(ReceivedFiles[0]->Stream, "GIF89b");
    // "Unavailable" and "up to date" are answers as well, so they take their file off the
    // requests. With x, a, b and c answered, d and e are left.
    Send(SvFileUnavailable, "b");
    Send(SvFileUpToDate, "c");
    EXPECT_EQ(Client->FileRequests.Names(), (std::vector<std::string>{"e.gif", "d.gif"})) << "the newest waiting went first";
    ReceivedFiles.clear();
}

TEST_F(Dispatch, TextsForTheWindows) {
    // The administrator's box has the language's caption, and the map's hint window goes before it
    // comes; the line handler waits for no message box.
    const std::string englishCaption = NetTexts.AdminCaption;
    // NetTexts is global, so the English caption is put back before the first ASSERT, which would
    // leave the test early on failure.
    NetTexts.AdminCaption = "Nachricht des Administrators";
    Fakes().Windows.Calls.clear();
    // Byte A7 in a server text stands for a line break. A hex escape in a literal runs on through
    // further hex digits, so a digit or a letter from a to f directly behind it would be
    // swallowed.
    Send(SvAdminMessage, "<b>bold</b>\xA7<a href='x'>y</a>");
    Send(SvAdminMessage, "");
    NetTexts.AdminCaption = englishCaption;
    EXPECT_TRUE(Fakes().Shell.Boxes.empty());
    // The empty message after the first shows no box and releases no map hint, which is why both
    // counts are one.
    ASSERT_EQ(Fakes().Windows.AdminMessages.size(), 1u);
    EXPECT_EQ(Fakes().Windows.AdminMessages[0].first, "Nachricht des Administrators");
    EXPECT_EQ(Fakes().Windows.AdminMessages[0].second, "<b>bold</b>\n<a href='x'>y</a>");
    EXPECT_EQ(std::count(Fakes().Windows.Calls.begin(), Fakes().Windows.Calls.end(), "ReleaseMapHint"), 1);

    // A message of the day shows once, also after a restart: its file remembers it.
    Send(SvServerMessage, "Welcome\xA7to the server");
    Send(SvServerMessage, "Welcome\xA7to the server");
    // A new object has no memory of the message but uses the same program folder, so the file is
    // what tells it that this text was already shown.
    TServerMessages restarted;
    restarted.ServerLine(*Client, Line(SvServerMessage, "Welcome\xA7to the server"));
    ASSERT_EQ(Fakes().Windows.ServerMessages.size(), 1u);
    EXPECT_EQ(Fakes().Windows.ServerMessages[0], std::make_pair(std::string("Welcome\nto the server"), false));
    EXPECT_TRUE(std::filesystem::exists(Folder / "servermessage.html"));
    // The second value of the pair marks rich text. A text that begins with the RTF header sets
    // it, and the plain message above does not.
    Send(SvServerMessage, "{\\rtf1 hi}");
    EXPECT_TRUE(Fakes().Windows.ServerMessages.back().second);

    Send(SvShowText, "Read me  \n");
    EXPECT_EQ(Me->ReadingText, "Read me");
    EXPECT_EQ(Me->GetMode(), ModeOverlay);
    // Its text codes are the script language's, expanded for the player before the end is trimmed.
    TGameScripts scripts;
    // The real script interface is needed for expanding the codes. The fake is put back right
    // after the line, since scripts is a local object that the global must not outlive.
    InstallInterface<TNPCScripts>(&scripts);
    Send(SvShowText, "You are in #L#b");
    InstallInterface<TNPCScripts>(&Fakes().Scripts);
    // #L has become the name of the level. What #b expands to is gone because trimming comes after
    // the expansion; trimming first would have left it at the end.
    EXPECT_EQ(Me->ReadingText, "You are in here.orlum");

    // A raw block clears the disconnect text.
    Send(SvDisconnectMessage, "bye");
    EXPECT_EQ(Client->DisconnectText, "bye");
    // Sent through the client and not through Send, because the client handles the disconnect
    // text. The id byte alone, with no file behind it, is enough to clear it.
    Client->HandleRawBlock(Bytes({32 + SvFile}));
    EXPECT_EQ(Client->DisconnectText, "");
}

// What another player does in the level being played, from the server's lines: the row's line, then
// what it left in the level. Positions travel in half tiles.
TEST_F(Dispatch, ActionsOfOtherPlayersReachTheLevel) {
    Fakes().Scripts.Clear();
    TServerPlayer* seven = FindOtherPlayer(7);
    ASSERT_NE(seven, nullptr);
    Me->X = 30;
    Me->Y = 30;
    Me->SetHearts(3);
    seven->X = 32;
    seven->Y = 30;
    const std::string from7 = EncodeInt2(7);
    const std::string at10 = Bytes({52, 52});  // (10, 10)
    struct Row {
        const char* What;
        int Id;
        std::string Payload;
        std::function<bool()> Holds;
    };
    // The rows build on one another: each begins with the level as the last one left it, so their
    // order matters. In the bomb and arrow bytes 8 marks an owner: 32 + 2 + 8 is power 2 owned by
    // the sender, while 33 is power 1 with NoOwner. A fuse byte of 20 would be -12 and becomes 0.
    // The horse byte holds the direction plus four times the bushes, so 1 + 4 * 3 is direction 1
    // with 3 bushes.
    const Row rows[] = {
        {"bomb of power 2, owned, fuse 50", SvBombAdd, from7 + at10 + Bytes({32 + 2 + 8, 32 + 50}),
         [&] { return Here->Bombs.size() == 1 && Here->Bombs[0]->Power == 2 && Here->Bombs[0]->Owner == 7 &&
                      Here->Bombs[0]->Timer == 50; }},
        {"a short bomb adds nothing", SvBombAdd, from7 + at10 + Bytes({34}), [&] { return Here->Bombs.size() == 1; }},
        {"bomb removed", SvBombDel, at10, [&] { return Here->Bombs.empty(); }},
        {"a fuse below zero is zero", SvBombAdd, from7 + at10 + Bytes({33, 20}),
         [&] { return Here->Bombs.size() == 1 && Here->Bombs[0]->Timer == 0 && Here->Bombs[0]->Owner == NoOwner; }},
        {"arrow to the left, owned", SvArrowAdd, from7 + at10 + Bytes({32 + 1 + 8, 32 + 107, 33}),
         [&] { return Here->Flying.size() == 1 && Here->Flying[0]->DX < 0 && Here->Flying[0]->Shooter == 7; }},
        {"an arrow the other way replaces it", SvArrowAdd, from7 + Bytes({50, 52}) + Bytes({32 + 3 + 4, 32 + 109, 33}),
         [&] { return Here->Flying.size() == 1 && Here->Flying[0]->DX > 0 && Here->Flying[0]->Shooter == NoOwner; }},
        {"explosion cross", SvExplosion, from7 + Bytes({34, 92, 92, 32 + 3 + 8}),
         [&] { return !Here->Explosions.empty(); }},
        {"horse from a path keeps its bare name", SvHorseAdd, at10 + Bytes({32 + 1 + 4 * 3}) + "../../steed",
         [&] { return Here->Horses.size() == 1 && Here->Horses[0]->Direction == 1 && Here->Horses[0]->Bushes == 3 &&
                      Here->Horses[0]->ImageName == "steed.gif"; }},
        {"horse removed", SvHorseDel, at10, [&] { return Here->Horses.empty(); }},
        {"a glove is no network item", SvItemAdd, at10 + Bytes({32 + 6}), [&] { return Here->Extras.empty(); }},
        {"a green rupee is laid", SvItemAdd, at10 + Bytes({32}) + from7, [&] { return Here->Extras.size() == 1; }},
        {"and taken", SvItemDel, at10, [&] { return Here->Extras.empty(); }},
    };
    for (const Row& row : rows) {
        Send(row.Id, row.Payload);
        EXPECT_TRUE(row.Holds()) << row.What;
    }
    EXPECT_TRUE(Client->Lines.empty()) << "what others did is not told again";

    // Thrown: what 7 carries flies into this level, remembering its thrower.
    seven->SetCarrySprite(261);
    Send(SvThrowCarried, from7);
    ASSERT_EQ(Here->Carried.size(), 1u);
    EXPECT_EQ(Here->Carried[0]->Thrower, 7);
    // -1 means nothing is carried; the sender's hands must be empty once the object is in the
    // level, or it would exist twice.
    EXPECT_EQ(seven->GetCarrySprite(), -1);

    // Nothing happens on a level that is not being played.
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("other.orlum"));
    // The player stays on here.orlum while the server now describes another level. In that state
    // the lines change neither level, and the one bomb still counted is the one with fuse 0 from
    // the rows.
    Me->ReceivingLevel = OnlineLevels.back().get();
    Send(SvBombAdd, from7 + at10 + Bytes({33, 50}));
    Send(SvItemAdd, at10 + Bytes({32}));
    EXPECT_EQ(Here->Bombs.size(), 1u);
    EXPECT_TRUE(Here->Extras.empty());
    EXPECT_TRUE(Me->ReceivingLevel->Bombs.empty());
}

TEST_F(Dispatch, HurtsFromOtherPlayers) {
    TServerPlayer* seven = FindOtherPlayer(7);
    ASSERT_NE(seven, nullptr);
    struct Row {
        const char* What;
        double SenderX;
        int Power;
        std::string Nickname;
        double Hearts;  // after the hurt, from 3
    };
    // The power byte is half hearts plus 32: 33 takes 3 hearts to 2.5. 100 would be 68 half hearts
    // and is held to 2, and 20 would be -12 and counts as 0. At x = 41 the sender is 11 tiles from
    // the player at 30.
    const Row rows[] = {
        {"a hit from close by costs half a heart", 35, 33, "Seven", 2.5},
        {"at most a heart", 35, 100, "Seven", 2},
        {"a power below 32 does not heal", 35, 20, "Seven", 3},
        {"from farther than 10 tiles nothing", 41, 33, "Seven", 3},
        {"same guild tag: nothing", 35, 33, "Seven (Guild)", 3},
    };
    Me->Nickname = "Me (Guild)";
    for (const Row& row : rows) {
        // Place, status and hearts are set anew so that the result of one row does not depend on
        // the hurt before it.
        Me->X = 30;
        Me->Y = 30;
        Me->SetStatus(0);
        Me->SetHearts(3);
        seven->X = row.SenderX;
        seven->Y = 30;
        seven->Nickname = row.Nickname;
        Send(SvHurtPlayer, EncodeInt2(7) + Bytes({96, 96, row.Power}));
        EXPECT_DOUBLE_EQ(Me->GetHearts(), row.Hearts) << row.What;
    }
    // The last heart: the sender is named as the killer.
    SetOnline(true);
    Me->SetStatus(0);
    // Byte 34 is two half hearts, more than the half heart left, so this hit kills and exactly one
    // line naming player 7 goes out.
    Me->SetHearts(0.5);
    seven->X = 31;
    seven->Nickname = "Seven";
    Send(SvHurtPlayer, EncodeInt2(7) + Bytes({96, 96, 34}));
    EXPECT_EQ(Client->LinesOf(ClKilledBy), std::vector<std::string>{EncodeInt2(7)});
    SetOnline(false);
}

TEST_F(Dispatch, ServerWeaponsAndBaddyHits) {
    Fakes().Scripts.Clear();
    Fakes().Scripts.ServerWeaponImage = "wand.png";
    Me->Weapons.clear();
    LoginStage = 2;
    Send(SvDefaultWeaponAdd, Bytes({32 + 25}));
    // An unknown item number neither adds a weapon nor moves the login on; the stage reaches 3
    // after the valid ones that follow.
    EXPECT_TRUE(Me->Weapons.empty()) << "byte 57 names no item";
    EXPECT_EQ(LoginStage, 2);
    Send(SvDefaultWeaponAdd, Bytes({32 + 8}));
    Send(SvWeaponAdd, EncodeShortText("Wand") + "props");
    // The length byte promises 40 characters and three follow, so the whole line is dropped
    // instead of adding a weapon with a cut name.
    Send(SvWeaponAdd, Bytes({32 + 40}) + "Cut");  // the name runs past the end
    ASSERT_EQ(Me->Weapons.size(), 2u);
    EXPECT_EQ(Me->Weapons[0]->Name, "Bomb");
    EXPECT_EQ(Me->Weapons[1]->Name, "Wand");
    EXPECT_EQ(LoginStage, 3);
    EXPECT_TRUE(Client->Lines.empty()) << "weapons from the server are not reported back";
    Send(SvWeaponDel, "Wand");
    // Removing a weapon the player does not have changes nothing. With the Wand gone, the
    // selection and its path have to fit the one weapon left.
    Send(SvWeaponDel, "Nothing");
    ASSERT_EQ(Me->Weapons.size(), 1u);
    EXPECT_EQ(Me->SelectedWeapon, 0);
    EXPECT_EQ(Me->WeaponPath, "Bomb");

    // A baddy the server describes appears; a hit from another player counts only while this client
    // leads the level.
    Send(SvBaddyProps, Bytes({32 + 4}) + Bytes({32 + 1, 32 + 40, 32 + 2, 32 + 40}));
    ASSERT_EQ(Here->Baddies.size(), 1u);
    EXPECT_FALSE(Here->Leaps.empty()) << "it jumps out of the ground";
    TComputer* baddy = Here->Baddies[0].get();
    baddy->HitPoints = 3;
    // The first byte is the baddy's number plus 32, the same 4 it was described with, and the last
    // is the power plus 32. A power of 1 takes one hit point, from 3 to 2.
    const std::string hit = Bytes({32 + 4, 96, 96, 32 + 1});
    Client->IsLeader = false;
    Send(SvBaddyHurt, hit);
    EXPECT_EQ(baddy->HitPoints, 3);
    // The same hit is sent again after this line, so leading the level is the one thing that
    // differs between being ignored and counting.
    Send(SvIsLeader);
    Send(SvBaddyHurt, hit);
    EXPECT_EQ(baddy->HitPoints, 2);
    Send(SvBaddyHurt, Bytes({32 + 4, 96, 96, 20}));
    EXPECT_EQ(baddy->HitPoints, 2) << "a power below 32 does not heal";
}

// Peer lines: the same actions straight from another client, only while both stand in the level, and a
// bomb, a horse or a hurt at most once a second from each player.
int64_t PeerNow = 100;
// Put in place of the client's clock, it lets the test move time by setting PeerNow instead of
// waiting real seconds.
int64_t PeerTestClock() { return PeerNow; }

TEST_F(Dispatch, PeerActionsOncePerSecondAndOnlyOnTheLevel) {
    Client->PeerClock = PeerTestClock;
    TServerPlayer* seven = FindOtherPlayer(7);
    TServerPlayer* eight = FindOtherPlayer(8);
    ASSERT_TRUE(seven && eight);
    // The sender is passed beside the line, so peer payloads carry no player id. A bomb here
    // starts directly with its place: (10, 10), power 1, fuse 50.
    auto peer = [&](TServerPlayer& from, int id, std::string_view payload) {
        Game.HandlePeerMessage(from, static_cast<char>(id + 32) + std::string(payload));
    };
    const std::string bomb = Bytes({52, 52, 33, 82});
    PeerNow = 100;
    peer(*seven, PeerBombAdd, bomb);
    peer(*seven, PeerBombAdd, Bytes({60, 60, 33, 82}));
    EXPECT_EQ(Here->Bombs.size(), 1u) << "two bombs in one second put one";
    PeerNow = 101;
    peer(*seven, PeerBombAdd, Bytes({60, 60, 33, 82}));
    EXPECT_EQ(Here->Bombs.size(), 2u);
    // Taking a bomb away is not held to the once-a-second limit: this removal comes in the same
    // second as the bomb before it and still works, leaving the one at (10, 10).
    peer(*seven, PeerBombDel, Bytes({60, 60}));
    EXPECT_EQ(Here->Bombs.size(), 1u);
    peer(*eight, PeerItemAdd, Bytes({52, 52, 32}));
    PeerNow = 102;
    peer(*eight, PeerBombAdd, bomb);
    EXPECT_TRUE(Here->Extras.empty()) << "a player elsewhere does nothing here";
    EXPECT_EQ(Here->Bombs.size(), 1u);
    // The very bytes that did nothing when player 8 sent them lay an item when they come from
    // player 7, so the sender's level decides and not the payload.
    peer(*seven, PeerItemAdd, Bytes({52, 52, 32}));
    EXPECT_EQ(Here->Extras.size(), 1u);
    EXPECT_TRUE(Client->Lines.empty());
}

// Every line of a realistic session, cut at every length: nothing half-applied crashes or reads past
// the end (the sanitizers watch).
TEST_F(Dispatch, EveryLineCutAtEveryLength) {
    // Lines that name player 7 or the Wand rely on the fixture or on lines further up. The game is
    // not reset in between, so each one meets the state the earlier ones and their cuts left
    // behind.
    const std::string full[] = {
        Line(SvLevelName, Bytes({33, 34, 34, 33}) + EncodeInt2(16) + EncodeInt2(2101)),
        Line(SvLevelLink, "next.orlum 0 0 1 64 62 playery"),
        Line(SvBaddyProps, Bytes({33}) + "!!\"#"),
        Line(SvNPCProps, EncodeInt3(1000) + "\"5#&"),
        Line(SvLevelChest, Bytes({32, 43, 43, 35, 32})),
        Line(SvLevelSign, Bytes({34, 35}) + "ABC"),
        Line(SvCurrentLevelName, "here.orlum"),
        Line(SvBoardModify, Bytes({33, 34, 34, 33}) + EncodeInt2(16) + EncodeInt2(2101)),
        Line(SvOtherPlayerProps, EncodeInt2(9) + PlayerPropEntry(PlayerPropNickname, FormatTextProp("Walker")) +
                                     PlayerPropEntry(PlayerPropHead, FormatHeadProp("walker.png")) +
                                     PlayerPropEntry(PlayerPropIPAddress, FormatIPAddressProp(0x7F000001u))),
        Line(SvPlayerProps, PlayerPropEntry(PlayerPropRupees, FormatInt3Prop(1000)) +
                                PlayerPropEntry(PlayerPropSword, FormatSwordProp(2, "katana.gif"))),
        Line(SvToAll, EncodeInt2(7) + EncodeShortText("hello all")),
        Line(SvPlayerWarp, Bytes({52, 60}) + "next.orlum"),
        Line(SvImgProps, EncodeInt2(7) + "* %smile!5\"*$!" + Bytes({32, 40, 32, 40, 50, 50})),
        Line(SvPrivateMessage, EncodeInt2(7) + "psst"),
        Line(SvPlayerHurtDir, Bytes({100, 100})),
        Line(SvLevelModTime, EncodeTime(1700000000)),
        Line(SvTimeVar, EncodeInt4(123456)),
        Line(SvProfile, EncodeShortText("acc") + EncodeShortText("Name")),
        Line(SvNPCDelInLevel, EncodeShortText("here.orlum") + EncodeInt3(1000)),
        Line(SvNPCDel, EncodeInt3(1000)),
        Line(SvShowText, "text"),
        Line(SvBombAdd, EncodeInt2(7) + Bytes({52, 52, 42, 82})),
        Line(SvArrowAdd, EncodeInt2(7) + Bytes({52, 52, 45, 139, 33})),
        Line(SvExplosion, EncodeInt2(7) + Bytes({34, 52, 52, 43})),
        Line(SvFireEffect, EncodeInt2(7) + Bytes({50})),
        Line(SvHorseAdd, Bytes({52, 52, 45}) + "steed"),
        Line(SvItemAdd, Bytes({52, 52, 32}) + EncodeInt2(7)),
        Line(SvHurtPlayer, EncodeInt2(7) + Bytes({96, 96, 34}) + EncodeInt3(1000)),
        Line(SvBaddyHurt, Bytes({36, 96, 96, 33})),
        Line(SvWeaponAdd, EncodeShortText("Wand") + "props"),
        Line(SvWeaponDel, "Wand"),
        Line(SvDefaultWeaponAdd, Bytes({40})),
    };
    // The cuts run from the empty line, which lacks even the id, up to and including the full
    // line. Each cut is a string of its own, so reading too far leaves its buffer and does not
    // land on the rest of the longer line.
    for (const std::string& line : full)
        for (size_t cut = 0; cut <= line.size(); ++cut) Game.ServerLine(*Client, line.substr(0, cut));
    // Ids 0 to 223 plus 32 cover the byte values 32 to 255, so ids that no message uses are sent
    // as well, all with an empty payload.
    for (int id = 0; id < 224; ++id) Send(id);
    SUCCEED();
}

}  // namespace
