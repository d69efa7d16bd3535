// CodePage932: conversion between code page 932 bytes and UTF-16 / UTF-8, from ICU's table.
#include "textio/CodePage932.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace qm {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const noexcept { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's "windows-932" is the Microsoft table: 0x5C is the backslash, 0x7E the tilde, and the
// NEC and IBM rows are included.  Unmappable characters become "?" and fallbacks are off, as
// with WideCharToMultiByte without best-fit.
UConverter* Cp932Converter() {
    thread_local ConverterPtr conv = [] {
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("windows-932", &err));
        if (U_FAILURE(err) || !c)
            throw std::runtime_error(std::string("Cannot open the code page 932 converter: ") +
                                     u_errorName(err));
        ucnv_setSubstChars(c.get(), "?", 1, &err);
        ucnv_setFallback(c.get(), false);
        if (U_FAILURE(err))
            throw std::runtime_error(std::string("Cannot set up the code page 932 converter: ") +
                                     u_errorName(err));
        return c;
    }();
    ucnv_reset(conv.get());
    return conv.get();
}

// ICU's UTF-8 converter: malformed input becomes U+FFFD, which code page 932 turns into "?".
UConverter* Utf8Converter() {
    thread_local ConverterPtr conv = [] {
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("UTF-8", &err));
        if (U_FAILURE(err) || !c)
            throw std::runtime_error(std::string("Cannot open the UTF-8 converter: ") +
                                     u_errorName(err));
        return c;
    }();
    ucnv_reset(conv.get());
    return conv.get();
}

// Converts all of in from one converter's encoding to the other's, appending to out at used
// (growing out as needed) through a small UTF-16 pivot buffer, without a whole UTF-16 copy.
void Convert(UConverter* to, UConverter* from, std::string_view in, std::string& out,
             std::size_t& used, const char* what) {
    UChar pivot[4096];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    const char* source = in.data();
    bool reset = true;
    for (;;) {
        char* target = out.data() + used;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(),
                       pivot, &pivotSource, &pivotTarget, pivot + 4096, reset, true, &err);
        used = static_cast<std::size_t>(target - out.data());
        reset = false;
        if (err != U_BUFFER_OVERFLOW_ERROR) {
            if (U_FAILURE(err))
                throw std::runtime_error(std::string(what) + ": " + u_errorName(err));
            return;
        }
        out.resize(out.size() + out.size() / 2 + 64);
    }
}

// ICU's table moves three control codes the IBM way (0x1A to U+001C, 0x1C to U+007F, 0x7F to
// U+001A); Windows keeps each as it is.  None of these bytes occurs inside a double-byte
// character, so the codes are put back after each conversion.
template <class Units> void ControlsToUnicode(Units& s) noexcept {
    for (auto& c : s) {
        if (c == 0x1C)
            c = 0x1A;
        else if (c == 0x7F)
            c = 0x1C;
        else if (c == 0x1A)
            c = 0x7F;
    }
}

template <class Units> void ControlsFromUnicode(Units& s) noexcept {
    for (auto& c : s) {
        if (c == 0x1A)
            c = 0x1C;
        else if (c == 0x1C)
            c = 0x7F;
        else if (c == 0x7F)
            c = 0x1A;
    }
}

// The conversions as tables, read once from ICU's windows-932 table with the control codes put
// back, so that converting a text costs a look-up a character instead of a converter call a
// run.  The converter is stateless, so a character converts alike on its own and in a text.
struct Tables {
    // Code page 932 to UTF-16: the unit of each single byte, and of each lead byte with each
    // second byte.  kLeadAlone marks a pair that does not form a character because the second
    // byte cannot be one: the lead byte gives U+FFFD on its own and the second byte is read
    // again as a character of its own.
    static constexpr char16_t kLeadAlone = 0xFFFF;
    std::array<char16_t, 256> single{};
    std::array<char16_t, 256 * 256> pair{};
    // UTF-16 to code page 932: the bytes of each unit of the BMP (surrogates aside), a second
    // byte in the high half when there is one.  kNothing marks the default-ignorable characters
    // (format controls, fillers, variation selectors) that the converter leaves out rather than
    // turning them into "?".
    static constexpr std::uint16_t kNothing = 0xFFFF;
    std::array<std::uint16_t, 65536> bytes{};

