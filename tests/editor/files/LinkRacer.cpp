// The other user of the hostile-folder tests: moves the file at name in
// folder aside, puts a symbolic link to target in its place and the file back
// again, over and over, each in one rename, until it is killed. Writes one byte to its output once
// the first round is done.
//
// LinkRacer <folder> <name> <target>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const int folder = ::open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 1;
    const char* name = argv[2];
    for (bool told = false;;) {
        ::unlinkat(folder, ".racer-link", 0);
        if (::renameat(folder, name, folder, ".racer-aside") != 0 || ::symlinkat(argv[3], folder, ".racer-link") != 0
            || ::renameat(folder, ".racer-link", folder, name) != 0
            || ::renameat(folder, ".racer-aside", folder, name) != 0)
            return 1;
        if (!told)
            told = ::write(STDOUT_FILENO, "r", 1) == 1;
    }
}
