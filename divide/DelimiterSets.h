// DelimiterSets: the delimiter lists offered for a language, and the names users give them.
#pragma once

#include "divide/DivideText.h"
#include "textio/CharRule.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// The delimiter lists offered, by the punctuation a language ends its sentences with.
enum class DelimiterSet : std::uint8_t {
    Western,  // Latin and Cyrillic scripts: ". " "; " "? " "\" " "! " (English, French, Russian...)
    Japanese, // "。"
    Chinese,  // fullwidth "。" "！" "？" "；"
    Korean,   // ". " "? " "! " "\" ": the Western marks Korean prose ends sentences with
};

// One set as help texts and menus show it, and the names it answers to.
struct DelimiterSetInfo {
    DelimiterSet set;
    std::string_view name;  // its own name, lower case: "western", "ja"
    std::string_view label; // for a menu: "Western (English, French, German, Russian...)"
    std::string_view codes; // other names shown with it, comma-separated: "latin, en, fr"
    std::string_view more;  // further names it answers to: English names, three-letter codes
};

// Every set, in menu order.
std::span<const DelimiterSetInfo> AllDelimiterSets() noexcept;

// The ten box values of a set as UTF-8: the set's own first, empty boxes after them.
std::array<std::string_view, 10> DelimiterSetUtf8(DelimiterSet set) noexcept;

// The set's list in the core's text of encoding, converted as the core converts UTF-8 text
// (every set's characters have a code page 932 form): what its boxes divide by.
DelimiterList DelimitersOf(DelimiterSet set, InternalEncoding encoding = kInternalEncoding);

// The set for a language code or name as users type it: "en", "fr", "de", "ru", "es",
// "western", "latin", "ja", "zh", "ko", "english", "jpn"..., in any case, with or without a
// region ("en-US", "zh_TW").  Nothing for a name no set answers to.
std::optional<DelimiterSet> DelimiterSetNamed(std::string_view name);

// The names a user may give, for a usage text: "western (latin, en, fr, ...), ja, zh, ko".
std::string DelimiterSetNames();

} // namespace qm
