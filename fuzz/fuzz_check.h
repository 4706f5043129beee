#pragma once

// A property a fuzz target found broken ends the run like a crash, so the
// fuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool Holds, const char* Property) {
    if (Holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", Property);
    std::abort();
}
