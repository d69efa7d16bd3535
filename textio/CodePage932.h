// CodePage932: conversion between code page 932 bytes and UTF-16 / UTF-8, as Windows does it.
#pragma once

#include "textio/Cp932Char.h"

#include <string>
#include <string_view>

namespace qm {

// Bytes that form no code page 932 character become U+FFFD.  The conversions run on tables
// read once from ICU's windows-932 converter; they throw std::runtime_error only when that
// converter cannot be opened.
std::u16string Cp932ToUtf16(std::string_view cp932);
// The same written to out, which must have room for cp932.size() units; returns the end.
char16_t* Cp932ToUtf16(std::string_view cp932, char16_t* out);
// The same as UTF-16 little-endian bytes, with the mark FF FE in front when withMark is true;
// converted through a small buffer, so no whole UTF-16 copy is made.
std::string Cp932ToUtf16LeBytes(std::string_view cp932, bool withMark);
// withMark puts the UTF-8 mark EF BB BF in front.
std::string Cp932ToUtf8(std::string_view cp932, bool withMark = false);

// Characters that code page 932 lacks become "?" (one per code point), with no best-fit
// substitution.  Unpaired surrogates and malformed UTF-8 also become "?".
std::string Utf16ToCp932(std::u16string_view utf16);
// Utf16ToCp932 appended to out, without a string of its own.
void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out);
std::string Utf8ToCp932(std::string_view utf8);

} // namespace qm
