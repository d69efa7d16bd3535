// IniText: the program's UTF-8 texts in the Shift_JIS ini file, with an exact copy where
// code page 932 falls short.
#include "settings/IniText.h"
#include "settings/HexDigit.h"

#include "textio/CodePage932.h"
#include "textio/Utf8.h"

namespace qm {

namespace {

std::string CopyKey(std::string_view key) {
    return std::string(key) + std::string(kIniUtf8Suffix);
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

} // namespace

std::string EscapeIniUtf8(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x80 && ch != '%') {
            out += ch;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::optional<std::string> UnescapeIniUtf8(std::string_view ascii) {
    std::string out;
    out.reserve(ascii.size());
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (ascii[i] != '%') {
            out += ascii[i];
            continue;
        }
        const int high = i + 2 < ascii.size() ? HexDigit(ascii[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(ascii[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        out += char(high << 4 | low);
        i += 2;
    }
    if (!IsWellFormedUtf8(out)) return std::nullopt;
    return out;
}

void WriteIniText(TIniDocument& ini, std::string_view section, std::string_view key,
                  std::string_view value, bool quoted) {
    const std::string cp932 = Utf8ToCp932(value);
    const bool exact = Cp932ToUtf8(cp932) == value;
    // A key that WriteString takes is taken with the suffix too, and the copy holds no break or
    // zero byte: once the first write is done, the second cannot throw.
    const std::string copyKey = CopyKey(key);
    ini.WriteString(section, key, quoted ? Quoted(cp932) : cp932);
    if (exact)
        ini.DeleteKey(section, copyKey);
    else
        ini.WriteString(section, copyKey, Quoted(EscapeIniUtf8(value)));
}

std::optional<std::string> ReadIniText(const TIniDocument& ini, std::string_view section,
                                       std::string_view key) {
    const std::optional<std::string> stored = ini.Read(section, key);
    if (!stored) return std::nullopt;
    if (const std::optional<std::string> copy = ini.Read(section, CopyKey(key)))
        if (std::optional<std::string> utf8 = UnescapeIniUtf8(*copy))
            if (const std::string fit = Utf8ToCp932(*utf8);
                IniValueAsRead(fit) == *stored || IniValueAsRead(Quoted(fit)) == *stored)
                return utf8;
    return Cp932ToUtf8(*stored);
}

} // namespace qm