    Tables() {
        UConverter* conv = Cp932Converter();
        UChar units[4];
        for (unsigned b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_toUChars(conv, units, 4, &in, 1, &err);
            single[b] = n == 1 ? units[0] : 0xFFFD;
            std::span<char16_t> one(&single[b], 1);
            ControlsToUnicode(one);
        }
        for (unsigned lead = 0x80; lead < 256; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned second = 0; second < 256; ++second) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(second)};
                UErrorCode err = U_ZERO_ERROR;
                ucnv_reset(conv);
                const int32_t n = ucnv_toUChars(conv, units, 4, in, 2, &err);
                char16_t& cell = pair[lead * 256 + second];
                cell = n == 1 ? units[0] : kLeadAlone;
                std::span<char16_t> one(&cell, 1);
                if (cell != kLeadAlone) ControlsToUnicode(one);
            }
        }
        for (unsigned u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const UChar in = static_cast<UChar>(u);
            char out[4];
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_fromUChars(conv, out, 4, &in, 1, &err);
            std::span<char> produced(out, n > 0 ? static_cast<std::size_t>(n) : 0);
            ControlsFromUnicode(produced);
            const auto byte = [&](int i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(out[i])); };
            bytes[u] = n == 2 ? static_cast<std::uint16_t>(byte(0) | (byte(1) << 8))
                              : (n == 1 ? byte(0) : kNothing);
        }
    }
};

const Tables& Table() {
    static const Tables tables;
    return tables;
}

// Calls put(unit) for every UTF-16 unit of cp932, in order.
template <class Put> void ForEachUnit(std::string_view cp932, Put&& put) {
    const Tables& t = Table();
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            put(static_cast<char16_t>(b));
            ++p;
        } else if (IsCp932LeadByte(b) && p + 1 < end) {
            const char16_t u = t.pair[b * 256 + p[1]];
            if (u == Tables::kLeadAlone) {
                put(u'\uFFFD');
                ++p;
            } else {
                put(u);
                p += 2;
            }
        } else {
            put(t.single[b]);
            ++p;
        }
    }
}

} // namespace

char16_t* Cp932ToUtf16(std::string_view cp932, char16_t* out) {
    ForEachUnit(cp932, [&out](char16_t u) { *out++ = u; });
    return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
    // Every code page 932 byte or byte pair gives at most one UTF-16 unit.
    std::u16string out(cp932.size(), u'\0');
    out.resize(static_cast<std::size_t>(Cp932ToUtf16(cp932, out.data()) - out.data()));
    return out;
}

std::string Cp932ToUtf16LeBytes(std::string_view cp932, bool withMark) {
    std::string out((withMark ? 2 : 0) + 2 * cp932.size(), '\0');
    char* at = out.data();
    if (withMark) {
        *at++ = '\xFF';
        *at++ = '\xFE';
    }
    ForEachUnit(cp932, [&at](char16_t u) {
        *at++ = static_cast<char>(u & 0xFF);
        *at++ = static_cast<char>(u >> 8);
    });
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932, bool withMark) {
    // At most three bytes for each byte (a half-width katakana); most text takes far fewer,
    // and pages that are reserved but never written cost no memory.  Callers with big texts
    // convert them a piece at a time.
    std::string out;
    out.reserve((withMark ? 3 : 0) + 3 * cp932.size());
    if (withMark) out = "\xEF\xBB\xBF";
    ForEachUnit(cp932, [&out](char16_t u) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            const char two[2] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
            out.append(two, 2);
        } else {
            const char three[3] = {static_cast<char>(0xE0 | (u >> 12)),
                                   static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                                   static_cast<char>(0x80 | (u & 0x3F))};
            out.append(three, 3);
        }
    });
    return out;
}

void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out) {
    const Tables& t = Table();
    const std::size_t from = out.size();
    // At most two bytes for each UTF-16 unit.
    out.resize(from + 2 * utf16.size());
    char* at = out.data() + from;
    const char16_t* p = utf16.data();
    const char16_t* const end = p + utf16.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            *at++ = static_cast<char>(u);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                // Outside the BMP code page 932 has nothing: the converter says "?" or, for a
                // default-ignorable character, nothing.
                const UChar both[2] = {u, *p++};
                char sub[4];
                UErrorCode err = U_ZERO_ERROR;
                UConverter* conv = Cp932Converter();
                const int32_t n = ucnv_fromUChars(conv, sub, 4, both, 2, &err);
                for (int32_t i = 0; i < n && U_SUCCESS(err); ++i) *at++ = sub[i];
            } else {
                *at++ = '?'; // half a pair
            }
        } else {
            const std::uint16_t v = t.bytes[u];
            if (v == Tables::kNothing) continue;
            *at++ = static_cast<char>(v & 0xFF);
            if (v > 0xFF) *at++ = static_cast<char>(v >> 8);
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string Utf16ToCp932(std::u16string_view utf16) {
    std::string out;
    AppendUtf16AsCp932(utf16, out);
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (utf8.empty()) return out;
    // No character takes more bytes in code page 932 than in UTF-8.
    out.resize(utf8.size());
    std::size_t used = 0;
    Convert(Cp932Converter(), Utf8Converter(), utf8, out, used, "UTF-8 to code page 932");
    out.resize(used);
    ControlsFromUnicode(out);
    return out;
}

} // namespace qm
