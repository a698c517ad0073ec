// The real keyring: a private D-Bus session bus and an unlocked gnome-keyring-daemon in a temporary
// HOME, both started and stopped by this test.
#include "UKeyring.h"
#include "USettingsStore.h"
#include "UStoredPasswords.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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

// Stops the program when the test ends, also when an assertion ends it early.
struct TRunning {
    pid_t Pid;
    ~TRunning() { Stop(Pid); }
};

// The session bus address of this test's private bus, for as long as the bus runs. The keyring library
// reaches the bus through the process's shared GIO connection, which by default ends the whole process
// (SIGTERM, at the next main-loop turn, e.g. in a later test's dialog) once its bus goes away. Before
// the bus stops, that connection is told to close quietly, so the rest of the test program runs on.
struct TPrivateSessionBus {
    explicit TPrivateSessionBus(const std::string& address) { setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1); }
    ~TPrivateSessionBus() {
        // Only when GIO is loaded already: otherwise nothing in the process holds a bus connection.
        if (void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            using TBusGet = void* (*)(int, void*, void**);
            using TSetExitOnClose = void (*)(void*, int);
            using TUnref = void (*)(void*);
            auto busGet = reinterpret_cast<TBusGet>(dlsym(gio, "g_bus_get_sync"));
            auto setExitOnClose = reinterpret_cast<TSetExitOnClose>(dlsym(gio, "g_dbus_connection_set_exit_on_close"));
            auto unref = reinterpret_cast<TUnref>(dlsym(gio, "g_object_unref"));
            constexpr int SessionBus = 2;  // G_BUS_TYPE_SESSION
            if (busGet && setExitOnClose && unref) {
                if (void* connection = busGet(SessionBus, nullptr, nullptr)) {
                    setExitOnClose(connection, 0);
                    unref(connection);
                }
            }
            dlclose(gio);
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
};

// Runs a program to its end; its output as in Start.
std::string RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& outFile) {
    const pid_t pid = Start(argv, "", outFile.string());
    if (pid <= 0) return "";
    waitpid(pid, nullptr, 0);
    std::ifstream in(outFile);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The daemon owns its bus name a little before it has opened the default collection; a write in
// between fails. Waits up to ten seconds for the collection.
bool DefaultCollectionReady(const std::filesystem::path& outFile) {
    for (int i = 0; i < 200; ++i) {
        const std::string answer =
            RunToEnd({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                      "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias", "string:default"},
                     outFile);
        if (answer.find("/org/freedesktop/secrets/collection/") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
    if (!Executable("/usr/bin/dbus-daemon") || !Executable("/usr/bin/dbus-send") ||
        !Executable("/usr/bin/gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus or gnome-keyring-daemon is not installed (scripts/deps.sh installs them)";
    TTempHome home("system_keyring");
    const auto runtime = home.Root / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Root / "data").c_str(), 1);

    // A bus that starts no services on demand: the system's session bus would start a second,
    // locked keyring daemon at the first call, and which of the two gets the name is a race.
    const auto busConfig = home.Root / "bus.conf";
    std::ofstream(busConfig) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir="
                             << runtime.string()
                             << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                "<allow own=\"*\"/></policy></busconfig>\n";
    const TRunning bus{Start({"/usr/bin/dbus-daemon", "--config-file=" + busConfig.string(), "--nofork",
                             "--print-address=1"},
                            "", (home.Root / "bus.txt").string())};
    const std::string address = FirstLine(home.Root / "bus.txt");
    ASSERT_FALSE(address.empty()) << "the private bus did not start";
    const TPrivateSessionBus session(address);
    const TRunning daemon{Start({"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                                "unlock-phrase", (home.Root / "keyring.txt").string())};
    ASSERT_TRUE(DefaultCollectionReady(home.Root / "alias.txt")) << "the keyring daemon did not open its collection";

    const std::string password = "keyring-secret-77";
    {
        // Should a write still fail, the password is sealed into the settings instead; try again.
        TSystemKeyring keyring;
        TSettingsStore store(QStringLiteral("Client"));
        bool inKeyring = false;
        for (int attempt = 0; attempt < 20 && !inKeyring; ++attempt) {
            TStoredPasswords passwords(store, &keyring, "k3Y#9pQz");
            inKeyring = passwords.KeyringAvailable() &&
                        passwords.Save("password", password) == TStoredPasswords::TSaveResult::Saved &&
                        store.Read(QStringLiteral("password")).value_or(QString()) == QLatin1String(KeyringMarker);
            if (!inKeyring) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(inKeyring) << "the keyring never took the password";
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
}
