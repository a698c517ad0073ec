// What the process holds: the resident memory, and under the address sanitizer the heap bytes held
// (its freed blocks wait in a quarantine that resident memory would count as kept).
#pragma once
#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define ORLUM_HEAP_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLUM_HEAP_COUNTED 1
#endif
#endif
#ifdef ORLUM_HEAP_COUNTED
#include <sanitizer/allocator_interface.h>
#endif

inline size_t ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

inline size_t HeldBytes() {
#ifdef ORLUM_HEAP_COUNTED
    return __sanitizer_get_current_allocated_bytes();
#else
    return ResidentBytes();
#endif
}
