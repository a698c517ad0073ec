// "arrays.dat" from a damaged or hostile game folder: the reader must refuse or accept, never crash.
#include "UArrays.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// Walks everything that was read, as the game's tile tests and sprite lookups would.
int64_t Walk(const TArray* a, int depth) {
    if (!a || depth > MaxArrayNesting + 1) return 0;
    int64_t sum = a->Count();
    for (int i = -1; i <= a->Count(); ++i) {
        sum += a->GetValue(i);
        sum += Walk(a->GetItem(i), depth + 1);
    }
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TArraySets sets;
    if (ParseArraysData(std::string_view(reinterpret_cast<const char*>(data), size), sets)) {
        volatile int64_t sum = 0;
        for (const auto& s : sets) {
            sum = sum + Walk(s.get(), 0);
            SortedArrayContains(s.get(), 5);
        }
    }
    return 0;
}
