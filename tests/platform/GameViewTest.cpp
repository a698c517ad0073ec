#include "UGameView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

}  // namespace

// What the widget paints is the back buffer itself: 1:1 in a window, scaled with black bars in full screen.
TEST(GameView, ShowsTheBackBuffer) {
    TGameView view;
    TSurface& back = view.BackBuffer();
    back.Resize(8, 4);
    back.Fill(PixelRGB(10, 20, 30));
    back.SetPixel(0, 0, PixelRGB(255, 0, 0));
    back.SetPixel(3, 3, PixelRGB(0, 255, 0));
    view.resize(8, 4);
    QImage shot = view.grab().toImage();
    EXPECT_EQ(At(shot, 0, 0), 0xFF0000u);
    EXPECT_EQ(At(shot, 3, 3), 0x00FF00u);
    EXPECT_EQ(At(shot, 7, 1), 0x0A141Eu);

    // Full screen at a 4 x 4 mode on a 16 x 8 widget: scaled by 2, centred between black bars.
    view.SetFullScreenView(true, 4, 4);
    view.resize(16, 8);
    shot = view.grab().toImage();
    EXPECT_EQ(At(shot, 0, 4), 0x000000u);   // left bar
    EXPECT_EQ(At(shot, 15, 4), 0x000000u);  // right bar
    EXPECT_EQ(At(shot, 4, 0), 0xFF0000u);   // buffer (0, 0) at 4..5
    EXPECT_EQ(At(shot, 5, 1), 0xFF0000u);
    EXPECT_EQ(At(shot, 10, 6), 0x00FF00u);  // buffer (3, 3) at 10..11, 6..7
    EXPECT_EQ(view.MapToView(QPoint(10, 6)), QPoint(3, 3));
}

TEST(GameView, MouseEventsArriveInBufferPixels) {
    TGameView view;
    view.BackBuffer().Resize(4, 4);
    view.SetFullScreenView(true, 4, 4);
    view.resize(8, 8);
    QPoint seen(-1, -1);
    QObject::connect(&view, &TGameView::MousePressed, [&](QMouseEvent*, QPoint p) { seen = p; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(6, 2), QPointF(6, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_EQ(seen, QPoint(3, 1));
}
