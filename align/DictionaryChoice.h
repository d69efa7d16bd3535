// DictionaryChoice: which installed dictionary fits the languages of two texts.
#pragma once

#include "align/AlignDictionary.h"
#include "textio/CharRule.h"
#include "textio/LineList.h"
#include "textio/LineSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Where Debian's packages install the dictionaries the choice picks from: FreeDict's dictd
// files (dict-freedict-eng-fra ...) and EDICT (edict).
inline constexpr std::string_view kDictdDir = "/usr/share/dictd";
inline constexpr std::string_view kEdictPath = "/usr/share/edict/edict";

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
// Lines are in encoding; any bytes are accepted.  Every line given is read: give a long text's
// LanguageSample.
TextLanguage GuessLanguage(const std::vector<std::string_view>& lines,
                           InternalEncoding encoding = kInternalEncoding);

// The lines of a text that GuessLanguage reads: all of a short text, every few lines of a long
// one, about 128 KB and 16,384 lines at most.  Views into lines, valid while it is unchanged.
std::vector<std::string_view> LanguageSample(const LineList& lines);
// LanguageSample of the list that lines would make, which has count lines of bytes bytes
// (breaks left out), read from lines as they come: the lines kept, copied.
LineList LanguageSample(LineSource& lines, std::size_t count, std::size_t bytes);

struct DictionaryChoice {
    std::string path;   // the dictionary to load (AlignDictionary::Load), or empty
    std::string reason; // which one was chosen and why, or why none fits
    // The languages the choice was made for (ChooseDictionaryForTexts fills them in).
    TextLanguage a = TextLanguage::Unknown, b = TextLanguage::Unknown;
};

// What a choice says to the user: "dictionary: PATH (English–French)", or, when none fits, its
// reason with a small first letter ("no dictionary for English and Korean: ...").
std::string ChoiceNote(const DictionaryChoice& choice);

// The installed dictionary for a text in language a and its translation in language b:
// EDICT (edictPath) for English and Japanese, else the FreeDict dictd dictionary from English
// into the other language in dictdDir ("freedict-eng-fra.index" ...); for English and Chinese
// without such a file, EDICT, whose kanji headwords are often Chinese words too.  A path that
// does not exist is never chosen; the reason then says what to install.
DictionaryChoice ChooseDictionary(TextLanguage a, TextLanguage b,
                                  const std::string& dictdDir = std::string(kDictdDir),
                                  const std::string& edictPath = std::string(kEdictPath));

// The language a code or name as users type it names: ISO 639-1 or 639-2 codes ("en", "fra",
// "ger"), English names ("Japanese"), in any case, with or without a region ("EN-US",
// "zh_TW"); Unknown for any other.
TextLanguage LanguageOfCode(std::string_view code);

// The installed dictionary for two texts (ChooseDictionary), with a and b filled in: a side's
// language is a or b when that is not Unknown, else GuessLanguage of its lines.  A side still
// Unknown beside a Japanese one is taken for English, so that a short English text keeps
// EDICT, whose glosses are English.
DictionaryChoice ChooseDictionaryForTexts(const std::vector<std::string_view>& linesA,
                                          const std::vector<std::string_view>& linesB,
                                          TextLanguage a, TextLanguage b,
                                          const std::string& dictdDir = std::string(kDictdDir),
                                          const std::string& edictPath = std::string(kEdictPath),
                                          InternalEncoding encoding = kInternalEncoding);

// How a dictionary file a user names is read: a dictd dictionary by its index, its data file
// or their common stem, else EDICT.
struct NamedDictionary {
    std::string path; // the file to read: the dictd index, or the EDICT file
    DictionaryFormat format = DictionaryFormat::Edict; // Dictd: AlignDictionary::LoadDictd
};

// The dictionary a user names by path: "x.index", "x.dict.dz" or "x.dict" is the dictd
// dictionary of "x.index"; "x" too when no file x exists but x.index does, or when the file x
// begins with a dictd index line ("WORD<TAB>OFFSET<TAB>LENGTH", base-64 numbers).  Any other
// path names an EDICT file.  Does not read more than the first line.
NamedDictionary DictionaryNamed(const std::string& path);

} // namespace qm
