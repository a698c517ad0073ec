/*
 * Checks how language files replace the texts of windows and messages, and how a language is
 * chosen. AllTexts takes a snapshot of the texts under string keys, and the first tests compare
 * the snapshots from before and after ApplyLanguageFile. The later tests go through the start
 * screen's language box or SetLanguage, and read single widgets, Qt's own buttons and the
 * configuration file.
 */
#include "WindowsFixture.h"

#include "ULanguage.h"
#include "UText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>

namespace {
// Every text the user sees in every window, and the message texts held in strings.
std::map<std::string, std::string> AllTexts() {
    std::map<std::string, std::string> texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const std::string window = top->objectName().toStdString();
        texts[window] = top->windowTitle().toStdString();
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // The key joins window, widget name and class. Widgets of one window that share both
            // name and class share a key, and the later one overwrites the earlier.
            const std::string id = window + "/" + w->objectName().toStdString() + "/" + w->metaObject()->className();
            if (auto* l = qobject_cast<QLabel*>(w)) texts[id] = l->text().toStdString();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) texts[id] = b->text().toStdString();
            if (auto* g = qobject_cast<QGroupBox*>(w)) texts[id] = g->title().toStdString();
            // The tip has a key of its own, so a changed tip is counted apart from the widget's
            // text.
            if (!w->toolTip().isEmpty()) texts[id + "/tip"] = w->toolTip().toStdString();
        }
    }
    texts["net"] = NetTexts.Disconnected + "|" + NetTexts.ConnectFailed + "|" + NetTexts.DecompressionError + "|" +
                   NetTexts.WarningCaption;
    texts["url"] = OpenURLLabel1 + "|" + OpenURLLabel2 + "|" + OpenURLLabel3 + "|" + OpenURLLabel4;
    return texts;
}
}  // namespace

TEST_F(WindowsTest, EnglishFileChangesNoBuiltInText) {
    PutGameFolder();
    Start();
    ConnectFrame->hide();  // every window takes the texts
    const auto before = AllTexts();
    PutLanguageFile("languageenglish.txt");
    ASSERT_TRUE(ApplyLanguageFile((root / "languageenglish.txt").string()));
    const auto after = AllTexts();
    // at() throws when a key is gone, so a text that vanished fails the test as well as one that
    // changed.
    for (const auto& [id, text] : before) EXPECT_EQ(after.at(id), text) << id;
}

TEST_F(WindowsTest, LanguageRulesAndEdgeCases) {
    PutGameFolder();
    Start();
    // While the start screen is visible, other windows wait for their texts, as the start screen
    // test below shows; hidden, it lets the server list and the reconnect window change at once.
    ConnectFrame->hide();
    Put("languagetest.txt",
        "serverlist-label1=Servername:\n"                  // a key in lower case is found all the same
        "MoreOptions-Groupbox1=   Hardware   \n"           // a group box gets one blank on each side
        "MainWindow-FileNotFound1=Die Datei\n"             // one blank toward the name, none given
        "MainWindow-FileNotFound2=   fehlt!\n"
        "Reconnect-Button1=\n");                           // an empty value changes nothing
    const auto before = AllTexts();
    ASSERT_TRUE(ApplyLanguageFile((root / "languagetest.txt").string()));
    const auto after = AllTexts();
    int changed = 0;
    for (const auto& [id, text] : before) changed += after.at(id) != text;
    // The two are the label and the group box. The file-not-found texts are not part of AllTexts,
    // and the empty value for the reconnect button leaves it alone.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(TServerListFrameInstance->Label1->text(), QStringLiteral("Servername:"));
    EXPECT_EQ(TMoreOptionsInstance->GroupBox1->title(), QStringLiteral(" Hardware "));
    EXPECT_EQ(TReconnectFrameInstance->Button1->text(), QStringLiteral("&Reconnect"));
    ShowFileNotFound("x.png");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().Text, "Die Datei x.png fehlt!");

    // A file that cannot be read (here: too large) counts as missing: the texts stay.
    Put("languagebig.txt", "ServerList-Label1=Big\n" + std::string(MaxConfigFileSize, '#'));
    // The first line adds 22 bytes to MaxConfigFileSize, so the file is 22 bytes over it.
    EXPECT_FALSE(ApplyLanguageFile((root / "languagebig.txt").string()));
    EXPECT_EQ(TServerListFrameInstance->Label1->text(), QStringLiteral("Servername:"));
    // The table of the last file that loaded stays in use too, not just the texts already shown.
    EXPECT_EQ(LanguageTexts()->Value("serverlist-label1"), "Servername:");
}

