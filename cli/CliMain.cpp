// quillmesh-cli: divides, combines and converts Japanese and English texts from the shell.
#include "cli/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = qm::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
