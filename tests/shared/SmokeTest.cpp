#include <gtest/gtest.h>
#include <QGuiApplication>

// The test main provides an offscreen application to every test.
TEST(TestHarness, HasOffscreenApplication) {
    ASSERT_NE(QGuiApplication::instance(), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}
