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
