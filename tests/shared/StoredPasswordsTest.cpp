/*
 * Checks that saved passwords come back and that their clear text does not reach the settings file
 * or stderr. TStoredPasswords sits on a settings store and a keyring: with an answering keyring
 * the password goes there and the store holds a marker, otherwise the store holds the password
 * sealed with the key. The parameterised cases run once for each of three keyring modes:
 * answering, absent and silent. The remaining cases cover account names and the store itself.
 */
#include "UDesCipher.h"
#include "UKeyring.h"
#include "USettingsStore.h"
#include "UStoredPasswords.h"
#include "FakeKeyring.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {
const std::string Key = "k3Y#9pQz";

class StoredPasswords : public ::testing::TestWithParam<TFakeKeyring::TMode> {
protected:
    // The folder is named after the test and the keyring mode, so runs don't find each other's
    // settings.
    TTempHome home{::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(GetParam())};
    TFakeKeyring keyring{GetParam()};
    bool Answering() const { return GetParam() == TFakeKeyring::Answering; }

    // gtest allows one capture of stderr at a time, so this one has to be ended in TearDown.
    void SetUp() override { ::testing::internal::CaptureStderr(); }
    // The password's bytes are never in the settings file nor on stderr.
    void ExpectNowhere(const std::string& password) {
        // Fetching the text ends the capture, so a new one is started below for TearDown to end.
        // Output up to here is not seen by a later check.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(password), std::string::npos);
        EXPECT_EQ(home.SettingsText().find(password), std::string::npos);
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override { ::testing::internal::GetCapturedStderr(); }
    std::string Stored(TSettingsStore& store, const char* name) {
        return store.Read(QString::fromLatin1(name)).value_or(QString()).toStdString();
    }
};
}  // namespace

