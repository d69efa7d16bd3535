// Saves every distinct line of a Shift_JIS corpus alone (as the program holds it, in UTF-8), as
// EUC-JP and as Shift_JIS, and checks that reading the file back detects its encoding and gives
// the line as written.  A file whose
// bytes are well-formed UTF-8 with a multi-byte sequence is UTF-8 by rule (a kanji or two of
// EUC-JP can be, such as 分 0xCA 0xAC): such saves are counted, not checked.
// Usage: corpus_roundtrip CORPUS.sjis     (prints each failing line; status 1 if any)
#include "textio/CodePage932.h"
#include "textio/NxFileUnit.h"
#include "textio/Utf8.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {
// The bytes of 0x80 and above, one of which a multi-byte UTF-8 sequence has.
const std::string kHigh = [] {
    std::string s;
    for (int b = 0x80; b < 0x100; ++b) s += static_cast<char>(b);
    return s;
}();
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_roundtrip CORPUS.sjis\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::set<std::string> seen;
    std::size_t lines = 0, failures = 0, utf8 = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || !seen.insert(line).second) continue;
        ++lines;
        for (const qm::CodeType code : {qm::CodeType::Euc, qm::CodeType::Sjis}) {
            // The bytes a save writes and a load reads, without the disk in between.
            qm::LineList written;
            written.SetText(qm::Cp932ToUtf8(line));
            const std::string bytes = qm::TNxFileUnit().Encode(code, written, 3);
            if (qm::IsWellFormedUtf8(bytes) && bytes.find_first_of(kHigh) != std::string::npos) {
                ++utf8;
                continue;
            }
            qm::LineList read;
            qm::TNxFileUnit reader;
            if (!reader.LoadBytes(bytes, read) || read.Text() != written.Text()) {
                ++failures;
                const char* saved = code == qm::CodeType::Euc ? "EUC-JP" : "Shift_JIS";
                std::printf("%s read back as %s: %s\n", saved, reader.CodeName.c_str(),
                            line.c_str());
            }
        }
    }
    std::printf("%zu distinct lines, %zu failed round trips, %zu saves that are UTF-8\n", lines,
                failures, utf8);
    return failures == 0 && lines > 0 ? 0 : 1;
}
