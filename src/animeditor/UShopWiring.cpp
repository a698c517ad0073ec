/*
 * Installs pointers to the object's own members as interface answers; removal and the check for
 * missing ones share one type list, which must name each installed interface.
 */
#include "UShopWiring.h"

#include "UWiring.h"

namespace shop {

namespace {
using TShopInterfaces = TInterfaceList<TShell, TServerFiles, TNPCScripts>;
}  // namespace

TShopWiring::TShopWiring() {
    InstallInterface<TShell>(&FShell);
    InstallInterface<TServerFiles>(&FServerFiles);
    InstallInterface<TNPCScripts>(&FScripts);
}

TShopWiring::~TShopWiring() { UninstallInterfaces(TShopInterfaces()); }

std::vector<std::string> MissingShopInterfaces() { return MissingInterfaces(TShopInterfaces()); }

}  // namespace shop
