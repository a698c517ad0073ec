/*
 * Checks the start screen from its single button up to a started game. The button tests use a bare
 * TPaintButton and read its grabbed picture or send it mouse events. The window tests write their
 * files into the test folder before they call Start, then act through ConnectFrame as a player
 * would. Results are read from globals such as Nickname, LocalPlayer and Terminating, and from the
 * recorded message boxes.
 */
#include "WindowsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {
// The wide gap between the limits keeps blended edge pixels out of both counts: red half mixed
// with white is about (255, 128, 128) and is neither red nor black.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlack(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }

// Counts the red and the black pixels of a plain button's picture.
std::pair<int, int> RedAndBlack(TPaintButton& b) {
    const QImage img = b.grab().toImage();
    int red = 0, black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            red += IsRed(img.pixel(x, y));
            black += IsBlack(img.pixel(x, y));
        }
    return {red, black};
}
}  // namespace

TEST(PaintButton, MnemonicIsRedAndDoubledAmpersandBlack) {
    TPaintButton start(QStringLiteral("&Start Online"));
    start.resize(120, 30);
    QFont f = start.font();
    f.setPixelSize(16);
    f.setBold(true);
    start.setFont(f);
    const auto [red, black] = RedAndBlack(start);
    EXPECT_GT(red, 10);
    EXPECT_GT(black, 10);
    // The red pixels lie in the first letter's place.
    const QImage img = start.grab().toImage();
    // The text is centred, and its width is measured without the "&", which is not drawn. The
    // check below allows one pixel on either side for smoothed edges.
    const int textLeft = (120 - QFontMetrics(f).horizontalAdvance(QStringLiteral("Start Online"))) / 2;
    const int sWidth = QFontMetrics(f).horizontalAdvance(QLatin1Char('S'));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsRed(img.pixel(x, y))) EXPECT_TRUE(x >= textLeft - 1 && x <= textLeft + sWidth + 1) << x;

    // Every single "&" marks its letter, not only the first: red in "A" and "C", none in "b".
    TPaintButton two(QStringLiteral("&Ab&Cd"));
    two.resize(120, 30);
    two.setFont(f);
    const QFontMetrics fm(f);
    const QImage twoImg = two.grab().toImage();
    const int left = (120 - fm.horizontalAdvance(QStringLiteral("AbCd"))) / 2;
    // Counts red pixels in the columns from "from" up to but not including "to". The range is cut
    // to the picture, since reading a pixel outside it is invalid.
    auto redIn = [&](int from, int to) {
        int n = 0;
        for (int y = 0; y < twoImg.height(); ++y)
            for (int x = std::max(from, 0); x < std::min(to, twoImg.width()); ++x) n += IsRed(twoImg.pixel(x, y));
        return n;
    };
    const int a = fm.horizontalAdvance(QLatin1Char('A')), b = fm.horizontalAdvance(QLatin1Char('b'));
    EXPECT_GT(redIn(left, left + a), 5);
    // The range is one pixel narrower on both sides, so that smoothed edges of the red "A" and "C"
    // are not counted as part of "b".
    EXPECT_EQ(redIn(left + a + 1, left + a + b - 1), 0);
    EXPECT_GT(redIn(left + a + b, left + a + b + fm.horizontalAdvance(QLatin1Char('C'))), 5);

    TPaintButton both(QStringLiteral("A&&B"));
    both.resize(120, 30);
    both.setFont(f);
    EXPECT_EQ(RedAndBlack(both).first, 0);  // "&&" is one black "&" and marks nothing
    TPaintButton plain(QStringLiteral("AB"));
    plain.resize(120, 30);
    plain.setFont(f);
    EXPECT_GT(RedAndBlack(both).second, RedAndBlack(plain).second);  // the "&" is drawn
}

TEST(PaintButton, ClickNeedsPressAndReleaseInside) {
    TPaintButton b(QStringLiteral("&Go"));
    b.resize(100, 30);
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(b.Pressed());
    QTest::mouseMove(&b, QPoint(150, 15));
    // This move states that the left button is held, through the buttons argument; a move has no
    // button of its own. At x = 150 it lies outside the button, which is 100 wide.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 15), b.mapToGlobal(QPointF(150, 15)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &move);
    EXPECT_FALSE(b.Pressed());
    // The release is inside again, but the press was already given up when the mouse left, so no
    // click follows.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowsTest, AltTPressesTraining) {
    PutGameFolder();
    Start();
    ConnectFrame->show();
    ConnectFrame->activateWindow();
    // Mnemonics are shortcuts and work only in the active window, so the key must not be sent
    // before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ConnectFrame));
    QTest::keyClick(ConnectFrame, Qt::Key_T, Qt::AltModifier);
    QTest::qWait(300);  // the mnemonic animates its click
    EXPECT_FALSE(OnlineSession);
    EXPECT_TRUE(Adventure->isVisible());
    EXPECT_EQ(ConnectFrame, nullptr);
}

TEST_F(WindowsTest, StartGameSavesAppliesLoadsThenStarts) {
    // A picture that fails stops the start after the options are saved and the language applied,
    // before any player exists.
    PutGameFolder();
    PutLanguageFile("languageenglish.txt");
    std::filesystem::remove(root / "bomb2.png");
    Start();
    ConnectFrame->Edit3->setText(QStringLiteral("Wanderer"));
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand.
    ConnectFrame->Edit3->textEdited(QStringLiteral("Wanderer"));
    ConnectFrame->Button2->click();
    EXPECT_EQ(Nickname, "Wanderer");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("bomb2.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root / "orlumconfig.txt"));
    EXPECT_NE(LanguageTexts(), nullptr);
    EXPECT_EQ(LocalPlayer, nullptr);
    EXPECT_TRUE(Terminating);
}

TEST_F(WindowsTest, CharacterBoxDrawsHeadsAndRemembersTheChoice) {
    // Both heads use the same picture, so a search by picture has to settle on one: it returns the
    // first, Hero. The search ignores the folder and the case of the file name.
    Put("headsconfig.txt", "Hero = head1.png, male, red\nSage = head1.png, female, blue\n");
    Put("heads/head1.png", MakeHeadPng());
    Put("orlumconfig.txt", "head=sage\n");
    Start();
    // "head=sage" finds "Sage" regardless of case, the second entry and so index 1.
    EXPECT_EQ(HeadIndex, 1);
    ASSERT_NE(FindHeadByImage("C:\\x\\HEAD1.PNG"), nullptr);
    EXPECT_EQ(FindHeadByImage("C:\\x\\HEAD1.PNG")->Name, "Hero");
    EXPECT_EQ(FindHeadByImage("head2.png"), nullptr);
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The painter's background colour is what replaces the key colour in the drawn head, hence
    // blue at (4, 2) below.
    p.setBackground(QColor(0, 0, 255));
    DrawHeadComboItem(0, QRect(0, 0, 40, 20), QStringLiteral("Hero"), p);
    p.end();
    EXPECT_EQ(canvas.pixel(4, 2) & 0xFFFFFF, 0x0000FFu);   // the key colour takes the background
    EXPECT_EQ(canvas.pixel(12, 10) & 0xFFFFFF, 0xFF0000u);  // the head's front view
    ConnectFrame->characterbox->setCurrentIndex(0);
    EXPECT_EQ(GameOptions.head, "Hero");
}
