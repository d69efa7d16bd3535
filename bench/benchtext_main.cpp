// quillmesh_benchtext: writes the benchmark texts to a file, for timing quillmesh-cli on them.
//   quillmesh_benchtext english|japanese MEGABYTES OUT
// The Japanese text is Shift_JIS; both have CR LF paragraph breaks.
#include "bench/BenchText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "english" && std::string(argv[1]) != "japanese")) {
        std::fprintf(stderr, "usage: quillmesh_benchtext english|japanese MEGABYTES OUT\n");
        return 1;
    }
    const std::size_t bytes = static_cast<std::size_t>(std::atof(argv[2]) * 1048576.0);
    const std::string text = std::string(argv[1]) == "english" ? qmbench::EnglishText(bytes)
                                                               : qmbench::JapaneseText(bytes);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        std::fprintf(stderr, "quillmesh_benchtext: cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
