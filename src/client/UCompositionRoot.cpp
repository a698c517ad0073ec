#include "UCompositionRoot.h"

#include "UAdventureClient.h"
#include "UClientInterfaces.h"
#include "UEditorNPCAccess.h"
#include "UGameScripts.h"
#include "UScriptedEditorNPCs.h"
#include "UServerMessages.h"
#include "UWiring.h"

namespace {
// Every interface through which the lower layers call up, each answered by one part below.
using TGameInterfaces =
    TInterfaceList<TShell, TGameWindows, TServerFiles, TOnlineGame, TNPCScripts, TEditorNPCAccess>;
}  // namespace

struct TGameWiring::TParts {
    TClientShell Shell;               // src/client: message boxes, texts, the end of the program
    TClientGameWindows Windows;       // src/client: the game's windows
    TConnectionFiles ServerFiles;     // src/net: files fetched from the server
    TServerMessages OnlineGame;       // src/dispatch: what the connection hands up
    TGameScripts Scripts;             // src/script: NPCs of level files, events, script runs
    TScriptedEditorNPCs EditorNPCs;   // src/editor: the level editor's scripted NPCs
};

TGameWiring::TGameWiring() : FParts(std::make_unique<TParts>()) {
    InstallInterface<TShell>(&FParts->Shell);
    InstallInterface<TGameWindows>(&FParts->Windows);
    InstallInterface<TServerFiles>(&FParts->ServerFiles);
    InstallInterface<TOnlineGame>(&FParts->OnlineGame);
    InstallInterface<TNPCScripts>(&FParts->Scripts);
    InstallInterface<TEditorNPCAccess>(&FParts->EditorNPCs);
}

TGameWiring::~TGameWiring() { UninstallInterfaces(TGameInterfaces()); }

std::vector<std::string> MissingGameInterfaces() { return MissingInterfaces(TGameInterfaces()); }

void RequireGameInterfaces() { RequireInterfaces(MissingGameInterfaces()); }
