/*
 * Takes the client through start-up and shutdown, from reading headsconfig.txt to a running game,
 * an open editor or a fatal message. StartGameClient prepares the globals and windows, and the
 * tests then press the buttons of ConnectFrame; RunGameClient adds the event loop and returns the
 * exit code. A fatal error shows one box, sets Terminating and leaves a non-zero ExitCode. Because
 * windows and flags are global, a test that starts the client shuts it down again, and loops reset
 * the globals before each round.
 */
#include "ClientFixture.h"
#include "UClientWindows.h"
#include "UCompositionRoot.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UPlayer.h"
#include "UPaintButton.h"
#include "UPlayerProps.h"
#include "USettingsStore.h"
#include "USockets.h"
#include "UStartup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TEST(Heads, LineParsing) {
    TAdventureHead h;
    ASSERT_TRUE(ParseHeadLine(" Hero = head1.png , male, red", h));
    EXPECT_EQ(h.Name, "Hero");
    EXPECT_EQ(h.ImageFile, "head1.png");
    EXPECT_TRUE(h.Male);
    // h still holds Male = true from the line before, so the false below was written by this call.
    ASSERT_TRUE(ParseHeadLine("Gal=head2.png,Male,x", h));
    EXPECT_FALSE(h.Male);  // exactly "male" only
    EXPECT_FALSE(ParseHeadLine("no equals, male, red", h));
    EXPECT_FALSE(ParseHeadLine("Name = head.png", h));
    // The comma after the gender is required even if no colour follows: "male," with nothing
    // behind it is accepted, as the empty colour list in the next test shows.
    EXPECT_FALSE(ParseHeadLine("Name = head.png, male", h));  // ends right after the gender
}

TEST(Heads, AColourThatNamesNoColourTakesItsDefault) {
    // The defaults by place: orange, white, blue, red, black.
    const int orange = ColorIndex("orange"), white = ColorIndex("white"), blue = ColorIndex("blue"),
              red = ColorIndex("red"), black = ColorIndex("black");
    // Each place falls back on its own default, without shifting the others. In the second case
    // the empty third place gives blue and the unknown "x" gives red, "yellow" keeps the fifth
    // place and the sixth entry is ignored. In the third case quotes are taken off "darkred",
    // while "Red" and "Green" are not known because of their capitals.
    const struct {
        const char* Colours;
        std::array<int, 5> Expected;
    } cases[] = {
        {"red", {red, white, blue, red, black}},
        {"lightblue,green,,x,yellow,z", {ColorIndex("lightblue"), ColorIndex("green"), blue, red, ColorIndex("yellow")}},
        {"Red,\"darkred\",Green", {orange, ColorIndex("darkred"), blue, red, black}},  // names are lower case
        {"", {orange, white, blue, red, black}},
    };
    for (const auto& c : cases) {
        TAdventureHead h;
        ASSERT_TRUE(ParseHeadLine(std::string("Hero=head1.png,male,") + c.Colours, h)) << c.Colours;
        EXPECT_EQ(h.Colors, c.Expected) << c.Colours;
    }
}

