/*
 * Has the C runtime return unused heap memory to the system.
 */
#include "FreedMemory.h"

#include <malloc.h>

void giveBackFreedMemory()
{
    ::_heapmin();
}
