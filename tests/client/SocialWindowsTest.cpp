// The social windows offscreen: message windows, the player list, its options and the profile window,
// found by their object names, against players of a small online game.
#include "SocialFixture.h"
#include "ImageFixtures.h"
#include "../net/PeerProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "UCommaList.h"
#include "UMessageBanner.h"
#include "UMessageBrowser.h"
#include "UMessageEditor.h"
#include "UMoreOptions.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerList.h"
#include "UPlayerListOptions.h"
#include "UProfileEdit.h"
#include "UServerMessage.h"
#include "USettingsStore.h"
#include "USocialFiles.h"
#include "UText.h"
#include "UWire.h"

namespace {

using SocialWindowsTest = SocialFixture;

TEST_F(SocialWindowsTest, SendWindowsCarryTheirRecipientsAndReadWindowsArePooled) {
    TServerPlayer* a = Add(2, "Ann", "ann");
    TServerPlayer* b = Add(300, "Bob", "bob");
    TServerPlayer* c = Add(5, "Cy", "cy");
    TMessageEditor* send = OpenSendWindow({a, b, c});
    ASSERT_NE(send, nullptr);
    // The ids follow two leading bytes in the order the players were passed (2, 300, 5), not
    // sorted. For three recipients the second leading byte is 0x23, which is 32 above 3. An id of
    // 300 does not fit in one byte, so both halves of EncodeInt2 count.
    EXPECT_EQ(send->Recipients, std::string("\x20\x23") + EncodeInt2(2) + EncodeInt2(300) + EncodeInt2(5));
    EXPECT_EQ(send->findChild<QLabel*>("Label1")->text(), QStringLiteral("to selected"));
    EXPECT_FALSE(send->findChild<QPushButton*>("Button2")->isVisible());
    EXPECT_FALSE(send->findChild<QPushButton*>("Button3")->isVisible());
    // The same recipients bring the open window back; closing a send window frees it.
    EXPECT_EQ(OpenSendWindow({a, b, c}), send);
    // A QPointer turns null when its widget is destroyed; the plain pointer would dangle and could
    // not show that the window was freed.
    QPointer<TMessageEditor> sent = send;
    send->findChild<QPushButton*>("Button1")->click();
    // No event loop runs between the click and the check, so the pending deferred deletions are
    // carried out here by hand. Without this the window would still exist on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sent.isNull());
    EXPECT_TRUE(OpenMessageEditors.empty());

    a->UnreadMessages = "hello";
    ReadPendingMessage(a);
    // A read window in use is not in the pool. Closing it puts it there instead of freeing it, and
    // GetMessageEditor then hands the same window out again.
    ASSERT_EQ(MessageEditorPool.size(), 0u);
    TMessageEditor* read = nullptr;
    // ReadPendingMessage is not asked for its window, so it is looked up among the top-level
    // widgets. The visibility test leaves out hidden editors; the send window above is already
    // freed, so one visible editor remains.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TMessageEditor*>(w); m && m->isVisible()) read = m;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(a->UnreadMessages.empty());
    EXPECT_TRUE(read->findChild<QPushButton*>("Button2")->isVisible());
    read->close();
    ASSERT_EQ(MessageEditorPool, std::vector<TMessageEditor*>{read});
    EXPECT_EQ(GetMessageEditor(), read);
}

TEST_F(SocialWindowsTest, ReadMessageIsFilteredAndLoadsNothing) {
    TServerPlayer* a = Add(2, "Ann", "ann");
    // With this option off, the checks for a missing <img> further down cannot pass merely because
    // of the option.
    GameOptions.nohtmlimages = false;
    // What a code section produces is filtered as well: the local player's chat holds a script tag.
    Local->ChatText = "<script>chat";
    // The unread text is a comma text with one entry per line of the message. A script tag
    // swallows the rest of its own line, even what follows the closing tag ("gone"), but the lines
    // after it are still shown.
    a->UnreadMessages = JoinCommaText({"<b>bold</b> www.x.org, <script>evil()</script> gone",
                                       "<img src=\"http://127.0.0.1:9/pic.png\" alt=\"pic\"> <a href=\"javascript:x()\">js</a>",
                                       "hi <orlummsg>#n of #g</orlummsg>, <orlummsg>#c</orlummsg> after"});
    ReadPendingMessage(a);
    TMessageEditor* read = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TMessageEditor*>(w); m && m->isVisible()) read = m;
    ASSERT_NE(read, nullptr);
    auto* browser = read->findChild<TMessageBrowser*>("MessageBrowser");
    ASSERT_NE(browser, nullptr);
    const QString shown = browser->toPlainText();
    EXPECT_TRUE(shown.contains("bold"));
    EXPECT_FALSE(shown.contains("evil"));
    EXPECT_FALSE(shown.contains("gone"));
    // Inside a code section "#n" gives the local player's name with guild, "Me (Elves)", and "#g"
    // the guild alone, so "#n of #g" reads "Me (Elves) of Elves". Text outside the sections stays
    // as it is.
    EXPECT_TRUE(shown.contains("hi Me (Elves) of Elves,"));
    EXPECT_FALSE(shown.contains("#n"));
    // "#c" is replaced by "<script>chat". That neither "chat" nor "after" shows up proves that the
    // filter runs after the sections are filled in, not before.
    EXPECT_FALSE(shown.contains("chat"));
    EXPECT_FALSE(shown.contains("after"));
    EXPECT_TRUE(shown.contains("[pic]"));
    const QString html = browser->toHtml();
    EXPECT_FALSE(html.contains("javascript"));
    EXPECT_FALSE(html.contains("<img"));
    // Zero means that the document never asked for the picture: the tag was taken out beforehand
    // and replaced by its alt text in brackets, so there was no load to refuse.
    EXPECT_EQ(browser->RefusedResources(), 0);
}

