// The encoding detector on arbitrary samples: DetectKanjiCode and ResolveEucOrSjis.
#include "fuzz/FuzzCheck.h"

#include "textio/Jconvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view s = qmfuzz::AsView(data, size);
    const qm::KanjiCode k = qm::DetectKanjiCode(s);
    const int kind = static_cast<int>(k);
    QM_CHECK(kind >= 0 && kind <= 6);
    QM_CHECK(qm::DetectKanjiCode(s) == k);

    // A sample without escapes, without bytes of 0x80 and above and without the control bytes
    // that mean binary can only be ASCII.
    bool plain = true;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        plain = plain && b >= 0x08 && b < 0x80 && b != 0x1B;
    }
    if (plain) QM_CHECK(k == qm::KanjiCode::Ascii);

    // A prefix that was still undecided at its end never makes the whole sample ASCII again
    // unless the prefix was ASCII too.
    if (size > 1) {
        const qm::KanjiCode head = qm::DetectKanjiCode(s.substr(0, size / 2));
        if (head != qm::KanjiCode::Ascii && head != qm::KanjiCode::EucOrSjis &&
            head != qm::KanjiCode::Binary)
            QM_CHECK(k == head || k == qm::KanjiCode::Binary);
    }

    const bool euc = qm::ResolveEucOrSjis(s);
    QM_CHECK(qm::ResolveEucOrSjis(s) == euc);
    return 0;
}
