// The real keyring: a private D-Bus session bus and an unlocked gnome-keyring-daemon in a temporary
// HOME, both started and stopped by this test.
#include "UKeyring.h"
#include "USettingsStore.h"
#include "UStoredPasswords.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>

namespace {
bool Executable(const char* path) { return ::access(path, X_OK) == 0; }

// Starts a program with stdin from `input`, stdout into `outFile` and stderr to /dev/null; its pid.
// Nothing it starts in turn can hold the test's own output open after the test.
pid_t Start(const std::vector<std::string>& argv, const std::string& input, const std::string& outFile) {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) dup2(out, 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Waits up to ten seconds for the first line of a file.
std::string FirstLine(const std::filesystem::path& file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        std::string line;
        if (std::getline(in, line) && !line.empty() && in.good()) return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}
}  // namespace

TEST(SystemKeyring, PasswordWrittenReadBackWithNewStoreAndDeleted) {
    if (!Executable("/usr/bin/dbus-daemon") || !Executable("/usr/bin/gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/deps.sh installs them)";
    TTempHome home("system_keyring");
    const auto runtime = home.Root / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Root / "data").c_str(), 1);

    const pid_t bus = Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, "",
                            (home.Root / "bus.txt").string());
    const std::string address = FirstLine(home.Root / "bus.txt");
    ASSERT_FALSE(address.empty()) << "the private bus did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    const pid_t daemon = Start({"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                               "unlock-phrase", (home.Root / "keyring.txt").string());

    const std::string password = "keyring-secret-77";
    {
        // The daemon registers its name on the bus shortly after it starts.
        TSystemKeyring keyring;
        TSettingsStore store(QStringLiteral("Client"));
        bool stored = false;
        for (int attempt = 0; attempt < 50 && !stored; ++attempt) {
            TStoredPasswords passwords(store, &keyring, "k3Y#9pQz");
            stored = passwords.KeyringAvailable() &&
                     passwords.Save("password", password) == TStoredPasswords::TSaveResult::Saved;
            if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(stored);
        EXPECT_EQ(store.Read(QStringLiteral("password")).value_or(QString()), QLatin1String(KeyringMarker));
    }
    {
        TSystemKeyring keyring;
        TSettingsStore store(QStringLiteral("Client"));
        TStoredPasswords passwords(store, &keyring, "k3Y#9pQz");
        EXPECT_EQ(passwords.Read("password").value_or("-"), password);
        passwords.RemoveAll();
        std::string secret;
        EXPECT_EQ(keyring.Read("Client/password", secret), TKeyringStatus::NotFound);
    }
    EXPECT_EQ(home.SettingsText().find(password), std::string::npos);
    Stop(daemon);
    Stop(bus);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
