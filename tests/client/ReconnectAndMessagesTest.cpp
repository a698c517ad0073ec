/*
 * Drives the server-message, address and reconnect windows of a started client and checks their
 * widgets, the global session state and the addresses handed on for opening. Each test fills the
 * game folder, calls Start and then acts through the global window instances. Links and files take
 * the same path: a window asks first, and the opener is called only when its Open button is
 * clicked. To see that call, tests install a recording opener with SetUrlOpener; it is a local
 * object, so it has to be uninstalled before the test's scope ends.
 */
#include "WindowsFixture.h"
#include "UPlayerRender.h"

#include "UPlayer.h"
#include "UPlayKeys.h"
#include "UMessageBrowser.h"
#include "UWebAddress.h"
#include "ULanguage.h"

#include <QImage>
#include <functional>
#include <QLabel>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>

namespace {
// Keeps the URLs in call order instead of opening them, so a test can check that nothing was
// opened as well as what was.
struct TRecordingOpener : TUrlOpener {
    std::vector<QUrl> Opened;
    void Open(const QUrl& url) override { Opened.push_back(url); }
};
}  // namespace

TEST_F(WindowsTest, ServerMessagesLoadNothingAndTheLastIsInFront) {
    PutGameFolder();
    Start();
    TServerMessage& w = *TServerMessageInstance;
    TRecordingOpener opener;
    SetUrlOpener(&opener);
    w.ShowHTML({"<html><body><script>document.write('x')</script>",
                "<img src=\"http://tracker.example/pixel.png\"><img src=\"file:///etc/passwd\">",
                "<a href=\"javascript:alert(1)\">one</a> <a href=\"http://good.example/page\">two</a>",
                "</body></html>"});
    ASSERT_NE(w.Browser, nullptr);
    EXPECT_EQ(w.Pages->currentWidget(), w.Browser);
    EXPECT_FALSE(w.ShowingRTF);
    // Nothing was loaded: the view is the one that reads no resource (local or remote); a picture it
    // asks for comes back blank, so the document does not go and read it itself.
    EXPECT_NE(qobject_cast<TMessageBrowser*>(w.Browser), nullptr);
    // A null QImage has the size 0x0, so the size 1x1 shows that a real picture came back and not
    // an empty variant.
    EXPECT_EQ(w.Browser->loadResource(QTextDocument::ImageResource, QUrl("/dev/zero")).value<QImage>().size(), QSize(1, 1));
    // With openLinks off, QTextBrowser does not follow a clicked link itself; it only emits
    // anchorClicked, which the loop below emits by hand.
    EXPECT_FALSE(w.Browser->openLinks());
    // Only the http link reaches the confirmation, and only "&Open" opens it.
    for (const char* link : {"javascript:alert(1)", "http://good.example/page"}) w.Browser->anchorClicked(QUrl(link));
    EXPECT_TRUE(TOpenURLInstance->isVisible());
    EXPECT_EQ(TOpenURLInstance->URL, "http://good.example/page");
    EXPECT_TRUE(opener.Opened.empty());
    TOpenURLInstance->OpenButton->click();
    ASSERT_EQ(opener.Opened.size(), 1u);
    EXPECT_EQ(opener.Opened[0].toString(), QStringLiteral("http://good.example/page"));
    SetUrlOpener(nullptr);

    // The space after a control word belongs to that word. Of the two spaces after \b0 one is
    // therefore text, which gives "Hello world", and \par adds the newline at the end.
    const std::string rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b Hello\\b0  \\cf1 world\\par}";
    w.ShowRTF(rtf);
    EXPECT_TRUE(w.ShowingRTF);
    EXPECT_EQ(w.Pages->currentWidget(), w.RichEdit1);
    EXPECT_EQ(w.RichEdit1->toPlainText(), QStringLiteral("Hello world\n"));
    const auto dir = root / "saved";
    std::filesystem::create_directories(dir);
    // The file ending picks the form: .rtf keeps the source as it was passed to ShowRTF, .txt gets
    // the plain text. Both are read back in binary mode so that no newline is converted before the
    // comparison.
    ASSERT_TRUE(w.SaveTo((dir / "m.rtf").string()));
    ASSERT_TRUE(w.SaveTo((dir / "m.txt").string()));
    std::ifstream rtfIn(dir / "m.rtf", std::ios::binary), txtIn(dir / "m.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rtfIn), {}), rtf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(txtIn), {}), "Hello world\n");
}

TEST_F(WindowsTest, EveryServerMessageTakesTheLanguagesCaption) {
    PutGameFolder();
    Start();
    ConnectFrame->hide();
    // The caption is a global that the language file overwrites. A destructor puts it back even
    // when an ASSERT leaves the test early.
    struct TBuiltInCaption {
        ~TBuiltInCaption() { RTFMessageCaption = "Server message"; }
    } builtIn;
    Put("languagetest.txt", "RTFMessage=Servernachricht\n");
    ASSERT_TRUE(ApplyLanguageFile((root / "languagetest.txt").string()));
    TServerMessage& w = *TServerMessageInstance;
    const std::function<void()> shows[] = {[&] { w.ShowHTML({"<b>Wartung</b>"}); },
                                           [&] { w.ShowRTF("{\\rtf1 Wartung\\par}"); }};
    for (const auto& show : shows) {
        w.setWindowTitle(QStringLiteral("History: Ann"));  // a history was shown before
        show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Servernachricht"));
    }
}

