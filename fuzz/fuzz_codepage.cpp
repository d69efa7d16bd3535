// Code page 932 <-> UTF-8 / UTF-16.  The UTF-8 paths must agree with the whole-string UTF-16
// paths, "?" counts included; valid code page 932 text must keep its characters through UTF-16;
// any UTF-8 must convert as its UTF-16 form, U+FFFD for each ill-formed piece, does.  Byte 0
// sets how often the rest is repeated (1-16 times), so that long texts are tried too.
#include "fuzz/FuzzCheck.h"

#include "textio/CodePage932.h"
#include "textio/InternalText.h"
#include "textio/Utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

#include <string>

namespace {

// UTF-16 to UTF-8 by ICU's string functions; false when the input is not well-formed.
bool ToUtf8(std::u16string_view u, std::string& out) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8(nullptr, 0, &n, u.data(), static_cast<int32_t>(u.size()), &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
    out.assign(static_cast<std::size_t>(n), '\0');
    err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), n, nullptr, u.data(), static_cast<int32_t>(u.size()), &err);
    return U_SUCCESS(err);
}

// UTF-8 to UTF-16 with U+FFFD for each maximal ill-formed piece, as ICU reads it.
std::u16string ToUtf16WithSub(std::string_view s) {
    std::u16string out(s.size(), u'\0');
    int32_t n = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, s.data(),
                         static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &err);
    QM_CHECK(U_SUCCESS(err));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool ToUtf16(std::string_view s, std::u16string& out) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = 0;
    u_strFromUTF8(nullptr, 0, &n, s.data(), static_cast<int32_t>(s.size()), &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
    out.assign(static_cast<std::size_t>(n), u'\0');
    err = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), n, nullptr, s.data(), static_cast<int32_t>(s.size()), &err);
    return U_SUCCESS(err);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t repeat = 1 + data[0] % 16;
    std::string s;
    for (std::size_t i = 0; i < repeat; ++i) s.append(qmfuzz::AsView(data + 1, size - 1));

    // Code page 932 in: the streamed UTF-8 equals the UTF-16 result in UTF-8.
    const std::u16string u = qm::Cp932ToUtf16(s);
    QM_CHECK(u.size() <= s.size());
    const std::string utf8 = qm::Cp932ToUtf8(s);
    std::string expected;
    QM_CHECK(ToUtf8(u, expected));
    if (utf8 != expected) {
        qmfuzz::PrintBytes("code page 932", s);
        qmfuzz::PrintBytes("streamed UTF-8", utf8);
        qmfuzz::PrintBytes("via UTF-16", expected);
        QM_CHECK(utf8 == expected);
    }
    QM_CHECK(qm::Cp932ToUtf8(s, true) == "\xEF\xBB\xBF" + utf8);

    // And back: the UTF-8 and the UTF-16 paths give the same bytes; only the U+FFFD of bytes
    // that formed no character become "?" and are counted.
    std::size_t lost8 = 0, lost16 = 0;
    const std::string back8 = qm::Utf8ToCp932(utf8, &lost8);
    const std::string back16 = qm::Utf16ToCp932(u, &lost16);
    QM_CHECK(back8 == back16);
    QM_CHECK(lost8 == lost16);
    QM_CHECK(lost16 == static_cast<std::size_t>(std::count(u.begin(), u.end(), u'\uFFFD')));
    // Text without U+FFFD keeps its characters.  The bytes may change: code page 932 has
    // duplicates (NEC row 13 and the NEC-selected IBM rows 89-92), written back in the form
    // Windows prefers; once written, they stay.
    if (u.find(u'\uFFFD') == std::u16string::npos) {
        if (qm::Cp932ToUtf16(back16) != u) {
            qmfuzz::PrintBytes("code page 932", s);
            qmfuzz::PrintBytes("round trip", back16);
            QM_CHECK(qm::Cp932ToUtf16(back16) == u);
        }
        QM_CHECK(qm::Utf16ToCp932(qm::Cp932ToUtf16(back16)) == back16);
    }

    // The input read as UTF-8 and as UTF-16: no fault, and UTF-8 converts as its UTF-16 form
    // does, ill-formed pieces as U+FFFD, with the same count; every counted character left a
    // "?".  Best fits may turn characters into other ones, never into more than two bytes.
    const std::string_view raw = qmfuzz::AsView(data + 1, size - 1);
    std::size_t rawLost8 = 0, rawLost16 = 0;
    const std::string fromUtf8 = qm::Utf8ToCp932(raw, &rawLost8);
    QM_CHECK(fromUtf8.size() <= raw.size());
    QM_CHECK(fromUtf8 == qm::Utf16ToCp932(ToUtf16WithSub(raw), &rawLost16));
    QM_CHECK(rawLost8 == rawLost16);
    QM_CHECK(rawLost8 <=
             static_cast<std::size_t>(std::count(fromUtf8.begin(), fromUtf8.end(), '?')));
    std::u16string rawUtf16;
    if (ToUtf16(raw, rawUtf16)) QM_CHECK(fromUtf8 == qm::Utf16ToCp932(rawUtf16));
    std::u16string units(raw.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] & 0xFF) |
                   static_cast<char16_t>((raw[2 * i + 1] & 0xFF) << 8);
    std::size_t unitsLost = 0;
    const std::string fromUtf16 = qm::Utf16ToCp932(units, &unitsLost);
    QM_CHECK(fromUtf16.size() <= 2 * units.size());
    QM_CHECK(unitsLost <=
             static_cast<std::size_t>(std::count(fromUtf16.begin(), fromUtf16.end(), '?')));
    // A text converts as its pieces do when it is cut between characters.
    std::size_t cut = units.size() / 2;
    if (cut > 0 && cut < units.size() && U16_IS_LEAD(units[cut - 1]) && U16_IS_TRAIL(units[cut]))
        ++cut;
    std::string pieces;
    std::size_t piecesLost = 0;
    qm::AppendUtf16AsCp932(std::u16string_view(units).substr(0, cut), pieces, &piecesLost);
    qm::AppendUtf16AsCp932(std::u16string_view(units).substr(cut), pieces, &piecesLost);
    QM_CHECK(pieces == fromUtf16);
    QM_CHECK(piecesLost == unitsLost);

    // The program's own text: what is read is well-formed UTF-8, a well-formed input stays as
    // it is, and UTF-16 and back keeps it.
    std::string clean;
    qm::AppendWellFormedUtf8(raw, clean);
    QM_CHECK(qm::IsWellFormedUtf8(clean));
    if (qm::IsWellFormedUtf8(raw)) QM_CHECK(clean == raw);
    std::string utf16le, again;
    qm::AppendUtf8AsUtf16Le(clean, utf16le);
    qm::AppendUtf16LeAsUtf8(utf16le, again);
    QM_CHECK(again == clean);
    std::string fromLe;
    qm::AppendUtf16LeAsUtf8(raw, fromLe);
    QM_CHECK(qm::IsWellFormedUtf8(fromLe));
    return 0;
}