TEST(MessageBanner, AddressesStayOnTheServicesHost) {
    EXPECT_EQ(BannerPageAddress("www.example.org", "/site/banner.html"), "http://www.example.org/site/banner.html");
    EXPECT_EQ(BannerPageAddress("127.0.0.1:8080", "/b.html"), "http://127.0.0.1:8080/b.html");
    EXPECT_EQ(BannerPageAddress("", "/site/banner.html"), "");
    EXPECT_EQ(BannerPageAddress("www.example.org", "site/banner.html"), "");
    const std::string page = "http://www.example.org:8080/site/banner.html";
    // A source is resolved against the page as in a browser: "pics/top.png" lands below /site/,
    // "/top.gif" at the root. It is accepted only if scheme, host and port all equal the page's,
    // with the host compared regardless of case. "//tracker.example" takes over the page's scheme
    // but still names another host. An address without a port means port 80 and so differs from
    // 8080.
    const struct {
        const char* Source;
        const char* Address;
    } cases[] = {
        {"pics/top.png", "http://www.example.org:8080/site/pics/top.png"},
        {"/top.gif", "http://www.example.org:8080/top.gif"},
        {"http://WWW.example.org:8080/top.png", "http://www.example.org:8080/top.png"},
        {"http://www.example.org/top.png", ""},  // another port
        {"http://tracker.example/pixel.png", ""},
        {"//tracker.example/pixel.png", ""},
        {"https://www.example.org:8080/top.png", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BannerPictureAddress(page, c.Source), c.Address) << c.Source;
}

TEST_F(SocialWindowsTest, TheBannerShowsTheServicesPageAndOnlyItsOwnPictures) {
    fixtures::TPng picture;
    picture.Width = picture.Height = 8;
    picture.Pixels.assign(64, 3);
    const std::string png = (root / "banner.png").string();
    std::ofstream(png, std::ios::binary) << fixtures::MakePng(picture);
    TPeerProcess web("web_server.py", {"--png", png});
    ASSERT_TRUE(web.Started());
    const std::string here = "127.0.0.1:" + std::to_string(web.Port);
    // The peer process listens on a second port as well and reports what reaches it under "raw",
    // apart from the ordinary requests. The test uses it as the other host and later as a server
    // that does not answer.
    const std::string raw = "127.0.0.1:" + std::to_string(web.Hello.value("raw").toInt());
    auto setService = [](const std::string& host, const std::string& page) {
        TSettingsStore service(QStringLiteral("Service"));
        service.Write(QStringLiteral("webhost"), QString::fromStdString(host));
        service.Write(QStringLiteral("bannerpage"), QString::fromStdString(page));
    };
    // The server's list keeps growing over all the cases, so the comparison after the loop covers
    // the three of them together: nothing from the first, one page from the second, page and
    // picture from the third.
    auto paths = [&] {
        std::vector<std::string> out;
        for (const auto& v : web.Command({{"cmd", "requests"}}).value("paths").toArray()) out.push_back(v.toString().toStdString());
        return out;
    };
    TServerPlayer* ann = Add(2, "Ann", "ann");
    const struct {
        std::string Host, Page;
        bool Shown;
    } cases[] = {
        {"", "/site/banner.html", false},         // no web site
        {here, "/missing.html", false},           // the page fails
        {here, "/site/banner.html", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Host + c.Page);
        setService(c.Host, c.Page);
        TMessageEditor* w = OpenSendWindow({ann});
        ASSERT_NE(w, nullptr);
        TMessageBanner* banner = w->BannerBrowser;
        // qWaitFor keeps the event loop running, which the download needs to make progress. The
        // first case has nothing to fetch, so its wait ends at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !banner->Fetching(); }, 10000));
        EXPECT_EQ(banner->isVisible(), c.Shown);
        if (c.Shown) {
            EXPECT_EQ(banner->size(), QSize(472, 64));
            EXPECT_TRUE(banner->toPlainText().contains(QStringLiteral("Orlum Square")));
            EXPECT_EQ(banner->PicturesShown(), std::vector<std::string>{"/site/banner.png"});
        }
        // An open send window to the same recipients would be brought back by the next
        // OpenSendWindow, with the banner of the previous case. Closing it makes each round start
        // with a new window.
        w->close();
    }
    EXPECT_EQ(paths(), (std::vector<std::string>{"/missing.html", "/site/banner.html", "/site/banner.png"}));
    // The page's picture on another host was never asked for.
    EXPECT_TRUE(web.Command({{"cmd", "requests"}}).value("raw").toArray().isEmpty());

    // A page that does not come: hiding the window ends the download.
    setService(raw, "/silent.png");
    TMessageEditor* w = OpenSendWindow({ann});
    // The window may be hidden only once the request has reached the server; otherwise the test
    // could pass without a download under way. The raw list was empty just before, so a size of 1
    // is this very request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web.Command({{"cmd", "requests"}}).value("raw").toArray().size() == 1; }, 10000));
    EXPECT_TRUE(w->BannerBrowser->Fetching());
    // The window is hidden and not closed, because closing would free it and the banner is still
    // examined below.
    w->hide();
    EXPECT_FALSE(w->BannerBrowser->Fetching());
    EXPECT_FALSE(w->BannerBrowser->isVisible());
    w->close();
}

TEST_F(SocialWindowsTest, HistoryShowsBlocksNewestFirstWithNames) {
    TServerPlayer* a = Add(2, "Ann", "ann");
    a->AppendMessageLog("Opposite", "hi there");
    // A logged message is a comma text: "hello,again" is two lines, and the history shows each on
    // its own line behind a tab.
    a->AppendMessageLog("You", "hello,again");
    ShowHistory(a);
    const QString text = TServerMessageInstance->RichEdit1->toPlainText();
    EXPECT_TRUE(text.startsWith("Me (Elves) ("));
    // The log was written oldest first, so the local player's later entry heads the text and Ann's
    // block follows directly after its last line. "You" and "Opposite" are replaced by the two
    // players' names.
    EXPECT_TRUE(text.contains("\thello\n\tagain\nAnn ("));
    EXPECT_EQ(TServerMessageInstance->windowTitle(), QStringLiteral("History: Ann"));
}

TEST_F(SocialWindowsTest, ListGroupsCountsAndSearches) {
    TPlayerList& list = *TPlayerListInstance;
    list.show();
    EXPECT_EQ(list.findChild<QLabel*>("Panel1")->text(), QStringLiteral("--- 0 online ---"));
    list.AddPlayer(Local.get());
    EXPECT_EQ(list.findChild<QLabel*>("Panel1")->text(), QStringLiteral("--- 0 online ---"));
    TServerPlayer* op = Add(2, "Zed (OP)", "zed");
    op->IsStaff = true;
    TServerPlayer* bud = Add(3, "bea", "bea");
    bud->Buddy = true;
    Add(4, "Gil (Elves)", "gil");
    Add(5, "amy", "amy");
    // Ivy is staff and ignored at once, and being ignored wins: she lands in the last group, #4,
    // and not with Zed in #0. Gil carries no mark and reaches #2 through sharing the local
    // player's guild.
    TServerPlayer* ign = Add(6, "Ivy (Admin)", "ivy");
    ign->IsStaff = true;
    ign->Ignored = true;
    list.SortRows(true);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"#0", "Zed (OP)", "#1", "bea", "#2", "Gil (Elves)", "#3", "amy", "#4",
                                                     "Ivy (Admin)"}));
    // The count takes in ignored players but neither the header rows nor the local player: Zed,
    // bea, Gil, amy and Ivy make five.
    EXPECT_EQ(list.findChild<QLabel*>("Panel1")->text(), QStringLiteral("--- 5 online ---"));
    // Typing matches nicknames only: "o" is the start of no nickname though "OPs" is a header.
    auto* view = list.findChild<TPlayerListView*>("ListView1");
    // The search goes on from the current row, so it is set to a known one, the first header.
    // Typing "i" then finds "Ivy (Admin)", regardless of case.
    view->setCurrentIndex(list.Model->index(0, 0));
    view->keyboardSearch("i");
    EXPECT_EQ(PlayerRows[static_cast<size_t>(view->currentIndex().row())]->Player, ign);
    // A message moves its sender to the top of its group.
    TServerPlayer* other = Add(7, "aaa", "aaa");
    list.SortRows(true);
    other->UnreadMessages = "x";
    list.RefreshPlayer(other, false, true, false);
    // The row directly above the player being header 3 means that nobody else in the group stands
    // before her. IndexOfPlayer counts header rows too, so a listed player has a row above.
    EXPECT_EQ(PlayerRows[static_cast<size_t>(list.IndexOfPlayer(other)) - 1]->HeaderIndex, 3);
}