TEST_P(StoredPasswords, SavedPasswordReadsBackWithoutClearText) {
    const std::string password = "Sesame-open-42";
    {
        // The block destroys this store and its passwords object before a second pair opens, so
        // the reads below can't be answered from their memory.
        TSettingsStore store(QStringLiteral("Client"));
        TStoredPasswords passwords(store, &keyring, Key);
        EXPECT_EQ(passwords.Save("password", password), TStoredPasswords::TSaveResult::Saved);
        EXPECT_EQ(passwords.Save(AccountPasswordName("Alice"), password), TStoredPasswords::TSaveResult::Saved);
        if (Answering()) {
            EXPECT_EQ(Stored(store, "password"), KeyringMarker);
            EXPECT_EQ(keyring.Entries.at("Client/password"), password);
            EXPECT_EQ(keyring.Entries.at("Client/alice:pass"), password);
        } else {
            EXPECT_EQ(Stored(store, "password").size(), SealedTextLength);
        }
    }
    TSettingsStore store(QStringLiteral("Client"));
    TStoredPasswords passwords(store, &keyring, Key);
    // The dash takes the place of a missing value, so an absent password shows up as a mismatch.
    EXPECT_EQ(passwords.Read("password").value_or("-"), password);
    // Account names are lowercased, so ALICE finds what was saved for Alice.
    EXPECT_EQ(passwords.Read(AccountPasswordName("ALICE")).value_or("-"), password);
    EXPECT_FALSE(passwords.Read(AccountPasswordName("bob")).has_value());
    ExpectNowhere(password);

    struct stat st {};
    ASSERT_EQ(::stat(home.SettingsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(home.SettingsFile().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_P(StoredPasswords, DamagedValuesAreNoPassword) {
    TSettingsStore store(QStringLiteral("Client"));
    store.Write(QStringLiteral("password"), QStringLiteral("###"));
    store.Write(QStringLiteral("a:pass"), QStringLiteral("short sealed text"));
    store.Write(QStringLiteral("b:pass"), QString(48, QLatin1Char('!')));  // 48 characters that do not unseal
    store.Write(QStringLiteral("c:pass"), QString::fromLatin1(KeyringMarker));  // marker without an entry
    TStoredPasswords passwords(store, &keyring, Key);
    for (const char* name : {"password", "a:pass", "b:pass", "c:pass", "none:pass"})
        EXPECT_FALSE(passwords.Read(name).has_value()) << name;
}

TEST_P(StoredPasswords, SealedValueMovesIntoAnAnsweringKeyring) {
    const std::string password = "moveme";
    TSettingsStore store(QStringLiteral("Client"));
    // Written past Save, so the store starts with a sealed value even when the keyring answers.
    store.Write(QStringLiteral("password"), QString::fromLatin1(SealText(password, Key)->c_str()));
    TStoredPasswords passwords(store, &keyring, Key);
    // Reading is what moves the value: with an answering keyring, Read also puts the password
    // there and leaves the marker in the settings.
    EXPECT_EQ(passwords.Read("password").value_or("-"), password);
    if (Answering()) {
        EXPECT_EQ(Stored(store, "password"), KeyringMarker);
        EXPECT_EQ(keyring.Entries.at("Client/password"), password);
    } else {
        EXPECT_EQ(Stored(store, "password").size(), SealedTextLength);
    }
    ExpectNowhere(password);
}

TEST_P(StoredPasswords, LongPasswordNeedsTheKeyring) {
    const std::string password = "a-password-of-thirty-chars-xyz";
    TSettingsStore store(QStringLiteral("Client"));
    TStoredPasswords passwords(store, &keyring, Key);
    // An old value has to exist first, or its removal by the failed save couldn't be seen.
    ASSERT_EQ(passwords.Save("password", "old"), TStoredPasswords::TSaveResult::Saved);
    const auto result = passwords.Save("password", password);
    if (Answering()) {
        EXPECT_EQ(result, TStoredPasswords::TSaveResult::Saved);
        EXPECT_EQ(passwords.Read("password").value_or("-"), password);
    } else {
        // Not stored, and the old value of that name is gone.
        EXPECT_EQ(result, TStoredPasswords::TSaveResult::TooLong);
        EXPECT_FALSE(store.Read(QStringLiteral("password")).has_value());
        EXPECT_FALSE(passwords.Read("password").has_value());
    }
    ExpectNowhere(password);
}

TEST_P(StoredPasswords, RemoveAllTakesEveryPasswordAndNothingElse) {
    TSettingsStore store(QStringLiteral("Client"));
    TStoredPasswords passwords(store, &keyring, Key);
    passwords.Save("password", "one");
    passwords.Save(AccountPasswordName("A/B"), "two");
    passwords.Save(AccountPasswordName("c"), "three");
    store.Write(QStringLiteral("nickname"), QStringLiteral("Hero"));
    store.Write(QStringLiteral("accountname"), QStringLiteral("c,A/B"));
    passwords.RemoveAll();
    // Neither plain setting may go, not even accountname, which lists the same accounts whose
    // passwords were removed.
    EXPECT_EQ(store.Names(), QStringList({QStringLiteral("accountname"), QStringLiteral("nickname")}));
    EXPECT_TRUE(keyring.Entries.empty());
}

TEST_P(StoredPasswords, KeyringIsProbedOncePerStore) {
    TSettingsStore store(QStringLiteral("Client"));
    TStoredPasswords passwords(store, &keyring, Key);
    passwords.KeyringAvailable();
    passwords.KeyringAvailable();
    // The second call reuses the first answer, whether or not the keyring responded.
    EXPECT_EQ(keyring.Calls, 1);
    EXPECT_EQ(passwords.KeyringAvailable(), Answering());
}

INSTANTIATE_TEST_SUITE_P(Keyrings, StoredPasswords,
                         ::testing::Values(TFakeKeyring::Answering, TFakeKeyring::Absent, TFakeKeyring::Silent));

TEST(StoredPasswordNames, AccountsAreCaseFreeAndEscaped) {
    struct {
        const char* Account;
        const char* Name;
    } cases[] = {{"Alice", "alice:pass"}, {"A/B\\C", "a%2Fb%5Cc:pass"}, {"50%", "50%25:pass"}};
    // Lowercasing comes before escaping, which is why the escapes keep their capitals, as in %2F.
    // The percent sign is escaped too, so an account that already contains %2F can't collide with
    // one containing a slash.
    for (const auto& c : cases) EXPECT_EQ(AccountPasswordName(c.Account), c.Name) << c.Account;
}

TEST(SettingsStore, AccountNamesWithCapitalsAndSlashesRoundTrip) {
    TTempHome home("settings_round_trip");
    {
        TSettingsStore store(QStringLiteral("Client"));
        ASSERT_TRUE(store.Available());
        store.Write(QString::fromStdString(AccountPasswordName("Bob/Smith")), QStringLiteral("v1"));
        store.Write(QStringLiteral("nickname"), QString::fromUtf8("H\xc3\xa9ros"));
        EXPECT_TRUE(store.Flush());
    }
    TSettingsStore store(QStringLiteral("Client"));
    // The escaped name is spelled out here: the store has to take it as it is, with no decoding
    // that would change it.
    EXPECT_EQ(store.Read(QStringLiteral("bob%2Fsmith:pass")).value_or(QString()), QStringLiteral("v1"));
    EXPECT_EQ(store.Read(QStringLiteral("nickname")).value_or(QString()), QString::fromUtf8("H\xc3\xa9ros"));
    EXPECT_EQ(store.Names().size(), 2);
    // Stores with different names don't see each other's values.
    TSettingsStore other(QStringLiteral("Varnok"));
    EXPECT_TRUE(other.Names().isEmpty());
}

TEST(SettingsStore, UnwritableFolderMeansNoStore) {
    TTempHome home("settings_unwritable");
    // A file where the folder should be: nothing can be created or written.
    std::filesystem::remove_all(home.Root / "config" / "Orlum");
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // store opens.
    std::ofstream(home.Root / "config" / "Orlum") << "x";
    TSettingsStore store(QStringLiteral("Client"));
    store.Write(QStringLiteral("a"), QStringLiteral("b"));
    // Either sign of failure will do: a store that says it isn't available, or a Flush that
    // reports the failed write.
    EXPECT_FALSE(store.Available() && store.Flush());
}
