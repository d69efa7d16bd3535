// quillmesh-cli: divides, combines and converts Japanese and English texts from the shell.
#include "cli/Cli.h"

#include "align/DictionaryCache.h"

#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    // A closed standard descriptor would go to the next file opened, and what is meant for the
    // terminal could land in an output file.  /dev/null opened for reading holds its number
    // instead, so that writing there fails and is reported.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDONLY);
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // Whole texts are held in large buffers that live for one step each; serving them from
    // mmap returns their memory as soon as they are freed instead of growing the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    qm::DictionaryPlaces places;
    places.cacheDir = qm::DefaultDictionaryCacheDir();
    const int status = qm::RunCli(args, std::cin, std::cout, std::cerr, places);
    // RunCli checked what it wrote; status 0 promises that all of it arrived, so anything
    // still held in the stream's buffer must reach its descriptor now.
    if (!std::cout.flush() && status == qm::CliOk) {
        std::cerr << "quillmesh-cli: could not write to standard output\n";
        return qm::CliFile;
    }
    return status;
}