TEST_F(SocialWindowsTest, BuddyAndIgnoreMarksFollowTheMenu) {
    TPlayerList& list = *TPlayerListInstance;
    list.show();
    TServerPlayer* a = Add(2, "Ann", "Ann");
    TServerPlayer* b = Add(3, "Bob", "bob");
    a->AppendMessageLog("Opposite", "kept until ignored");
    Select({a, b});
    // PrepareMenu sets the check marks from the current selection, so it has to run again after
    // each change of selection and before an item is triggered, since triggering flips the mark it
    // finds.
    ASSERT_TRUE(list.PrepareMenu());
    EXPECT_FALSE(list.BuddyItem()->isChecked());
    list.BuddyItem()->trigger();
    EXPECT_TRUE(a->Buddy && b->Buddy);
    EXPECT_EQ(BuddyAccounts, (std::vector<std::string>{"ann", "bob"}));
    ASSERT_TRUE(list.PrepareMenu());
    EXPECT_TRUE(list.BuddyItem()->isChecked());
    Select({a});
    list.PrepareMenu();
    list.IgnoreItem()->trigger();
    EXPECT_TRUE(a->Ignored);
    EXPECT_FALSE(a->Buddy);
    EXPECT_TRUE(a->LoadMessageLog().empty());
    // The lists hold account names in lower case: the player was added as "Ann" but is stored as
    // "ann". Ignoring also takes her off the buddy list and deletes her message log, as the checks
    // around this one show.
    EXPECT_EQ(IgnoredAccounts, std::vector<std::string>{"ann"});
    EXPECT_EQ(BuddyAccounts, std::vector<std::string>{"bob"});
    // Reading the lists again from their files shows that the change was already written when the
    // menu item was triggered.
    LoadAccountLists();
    EXPECT_EQ(IgnoredAccounts, std::vector<std::string>{"ann"});
    Select({a, b});
    list.PrepareMenu();
    // A mark is checked only if it holds for the whole selection. Here Ann is ignored and Bob is a
    // buddy, so neither item is checked.
    EXPECT_FALSE(list.IgnoreItem()->isChecked());
    EXPECT_FALSE(list.BuddyItem()->isChecked());
}

