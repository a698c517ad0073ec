#include "UCompositionRoot.h"

#include "UAdventureClient.h"
#include "UClientInterfaces.h"
#include "UEditorNPCAccess.h"
#include "UGameScripts.h"
#include "UServerMessages.h"
#include "UWiring.h"

#include <cstdio>
#include <cstdlib>

namespace {
template <class... T>
struct TTypes {};
// Every interface through which the lower layers call up, each answered by one part below.
using TGameInterfaces = TTypes<TShell, TGameWindows, TServerFiles, TOnlineGame, TNPCScripts, TEditorNPCAccess>;

template <class... T>
void Uninstall(TTypes<T...>) {
    (InstallInterface<T>(nullptr), ...);
}

template <class... T>
std::vector<std::string> Missing(TTypes<T...>) {
    std::vector<std::string> missing;
    ((InterfaceInstalled<T>() ? void() : void(missing.emplace_back(T::InterfaceName))), ...);
    return missing;
}
}  // namespace

struct TGameWiring::TParts {
    TClientShell Shell;               // src/client: message boxes, texts, the end of the program
    TClientGameWindows Windows;       // src/client: the game's windows
    TConnectionFiles ServerFiles;     // src/net: files fetched from the server
    TServerMessages OnlineGame;       // src/dispatch: what the connection hands up
    TGameScripts Scripts;             // src/script: NPCs of level files, events, script runs
    TPlainEditorNPCs EditorNPCs;      // src/editor: NPCs as the level editor shows them
};

TGameWiring::TGameWiring() : FParts(std::make_unique<TParts>()) {
    InstallInterface<TShell>(&FParts->Shell);
    InstallInterface<TGameWindows>(&FParts->Windows);
    InstallInterface<TServerFiles>(&FParts->ServerFiles);
    InstallInterface<TOnlineGame>(&FParts->OnlineGame);
    InstallInterface<TNPCScripts>(&FParts->Scripts);
    InstallInterface<TEditorNPCAccess>(&FParts->EditorNPCs);
}

TGameWiring::~TGameWiring() { Uninstall(TGameInterfaces()); }

std::vector<std::string> MissingGameInterfaces() { return Missing(TGameInterfaces()); }

void RequireGameInterfaces() {
    const std::vector<std::string> missing = MissingGameInterfaces();
    if (missing.empty()) return;
    for (const std::string& name : missing) std::fprintf(stderr, "Orlum: the interface %s is not installed\n", name.c_str());
    std::fflush(stderr);
    std::abort();
}
