// A private HOME and XDG_CONFIG_HOME for one test, so that the settings store and the keyring never
// touch the developer's own; both are put back afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

class TTempHome {
public:
    explicit TTempHome(const std::string& tag) {
        // A parameterised test's name holds a "/", which would make the home a folder inside a folder
        // that nothing removes.
        std::string name = tag;
        for (char& c : name)
            if (c == '/') c = '_';
        Root = std::filesystem::temp_directory_path() / ("orlum_home_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root / "config");
        Save("HOME", FHome);
        Save("XDG_CONFIG_HOME", FConfig);
        setenv("HOME", Root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
    }
    ~TTempHome() {
        Restore("HOME", FHome);
        Restore("XDG_CONFIG_HOME", FConfig);
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    std::filesystem::path SettingsFile() const { return Root / "config" / "Orlum" / "Orlum.ini"; }
    // The whole settings file as bytes ("" when it does not exist).
    std::string SettingsText() const {
        std::ifstream in(SettingsFile(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path Root;

private:
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) setenv(name, slot->c_str(), 1);
        else unsetenv(name);
    }
    std::optional<std::string> FHome, FConfig;
};
