#include "FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // Also returns free pages in the middle of the heap, where the old
    // text's blocks lie below those of the new one.
    ::malloc_trim(0);
#endif
}
