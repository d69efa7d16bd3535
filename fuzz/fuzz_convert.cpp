// The four byte-level converters.  Arbitrary bytes must convert without fault; text made of
// ASCII and JIS X 0208 characters must survive Shift_JIS -> EUC-JP -> Shift_JIS and
// Shift_JIS -> ISO-2022-JP -> Shift_JIS unchanged (half-width katakana too for EUC-JP, which
// carries them as they are).  Characters that JIS X 0208 lacks are written as stand-ins or "?",
// so they take no part in the round trips.
#include "fuzz/FuzzCheck.h"

#include "textio/Jconvert.h"

#include <string>

namespace {

bool IsTrailByte(unsigned b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Whether the Shift_JIS pair (b, t) is a character of JIS X 0208.
bool IsJisX0208Pair(unsigned b, unsigned t) {
    const qm::BytePair j = qm::SjisToJisChar(b, t);
    return IsTrailByte(t) && qm::IsJisX0208Char(j[0], j[1]);
}

// True when s is ASCII without ESC and NUL, JIS X 0208 characters in their Shift_JIS form and,
// when kana is set, half-width katakana.
bool IsRoundTripText(std::string_view s, bool kana) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b == 0x00 || b == 0x1B) return false;
        } else if (b >= 0xA1 && b <= 0xDF) {
            if (!kana) return false;
        } else if (i + 1 < s.size() && IsJisX0208Pair(b, static_cast<unsigned char>(s[i + 1]))) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Turns arbitrary bytes into round-trip text: ASCII stays (NUL and ESC become spaces), a byte of
// 0x80 or above and the next one pick a row and cell (a cell JIS X 0208 leaves empty, or a row
// of code page 932's own, gives 亜 instead), and with kana some bytes become half-width
// katakana.
std::string MakeRoundTripText(std::string_view in, bool kana) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out += (b == 0x00 || b == 0x1B) ? ' ' : static_cast<char>(b);
        } else if (kana && b >= 0xA1 && b <= 0xDF) {
            out += static_cast<char>(b);
        } else {
            const unsigned next = i + 1 < in.size() ? static_cast<unsigned char>(in[++i]) : 0;
            unsigned j1 = 0x21 + b % 94, j2 = 0x21 + next % 94;
            if (!qm::IsJisX0208Char(j1, j2)) j1 = 0x30, j2 = 0x21;
            const qm::BytePair c = qm::JisToSjisChar(j1, j2);
            out += static_cast<char>(c[0]);
            out += static_cast<char>(c[1]);
        }
    }
    return out;
}

void CheckRoundTrips(const std::string& text, bool kana) {
    const std::string euc = qm::SjisToEuc(text);
    if (qm::EucToSjis(euc) != text) {
        qmfuzz::PrintBytes("Shift_JIS", text);
        qmfuzz::PrintBytes("EUC-JP", euc);
        QM_CHECK(qm::EucToSjis(euc) == text);
    }
    if (kana) return;
    const std::string jis = qm::SjisToJis(text);
    if (qm::JisToSjis(jis) != text) {
        qmfuzz::PrintBytes("Shift_JIS", text);
        qmfuzz::PrintBytes("ISO-2022-JP", jis);
        QM_CHECK(qm::JisToSjis(jis) == text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view s = qmfuzz::AsView(data, size);

    // Any bytes: no fault, and the output sizes stay within the converters' own bounds.
    // A stand-in takes up to ten bytes for two (ヘクタール for ㌶), and in JIS up to five
    // changes of set.
    QM_CHECK(qm::SjisToEuc(s).size() <= 5 * size);
    QM_CHECK(qm::EucToSjis(s).size() <= size + 1);
    QM_CHECK(qm::SjisToJis(s).size() <= 13 * size + 3);
    QM_CHECK(qm::JisToSjis(s).size() <= size + 1);
    for (std::size_t pos = 0; pos < size; ++pos) {
        if (data[pos] < 0xA1 || data[pos] > 0xDF) continue;
        std::size_t p = pos;
        qm::HankanaToJis(s, p);
        QM_CHECK(p == pos + 1 || p == pos + 2);
        break;
    }

    // The input itself, where it is round-trip text, and round-trip text made from it.
    if (IsRoundTripText(s, true)) CheckRoundTrips(std::string(s), !IsRoundTripText(s, false));
    const std::string plain = MakeRoundTripText(s, false);
    QM_CHECK(IsRoundTripText(plain, false));
    CheckRoundTrips(plain, false);
    CheckRoundTrips(MakeRoundTripText(s, true), true);
    return 0;
}