TEST_F(SocialWindowsTest, RowShowsTheUnreadIconWhileBlinking) {
    // A state picture whose unread icon at (142, 16) is green; its other pixels are transparent.
    QImage state(200, 32, QImage::Format_ARGB32);
    state.fill(Qt::transparent);
    for (int y = 16; y < 32; ++y)
        for (int x = 142; x < 158; ++x) state.setPixel(x, y, qRgb(0, 255, 0));
    state.save(QString::fromStdString((root / "state.png").string()));
    AddToFileIndex("state.png", (root / "state.png").string());
    TPlayerList& list = *TPlayerListInstance;
    list.show();
    TServerPlayer* a = Add(2, "Ann", "ann");
    a->UnreadMessages = "hi";
    list.SortRows(true);
    // The delegate paints straight into a picture of known size, so pixel positions do not depend
    // on scrolling or on the other rows. The RGB32 format is opaque, which lets its pixels be
    // compared with qRgb values directly.
    auto draw = [&] {
        QImage row(192, 18, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 192, 18);
        option.palette = list.ListView1->palette();
        option.fontMetrics = list.fontMetrics();
        list.ListView1->itemDelegate()->paint(&painter, option, list.Model->index(list.IndexOfPlayer(a), 0));
        return row;
    };
    list.BlinkPhase = true;
    // The icon's top left corner is at (4, 1) in the row, so the pixel at (9, 6) lies five pixels
    // into it both ways, well away from its edges.
    EXPECT_EQ(draw().pixel(4 + 5, 1 + 5), qRgb(0, 255, 0));
    list.BlinkPhase = false;
    EXPECT_EQ(draw().pixel(4 + 5, 1 + 5), qRgb(192, 192, 192));  // no icon drawn: the list colour
}

