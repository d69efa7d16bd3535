// DictionaryChoice: which installed dictionary fits the languages of two texts.
#pragma once

#include "textio/CharRule.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The languages the dictionary choice tells apart.
enum class TextLanguage : std::uint8_t {
    Unknown,
    English,
    Japanese,
    Chinese,
    Korean,
    Russian,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Dutch,
};

// The English name of a language ("French"; "unknown").
std::string_view LanguageName(TextLanguage language) noexcept;

// The language most of lines are written in, from their scripts and common words: kana makes
// Japanese, Hangul Korean, Han without kana Chinese, Cyrillic Russian; Latin text is told by
// its commonest function words.  Unknown when there is too little text or nothing decides.
// Lines are in encoding; any bytes are accepted.
TextLanguage GuessLanguage(const std::vector<std::string_view>& lines,
                           InternalEncoding encoding = kInternalEncoding);

struct DictionaryChoice {
    std::string path;   // the dictionary to load (AlignDictionary::Load), or empty
    std::string reason; // which one was chosen and why, or why none fits
};

// The installed dictionary for a text in language a and its translation in language b:
// EDICT (edictPath) for English and Japanese, else the FreeDict dictd dictionary from English
// into the other language in dictdDir ("freedict-eng-fra.index" ...); for English and Chinese
// without such a file, EDICT, whose kanji headwords are often Chinese words too.  A path that
// does not exist is never chosen; the reason then says what to install.
DictionaryChoice ChooseDictionary(TextLanguage a, TextLanguage b,
                                  const std::string& dictdDir = "/usr/share/dictd",
                                  const std::string& edictPath = "/usr/share/edict/edict");

} // namespace qm
