// One main for every test program: a QApplication exists for the whole run (offscreen),
// so tests of surfaces, fonts and windows need no set-up of their own.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#if __has_include("UWiring.h")
#include "RecordingFakes.h"
// Every test starts with fresh recording fakes installed, whatever the test before installed.
class TFreshFakes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Fakes().InstallAll(); }
};
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ORLUM_TEST_DATA", ORLUM_TEST_DATA_DIR, 0);
    setenv("ORLUM_GAME_DIR", ORLUM_GAME_DIR_DEFAULT, 0);
    QApplication app(argc, argv);
#if __has_include("UWiring.h")
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshFakes);
#endif
    return RUN_ALL_TESTS();
}
