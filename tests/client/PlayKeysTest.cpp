/*
 * Drives the running training game through its key, mouse and chat line handlers, and checks what
 * they leave in the player, the windows and the files. Tests begin with StartTraining, so that
 * LocalPlayer and its level exist, and then mostly call handlers such as FormKeyDown, Edit1KeyDown
 * and MapClick directly. Message boxes are answered by the fake shell and recorded in boxes. Zoom,
 * the mini-map and the other players are global state, which TearDown puts back.
 */
#include "WindowsFixture.h"

#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UAdventureLevel.h"
#include "UHelpWindow.h"
#include "ULoadLevel.h"
#include "UOnlinePlayers.h"
#include "UDisplayModes.h"
#include "UChatLine.h"
#include "UPlayKeys.h"
#include "UPlayMouse.h"
#include "UPlayTools.h"
#include "UPlayerRender.h"
#include "UServerListFrame.h"
#include "UServerPlayer.h"

#include <QLineEdit>
#include <QTest>

#include <fstream>

namespace {
class PlayKeysTest : public WindowsTest {
protected:
    // The training game running, with its player on the training level.
    void StartTraining() {
        PutGameFolder();
        Start();
        ConnectFrame->Button2->click();
        // A failed ASSERT here leaves only StartTraining; the test that called it goes on.
        ASSERT_NE(LocalPlayer, nullptr);
        ASSERT_NE(LocalPlayer->Level, nullptr);
    }
    void TearDown() override {
        // The state these tests add is cleared before WindowsTest takes the rest down.
        OtherPlayers.clear();
        Zoom = 1.0;
        ZoomImage.reset();
        ShowMiniMap = false;
        WindowsTest::TearDown();
    }
    // Types a line into the chat line and sends it.
    void Say(const std::string& text) {
        EnterChatLine();
        Adventure->Edit1->setText(QString::fromStdString(text));
        // True means that the chat line took the key itself.
        EXPECT_TRUE(Edit1KeyDown(Qt::Key_Return));
    }
    TServerPlayer& Other(const std::string& nick, int miniX, int miniY) {
        // Numbers start at 2: the first player gets 2, the next one 3. Each player is held by
        // pointer, so a reference returned earlier stays valid when the list grows.
        OtherPlayers.push_back(std::make_unique<TServerPlayer>(int(OtherPlayers.size()) + 2));
        TServerPlayer& p = *OtherPlayers.back();
        p.SetNick(nick);
        p.MiniMapMarkerX = miniX;
        p.MiniMapMarkerY = miniY;
        return p;
    }
};
}  // namespace

TEST_F(PlayKeysTest, ChatLineSaysShowsAndSendsToAll) {
    StartTraining();
    TPlayer& p = *LocalPlayer;
    Fakes().Scripts.Events.clear();  // the level's own "playerenters"
    p.ChatText = "before";
    Say("toall: hello all ");
    EXPECT_EQ(p.ChatText, "before");  // offline a to-all line goes nowhere
    Say("showname");
    // The command starts the name's timer and leaves the chat text alone, whereas "showap" below
    // is shown like any other line.
    EXPECT_EQ(p.NameTimer, 60);
    EXPECT_EQ(p.ChatText, "before");
    Say("showap");
    EXPECT_EQ(p.ChatText, "showap");
    EXPECT_EQ(p.ChatTimer, 60);
    Say("  hi there ");
    // Blanks at both ends are cut before the text is shown.
    EXPECT_EQ(p.ChatText, "hi there");
    EXPECT_EQ(p.ChatTimer, 61);
    Say("");  // an empty line clears the chat text and still tells the NPCs
    EXPECT_EQ(p.ChatText, "");
    // Five lines were sent but only three events follow, from "showap", "hi there" and the empty
    // line. The to-all line and "showname" tell the NPCs nothing.
    EXPECT_EQ(Fakes().Scripts.Events, (std::vector<std::string>{"playerchats", "playerchats", "playerchats"}));
    EXPECT_TRUE(Adventure->Edit1->text().isEmpty());
}

