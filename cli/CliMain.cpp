// quillmesh-cli: divides, combines and converts Japanese and English texts from the shell.
#include "cli/Cli.h"

#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // Whole texts are held in large buffers that live for one step each; serving them from
    // mmap returns their memory as soon as they are freed instead of growing the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = qm::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
