#include "UCompositionRoot.h"

#include "UAdventureClient.h"
#include "UClientInterfaces.h"
#include "UServerMessages.h"
#include "UWiring.h"

#include <cstdio>
#include <cstdlib>

struct TGameWiring::TParts {
    TClientGameWindows Windows;
    TConnectionFiles ServerFiles;
    TServerMessages OnlineGame;
};

TGameWiring::TGameWiring() : FParts(std::make_unique<TParts>()) {
    InstallInterface<TGameWindows>(&FParts->Windows);
    InstallInterface<TServerFiles>(&FParts->ServerFiles);
    InstallInterface<TOnlineGame>(&FParts->OnlineGame);
}

TGameWiring::~TGameWiring() {
    InstallInterface<TGameWindows>(nullptr);
    InstallInterface<TServerFiles>(nullptr);
    InstallInterface<TOnlineGame>(nullptr);
}

namespace {
template <class... T>
std::vector<std::string> MissingOf() {
    std::vector<std::string> missing;
    ((InterfaceInstalled<T>() ? void() : void(missing.emplace_back(T::InterfaceName))), ...);
    return missing;
}
}  // namespace

std::vector<std::string> MissingGameInterfaces() { return MissingOf<TGameWindows, TServerFiles, TOnlineGame>(); }

void RequireGameInterfaces() {
    const std::vector<std::string> missing = MissingGameInterfaces();
    if (missing.empty()) return;
    for (const std::string& name : missing) std::fprintf(stderr, "Orlum: the interface %s is not installed\n", name.c_str());
    std::fflush(stderr);
    std::abort();
}
