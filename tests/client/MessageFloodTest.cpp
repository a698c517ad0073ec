// Floods of server messages through the dispatcher, shown by the game's real windows: administrator
// messages share one box that leaves the game running, and a message of the day of 60,000 tags is shown
// with its markup bounded.
#include "WindowsFixture.h"

#include "RecordingClient.h"
#include "UAdminMessage.h"
#include "UClientInterfaces.h"
#include "UMessageMarkup.h"
#include "UServerMessage.h"
#include "UServerMessages.h"
#include "UText.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>

namespace {

std::string Line(int id, std::string_view payload) { return static_cast<char>(id + 32) + std::string(payload); }

int VisibleAdminBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TAdminMessage*>(w) && w->isVisible()) ++n;
    return n;
}

class MessageFloodTest : public WindowsTest {
protected:
    TClientGameWindows Windows;
    void SetUp() override {
        WindowsTest::SetUp();
        PutGameFolder();
        Start();
        InstallInterface<TGameWindows>(&Windows);
    }
    void TearDown() override {
        InstallInterface<TGameWindows>(&Fakes().Windows);
        WindowsTest::TearDown();
    }
};

TEST_F(MessageFloodTest, AdministratorMessagesShareOneBoxThatLeavesTheGameRunning) {
    TRecordingClient client;
    TServerMessages game;
    for (int i = 1; i <= 500; ++i)
        game.ServerLine(client, Line(SvAdminMessage, "Message " + std::to_string(i) + "\xA7second line"));
    // No box was waited for inside the line handler: the one box is open, and it is not modal.
    EXPECT_TRUE(Fakes().Shell.Boxes.empty());
    ASSERT_NE(TAdminMessageInstance, nullptr);
    TAdminMessage& box = *TAdminMessageInstance;
    EXPECT_EQ(VisibleAdminBoxes(), 1);
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.windowModality(), Qt::NonModal);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Administrator Message"));
    QCoreApplication::processEvents();
    const std::string shown = ToGameText(box.Messages->toPlainText());
    EXPECT_TRUE(shown.starts_with("Message 1\nsecond line\n\nMessage 2\nsecond line\n\n")) << shown.substr(0, 80);
    EXPECT_TRUE(shown.ends_with("\n\nMessage 500\nsecond line"));

    // Long messages: the box keeps the newest within its bound, beginning with a whole line.
    for (int i = 0; i < 100; ++i) game.ServerLine(client, Line(SvAdminMessage, std::to_string(i) + std::string(2000, 'x')));
    EXPECT_LE(box.Text.size(), TAdminMessage::MaxAdminMessageBytes);
    EXPECT_TRUE(box.Text.ends_with("99" + std::string(2000, 'x')));
    EXPECT_EQ(box.Text.find_first_not_of("0123456789"), box.Text.find('x'));

    // "OK" closes it; the next message is a box of its own.
    box.OkButton->click();
    EXPECT_EQ(VisibleAdminBoxes(), 0);
    game.ServerLine(client, Line(SvAdminMessage, "Later"));
    QCoreApplication::processEvents();
    EXPECT_EQ(VisibleAdminBoxes(), 1);
    EXPECT_EQ(box.Messages->toPlainText(), QStringLiteral("Later"));
}

TEST_F(MessageFloodTest, AMessageOfTheDayOfSixtyThousandTagsIsShownBounded) {
    std::string flood;
    for (int i = 0; i < 30000; ++i) flood += "<ul><li>";
    flood += "Welcome";
    TRecordingClient client;
    TServerMessages game;
    game.ServerLine(client, Line(SvServerMessage, flood));
    TServerMessage& w = *TServerMessageInstance;
    ASSERT_NE(w.Browser, nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Browser->toPlainText().trimmed(), QStringLiteral("Welcome"));
    // The view laid out the bounded markup: lists nest no deeper than the bound.
    int deepest = 0;
    for (QTextBlock b = w.Browser->document()->begin(); b.isValid(); b = b.next())
        if (b.textList()) deepest = std::max(deepest, b.textList()->format().indent());
    EXPECT_GT(deepest, 1);
    EXPECT_LE(deepest, MaxMarkupDepth);
    // The message as received is what "&Save" writes.
    ASSERT_EQ(w.HTMLLines.size(), 1u);
    EXPECT_EQ(w.HTMLLines[0], flood);
}

}  // namespace
