#include "AdminTestSupport.h"
#include "FakeKeyring.h"
#include "TempHome.h"
#include "UAdminSettings.h"
#include "UConfigFile.h"
#include "UDesCipher.h"
#include "USettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace admin;

TEST(AdminSettings, ConfigRules) {
    const TAdminSettings defaults;
    EXPECT_TRUE(defaults.Account.empty());
    EXPECT_TRUE(defaults.Password.empty());

    struct Case {
        const char* file;
        void (*check)(const TAdminSettings&);
    };
    const Case cases[] = {
        {"", [](const TAdminSettings& s) {
             // An empty file: the kept values stay, the other booleans read false.
             EXPECT_EQ(s.ServerName, "127.0.0.1");
             EXPECT_EQ(s.ServerPort, "14804");
             EXPECT_EQ(s.APIncrementTime, 300);
             EXPECT_TRUE(s.AttachAway);
             EXPECT_FALSE(s.NoImagesInMessages);
         }},
        {"nickname=\nservername=\nrespawntime=ten\npktimeout=77\nattachaway=\n", [](const TAdminSettings& s) {
             EXPECT_EQ(s.Nickname, "Boss");
             EXPECT_EQ(s.ServerName, "127.0.0.1");
             EXPECT_EQ(s.RespawnTime, 10);
             EXPECT_EQ(s.APIncrementTime, 77);
             EXPECT_TRUE(s.AttachAway);
         }},
        {"NICKNAME=Chief\r\r\r\nnomassmessages=TRUE\r\nnohtmlimages=yes\r\nattachaway=False\r\nSendPkTimeout=true\r\n",
         [](const TAdminSettings& s) {
             EXPECT_EQ(s.Nickname, "Chief");  // every CR at the end goes, not only the line end's
             EXPECT_TRUE(s.IgnoreMassMessages);
             EXPECT_FALSE(s.NoImagesInMessages);
             EXPECT_FALSE(s.AttachAway);
             EXPECT_TRUE(s.SendAPIncrement);
             EXPECT_FALSE(s.SendRespawnTime);
         }},
    };
    for (const Case& c : cases) {
        TAdminSettings s;
        s.Nickname = "Boss";
        TConfigFile file;
        file.Parse(c.file);
        ApplyConfig(s, file);
        SCOPED_TRACE(c.file);
        c.check(s);
    }
}

TEST(AdminSettings, FileIsWrittenWholeInItsOrder) {
    const std::string path = std::filesystem::temp_directory_path() / ("controlconfig_" + std::to_string(getpid()));
    TAdminSettings s;
    s.Nickname = "Chief";
    s.SendHorseLifetime = true;
    s.BaddyRespawnTime = 45;
    ASSERT_TRUE(SaveConfigFile(s, path));
    EXPECT_EQ(ReadAll(path),
              "nickname=Chief\nservername=127.0.0.1\nserverport=14804\nrespawntime=10\nhorselifetime=10\n"
              "pktimeout=300\nbaddyrespawntime=45\nsendrespawntime=false\nsendhorselifetime=true\n"
              "sendpktimeout=false\nsendbaddyrespawntime=false\nnomassmessages=false\nnohtmlinpms=false\n"
              "nohtmlimages=true\nattachaway=true\n");
    TAdminSettings back;
    LoadConfigFile(back, path);
    EXPECT_EQ(ConfigLines(back), ConfigLines(s));
    std::filesystem::remove(path);

    // A folder that cannot be written: one line on stderr, nothing else.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveConfigFile(s, "/proc/no/such/folder/controlconfig.txt"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("controlconfig.txt"), std::string::npos);
}

// The login's account and password in the settings store, with a keyring that answers, none, or a
// keyring that is gone; the password never lands in the file in clear.
TEST(AdminSettings, StoredPasswordCases) {
    TTempHome home("admin_passwords");
    const std::string password = "s3cret-Pw";
    {
        TFakeKeyring keyring(TFakeKeyring::Answering);
        TSettingsStore store(AdminSettingsGroup);
        TAdminLogin login(store, &keyring);
        TAdminSettings s;
        s.Account = "Chief";
        s.Password = password;
        login.Save(s);
        EXPECT_EQ(store.Read("password").value_or(""), "keyring");
        EXPECT_EQ(keyring.Entries["Varnok/password"], password);
        TAdminSettings back;
        login.Load(back);
        EXPECT_EQ(back.Account, "Chief");
        EXPECT_EQ(back.Password, password);
    }
    EXPECT_EQ(home.SettingsText().find(password), std::string::npos);
    {
        // No keyring at all: sealed under the default key, which the stored values were sealed with.
        TSettingsStore store(AdminSettingsGroup);
        TAdminLogin login(store, nullptr);
        TAdminSettings s;
        s.Account = "Chief";
        s.Password = password;
        login.Save(s);
        const std::string sealed = store.Read("password").value_or("").toStdString();
        EXPECT_EQ(sealed.size(), SealedTextLength);
        EXPECT_EQ(UnsealText(sealed, DefaultAdminSealingKey), password);
        TAdminSettings back;
        login.Load(back);
        EXPECT_EQ(back.Password, password);
        // The marker without a keyring, "###" and a damaged value all mean no password.
        for (const char* stored : {"keyring", "###", "!!!!"}) {
            store.Write("password", stored);
            TAdminSettings none;
            login.Load(none);
            EXPECT_EQ(none.Password, "") << stored;
        }
        // Too long to seal: not stored, said once.
        s.Password = std::string(24, 'x');
        login.Save(s);
        login.Save(s);
        EXPECT_FALSE(store.Read("password"));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{SealTextTooLongMessage});
    }
    EXPECT_EQ(home.SettingsText().find(password), std::string::npos);
}
