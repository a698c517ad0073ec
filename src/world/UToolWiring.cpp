/*
 * Three members become the answers to their interfaces on construction, and the destructor body
 * withdraws the same three before those members are destroyed.
 */
#include "UToolWiring.h"

#include "UWiring.h"

namespace {
using TToolInterfaces = TInterfaceList<TShell, TServerFiles, TNPCScripts>;
}  // namespace

TToolWiring::TToolWiring() {
    InstallInterface<TShell>(&FShell);
    InstallInterface<TServerFiles>(&FServerFiles);
    InstallInterface<TNPCScripts>(&FScripts);
}

TToolWiring::~TToolWiring() { UninstallInterfaces(TToolInterfaces()); }

std::vector<std::string> MissingToolInterfaces() { return MissingInterfaces(TToolInterfaces()); }