TEST_F(WindowsTest, StartScreenOffersInstalledLanguagesOnly) {
    PutGameFolder();
    PutLanguageFile("languageenglish.txt");
    PutLanguageFile("languagedeutsch.txt");
    Put("languagefrancais.txt", "StartScreen-Button2=Entra&inement\n");
    Put("orlumconfig.txt", "language=Klingon\n");
    Start();
    QStringList listed;
    for (int i = 0; i < ConnectFrame->languagebox->count(); ++i) listed << ConnectFrame->languagebox->itemText(i);
    // Deutsch comes first although English was written first; index 0 below relies on this order.
    // The French file lies in the folder but is neither listed nor found.
    EXPECT_EQ(listed, QStringList({QStringLiteral("Deutsch"), QStringLiteral("English")}));
    EXPECT_EQ(FindGameFile("languagefrancais.txt"), "");
    EXPECT_EQ(GameOptions.language, "English");  // not installed: English
    EXPECT_EQ(ConnectFrame->languagebox->currentText(), QStringLiteral("English"));

    // Choosing German on the start screen changes the start screen and the options at once, the rest
    // when the game starts.
    ConnectFrame->show();
    ConnectFrame->languagebox->setCurrentIndex(0);
    EXPECT_EQ(GameOptions.language, "Deutsch");
    EXPECT_EQ(ConnectFrame->Button3->text(), QStringLiteral("Optione&n"));
    EXPECT_EQ(TMoreOptionsInstance->Button1->text(), QString::fromUtf8("&Schließen"));
    // This window still waits for the game to start.
    EXPECT_EQ(TLoadLevelInstance->LoadButton->text(), QStringLiteral("&Load"));
    ConnectFrame->Button2->click();  // "&Training"
    EXPECT_EQ(TLoadLevelInstance->LoadButton->text(), QStringLiteral("&Laden"));
    EXPECT_NE(ConfigText().find("language=Deutsch\n"), std::string::npos);
    // English again restores every text.
    SetLanguage("English");
    EXPECT_EQ(TLoadLevelInstance->LoadButton->text(), QStringLiteral("&Load"));
    EXPECT_EQ(TMoreOptionsInstance->Button1->text(), QStringLiteral("&Close"));
}

TEST_F(WindowsTest, QtsOwnButtonsAndFileDialogsSpeakTheChosenLanguage) {
    PutGameFolder();
    Start();
    Put("languagedeutsch.txt", "StartScreen-Label2=Sprache:\n");
    Put("languageenglish.txt", "StartScreen-Label2=Language:\n");
    // Makes a new box for each question, so the text comes from the translations installed at that
    // moment.
    auto standardCancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    // Qt's translations hold for the whole application. The destructor puts English back however
    // the test ends, so later tests do not meet German buttons.
    struct TBackToEnglish {
        ~TBackToEnglish() { ApplyQtTranslations("english"); }
    } english;
    // Both files were put after Start, so the folder is indexed again before SetLanguage looks for
    // them.
    IndexGameFolder();
    SetLanguage("deutsch");
    EXPECT_EQ(standardCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
    SetLanguage("english");
    EXPECT_EQ(standardCancel(), QStringLiteral("Cancel"));
    // A language without Qt translations leaves Qt's texts English.
    EXPECT_FALSE(ApplyQtTranslations("klingon"));
    // Blanks around the name and its case do not matter; an unknown name gives an empty locale.
    EXPECT_EQ(QtLocaleOfLanguage(" Deutsch "), "de");
    EXPECT_EQ(QtLocaleOfLanguage("klingon"), "");
}
