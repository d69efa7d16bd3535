// LineBreak: the line-break kinds the program writes, their bytes, and where a text's lines end.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm {

// A line break the program writes.  The values are the codes of the Tools menu, the settings
// file, the CLI's --return and TNxFileUnit::ReturnKind: 1 CR LF, 2 CR, 3 LF.
enum class LineBreak : int { CrLf = 1, Cr = 2, Lf = 3 };

// The same codes as plain ints, with 0 for "no line break" (DetectReturn's answer), for the
// callers that keep a code in an int field or a settings value.
enum ReturnType : int { ReturnNone = 0, ReturnCrLf = 1, ReturnCr = 2, ReturnLf = 3 };

// The break of a code: CR for 2, LF for 3, CR LF for 1 and for any other value (a settings
// file or an older caller may hold anything; CR LF is the program's own break).
constexpr LineBreak LineBreakFromCode(int code) noexcept {
    return code == ReturnCr ? LineBreak::Cr : (code == ReturnLf ? LineBreak::Lf : LineBreak::CrLf);
}

// The code of a break (1-3), as the menu and the settings file number it.
constexpr int CodeOf(LineBreak lineBreak) noexcept {
    return static_cast<int>(lineBreak);
}

// The bytes of a break: "\r\n", "\r" or "\n".  A value outside the enumeration gives CR LF.
constexpr std::string_view BytesOf(LineBreak lineBreak) noexcept {
    switch (lineBreak) {
    case LineBreak::Cr: return "\r";
    case LineBreak::Lf: return "\n";
    case LineBreak::CrLf: break;
    }
    return "\r\n";
}

// The name a status note or the CLI's detect gives a break: "CRLF", "CR" or "LF".
constexpr const char* NameOf(LineBreak lineBreak) noexcept {
    switch (lineBreak) {
    case LineBreak::Cr: return "CR";
    case LineBreak::Lf: return "LF";
    case LineBreak::CrLf: break;
    }
    return "CRLF";
}

// The bytes of a code (see LineBreakFromCode): BytesOf for the int codes.
constexpr std::string_view LineBreakOf(int code) noexcept {
    return BytesOf(LineBreakFromCode(code));
}

// Where the line that starts at `from` ends: end is the index of its break, breakLength the
// break's length (2 for CR LF, 1 for a lone CR or a lone LF), or end is text.size() and
// breakLength 0 when no break follows.  The next line starts at end + breakLength.
struct LineEnd {
    std::size_t end;
    std::size_t breakLength;
};

// The one split rule of the program: CR LF, a lone CR and a lone LF each end a line.  Char is
// char for byte strings (code page 932 or UTF-8: neither has a CR or LF byte inside a
// character) and char16_t for UTF-16.  Precondition: from <= text.size().
template <class Char>
constexpr LineEnd NextBreak(std::basic_string_view<Char> text, std::size_t from) noexcept {
    const std::size_t n = text.size();
    for (std::size_t i = from; i < n; ++i) {
        const Char c = text[i];
        if (c == Char('\n')) return {i, 1};
        if (c == Char('\r')) return {i, i + 1 < n && text[i + 1] == Char('\n') ? 2u : 1u};
    }
    return {n, 0};
}

// NextBreak for anything that converts to a byte string view (std::string, literals).
constexpr LineEnd NextBreak(std::string_view text, std::size_t from) noexcept {
    return NextBreak<char>(text, from);
}

// The kind of the first break of text by the split rule, or nothing when it has none.
template <class Char>
constexpr std::optional<LineBreak> FirstBreak(std::basic_string_view<Char> text) noexcept {
    const LineEnd e = NextBreak(text, 0);
    if (e.breakLength == 0) return std::nullopt;
    if (e.breakLength == 2) return LineBreak::CrLf;
    return text[e.end] == Char('\r') ? LineBreak::Cr : LineBreak::Lf;
}
constexpr std::optional<LineBreak> FirstBreak(std::string_view text) noexcept {
    return FirstBreak<char>(text);
}

} // namespace qm
