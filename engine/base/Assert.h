#pragma once

// Programmer errors inside the engine: active in debug and test builds (NDEBUG unset).
// Bad data from outside never goes through here; it is logged and answered leniently.
#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#define ENGINE_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", msg, #cond, __FILE__, __LINE__);    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
#else
#define ENGINE_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        (void)sizeof(cond);                                                                                  \
    } while (0)
#endif
