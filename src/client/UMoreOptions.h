// The options: the configuration file "orlumconfig.txt" in the game folder and the player's identity
// (nickname, recent accounts, remembered passwords) in the user's settings store, group "Client". The
// options window TMoreOptions reads both once when it is created and writes both whenever a window
// changes a setting.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TKeyring;
class QPushButton;
class TSettingsStore;
class TStoredPasswords;

// Every setting of the configuration file, named by its key, with its built-in value.
struct TGameOptions {
    bool waitvertical = false;
    bool musicon = true;
    bool usewinamp = false;
    bool soundfxon = true;
    bool reversestereo = false;
    bool saveimages = true;
    bool dontsavepms = false;
    bool compabilitydraw = false;
    bool nodecompressionerror = false;
    std::string head = "Hero";  // the first head of the shipped "headsconfig.txt"
    bool joystickon = true;
    bool nodirectinput = false;  // kept in the file; keys always come from window events
    std::string joyselected = "(none)";
    bool loadcolorsfromserver = true;
    std::string language = "English";
    // The shipped family; a family that is not installed stays configured and drawing falls back.
    std::string font = "DejaVu Sans";
    int fontsize = 24;
    bool fixedport = false;
    int fixedudpport = 14899;
    bool noudp = false;
    bool nomassmessages = false;
    bool nohtmlinpms = false;
    bool limitnicknames = false;
    int nicknamelimit = 50;
    bool dontconnectlevels = false;
    bool notoalls = false;
    bool nohtmlimages = true;
    bool sortplayersbyname = false;
    bool dontloadlistheads = false;
    bool dontsavepasswords = false;
    bool dontusedirectx7 = false;
    std::string fullscreenmode = "640x480";
    // Commands one NPC script run may execute, and all runs of one frame together.
    int scriptrunlimit = 1000000;
    int scriptframelimit = 2000000;
};
extern TGameOptions GameOptions;

// The player's identity: nickname and the recently used accounts (comma text, current one first).
// LoginAccount and LoginPassword (of the connection) start empty: there are no built-in credentials.
extern std::string Nickname;
extern std::string RecentAccounts;

// The settings the game leaves to the service it plays on, group "Service" of the settings store.
struct TServiceSettings {
    std::string ListServerHost = "127.0.0.1";
    int ListServerPort = 14921;
    std::string WebHost;  // empty: no web site (no account page, no free-account line, no banner)
    // The path of the banner page on the web site, shown at the top of the message windows.
    std::string BannerPage = "/site/banner.html";
    // The key of passwords stored sealed where no keyring answers. Changing it makes the passwords
    // sealed so far unreadable.
    std::string SealingKey = DefaultSealingKey;
    static constexpr const char* DefaultSealingKey = "Q7m#Lw2v";
};
TServiceSettings ReadServiceSettings();

// The keyring the options use for passwords; the system keyring unless a test installs its own
// (nullptr: no keyring at all). The options keep it until another is installed.
void SetOptionsKeyring(std::unique_ptr<TKeyring> keyring);

// Reads the configuration file and the settings store (TMoreOptions.LoadOptions without a window).
void LoadOptions();
// Writes both. A password too long to be kept without a keyring is not stored; then
// PasswordTooLongPending is set until TakePasswordTooLong reports it (once per run).
void SaveOptions();
void SaveNicknames();
// The stored password of LoginAccount into LoginPassword (and the server list's box).
void LoadAccountPassword();
void ApplyOptions();
void CleanLegacyRegistry();
void DeleteSavedPasswords();
// True once per run, when a password was too long to be stored.
bool TakePasswordTooLong();
// The options' settings store and password store (created with the first use; tests reset them).
TSettingsStore* OptionsStore();
TStoredPasswords* OptionsPasswords();
void ResetOptionsStores();
// The configuration file's full path.
std::string ConfigFilePath();

class TMoreOptions : public TGameDialog, public TTranslatable {
public:
    explicit TMoreOptions(QWidget* parent = nullptr);
    ~TMoreOptions() override;
    void Translate() override;

    void FormShow();
    void FormHide();
    void Button1Click();
    void ComboBox2Change();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::vector<QCheckBox*> CheckBoxes;  // CheckBox1 .. CheckBox18 at index 0 .. 17
    QCheckBox* CheckBox(int n) const { return CheckBoxes[static_cast<size_t>(n - 1)]; }
    QLineEdit* Edit2 = nullptr;  // fontsize
    QLineEdit* Edit3 = nullptr;  // fixedudpport
    QLineEdit* Edit4 = nullptr;  // nicknamelimit
    QComboBox* ComboBox1 = nullptr;  // full-screen mode
    QComboBox* ComboBox2 = nullptr;  // font
    QPushButton* Button1 = nullptr;  // "&Close"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
extern TMoreOptions* TMoreOptionsInstance;