TEST_F(SocialWindowsTest, PlayerLeavingWithOpenWindowsIsForgotten) {
    TServerPlayer* a = Add(2, "Ann", "ann");
    a->UnreadMessages = "hi";
    ReadPendingMessage(a);
    TProfileEditInstance->ViewProfile(a);
    TMessageEditor* send = OpenSendWindow({a});
    // RemovePlayer works with the player itself, so it has to run while the player is alive,
    // before OtherPlayers is cleared and frees it.
    TPlayerListInstance->RemovePlayer(a);
    OtherPlayers.clear();
    // Every window is used after the player is freed.
    for (QWidget* w : QApplication::topLevelWidgets()) w->repaint();
    // click() also works on a button that is not visible, as Button3 is in a send window. Its
    // handler runs without a player and must cope with that.
    send->findChild<QPushButton*>("Button3")->click();
    TProfileEditInstance->findChild<QPushButton*>("Button2")->click();
    EXPECT_EQ(TProfileEditInstance->Player, nullptr);
    EXPECT_EQ(send->Player, nullptr);
}

TEST_F(SocialWindowsTest, ProfileFillsByLineCountAndSendsItsFields) {
    TServerPlayer* a = Add(2, "Ann", "ann");
    a->Rating = 1600;
    a->Deviation = 80;
    TProfileEdit& w = *TProfileEditInstance;
    auto edit = [&](int n) { return w.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n))->text(); };
    std::vector<std::string> fields = {"ann"};
    for (int i = 0; i < 18; ++i) fields.push_back("f" + std::to_string(i));
    fields[3] = "female";
    fields[2] = "12345";                   // age and ICQ longer than anyone types them still show whole
    fields[5] = std::string(30, '9');
    struct {
        size_t Lines;
        QString RealName, Kills, Rating;
    } cases[] = {
        {8, "", "", "1600/80"},      // too short: emptied; rating kept from the player
        {9, "f0", "", ""},           // personal fields only
        {12, "f0", "f10", ""},       // with online time, kills and deaths
        {18, "f0", "f10", "f13"},    // everything from the file
    };
    for (const auto& c : cases) {
        // Without this a longer file from the case before could still supply the fields that this
        // case expects to be empty.
        std::filesystem::remove_all(root / "config" / "profiles");
        // One more than the line count is copied because the account comes first. For 12 lines the
        // message ends with "f11": kills ("f10") are in it, the rating ("f13") is not.
        std::vector<std::string> message(fields.begin(), fields.begin() + static_cast<ptrdiff_t>(c.Lines) + 1);
        message.resize(std::max<size_t>(message.size(), 10), "");
        if (c.Lines >= 9) {
            a->SaveProfile(message);
            // Shorter files than the message are written by cutting the saved one.
            std::vector<std::string> kept = a->LoadProfile();
            kept.resize(c.Lines);
            std::string bytes;
            for (const std::string& k : kept) bytes += k + "\r\n";
            std::ofstream(root / "config" / "profiles" / "profile_ann.txt", std::ios::binary) << bytes;
        }
        w.ViewProfile(a);
        EXPECT_EQ(edit(1), c.RealName) << c.Lines;
        EXPECT_EQ(edit(9), c.Kills) << c.Lines;
        EXPECT_EQ(edit(12), c.Rating) << c.Lines;
    }
    EXPECT_EQ(w.findChild<QComboBox*>("ComboBox1")->currentIndex(), 2);
    EXPECT_EQ(edit(2), "12345");
    EXPECT_EQ(edit(4), QString(30, QLatin1Char('9')));
    EXPECT_FALSE(w.findChild<QPushButton*>("Button2")->isVisible());

    // The own profile: the quote's lines become one, cut to 220; "unknown" is sent as "-".
    w.EditOwnProfile(false);
    EXPECT_EQ(w.width(), ProfileNarrowWidth);
    w.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Me Myself"));
    w.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
    w.findChild<QPlainTextEdit*>("RichEdit1")->setPlainText(QStringLiteral("one\ntwo\nthree"));
    std::vector<std::string> sent = w.ProfileFields();
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[0], "me");
    EXPECT_EQ(sent[1], "Me Myself");
    EXPECT_EQ(sent[3], "-");
    EXPECT_EQ(sent[9], "one two three");
    w.findChild<QPlainTextEdit*>("RichEdit1")->setPlainText(QString(300, QLatin1Char('q')));
    sent = w.ProfileFields();
    EXPECT_EQ(sent[9], std::string(220, 'q'));
    // Each field is preceded by one byte holding its length plus 32: 0x22 for two characters, 0x20
    // for the empty field, 0x21 for one. The literal is split because "\x22ab" would be read as a
    // single longer hex escape. Four length bytes and five characters give 9.
    EXPECT_EQ(ProfilePayload({"me", "ab", "", "-"}), std::string("\x22me\x22" "ab\x20\x21-", 9));
}

TEST_F(SocialWindowsTest, OptionsWriteTheirSettingsWhenHidden) {
    TPlayerListOptions options;
    // Both options start as false, so a true value afterwards can only come from the boxes being
    // written back.
    GameOptions.sortplayersbyname = false;
    GameOptions.dontsavepms = false;
    options.show();
    options.findChild<QCheckBox*>("CheckBox4")->setChecked(true);
    options.findChild<QCheckBox*>("CheckBox5")->setChecked(true);
    options.findChild<QPushButton*>("CloseButton")->click();
    EXPECT_TRUE(GameOptions.sortplayersbyname);
    EXPECT_TRUE(GameOptions.dontsavepms);
    EXPECT_TRUE(DontSavePMs);
    // A changed sort option only marks the list for sorting; the flag is what the list has to act
    // on later.
    EXPECT_TRUE(TPlayerListInstance->NeedsSorting);
    // This global outlives the test and is separate from GameOptions, so it is put back for the
    // tests that run after it in the same process.
    DontSavePMs = false;
}

}  // namespace
