/*
 * Checks the options from file to effect: reading the configuration file into GameOptions, writing
 * it back, keeping nickname, accounts and passwords out of it, and passing drawing options on to
 * the play field. Reading tests put a file, call LoadOptions or Start, and look at GameOptions and
 * the globals derived from it. Window tests set controls and then close or hide the window, which
 * applies and saves them. The options are global state, so the tests that run through a table
 * reset them between cases.
 */
#include "WindowsFixture.h"
#include "UPlayField.h"
#include "UPlayerRender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <sys/stat.h>

TEST_F(WindowsTest, ConfigurationFileReadingCases) {
    PutGameFolder();
    struct {
        const char* File;  // nullptr: no file
        std::function<void()> Check;
    } cases[] = {
        {"waitvertical=false\n", [] { EXPECT_FALSE(GameOptions.musicon); }},  // a missing boolean reads false
        {"musicon=TRUE\nsoundfxon=yes\nsaveimages=1\n", [] {
             // The word true counts in capitals too, while "yes" and "1" both read as false.
             EXPECT_TRUE(GameOptions.musicon);
             EXPECT_FALSE(GameOptions.soundfxon);
             EXPECT_FALSE(GameOptions.saveimages);
         }},
        {"fontsize=big\nfixedudpport=\nnicknamelimit=12\n", [] {
             // Text that is no number and an empty value both fall back to the default, here 28
             // and 14899; a proper number such as 12 is taken.
             EXPECT_EQ(GameOptions.fontsize, 28);
             EXPECT_EQ(GameOptions.fixedudpport, 14899);
             EXPECT_EQ(GameOptions.nicknamelimit, 12);
         }},
        // A size the drawing would multiply past the integers is kept to what a screen shows.
        {"fontsize=2000000000\n", [] { EXPECT_EQ(GameOptions.fontsize, 240); }},
        {"fontsize=-2000000000\n", [] { EXPECT_EQ(GameOptions.fontsize, 6); }},
        {"fullscreenmode=800x600\n", [] {
             // The mode is split at a small x into two globals. With a capital X, as in the next
             // case, the width is the default 640.
             EXPECT_EQ(FullScreenWidth, 800);
             EXPECT_EQ(FullScreenHeight, 600);
         }},
        {"fullscreenmode=800X600\n", [] { EXPECT_EQ(FullScreenWidth, 640); }},
        {"head1=Old\nhead=New\nlanguage=\nfont=No Such Family\n", [] {
             // The key must match whole: head1 does not count as head. An empty language gives
             // English, and a font that is not installed keeps its name.
             EXPECT_EQ(GameOptions.head, "New");
             EXPECT_EQ(GameOptions.language, "English");
             EXPECT_EQ(GameOptions.font, "No Such Family");
         }},
        {"loadcolorsfromserver=\n", [] { EXPECT_TRUE(GameOptions.loadcolorsfromserver); }},
        {"scriptrunlimit=5000\n", [] {
             // The limits are read apart from each other: the one that is not in the file keeps
             // its built-in 2000000.
             EXPECT_EQ(GameOptions.scriptrunlimit, 5000);
             EXPECT_EQ(GameOptions.scriptframelimit, 2000000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // Globals and options start fresh for each case, so no check can pass on a value left by
        // the case before.
        ResetGlobals();
        GameOptions = TGameOptions();
        Put("orlumconfig.txt", c.File);
        LoadOptions();
        c.Check();
    }
    // Without a file the language is the locale's, and the start screen keeps it only when installed.
    std::filesystem::remove(root / "orlumconfig.txt");
    GameOptions = TGameOptions();
    // The default locale must be set before LoadOptions, which takes the language from it when
    // there is no file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadOptions();
    EXPECT_EQ(GameOptions.language, "Deutsch");
}

TEST_F(WindowsTest, DefaultFileIsWrittenWholeAndPrivateStoreKeptApart) {
    PutGameFolder();
    Start();
    SaveOptions();
    // The file is compared as a whole, so the order of its lines counts as much as their values:
    // first general options, then the keys of each action, then the rest.
    std::string expected =
        "waitvertical=false\nmusicon=true\nusewinamp=false\nsoundfxon=true\nreversestereo=false\nsaveimages=true\n"
        "dontsavepms=false\ncompabilitydraw=false\nnodecompressionerror=false\nhead=Hero\njoystickon=true\n"
        "nodirectinput=false\njoyselected=(none)\n";
    // A row holds the joystick button and then three keys, in the order of ActionNames. An empty
    // string means no key but still gets its line. A new action needs its row here: a missing one
    // would be filled with null pointers, which cannot be appended to a string.
    const char* keys[ActionCount][4] = {
        {"Joy_Up", "Up", "Num 8", "I"},       {"Joy_Left", "Left", "Num 4", "J"},  {"Joy_Down", "Down", "Num 2", "K"},
        {"Joy_Right", "Right", "Num 6", "L"}, {"Button1", "D", "Num 1", ""},       {"Button2", "S", "Num 5", "Space"},
        {"Button3", "A", "Num 3", ""},        {"Button4", "M", "Num +", ""},        {"Button5", "Tab", "", ""},
        {"Button9", "Q", "Num .", ""},        {"Button10", "P", "Num 0", ""}};
    for (int a = 0; a < ActionCount; ++a) {
        const std::string k = std::string("keyset_") + ActionNames[a];
        expected += k + "_joystickbutton=" + keys[a][0] + "\n";
        // s + 1 skips the joystick button in column 0. For the first action this gives _key0=Up,
        // _key1=Num 8 and _key2=I.
        for (int s = 0; s < 3; ++s) expected += k + "_key" + std::to_string(s) + "=" + keys[a][s + 1] + "\n";
    }
    expected +=
        "loadcolorsfromserver=true\nlanguage=English\nfont=DejaVu Sans\nfontsize=24\nfixedport=false\n"
        "fixedudpport=14899\nnoudp=false\nnomassmessages=false\nnohtmlinpms=false\nlimitnicknames=false\n"
        "nicknamelimit=50\ndontconnectlevels=false\nnotoalls=false\nnohtmlimages=true\nsortplayersbyname=false\n"
        "dontloadlistheads=false\ndontsavepasswords=false\ndontusedirectx7=false\nfullscreenmode=640x480\n";
    EXPECT_EQ(ConfigText(), expected);
    // No built-in credentials: nothing but the nickname and the account list is stored.
    EXPECT_EQ(LoginAccount, "");
    EXPECT_EQ(LoginPassword, "");
    struct stat st {};
    // Stops here on failure, because st holds nothing useful unless stat succeeds.
    ASSERT_EQ(::stat(TSettingsStore::FilePath().c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner read and write and gives nobody else
    // access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WindowsTest, BothStoresRoundTrip) {
    PutGameFolder();
    Start();
    // The values differ from the defaults in the test above (music on, size 24, 640x480), so the
    // checks after Restart cannot pass on defaults.
    GameOptions.musicon = false;
    GameOptions.fontsize = 17;
    GameOptions.font = "No Such Family";
    GameOptions.fullscreenmode = "800x600";
    Nickname = "Wanderer";
    RecentAccounts = "Bob/Smith,alice";
    LoginAccount = "Bob/Smith";
    LoginPassword = "s3cret-pw";
    SaveOptions();
    // The account is put in small letters and its slash becomes %2F, so the only slash left is the
    // one after the store's name. The password may be in the keyring only, not in either of the
    // two files checked next.
    EXPECT_EQ(keyring.at("Client/bob%2Fsmith:pass"), "s3cret-pw");
    EXPECT_EQ(SettingsText().find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(ConfigText().find("s3cret-pw"), std::string::npos);
    GameOptions = TGameOptions();
    // Emptied in memory, so that whatever Restart brings back must have come from the stores.
    Nickname = RecentAccounts = LoginAccount = LoginPassword = "";
    Restart();
    EXPECT_FALSE(GameOptions.musicon);
    EXPECT_EQ(GameOptions.fontsize, 17);
    EXPECT_EQ(GameOptions.font, "No Such Family");
    EXPECT_EQ(FullScreenWidth, 800);
    EXPECT_EQ(Nickname, "Wanderer");
    EXPECT_EQ(RecentAccounts, "Bob/Smith,alice");
    EXPECT_EQ(LoginAccount, "Bob/Smith");
    EXPECT_EQ(LoginPassword, "s3cret-pw");
    TSettingsStore store(QStringLiteral("Client"));
    // One nickname is stored under four names, and all of them must hold the new one.
    for (const char* name : {"nickname", "nickname2", "nickname3", "nickname4"})
        EXPECT_EQ(store.Read(QString::fromLatin1(name)).value_or(QString()), QStringLiteral("Wanderer")) << name;
    // The account in another case finds the same password.
    LoginPassword.clear();
    // Setting the account does not fetch its password; LoadAccountPassword does. The password was
    // cleared first, so the old value cannot satisfy the check.
    LoginAccount = "BOB/SMITH";
    LoadAccountPassword();
    EXPECT_EQ(LoginPassword, "s3cret-pw");
}

TEST_F(WindowsTest, LegacyValuesGoAtStart) {
    PutGameFolder();
    {
        // The block ends this store's life before Start opens the same data.
        TSettingsStore store(QStringLiteral("Client"));
        for (const char* name : {"old:accountname", "old:password", "old:serverport", "keep:pass", "nickname"})
            store.Write(QString::fromLatin1(name), QStringLiteral("x"));
    }
    Start();
    TSettingsStore store(QStringLiteral("Client"));
    QStringList names = store.Names();
    names.sort();
    // The old account name, password and server port are removed, while an entry ending in ":pass"
    // and the nickname stay. The names are sorted first, so the order in which the store lists
    // them does not matter.
    EXPECT_EQ(names, QStringList({QStringLiteral("keep:pass"), QStringLiteral("nickname")}));
}

TEST_F(WindowsTest, DontSavePasswordsRemovesThemAndStoresNoMore) {
    PutGameFolder();
    Start();
    LoginAccount = "alice";
    LoginPassword = "pw-one";
    SaveOptions();
    // Saving one account makes two keyring entries. This must hold before the box is ticked, or
    // the empty keyring afterwards would prove nothing.
    ASSERT_EQ(keyring.size(), 2u);
    TMoreOptions& w = *TMoreOptionsInstance;
    w.show();
    w.CheckBox(17)->setChecked(true);
    w.Button1->click();  // closing applies
    EXPECT_TRUE(GameOptions.dontsavepasswords);
    EXPECT_TRUE(keyring.empty());
    // A password typed after the option was set must not reach the keyring through a later save
    // either.
    LoginPassword = "pw-two";
    SaveOptions();
    EXPECT_TRUE(keyring.empty());
    TSettingsStore store(QStringLiteral("Client"));
    EXPECT_FALSE(store.Read(QStringLiteral("password")).has_value());
    EXPECT_FALSE(store.Read(QStringLiteral("alice:pass")).has_value());
}

TEST_F(WindowsTest, OptionsWindowShowsAndAppliesItsControls) {
    PutGameFolder();
    Start();
    TMoreOptions& w = *TMoreOptionsInstance;
    // Set before show(), which fills the controls from GameOptions.
    GameOptions.font = "No Such Family";
    w.show();
    EXPECT_EQ(w.ComboBox2->currentText(), QStringLiteral("No Such Family"));  // kept though not installed
    EXPECT_TRUE(w.CheckBox(3)->isChecked());
    EXPECT_FALSE(w.CheckBox(13)->isVisible());  // keys always come from the window's events
    // The fixed port shows whole, also in a language whose box text beside it is long.
    EXPECT_EQ(w.Edit3->text(), QStringLiteral("14899"));
    w.CheckBox(10)->setText(QStringLiteral("Einen festen Port f\u00FCr die Datenpakete des Spiels verwenden:"));
    // Lets the layout answer to the longer text before the width is measured.
    QApplication::processEvents();
    EXPECT_GE(w.Edit3->width(), w.Edit3->fontMetrics().horizontalAdvance(QStringLiteral("14899")) + 8);
    w.CheckBox(3)->setChecked(false);
    w.CheckBox(18)->setChecked(true);
    // Neither text is a number, so both options end at their defaults, 28 and 14899, as they do
    // when read from a file.
    w.Edit2->setText(QStringLiteral("huge"));
    w.Edit3->setText(QStringLiteral("x"));
    w.ComboBox1->setCurrentIndex(1);
    w.CheckBox(1)->setChecked(true);  // wait for the vertical blank
    // Hiding is enough to apply the controls; no button has to be clicked.
    w.hide();
    EXPECT_TRUE(WaitVertical);  // the game view takes it (made now or later)
    // WaitVertical is global, so it is switched off again before it can reach other tests.
    ApplyVSyncOption(false);
    EXPECT_FALSE(GameOptions.musicon);
    EXPECT_FALSE(MusicOn);
    EXPECT_TRUE(GameOptions.dontusedirectx7);
    // This global holds the opposite of the option.
    EXPECT_FALSE(UseDirectX7);
    EXPECT_EQ(GameOptions.fontsize, 28);
    EXPECT_EQ(GameOptions.fixedudpport, 14899);
    EXPECT_EQ(GameOptions.fullscreenmode, "800x600");
    w.show();
    // The window keeps the size to the same upper bound of 240 as the file reader does.
    w.Edit2->setText(QStringLiteral("2000000000"));
    w.hide();
    EXPECT_EQ(GameOptions.fontsize, 240);
    EXPECT_NE(ConfigText().find("musicon=false\n"), std::string::npos);
    EXPECT_NE(ConfigText().find("dontusedirectx7=true\n"), std::string::npos);
}

// The scripts' command limits go into the file only once they differ from the built-in ones.
TEST_F(WindowsTest, ScriptLimitsAreWrittenOnlyWhenChanged) {
    PutGameFolder();
    Start();
    GameOptions.scriptframelimit = 3000000;
    SaveOptions();
    const std::string text = ConfigText();
    EXPECT_EQ(text.find("scriptrunlimit="), std::string::npos);
    // The line break at the front proves that the key begins a line. Only this limit was moved
    // from its built-in 2000000, so the other one is left out.
    EXPECT_NE(text.find("\nscriptframelimit=3000000\n"), std::string::npos);
}

// The options that change drawing reach what draws, from the file at start and from the window.
TEST_F(WindowsTest, DrawingOptionsReachThePlayField) {
    struct {
        const char* File;
        std::function<void()> Check;
    } cases[] = {
        {"font=Test Serif\nfontsize=30\n", [] {
             EXPECT_EQ(PlayFieldOptions().FontFamily, "Test Serif");
             EXPECT_EQ(PlayFieldFontFamily(), "Test Serif");
             EXPECT_EQ(PlayFieldOptions().FontSize, 30);
             EXPECT_FALSE(PlayFieldOptions().CompatibilityDraw);
             EXPECT_EQ(CutNickname("Wanderer"), "Wanderer");
         }},
        {"fontsize=2000000000\n", [] {
             EXPECT_EQ(PlayFieldOptions().FontSize, 240);
             ASSERT_NE(LocalPlayer, nullptr);
             // The bounded size must still let a name be wrapped into a width of 100 and give at
             // least one line.
             EXPECT_FALSE(LocalPlayer->Renderer->Field.WrapText("Wanderer", 100).empty());
         }},
        {"compabilitydraw=true\n", [] { EXPECT_TRUE(PlayFieldOptions().CompatibilityDraw); }},
        {"limitnicknames=true\nnicknamelimit=3\n", [] {
             EXPECT_EQ(CutNickname("Wanderer"), "Wan");
             ASSERT_NE(LocalPlayer, nullptr);
             LocalPlayer->SetNick("Wanderer");
             // The full nickname is set, and the cut to three letters happens when it is shown.
             EXPECT_EQ(LocalPlayer->ShownNickname(), "Wan");
         }},
        {"dontusedirectx7=true\n", [] { EXPECT_FALSE(UseDirectX7); }},
        {"dontconnectlevels=true\n", [] {
             ASSERT_NE(LocalPlayer, nullptr);
             EXPECT_TRUE(LocalPlayer->DontConnectLevels);
         }},
        {"dontconnectlevels=false\n", [] {
             ASSERT_NE(LocalPlayer, nullptr);
             EXPECT_FALSE(LocalPlayer->DontConnectLevels);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        PutGameFolder();
        Put("orlumconfig.txt", c.File);
        // Cleared before Start, so the checks see only what this case's file has set.
        PlayFieldOptions() = TPlayFieldOptions();
        ShowMiniMap = false;
        Start();
        ConnectFrame->Button2->click();  // the game starts with the options read
        ASSERT_NE(LocalPlayer, nullptr);
        EXPECT_TRUE(ShowMiniMap);  // the mini-map is on for every new player
        // An ASSERT that fails inside a Check leaves only that function, so the shutdown below
        // still runs and the next case starts properly.
        c.Check();
        // The running game ends before its globals are put back. Without this whole block, the
        // next Start would meet the player, input and options of this case.
        ShutdownGameClient();
        GameInput.reset();
        SetOptionsKeyring(std::make_unique<TMemoryKeyring>(keyring));
        Terminating = false;
        GameOptions = TGameOptions();
        UseDirectX7 = true;
    }
    PlayFieldOptions() = TPlayFieldOptions();
}

TEST_F(WindowsTest, OptionsWindowAppliesDrawingOptions) {
    PutGameFolder();
    // Starts with the option on, so unticking its box is a real change that the running player has
    // to take over.
    Put("orlumconfig.txt", "dontconnectlevels=true\n");
    Start();
    ConnectFrame->Button2->click();
    ASSERT_NE(LocalPlayer, nullptr);
    ASSERT_TRUE(LocalPlayer->DontConnectLevels);
    TMoreOptions& w = *TMoreOptionsInstance;
    w.show();
    w.CheckBox(7)->setChecked(false);   // dontconnectlevels
    w.CheckBox(8)->setChecked(true);    // compabilitydraw
    w.CheckBox(15)->setChecked(true);   // limitnicknames
    w.Edit4->setText(QStringLiteral("4"));
    w.Edit2->setText(QStringLiteral("18"));
    w.ComboBox2->setEditText(QStringLiteral("Chosen Face"));
    w.hide();
    EXPECT_FALSE(LocalPlayer->DontConnectLevels);  // unticked: the levels connect again
    EXPECT_TRUE(PlayFieldOptions().CompatibilityDraw);
    EXPECT_EQ(PlayFieldOptions().FontSize, 18);
    EXPECT_EQ(PlayFieldOptions().FontFamily, "Chosen Face");
    // The limit of 4 comes from Edit4 and leaves "Wand".
    EXPECT_EQ(CutNickname("Wanderer"), "Wand");
    PlayFieldOptions() = TPlayFieldOptions();
}