TEST_F(PlayKeysTest, ChatHistoryKeepsTheNewestAndEdits) {
    StartTraining();
    for (int i = 1; i <= 150; ++i) Say("line " + std::to_string(i));
    // A reference, so the checks below see what the keys change in the history.
    const auto& h = Adventure->ChatHistory;
    ASSERT_EQ(h.size(), 100u);
    EXPECT_EQ(h[0], "");
    EXPECT_EQ(h[1], "line 150");
    EXPECT_EQ(h[99], "line 52");
    QLineEdit* edit = Adventure->Edit1;
    // Up at the oldest line stays there.
    for (int i = 0; i < 120; ++i) Edit1KeyDown(Qt::Key_Up);
    EXPECT_EQ(Adventure->ChatHistoryIndex, 99);
    EXPECT_FALSE(Edit1KeyDown(Qt::Key_Up));
    // An edited recalled line keeps its edit when Down moves away.
    Edit1KeyDown(Qt::Key_Down);
    // Down went from entry 99 to 98, and 151 - 98 = 53. The cursor stands behind the text, ready
    // for typing.
    EXPECT_EQ(edit->text(), QStringLiteral("line 53"));
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    edit->setText(QStringLiteral("line 53 edited"));
    EXPECT_TRUE(Edit1KeyDown(Qt::Key_Down));
    EXPECT_EQ(h[98], "line 53 edited");
    EXPECT_EQ(edit->text(), QStringLiteral("line 54"));
    EXPECT_FALSE(Edit1KeyDown(Qt::Key_Left));
    // The Left key is left to the edit field and does not move through the history.
    EXPECT_EQ(Adventure->ChatHistoryIndex, 97);
    EXPECT_FALSE(Edit1KeyDown(Qt::Key_A));  // any other key starts again at the line being edited
    EXPECT_EQ(Adventure->ChatHistoryIndex, 0);
}

TEST_F(PlayKeysTest, ChatLineTakesAndGivesBackTheKeyboard) {
    StartTraining();
    Adventure->show();
    Adventure->activateWindow();
    // Keyboard focus only reaches an active window, so the test waits for that before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Adventure));
    EnterChatLine();
    EXPECT_TRUE(Adventure->ChatActive);
    QTest::keyClicks(Adventure->Edit1, QStringLiteral("hey"));
    EXPECT_EQ(Adventure->Edit1->text(), QStringLiteral("hey"));
    // Here Return travels through the widget's own key event, not through a direct call of
    // Edit1KeyDown as in Say.
    QTest::keyClick(Adventure->Edit1, Qt::Key_Return);
    EXPECT_EQ(LocalPlayer->ChatText, "hey");
    // A click on the play field gives the keyboard back.
    PlayMouseDown(QPoint(100, 100), Qt::LeftButton);
    EXPECT_FALSE(Adventure->ChatActive);
}

