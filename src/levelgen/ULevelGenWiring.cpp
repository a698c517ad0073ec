/*
 * Installs the generator's three interface objects while a TLevelGenWiring lives; one type list
 * serves both their removal and the check for missing ones.
 */
#include "ULevelGenWiring.h"

#include "UWiring.h"

namespace {
using TLevelGenInterfaces = TInterfaceList<TShell, TServerFiles, TNPCScripts>;
}  // namespace

TLevelGenWiring::TLevelGenWiring() {
    InstallInterface<TShell>(&FShell);
    InstallInterface<TServerFiles>(&FServerFiles);
    InstallInterface<TNPCScripts>(&FScripts);
}

TLevelGenWiring::~TLevelGenWiring() { UninstallInterfaces(TLevelGenInterfaces()); }

std::vector<std::string> MissingLevelGenInterfaces() { return MissingInterfaces(TLevelGenInterfaces()); }
