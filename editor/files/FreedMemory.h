#pragma once

// Gives memory that a large text has freed back to the system. The C
// runtime's allocator keeps freed blocks of the text's size (below glibc's
// mmap threshold) for later use, so a process that once held a large text
// would otherwise stay that large with a small one.
void giveBackFreedMemory();
