// CodePage932: conversion between code page 932 bytes and UTF-16 / UTF-8 on ICU.
#include "textio/CodePage932.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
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
    return out;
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
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    const std::u16string u = Cp932ToUtf16(cp932);
    std::string out;
    if (u.empty()) return out;
    out.resize(3 * u.size());
    int32_t n = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, u.data(),
                       static_cast<int32_t>(u.size()), 0xFFFD, nullptr, &err);
    if (err == U_STRING_NOT_TERMINATED_WARNING) err = U_ZERO_ERROR;
    Check(err, "UTF-16 to UTF-8 conversion failed");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (utf8.empty()) return {};
    std::u16string u(utf8.size(), u'\0');
    int32_t n = 0;
    UErrorCode err = U_ZERO_ERROR;
    // Malformed sequences become U+FFFD, which code page 932 then turns into "?".
    u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &n, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
    if (err == U_STRING_NOT_TERMINATED_WARNING) err = U_ZERO_ERROR;
    Check(err, "UTF-8 to UTF-16 conversion failed");
    u.resize(static_cast<std::size_t>(n));
    return Utf16ToCp932(u);
}

} // namespace qm