TEST_F(PlayKeysTest, ZoomStepsAndLimits) {
    StartTraining();
    EXPECT_FALSE(FormKeyDown(Qt::Key_8, Qt::NoModifier));  // without Alt nothing
    EXPECT_EQ(Zoom, 1.0);
    FormKeyDown(Qt::Key_8, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(Zoom, 1.125);
    ASSERT_NE(ZoomImage, nullptr);
    for (int i = 0; i < 40; ++i) FormKeyDown(Qt::Key_8, Qt::AltModifier);
    // Fixed steps of 0.125 would end at 6.125 after these 40 presses, so the steps must grow with
    // the zoom until the limit of 16 holds them.
    EXPECT_EQ(Zoom, 16.0);
    while (Zoom > 1.125 + 1e-9) FormKeyDown(Qt::Key_9, Qt::AltModifier);
    EXPECT_NE(ZoomImage, nullptr);
    // The last step down must land on exactly 1.0, because that is where the zoom picture is
    // dropped. At 1.125 it still exists.
    FormKeyDown(Qt::Key_9, Qt::AltModifier);
    EXPECT_EQ(Zoom, 1.0);
    EXPECT_EQ(ZoomImage, nullptr);
    FormKeyDown(Qt::Key_9, Qt::AltModifier);
    EXPECT_EQ(Zoom, 1.0);
    // A zoomed frame is drawn without harm.
    FormKeyDown(Qt::Key_8, Qt::AltModifier);
    DrawPlayField(*LocalPlayer);
}

TEST_F(PlayKeysTest, EscapeAsksUnlessTheWeaponMenuIsOpen) {
    StartTraining();
    TPlayer& p = *LocalPlayer;
    p.SetMode(ModeOverlay);
    // With this overlay open, Escape returns to play and asks nothing; the second Escape brings
    // the question.
    p.OverlayMode = 2;
    EXPECT_TRUE(FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(p.GetMode(), ModePlay);
    EXPECT_TRUE(boxes.empty());
    // The answer must be waiting before the key is pressed, because the box is answered inside
    // that call.
    Fakes().Shell.Answers = {TMsgResult::Cancel};
    FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Do you really want to quit Orlum?");
    EXPECT_EQ(boxes[0].Buttons, TMsgButtons::OkCancel);
    EXPECT_TRUE(Adventure->isVisible());
}

TEST_F(PlayKeysTest, FunctionKeysOpenTheirWindowsWhereAllowed) {
    StartTraining();
    FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    ASSERT_NE(TOptionsInstance, nullptr);
    EXPECT_TRUE(TOptionsInstance->isVisible());
    EXPECT_EQ(TOptionsInstance->LevelEdit->text(), QStringLiteral("tutorial_b-4.orlum"));
    TOptionsInstance->hide();
    // F8 offline: no server list.
    FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_FALSE(TServerListFrameInstance->isVisible());
    // F6 online against another machine: no debugger. (Against this machine it opens.)
    ServerHost = "127.0.0.1";
    ServerPort = "1";
    // The pointer is not kept: the test fetches the client through CurrentClient() at its end and
    // deletes it there.
    new TAdventureClient();
    // ServerHost stays at this machine throughout, so it is ServerAddress that decides whether F6
    // opens the debugger.
    ServerAddress = "10.0.0.1";
    FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_FALSE(TDebuggerFrameInstance->isVisible());
    ServerAddress = "127.0.0.1";
    FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_TRUE(TDebuggerFrameInstance->isVisible());
    // F8 online: the list again.
    FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(TServerListFrameInstance->isVisible());
    // Alt+4 counts bytes only online; R is held outside the chat line.
    FormKeyDown(Qt::Key_4, Qt::AltModifier);
    EXPECT_TRUE(ShowBytesPerSecond);
    FormKeyUp(Qt::Key_4);
    // Releasing the key ends the Alt state but not the byte display, which is why that is switched
    // off at the end.
    EXPECT_FALSE(ModifierKeyDown);
    FormKeyDown(Qt::Key_R, Qt::NoModifier);
    EXPECT_TRUE(RKeyDown);
    FormKeyUp(Qt::Key_R);
    EXPECT_FALSE(RKeyDown);
    TAdventureClient* client = CurrentClient();
    // The client is taken out of use before it is deleted, so no pointer to a deleted object stays
    // behind.
    SetCurrentClient(nullptr);
    delete client;
    ShowBytesPerSecond = false;
}

TEST_F(PlayKeysTest, MiniMapHintNamesAndClicks) {
    StartTraining();
    ShowMiniMap = true;
    // No mini-map picture: markers at (x / 128 * 0 + 10, top = view height - 200).
    const int top = LocalPlayer->Renderer->Field.ViewHeight - 200;
    for (int i = 0; i < 12; ++i) Other("P" + std::to_string(i), 5, 5);
    // All twelve players share one marker; the hint names ten of them and ends with dots.
    EXPECT_EQ(MapPlayersHint(10, top), "P0\nP1\nP2\nP3\nP4\nP5\nP6\nP7\nP8\nP9\n...");
    EXPECT_EQ(MapPlayersHint(200, 100), "");
    PlayMouseMove(QPoint(12, top));
    EXPECT_EQ(MapHintText().substr(0, 6), "P0\nP1\n");
    PlayMouseMove(QPoint(300, 10));
    EXPECT_EQ(MapHintText(), "");
    OtherPlayers.clear();

    // A click reads an unread message first, even when another player is nearer; else the nearest's
    // last chat line goes into the status word, its name cut before the tag and to 8 letters.
    TServerPlayer& nearer = Other("Abcdefghijklm (guild)", 5, 5);
    nearer.MessageHistory = {"hello", "older"};
    MapClick(10, top);
    // The tag goes first, leaving "Abcdefghijklm"; that is cut to "Abcdefgh" and gets a dot to
    // mark the cut. "Kim" below is short enough and gets none.
    EXPECT_EQ(LocalPlayer->StatusWord, "Abcdefgh.: hello");
    // A line that was shown is taken out of the history, so another click would show "older".
    EXPECT_EQ(nearer.MessageHistory, std::vector<std::string>{"older"});
    TServerPlayer& farther = Other("Writer", 5, 5);
    farther.MiniMapMarkerX = 40;  // 0 x 40 / 128: the same place on a map without a picture, but later
    farther.UnreadMessages = "see you";
    MapClick(10, top);
    EXPECT_EQ(farther.UnreadMessages, "");
    // Reading the unread message used up nothing of the other player's history.
    EXPECT_EQ(nearer.MessageHistory, std::vector<std::string>{"older"});
    // A click where no player is clears the status word.
    MapClick(300, 10);
    EXPECT_EQ(LocalPlayer->StatusWord, "");
    SetMapChatLine("Kim (x)", "hi");
    EXPECT_EQ(LocalPlayer->StatusWord, "Kim: hi");
}

TEST_F(PlayKeysTest, HelpHidesOnLosingTheFocus) {
    StartTraining();
    Adventure->show();
    FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    TOptions* help = TOptionsInstance;
    help->activateWindow();
    // The help must hold the focus first, or it would have none to lose.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    Adventure->activateWindow();
    // The loss of focus arrives as an event, so the check is repeated for up to three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), 3000);
}

TEST_F(PlayKeysTest, LoadLevelTakesNumbersOnlyAndKeepsTheWindowForAMissingFile) {
    StartTraining();
    Put("levels/cave.orlum", TrainingLevel());
    TPlayer& p = *LocalPlayer;
    // A known height, which the unreadable "abc" in the y field must leave as it is.
    p.SetY(20);
    ShowLoadLevel();
    TLoadLevel& w = *TLoadLevelInstance;
    // Refused, and nothing changes: not even the respawn point.
    Put("levels/notes.orlum", "not a level at all");
    const std::string respawn = p.RespawnLevel;
    const struct {
        const char *Typed, *Message;
    } refused[] = {{"nowhere.orlum", "Could not find the level nowhere.orlum !"},
                   {"notes.orlum", "Unsupported file type!"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Typed);
        // Emptied for each name, so the count of one belongs to this refusal alone.
        boxes.clear();
        w.FileNameEdit->setText(QString::fromLatin1(r.Typed));
        w.LoadButtonClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, r.Message);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(Terminating);
        EXPECT_EQ(p.LevelName, "tutorial_b-4.orlum");
        EXPECT_EQ(p.RespawnLevel, respawn);
    }

    w.FileNameEdit->setText(QStringLiteral("cave.orlum"));
    w.XField->setText(QStringLiteral("12.5"));
    w.YField->setText(QStringLiteral("abc"));
    w.LoadButtonClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(p.LevelName, "cave.orlum");
    // "12.5" is a number and moves the player; "abc" is not, so y keeps its 20. The respawn point
    // follows only now that the level has loaded.
    EXPECT_EQ(p.X, 12.5);
    EXPECT_EQ(p.Y, 20);
    EXPECT_EQ(p.RespawnLevel, "cave.orlum");
}

TEST_F(PlayKeysTest, ABrowsedLevelOutsideTheGameFoldersIsPlayedFromWhereItIs) {
    StartTraining();
    // The name is the root's path with an ending, so the folder lies beside the game folder and
    // not inside it.
    const std::filesystem::path outside = root.string() + "-outside";
    std::filesystem::create_directories(outside);
    // The destructor removes the folder however the test ends, also after a failed ASSERT.
    struct TRemove {
        std::filesystem::path Folder;
        ~TRemove() { std::filesystem::remove_all(Folder); }
    } remove{outside};
    {
        // The 7 comes back as tile 0 below, which proves that this very level was loaded.
        TEditorLevel far(7);
        std::string bytes;
        far.SaveBinary(bytes);
        // The stream closes at the end of this statement, so the file is complete before it is
        // loaded.
        std::ofstream(outside / "far.orlum", std::ios::binary) << bytes;
    }
    TPlayer& p = *LocalPlayer;
    TLoadLevel& w = *TLoadLevelInstance;
    ShowLoadLevel();
    w.FileNameEdit->setText(QString::fromStdString((outside / "far.orlum").string()));
    w.XField->setText(QStringLiteral("10"));
    w.YField->setText(QStringLiteral("11"));
    w.LoadButtonClick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(w.isVisible());
    // The level's name is the file name alone, without its folder.
    EXPECT_EQ(p.LevelName, "far.orlum");
    ASSERT_NE(p.Level, nullptr);
    EXPECT_EQ(p.Level->Board.GetTile(0), 7);
    EXPECT_EQ(p.RespawnLevel, "far.orlum");
    EXPECT_EQ(p.RespawnX, 10);
    EXPECT_EQ(p.RespawnY, 11);
}

TEST_F(PlayKeysTest, LoadLevelLeavesTheOnlineGame) {
    StartTraining();
    ServerHost = "127.0.0.1";
    ServerPort = "1";
    // The login is still running: the frame shows the loading picture.
    OnlineSession = true;
    OpenGameConnection();
    ASSERT_TRUE(IsOnline());
    ASSERT_LT(LoginStage, 6);
    LoadingPicture = QImage(8, 8, QImage::Format_RGB32);
    // While the login runs, drawing a frame keeps the loading picture; the last frame of this test
    // must drop it.
    DrawFrame();
    ASSERT_FALSE(LoadingPicture.isNull());
    Fakes().Shell.Answers = {TMsgResult::Cancel};
    ShowLoadLevel();  // the question comes first; Cancel stops
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(TLoadLevelInstance->isVisible());
    ShowLoadLevel();
    ASSERT_TRUE(TLoadLevelInstance->isVisible());
    TLoadLevelInstance->LoadButtonClick();  // no further question
    // There is one question for each ShowLoadLevel call and none from the button, which makes two.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(IsOnline());
    EXPECT_EQ(ServerHost, "");
    EXPECT_EQ(LocalPlayer->LevelName, "tutorial_b-4.orlum");
    // The login ended with the online game: the offline level is drawn, not the loading picture.
    EXPECT_FALSE(OnlineSession);
    DrawFrame();
    EXPECT_TRUE(LoadingPicture.isNull());
}

TEST_F(PlayKeysTest, RecorderKeysWriteTheReplayScriptIntoTheLevelsFolder) {
    StartTraining();
    TPlayer& p = *LocalPlayer;
    // Removes any earlier recording, so the file read below must come from this one.
    std::filesystem::remove_all(root / "levels" / "recordpos.txt");
    p.SetNick("Ann;\xA7 destroy;");  // a nickname never becomes code
    EXPECT_TRUE(FormKeyDown(Qt::Key_6, Qt::AltModifier));
    EXPECT_TRUE(RecordingPositions);
    // The semicolons and the \xA7 character are dropped from the name, so what follows them stays
    // part of the name.
    EXPECT_NE(RecordingStartScript.find("setcharprop #n,Ann destroy"), std::string::npos);
    RecordedPositions = {30, 30, 2, 30, 31, 2};  // two samples: y moved
    EXPECT_TRUE(FormKeyDown(Qt::Key_7, Qt::AltModifier));
    EXPECT_FALSE(RecordingPositions);
    EXPECT_TRUE(RecordedPositions.empty());
    std::ifstream in(root / "levels" / "recordpos.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A sample is three numbers, and only the second differs between the two, so the script waits
    // and then sets y=31 without a line for x.
    EXPECT_NE(text.find("if (playertouchsme && timeout==0) {\n  sleep 0.05;\n  y=31;\n}"), std::string::npos) << text;
    // Nothing recorded: nothing written over it.
    EXPECT_TRUE(FormKeyDown(Qt::Key_7, Qt::AltModifier));
    std::ifstream again(root / "levels" / "recordpos.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);
}

TEST_F(PlayKeysTest, EndingTheClientFreesThePlayedLevels) {
    StartTraining();
    // Levels must exist before the restart, or the empty list after it would prove nothing.
    ASSERT_FALSE(OnlineLevels.empty());
    Restart();
    // Freed with the game, not left for the program's exit.
    EXPECT_TRUE(OnlineLevels.empty());
    EXPECT_TRUE(DetachedNPCs.empty());
}
