/*
 * Holds the process-wide state as plain variables and passes message boxes, language texts and the
 * end request on to Shell(). The online and end-requested flags are local to this file, so other
 * code reaches them only through the functions here. Start values stand twice, at the definitions
 * and in ResetGlobals, and a new or changed global needs both places edited.
 */
#include "UGlobals.h"

#include "UText.h"

bool Terminating = false;
int ExitCode = 0;
bool RelayMode = false;
int LoginStage = 0;
bool OnlineSession = false;
bool ApplicationActive = true;
int64_t ReceivedBytes = 0;
int64_t BytesPerSecond = 0;
bool IsFullScreen = false;
int FullScreenWidth = 640, FullScreenHeight = 480;
int WindowViewWidth = 640, WindowViewHeight = 480;
bool SaveImages = true;
bool RecordingPositions = false;
std::deque<double> RecordedPositions;
std::string RecordingStartScript;
std::string BigMapImageName = "map.png", BigMapFileName = "bigmap.txt";
std::string MiniMapImageName = "map2.png", MiniMapFileName = "minimap.txt";
std::vector<std::string> BigMapLevels, MiniMapLevels;
int BigMapColumns = 0, BigMapRows = 0, MiniMapColumns = 0, MiniMapRows = 0;
// In 1/128 units, 1688 x 1024 is 13.1875 x 8 and 664 x 896 is 5.1875 x 7.
TMapScale BigMapScale{1688, 1024}, MiniMapScale{664, 896};

namespace {
bool gOnline = false;
bool gEndRequested = false;
}  // namespace

void RequestApplicationEnd() {
    // Set before the shell is called, so code that runs inside EndApplication already finds
    // ApplicationEndRequested() true.
    gEndRequested = true;
    Shell().EndApplication();
}

bool ApplicationEndRequested() { return gEndRequested; }

void FatalStartupEnd() {
    Terminating = true;
    // A more specific code set earlier survives: 3 stays 3, while 0 becomes 1.
    if (ExitCode == 0) ExitCode = 1;
    RequestApplicationEnd();
}

bool IsOnline() { return gOnline; }
void SetOnline(bool online) { gOnline = online; }

TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons, TMsgIcon icon) {
    return Shell().ShowMessageBox(caption, text, buttons, icon);
}

std::string LanguageText(std::string_view key, std::string_view fallback) { return Shell().LanguageText(key, fallback); }

void ShowFileNotFound(std::string_view fileName) {
    // The two parts are trimmed: exactly one blank stands on each side of the name, whatever a
    // language file gives.
    const std::string text = Trim(LanguageText("MainWindow-FileNotFound1", "The file")) + " " + std::string(fileName) +
                             " " + Trim(LanguageText("MainWindow-FileNotFound2", "has not been found in the Orlum folder!"));
    ShowMessageBox(LanguageText("MainWindow-FileNotFound0", "File not found"), text, TMsgButtons::Ok, TMsgIcon::Error);
}

// Only the variables go back. An end already asked of the shell is not withdrawn by clearing
// gEndRequested, and no display or network call is made here.
void ResetGlobals() {
    Terminating = false;
    ExitCode = 0;
    RelayMode = false;
    LoginStage = 0;
    OnlineSession = false;
    ApplicationActive = true;
    ReceivedBytes = 0;
    BytesPerSecond = 0;
    IsFullScreen = false;
    FullScreenWidth = 640;
    FullScreenHeight = 480;
    WindowViewWidth = 640;
    WindowViewHeight = 480;
    SaveImages = true;
    RecordingPositions = false;
    RecordedPositions.clear();
    RecordingStartScript.clear();
    BigMapImageName = "map.png";
    BigMapFileName = "bigmap.txt";
    MiniMapImageName = "map2.png";
    MiniMapFileName = "minimap.txt";
    BigMapLevels.clear();
    MiniMapLevels.clear();
    BigMapColumns = BigMapRows = MiniMapColumns = MiniMapRows = 0;
    BigMapScale = {1688, 1024};
    MiniMapScale = {664, 896};
    gOnline = false;
    gEndRequested = false;
}
