#include "UWiring.h"

#include <cstdio>
#include <cstdlib>

void MissingInterface(const char* name) {
    std::fprintf(stderr, "Orlum: the interface %s is not installed\n", name);
    std::fflush(stderr);
    std::abort();
}
