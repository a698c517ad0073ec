// Sanitizer defaults of every test program and fuzz target. They live in the program, so a run by hand
// behaves like one run by ctest or the long fuzz runs: leaks are reported, except what the libraries
// named in lsan.supp keep for the life of the process.
#ifndef ORLUM_LSAN_SUPPRESSIONS
#error "ORLUM_LSAN_SUPPRESSIONS names the leak suppression file"
#endif

extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
extern "C" const char* __lsan_default_options() {
    return "suppressions=\"" ORLUM_LSAN_SUPPRESSIONS "\":print_suppressions=0";
}
