// One main for every test program: a QApplication exists for the whole run (offscreen),
// so tests of surfaces, fonts and windows need no set-up of their own.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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
    // A private home: nothing a test stores (settings, passwords) reaches the developer's own.
    std::string home = (std::filesystem::temp_directory_path() / "orlum_test_home_XXXXXX").string();
    const bool ownHome = mkdtemp(home.data()) != nullptr;
    if (ownHome) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    QApplication app(argc, argv);
#if __has_include("UWiring.h")
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshFakes);
#endif
    const int rc = RUN_ALL_TESTS();
    if (ownHome) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
