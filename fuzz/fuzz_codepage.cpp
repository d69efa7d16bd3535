// Code page 932 <-> UTF-8 / UTF-16.  The UTF-8 paths stream through a small pivot buffer and
// grow their output as they go; they must agree with the whole-string UTF-16 paths, and valid
// code page 932 text must keep its characters through UTF-16.  Byte 0 sets how often the rest is repeated
// (1-16 times), so that texts longer than the pivot buffer are tried too.
#include "fuzz/FuzzCheck.h"

#include "textio/CodePage932.h"

#include <unicode/ustring.h>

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

    // And back: the streamed and the whole-string paths give the same bytes.
    const std::string back8 = qm::Utf8ToCp932(utf8);
    const std::string back16 = qm::Utf16ToCp932(u);
    QM_CHECK(back8 == back16);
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

    // The input read as UTF-8 and as UTF-16: no fault, and well-formed UTF-8 converts as its
    // UTF-16 form does.
    const std::string_view raw = qmfuzz::AsView(data + 1, size - 1);
    const std::string fromUtf8 = qm::Utf8ToCp932(raw);
    std::u16string rawUtf16;
    if (ToUtf16(raw, rawUtf16)) QM_CHECK(fromUtf8 == qm::Utf16ToCp932(rawUtf16));
    std::u16string units(raw.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] & 0xFF) |
                   static_cast<char16_t>((raw[2 * i + 1] & 0xFF) << 8);
    const std::string fromUtf16 = qm::Utf16ToCp932(units);
    QM_CHECK(fromUtf16.size() <= 2 * units.size());
    return 0;
}