TEST_F(ClientTest, HeadIconsComeFromTheFrontView) {
    Put("heads/head1.png", MakeHeadPng());
    Put("heads/broken.png", "not a png");
    Put("headsconfig.txt", "Hero = head1.png, male, red\nBroken = broken.png, female, blue\n");
    ASSERT_TRUE(StartGameClient({}));
    ASSERT_EQ(HeadList.size(), 1u);  // an image that does not decode leaves its head out
    const QImage& icon = HeadList[0].Icon;
    ASSERT_EQ(icon.size(), QSize(16, 16));
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);  // black became the key colour
    EXPECT_EQ(icon.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(icon.pixel(3, 8) & 0xFFFFFF, 0xC0C0C0u);
    // Row 8 is red at column 4 and 8 but has the key colour at 3 and 12, so the head sits in the
    // middle of the icon with a margin of four pixels on both sides.
    EXPECT_EQ(icon.pixel(4, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(icon.pixel(12, 8) & 0xFFFFFF, 0xC0C0C0u);
    ShutdownGameClient();
}

TEST_F(ClientTest, MissingHeadsConfigIsFatal) {
    EXPECT_FALSE(StartGameClient({}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "File not found");
    EXPECT_EQ(boxes[0].Text, "The file headsconfig.txt has not been found in the Orlum folder!");
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Terminating);
    EXPECT_NE(ExitCode, 0);
    EXPECT_TRUE(ApplicationEndRequested());
    // Nothing else is created and nothing is shown.
    EXPECT_EQ(TServerListFrameInstance, nullptr);
    // Both windows already exist when reading the heads fails, which is why they can be asked
    // here. ShutdownGameClient has to free them after a failed start too.
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_FALSE(ConnectFrame->isVisible());
    ShutdownGameClient();
    EXPECT_EQ(Adventure, nullptr);
}

TEST_F(ClientTest, HeadsConfigWithoutUsableEntryIsFatal) {
    // The last content fails in three different ways: a picture that does not exist, a line
    // without "=", and a line that ends after the gender. head1.png does exist, so the "X" line
    // fails for its form alone.
    for (const char* content : {"", "\n\n", "Hero = missing.png, male, red\nbroken line\nX = head1.png, male\n"}) {
        ResetGlobals();
        boxes.clear();
        Put("headsconfig.txt", content);
        Put("head1.png", MakeHeadPng());
        // The files change between the rounds, so names indexed in an earlier round must not be
        // used again.
        ClearFileIndex();
        EXPECT_FALSE(StartGameClient({})) << content;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Warning");
        EXPECT_EQ(boxes[0].Text, "There must be at least one entry in headsconfig.txt!");
        EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
        EXPECT_TRUE(Terminating);
        EXPECT_NE(ExitCode, 0);
        ShutdownGameClient();
    }
}

TEST_F(ClientTest, RunGameClientReturnsNonZeroWithoutEnteringTheLoop) {
    EndingQuitsTheLoop();
    // Should the loop be entered by mistake, this ends the test instead of hanging it.
    QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(RunGameClient(*qApp, {}), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ClientTest, StartsOnTheStartScreenAndCreatesEveryWindow) {
    PutGameFolder();
    ASSERT_TRUE(StartGameClient({}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(ConnectFrame->isVisible());
    EXPECT_FALSE(Adventure->isVisible());
    // Qt would otherwise end the program as soon as no window is visible, which could happen while
    // the start screen gives way to the next window.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    ASSERT_EQ(HeadList.size(), 1u);
    EXPECT_EQ(HeadList[0].Name, "Hero");
    for (QWidget* w : std::initializer_list<QWidget*>{TServerListFrameInstance, TOptionsInstance, TLoadLevelInstance,
                                                       TOpenURLInstance, TReconnectFrameInstance,
                                                       TDebuggerFrameInstance, TShortMessageInstance})
        ASSERT_NE(w, nullptr);
    // The frame timer is set to 50 ms, 20 frames a second, but runs only once a game has started.
    EXPECT_FALSE(Adventure->FrameTimer->isActive());
    EXPECT_EQ(Adventure->FrameTimer->interval(), 50);
    EXPECT_EQ(Adventure->Timer1->interval(), 1000);
    // Closing the start screen ends the program normally.
    ConnectFrame->close();
    EXPECT_TRUE(Terminating);
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(ApplicationEndRequested());
    ShutdownGameClient();
}

TEST_F(ClientTest, MissingArraysWhenTheGameStartsIsFatal) {
    // Only arrays.dat is missing from this folder, so start-up itself succeeds and the failure
    // comes when the game is started from the start screen.
    PutGameFolder(false);
    EndingQuitsTheLoop();
    // "&Training" once the loop runs; the fatal path must end the loop with a non-zero code.
    QTimer::singleShot(0, qApp, [] { ConnectFrame->Button2->click(); });
    QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(RunGameClient(*qApp, {}), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "File not found");
    EXPECT_EQ(boxes[0].Text, "The file arrays.dat has not been found in the Orlum folder!");
    EXPECT_TRUE(Terminating);
    EXPECT_EQ(LocalPlayer, nullptr);  // no game started
}

TEST_F(ClientTest, TrainingStartsAGame) {
    PutGameFolder();
    Put("levels/tutorial_b-4.orlum", TrainingLevel());
    ASSERT_TRUE(StartGameClient({}));
    ConnectFrame->Button2->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Terminating);
    // The session's player is the local player, on the training level, with the display running.
    ASSERT_NE(LocalPlayer, nullptr);
    EXPECT_EQ(LocalPlayer->LevelName, "tutorial_b-4.orlum");
    EXPECT_TRUE(DisplayInitialized());
    EXPECT_TRUE(Adventure->isVisible());
    EXPECT_TRUE(Adventure->FrameTimer->isActive());
    EXPECT_TRUE(Adventure->Edit1->isVisibleTo(Adventure));
    EXPECT_EQ(ConnectFrame, nullptr);  // the start screen closed and frees itself
    ASSERT_NE(WalkableTiles, nullptr);
    ShutdownGameClient();
}

TEST_F(ClientTest, MissingPictureNamesTheFile) {
    PutGameFolder();
    std::filesystem::remove(root / "state.png");
    // Start-up succeeds without the picture, because pictures are loaded only when a game starts;
    // the box therefore appears after the click.
    ASSERT_TRUE(StartGameClient({}));
    ConnectFrame->Button2->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "The file state.png has not been found in the Orlum folder!");
    EXPECT_TRUE(Terminating);
    EXPECT_NE(ExitCode, 0);
    EXPECT_FALSE(Adventure->isVisible());
    ShutdownGameClient();
}

TEST_F(ClientTest, LevelArgumentOpensTheEditorFirst) {
    PutGameFolder();
    Put("mylevels/first.orlum", "level");
    // The windows made after the editor opened take the chosen language too.
    Put("languageenglish.txt", "LoadLevel-LoadButton=&Load it\n");
    // The working folder is noted before the start so that opening a level from another folder can
    // be shown to leave it alone.
    const auto cwd = std::filesystem::current_path();
    ASSERT_TRUE(StartGameClient({(root / "mylevels/first.orlum").string()}));
    // The level's folder is searched for its files; the process's working folder stays.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    EXPECT_EQ(LevelFolder(), (root / "mylevels").string() + "/");
    EXPECT_EQ(Adventure->Mode, 1);
    EXPECT_TRUE(Adventure->isVisible());
    EXPECT_EQ(ConnectFrame, nullptr);
    // The key in the language file joins the window's and the control's name,
    // "LoadLevel-LoadButton". The "&" stays in the text as the button's mnemonic.
    EXPECT_EQ(TLoadLevelInstance->LoadButton->text(), QStringLiteral("&Load it"));
    EXPECT_FALSE(Terminating);
    // Play offers the level at the editor's start position of the player.
    Adventure->PlayEditedLevel((root / "mylevels/first.orlum").string());
    EXPECT_EQ(TLoadLevelInstance->XField->text(), QStringLiteral("30.5"));
    EXPECT_EQ(TLoadLevelInstance->YField->text(), QStringLiteral("30"));
    ShutdownGameClient();
}

TEST_F(ClientTest, SaveGameArgumentIsRefused) {
    PutGameFolder();
    // No such files are written: the argument is refused by its ending alone, ".osave" or ".osa"
    // in either case. The game folder is complete, so the box cannot come from a missing file.
    for (const char* arg : {"old.osave", "OLD.OSA"}) {
        ResetGlobals();
        boxes.clear();
        EXPECT_FALSE(StartGameClient({arg}));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Warning");
        EXPECT_EQ(boxes[0].Text, "Save games are not supported anymore.");
        EXPECT_NE(ExitCode, 0);
        EXPECT_FALSE(Adventure->isVisible());
        ShutdownGameClient();
    }
}

TEST_F(ClientTest, ClosingTheServerListAtStartEndsTheProgram) {
    PutGameFolder();
    // A list server that takes the connection and never answers.
    const int listener = ListeningSocket();
    ASSERT_GE(listener, 0);
    {
        TSettingsStore service(QStringLiteral("Service"));
        service.Write(QStringLiteral("listserverport"), QString::number(Sockets::LocalPort(listener)));
    }
    ASSERT_TRUE(StartGameClient({}));
    ConnectFrame->Button1->click();  // "&Start Online"
    EXPECT_TRUE(OnlineSession);
    EXPECT_TRUE(TServerListFrameInstance->isVisible());
    EXPECT_FALSE(Terminating);
    TServerListFrameInstance->close();
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_EQ(ExitCode, 0);
    ShutdownGameClient();
    // The listener is closed last, so that the connection is not lost while the server list is
    // still open.
    Sockets::CloseSocket(listener);
}

TEST_F(ClientTest, TheCompositionRootInstallsEveryInterfaceAndStartUpChecksThem) {
    // The fixture's fakes would count as installed interfaces, so they are removed first to make
    // the full list missing.
    TRecordingFakes::UninstallAll();
    const std::vector<std::string> all{"TShell", "TGameWindows", "TServerFiles", "TOnlineGame", "TNPCScripts", "TEditorNPCAccess"};
    EXPECT_EQ(MissingGameInterfaces(), all);
    // Start-up stops at once, naming what is missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child set up a folder of its own and never tears it down.
    EXPECT_DEATH(
        {
            std::filesystem::remove_all(root);
            StartGameClient({});
        },
        "the interface TShell is not installed");
    {
        // The interfaces are installed for as long as this object lives, and the check after the
        // block finds them all missing again. The client must therefore be shut down inside the
        // block, while its windows can still use them.
        TGameWiring wiring;
        EXPECT_TRUE(MissingGameInterfaces().empty());
        PutGameFolder();
        ASSERT_TRUE(StartGameClient({}));
        EXPECT_TRUE(MissingGameInterfaces().empty());
        ShutdownGameClient();
    }
    EXPECT_EQ(MissingGameInterfaces(), all);
}
