/*
 * Installs the object's own shell on construction and uninstalls on destruction, with one
 * interface list serving both the removal and the check for missing ones.
 */
#include "UAdminWiring.h"

#include "UWiring.h"

namespace admin {

namespace {
using TAdminInterfaces = TInterfaceList<TShell>;
}  // namespace

TAdminWiring::TAdminWiring() { InstallInterface<TShell>(&FShell); }

TAdminWiring::~TAdminWiring() { UninstallInterfaces(TAdminInterfaces()); }

std::vector<std::string> MissingAdminInterfaces() { return MissingInterfaces(TAdminInterfaces()); }

}  // namespace admin
