// CodePage932: conversion between code page 932 bytes and UTF-16 / UTF-8 on ICU.
#include "textio/CodePage932.h"

#include <unicode/ucnv.h>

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

void Check(UErrorCode err, const char* what) {
    if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR)
        throw std::runtime_error(std::string(what) + ": " + u_errorName(err));
}

} // namespace

std::u16string Cp932ToUtf16(std::string_view cp932) {
    std::u16string out;
    if (cp932.empty()) return out;
    UConverter* conv = Cp932Converter();
    // Every code page 932 byte or byte pair gives at most one UTF-16 unit.
    out.resize(cp932.size());
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                    cp932.data(), static_cast<int32_t>(cp932.size()), &err);
    if (err == U_STRING_NOT_TERMINATED_WARNING) err = U_ZERO_ERROR;
    Check(err, "Code page 932 to UTF-16 conversion failed");
    out.resize(static_cast<std::size_t>(n));
    ControlsToUnicode(out);
    return out;
}

std::string Cp932ToUtf16LeBytes(std::string_view cp932, bool withMark) {
    // Every code page 932 byte or byte pair gives at most one UTF-16 unit.
    std::string out(withMark ? 2 : 0, '\xFF');
    if (withMark) out[1] = '\xFE';
    out.reserve(out.size() + 2 * cp932.size());
    if (cp932.empty()) return out;
    UConverter* conv = Cp932Converter();
    UChar chunk[8192];
    const char* source = cp932.data();
    const char* const end = source + cp932.size();
    for (;;) {
        UChar* target = chunk;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(conv, &target, chunk + 8192, &source, end, nullptr, true, &err);
        std::span<UChar> units(chunk, static_cast<std::size_t>(target - chunk));
        ControlsToUnicode(units);
        std::size_t at = out.size();
        out.resize(at + 2 * units.size());
        for (const UChar u : units) {
            out[at++] = static_cast<char>(u & 0xFF);
            out[at++] = static_cast<char>(u >> 8);
        }
        if (err == U_BUFFER_OVERFLOW_ERROR) continue;
        Check(err, "Code page 932 to UTF-16 conversion failed");
        return out;
    }
}

std::string Utf16ToCp932(std::u16string_view utf16) {
    std::string out;
    if (utf16.empty()) return out;
    UConverter* conv = Cp932Converter();
    // At most two bytes for each UTF-16 unit.
    out.resize(2 * utf16.size());
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                      utf16.data(), static_cast<int32_t>(utf16.size()), &err);
    if (err == U_STRING_NOT_TERMINATED_WARNING) err = U_ZERO_ERROR;
    Check(err, "UTF-16 to code page 932 conversion failed");
    out.resize(static_cast<std::size_t>(n));
    ControlsFromUnicode(out);
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932, bool withMark) {
    std::string out = withMark ? "\xEF\xBB\xBF" : "";
    if (cp932.empty()) return out;
    // Half-width katakana take three bytes for one; most text takes far fewer.
    std::size_t used = out.size();
    out.resize(used + cp932.size() + cp932.size() / 2 + 64);
    Convert(Utf8Converter(), Cp932Converter(), cp932, out, used, "Code page 932 to UTF-8");
    out.resize(used);
    ControlsToUnicode(out);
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
