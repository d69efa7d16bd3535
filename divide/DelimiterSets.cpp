// DelimiterSets: the delimiter lists offered for a language, and the names users give them.
#include "divide/DelimiterSets.h"

#include "textio/CodePage932.h"

namespace qm {
namespace {

constexpr std::array<DelimiterSetInfo, 4> kSets = {{
    {DelimiterSet::Western, "western", "Western (English, French, German, Spanish, Russian...)",
     "latin, en, fr, de, es, ru, it, pt, nl",
     "english, french, german, spanish, russian, italian, portuguese, dutch, eng, fra, fre, "
     "deu, ger, spa, rus, ita, por, nld, dut"},
    {DelimiterSet::Japanese, "ja", "Japanese", "", "japanese, jpn, jp"},
    {DelimiterSet::Chinese, "zh", "Chinese", "", "chinese, zho, chi, cn"},
    {DelimiterSet::Korean, "ko", "Korean", "", "korean, kor, kr"},
}};

// The cut falls right after a delimiter, so each entry is the mark with what follows it at a
// sentence end.  Western marks end a sentence only before a space ("3.5", "e.g." stay whole);
// a closing quote before a space ends a quoted sentence.  Chinese and Japanese full stops end
// a sentence wherever they stand, with no space after them.  Korean ends sentences with the
// Western marks before a space and has no use for the semicolon.  Closing quotes after a
// fullwidth stop ("。」", "。”") are left out: the cut after the stop takes the quote to the
// next line either way.  The ellipsis ("……") is left out too: it stands inside sentences as
// often as at their ends, and a cut after its first half would split it.
constexpr std::array<std::string_view, 10> kWestern = {". ", "; ", "? ", "\" ", "! "};
constexpr std::array<std::string_view, 10> kJapanese = {"\xe3\x80\x82"}; // 。
constexpr std::array<std::string_view, 10> kChinese = {"\xe3\x80\x82", "\xef\xbc\x81",
                                                       "\xef\xbc\x9f", "\xef\xbc\x9b"}; // 。！？；
constexpr std::array<std::string_view, 10> kKorean = {". ", "? ", "! ", "\" "};

// name in lower case, without a region ("en-US" gives "en").
std::string BareName(std::string_view name) {
    std::string bare;
    for (const char c : name) {
        if (c == '-' || c == '_') break;
        bare += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return bare;
}

// True when name is one of the comma-separated names of list.
bool Lists(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (list.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
        while (!list.empty() && list.front() == ' ') list.remove_prefix(1);
    }
    return false;
}

} // namespace

std::span<const DelimiterSetInfo> AllDelimiterSets() noexcept {
    return kSets;
}

std::array<std::string_view, 10> DelimiterSetUtf8(DelimiterSet set) noexcept {
    switch (set) {
    case DelimiterSet::Western: return kWestern;
    case DelimiterSet::Japanese: return kJapanese;
    case DelimiterSet::Chinese: return kChinese;
    case DelimiterSet::Korean: return kKorean;
    }
    return kWestern;
}

DelimiterList DelimitersOf(DelimiterSet set, InternalEncoding encoding) {
    const std::array<std::string_view, 10> utf8 = DelimiterSetUtf8(set);
    DelimiterList list;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = encoding == InternalEncoding::Cp932 ? Utf8ToCp932(utf8[i]) : std::string(utf8[i]);
    return list;
}

std::optional<DelimiterSet> DelimiterSetNamed(std::string_view name) {
    const std::string bare = BareName(name);
    if (bare.empty()) return std::nullopt;
    for (const DelimiterSetInfo& s : kSets)
        if (bare == s.name || Lists(s.codes, bare) || Lists(s.more, bare)) return s.set;
    return std::nullopt;
}

std::string DelimiterSetNames() {
    std::string names;
    for (const DelimiterSetInfo& s : kSets) {
        if (!names.empty()) names += ", ";
        names += s.name;
        if (!s.codes.empty()) names += " (" + std::string(s.codes) + ")";
    }
    return names;
}

} // namespace qm
