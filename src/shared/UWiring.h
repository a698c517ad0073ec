// How a lower layer calls up: through a small interface it declares, which the program installs once at
// start (the game client in its composition root, tests with recording fakes). A call through an
// interface nobody installed stops the program with the interface's name instead of doing nothing.
#pragma once

[[noreturn]] void MissingInterface(const char* name);

template <class T>
struct TInterfaceSlot {
    static inline T* Current = nullptr;
};

// The installed implementation of T; stops the program when there is none.
template <class T>
T& Installed() {
    T* current = TInterfaceSlot<T>::Current;
    if (!current) MissingInterface(T::InterfaceName);
    return *current;
}

// Installs (or, with nullptr, removes) the implementation of T. The caller keeps it alive while installed.
template <class T>
void InstallInterface(T* implementation) {
    TInterfaceSlot<T>::Current = implementation;
}

template <class T>
bool InterfaceInstalled() {
    return TInterfaceSlot<T>::Current != nullptr;
}

#include <string>
#include <vector>

// The interfaces a program answers, as a list of types: its start-up checks them all at once.
template <class... T>
struct TInterfaceList {};

// Removes the implementation of every interface of the list.
template <class... T>
void UninstallInterfaces(TInterfaceList<T...>) {
    (InstallInterface<T>(nullptr), ...);
}

// The names of the interfaces of the list that nobody installed, in list order.
template <class... T>
std::vector<std::string> MissingInterfaces(TInterfaceList<T...>) {
    std::vector<std::string> missing;
    ((InterfaceInstalled<T>() ? void() : void(missing.emplace_back(T::InterfaceName))), ...);
    return missing;
}

// Start-up's check: when any is missing, stops the program after naming each of them.
void RequireInterfaces(const std::vector<std::string>& missing);
