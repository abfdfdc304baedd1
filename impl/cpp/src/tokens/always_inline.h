// The core is built at -Og, where the compiler inlines nothing on its own: a
// few accessors on the hottest paths (one call per token) ask for it.
#pragma once

#if defined(_MSC_VER)
#define BREVANE_ALWAYS_INLINE __forceinline
#elif defined(__GNUC__) || defined(__clang__)
#define BREVANE_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define BREVANE_ALWAYS_INLINE inline
#endif