TEST_F(WindowsTest, AddressWindowShowsExactlyWhatOpens) {
    PutGameFolder();
    Start();
    TRecordingOpener opener;
    SetUrlOpener(&opener);
    // The literal is split because "c" is a hex digit and would otherwise be read as part of \xfc.
    // That byte is the Latin-1 u-umlaut; the host is expected in its ASCII form and with the
    // scheme added.
    ShowURL("b\xfc" "cher.example/seite");
    ASSERT_TRUE(TOpenURLInstance->isVisible());
    EXPECT_EQ(TOpenURLInstance->URL, "http://xn--bcher-kva.example/seite");
    EXPECT_EQ(TOpenURLInstance->Label1->text(),
              QStringLiteral("Do you want to load the URL  http://xn--bcher-kva.example/seite  with the default browser?"));
    TOpenURLInstance->Button1->click();  // "&Cancel"
    EXPECT_TRUE(opener.Opened.empty());
    // A scheme without a host is nothing to ask about, so no question may be up afterwards.
    ShowURL("http://");
    EXPECT_FALSE(TOpenURLInstance->isVisible());
    SetUrlOpener(nullptr);
}

TEST_F(WindowsTest, ShowFileOpensOnlyViewedFilesOfTheGameFolder) {
    PutGameFolder();
    Put("readme.txt", "hello");
    Put("pics/map.png", "png");
    Put("movas/walk.mova", "x");
    Put("levels/a.orlum", "x");
    Put("run.sh", "#!/bin/sh\n");
    Put("start.desktop", "[Desktop Entry]\n");
    Put("noextension", "x");
    // Lies beside the game folder, with the process id in its name so that parallel runs do not
    // share it. Being outside root, it is removed by the test itself.
    const auto outside = root.parent_path() / ("orlum_outside_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(outside) << "secret";
    // Both links end in .txt, yet one leads out of the folder and the other to a script. They must
    // be refused, so the link's own name is not enough to decide.
    std::filesystem::create_symlink(outside, root / "escape.txt");
    std::filesystem::create_symlink(root / "run.sh", root / "disguised.txt");
    Start();
    TRecordingOpener opener;
    SetUrlOpener(&opener);
    struct {
        const char* File;
        bool Opens;
    } cases[] = {{"readme.txt", true}, {"map.png", true},      {"walk.mova", false},  {"a.orlum", false},
                 {"run.sh", false},    {"start.desktop", false}, {"noextension", false}, {"escape.txt", false},
                 {"disguised.txt", false}, {"missing.txt", false}};
    for (const auto& c : cases) {
        // Each case starts with an empty record and a hidden window, so an earlier success cannot
        // pass for this one.
        opener.Opened.clear();
        TOpenURLInstance->hide();
        OpenWithAssociatedProgram(c.File);
        EXPECT_EQ(TOpenURLInstance->isVisible(), c.Opens) << c.File;
        if (!c.Opens) continue;
        EXPECT_EQ(TOpenURLInstance->Label1->text(),
                  QStringLiteral("Do you want to open the file ") + QString::fromLatin1(c.File) + QStringLiteral(" ?"));
        TOpenURLInstance->OpenButton->click();
        ASSERT_EQ(opener.Opened.size(), 1u) << c.File;
        EXPECT_TRUE(opener.Opened[0].isLocalFile());
        EXPECT_TRUE(opener.Opened[0].toLocalFile().endsWith(QString::fromLatin1(c.File)));
    }
    SetUrlOpener(nullptr);
    std::filesystem::remove(outside);
}

TEST_F(WindowsTest, ReconnectWindowGoesOfflineWhereItCan) {
    PutGameFolder();
    Start();
    TReconnectFrame& w = *TReconnectFrameInstance;
    w.ShowError("Kicked by the server.");
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Kicked by the server."));
    EXPECT_FALSE(w.StayOnline);
    // No local player: going offline only leaves the server.
    OnlineSession = true;
    // These globals get values other than the expected ones first; otherwise the checks after
    // close would hold without it doing anything.
    ShowMiniMap = true;
    ServerHost = "h";
    w.close();  // the close box acts like "&Play offline"
    EXPECT_FALSE(OnlineSession);
    EXPECT_FALSE(ShowMiniMap);
    EXPECT_EQ(ServerHost, "");
    // "&Open Serverlist" stays online.
    OnlineSession = true;
    w.ShowError("x");
    Adventure->show();
    w.Button3->click();
    EXPECT_TRUE(OnlineSession);
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_TRUE(TServerListFrameInstance->isVisible());
}
