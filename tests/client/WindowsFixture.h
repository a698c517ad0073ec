// A game client started offscreen in a fixture game folder with a private settings store and a
// keyring that answers from memory, for the tests of the client's windows.
#pragma once
#include "ClientFixture.h"
#include "UAdventureClient.h"
#include "UClientWindows.h"
#include "UConnectFrame.h"
#include "UGameInput.h"
#include "UKeyring.h"
#include "ULanguage.h"
#include "UMoreOptions.h"
#include "USettingsStore.h"
#include "UStartup.h"
#include "RecordingFakes.h"
#include "USockets.h"

#include "UDisplay.h"
#include "UPaintButton.h"
#include "UPlayer.h"
#include "USounds.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <QPushButton>
#include <map>

// Calls step every 10 ms until done() holds; false when `seconds` of real time pass first.
template <class Done, class Step>
bool WaitFor(Done done, Step step, int seconds = 10) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000) return false;
        QThread::msleep(10);
        step();
    }
    return true;
}

class TMemoryKeyring : public TKeyring {
public:
    std::map<std::string, std::string>& Entries;
    explicit TMemoryKeyring(std::map<std::string, std::string>& entries) : Entries(entries) {}
    TKeyringStatus Read(std::string_view name, std::string& secret) override {
        auto it = Entries.find(std::string(name));
        if (it == Entries.end()) return TKeyringStatus::NotFound;
        secret = it->second;
        return TKeyringStatus::Ok;
    }
    TKeyringStatus Write(std::string_view name, std::string_view secret) override {
        Entries[std::string(name)] = secret;
        return TKeyringStatus::Ok;
    }
    TKeyringStatus Remove(std::string_view name) override {
        return Entries.erase(std::string(name)) ? TKeyringStatus::Ok : TKeyringStatus::NotFound;
    }
};

class WindowsTest : public ClientTest {
protected:
    std::map<std::string, std::string> keyring;

    void SetUp() override {
        ClientTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetOptionsKeyring(std::make_unique<TMemoryKeyring>(keyring));
        // The windows' texts come from the language files, as in the game.
        Fakes().Shell.Language = [](std::string_view key, std::string_view fallback) {
            return LanguageString(key, fallback);
        };
    }
    void TearDown() override {
        ShutdownGameClient();
        GameInput.reset();
        QLocale::setDefault(QLocale::c());
        ClientTest::TearDown();
    }
    // The minimal game folder with the training level, so that a game can start.
    void PutGameFolder(bool withArrays = true) {
        ClientTest::PutGameFolder(withArrays);
        Put("levels/tutorial_b-4.orlum", TrainingLevel());
    }
    // Starts the client on its start screen.
    void Start(const std::vector<std::string>& args = {}) { ASSERT_TRUE(StartGameClient(args)); }
    // Ends the client and starts it again, as the next run would (the same keyring).
    void Restart() {
        ShutdownGameClient();
        GameInput.reset();
        SetOptionsKeyring(std::make_unique<TMemoryKeyring>(keyring));
        Terminating = false;  // the main window's end set it
        Start();
    }
    // The game folder's real language file (the built game folder).
    void PutLanguageFile(const char* name) {
        const char* game = std::getenv("ORLUM_GAME_DIR");
        std::ifstream in(std::string(game ? game : "") + "/" + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << name;
        Put(name, bytes);
    }
    std::string ConfigText() {
        std::ifstream in(root / "orlumconfig.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    std::string SettingsText() {
        std::ifstream in(TSettingsStore::FilePath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};
