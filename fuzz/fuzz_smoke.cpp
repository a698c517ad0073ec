// Keeps the fuzz harness itself honest until real parsers arrive.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    volatile size_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return 0;
}
