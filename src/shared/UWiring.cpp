/*
 * Ends the program on an interface nobody installed, naming it on stderr first; the flush matters
 * because abort need not write out buffered text.
 */
#include "UWiring.h"

#include <cstdio>
#include <cstdlib>

void MissingInterface(const char* name) {
    std::fprintf(stderr, "Orlum: the interface %s is not installed\n", name);
    std::fflush(stderr);
    std::abort();
}

void RequireInterfaces(const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    for (const std::string& name : missing) std::fprintf(stderr, "Orlum: the interface %s is not installed\n", name.c_str());
    std::fflush(stderr);
    std::abort();
}
