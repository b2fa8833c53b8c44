#pragma once

// A property of a fuzz target: when it fails, the input is a finding, so the target stops the run
// with the property's text and libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(Condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition))                                                                                    \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #Condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
