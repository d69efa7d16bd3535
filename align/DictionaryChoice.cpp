// DictionaryChoice: guessing a text's language from scripts and function words, and the file.
#include "align/DictionaryChoice.h"

#include "textio/CodePage932.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace qm {
namespace {

// One row of the word table: a language, the code CodeOf hands out for it and the words
// GuessLanguage counts. The words must stay lower-case UTF-8, since the text is lower-cased before
// the comparison and the table is not.
struct LatinLanguage {
    TextLanguage language;
    std::string_view code;                  // ISO 639-3, as FreeDict names its files
    std::array<std::string_view, 12> words; // common function words, lower case
};

// Words frequent in one language and rare in the others of the list.
constexpr std::array<LatinLanguage, 7> kLatin = {{
    {TextLanguage::English,
     "eng",
     {"the", "and", "of", "to", "is", "this", "with", "that", "for", "not", "are", "you"}},
    {TextLanguage::French,
     "fra",
     {"le", "les", "des", "est", "une", "pour", "dans", "pas", "du", "sur", "vous", "avec"}},
    {TextLanguage::German,
     "deu",
     {"der", "die", "und", "das", "ist", "nicht", "ein", "eine", "mit", "den", "sie", "werden"}},
    {TextLanguage::Spanish,
     "spa",
     {"el", "los", "las", "que", "del", "para", "una", "con", "por", "es", "se", "puede"}},
    {TextLanguage::Italian,
     "ita",
     {"il", "della", "che", "di", "per", "non", "sono", "gli", "una", "nel", "alla", "essere"}},
    {TextLanguage::Portuguese,
     "por",
     {"o", "os", "da", "do", "que", "para", "uma", "com", "não", "em", "ser", "pode"}},
    {TextLanguage::Dutch,
     "nld",
     {"de", "het", "een", "van", "niet", "en", "zijn", "voor", "met", "wordt", "kan", "u"}},
}};

// Counted over Latin, kana, Han, Hangul and Cyrillic together; digits, punctuation and letters of
// other scripts add nothing.
constexpr std::size_t kMinLetters = 20; // fewer letters tell nothing

// The scripts that decide by themselves have their codes here, and the languages told apart by
// words take theirs from kLatin. Unknown gets an empty view, so ChooseDictionary rejects it before
// building a file name.
std::string_view CodeOf(TextLanguage language) noexcept {
    switch (language) {
    case TextLanguage::Japanese: return "jpn";
    case TextLanguage::Chinese: return "zho";
    case TextLanguage::Korean: return "kor";
    case TextLanguage::Russian: return "rus";
    default: break;
    }
    for (const auto& l : kLatin)
        if (l.language == language) return l.code;
    return {};
}

} // namespace

std::string_view LanguageName(TextLanguage language) noexcept {
    switch (language) {
    case TextLanguage::Unknown: return "unknown";
    case TextLanguage::English: return "English";
    case TextLanguage::Japanese: return "Japanese";
    case TextLanguage::Chinese: return "Chinese";
    case TextLanguage::Korean: return "Korean";
    case TextLanguage::Russian: return "Russian";
    case TextLanguage::French: return "French";
    case TextLanguage::German: return "German";
    case TextLanguage::Spanish: return "Spanish";
    case TextLanguage::Italian: return "Italian";
    case TextLanguage::Portuguese: return "Portuguese";
    case TextLanguage::Dutch: return "Dutch";
    }
    // Reached only by a value outside the enumerators, such as one cast from a stray integer.
    return "unknown";
}

// How much of a text LanguageSample keeps at most (about): bytes, and lines.
constexpr std::size_t kSampleBytes = 128 * 1024;
constexpr std::size_t kSampleLines = 16 * 1024;

// Makes one pass that counts letters by script and, for Latin script, also function words by
// language. The scripts are judged first, and the word counts matter only when none of the others
// has a large enough share.
TextLanguage GuessLanguage(const std::vector<std::string_view>& lines, InternalEncoding encoding) {
    std::size_t latin = 0, kana = 0, han = 0, hangul = 0, cyrillic = 0;
    std::array<std::size_t, kLatin.size()> hits{};
    std::string word;
    // Scores the finished word in every list that holds it: "una" counts for both Spanish and
    // Italian, so shared words leave the decision to the others. The word is cleared here, so each
    // ending starts the next one empty.
    const auto endWord = [&] {
        for (std::size_t k = 0; k < kLatin.size(); ++k)
            for (const auto w : kLatin[k].words)
                if (w == word) ++hits[k];
        word.clear();
    };
    for (const std::string_view raw : lines) {
        // The converted string has to live as long as the view into it, hence a named local for
        // the whole line. For UTF-8 input it stays empty and the view is the caller's own bytes.
        const std::string converted =
            encoding == InternalEncoding::Cp932 ? Cp932ToUtf8(raw) : std::string();
        const std::string_view line =
            encoding == InternalEncoding::Cp932 ? std::string_view(converted) : raw;
        for (std::size_t p = 0; p < line.size();) {
            const auto c = static_cast<UChar32>(Utf8CodePointAt(line, p));
            p += Utf8CharLength(line, p);
            // ICU functions do nothing when handed a status that already holds a failure, so each
            // character starts with a fresh one.
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(c, &status);
            if (u_isalpha(c) && script == USCRIPT_LATIN) {
                ++latin;
                // Four bytes hold any code point in UTF-8. U8_APPEND_UNSAFE does not check bounds,
                // so the buffer must not be smaller.
                char bytes[4];
                std::int32_t size = 0;
                U8_APPEND_UNSAFE(bytes, size, u_tolower(c));
                word.append(bytes, static_cast<std::size_t>(size));
                continue;
            }
            // The apostrophe stays on the word it ends: "d'une" gives "d'", which no list
            // contains, and then "une", a hit for French. Without a word before it, as in an
            // opening quote, it falls through and is ignored.
            if (c == '\'' && !word.empty()) { // "l'option": the article is a word
                word += '\'';
                endWord();
                continue;
            }
            // Any other character closes the word, including a letter of another script written
            // right against it.
            if (!word.empty()) endWord();
            if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA)
                ++kana;
            else if (script == USCRIPT_HAN)
                ++han;
            else if (script == USCRIPT_HANGUL)
                ++hangul;
            else if (script == USCRIPT_CYRILLIC)
                ++cyrillic;
        }
        // A line's end closes its last word, so words never join across lines.
        if (!word.empty()) endWord();
    }
    // Kana needs only a twentieth and is tested before Han, because Japanese mixes the two. Of 100
    // letters with 80 Han, 5 kana give 5 * 20 = 100 and Japanese; with 4 kana the product is 80,
    // and 80 * 5 = 400 makes it Chinese.
    const std::size_t letters = latin + kana + han + hangul + cyrillic;
    // This also keeps the total above zero for the tests below, which a text without letters would
    // otherwise pass as 0 >= 0.
    if (letters < kMinLetters) return TextLanguage::Unknown;
    // Scripts first: a script that takes a fifth of the letters decides.
    if (kana * 20 >= letters) return TextLanguage::Japanese;
    if (hangul * 5 >= letters) return TextLanguage::Korean;
    if (han * 5 >= letters) return TextLanguage::Chinese;
    if (cyrillic * 5 >= letters) return TextLanguage::Russian;
    // The strict comparison leaves a tie with the earlier row. A text whose only hits are "que"
    // and "para" scores 2 for Spanish and 2 for Portuguese, and Spanish wins.
    std::size_t best = 0;
    for (std::size_t k = 1; k < kLatin.size(); ++k)
        if (hits[k] > hits[best]) best = k;
    // Without a single hit, best still points at the first row, so the zero has to be tested or
    // such a text would pass for English.
    return hits[best] == 0 ? TextLanguage::Unknown : kLatin[best].language;
}

DictionaryChoice ChooseDictionary(TextLanguage a, TextLanguage b, const std::string& dictdDir,
                                  const std::string& edictPath) {
    DictionaryChoice choice;
    const std::string pair = std::string(LanguageName(a)) + " and " + std::string(LanguageName(b));
    if (a == TextLanguage::Unknown || b == TextLanguage::Unknown) {
        choice.reason = "No dictionary: the languages are not known (" + pair + ")";
        return choice;
    }
    if (a != TextLanguage::English && b != TextLanguage::English) {
        choice.reason = "No dictionary: one text must be English (" + pair + ")";
        return choice;
    }
    // One side is English by now, so equal languages here mean two English texts.
    if (a == b) {
        choice.reason = "No dictionary: both texts are " + std::string(LanguageName(a));
        return choice;
    }
    const TextLanguage other = a == TextLanguage::English ? b : a;
    // With an error code, is_regular_file reports a failed lookup as false instead of throwing,
    // and the file counts as missing.
    std::error_code ec;
    if (other == TextLanguage::Japanese) {
        if (std::filesystem::is_regular_file(edictPath, ec)) {
            choice.path = edictPath;
            choice.reason = "EDICT (" + edictPath + ") for " + pair;
        } else {
            choice.reason = "No dictionary for " + pair + ": " + edictPath +
                            " is missing (Debian package edict)";
        }
        return choice;
    }
    // Only the dictionary from English is looked for, whichever side is English: English with
    // French gives "freedict-eng-fra" in either order.
    const std::string name = "freedict-eng-" + std::string(CodeOf(other));
    const std::string index = (std::filesystem::path(dictdDir) / (name + ".index")).string();
    if (std::filesystem::is_regular_file(index, ec)) {
        choice.path = index;
        choice.reason = "FreeDict " + name + " (" + index + ") for " + pair;
    } else if (other == TextLanguage::Chinese && std::filesystem::is_regular_file(edictPath, ec)) {
        // Many Japanese kanji words are Chinese words too: EDICT's kanji headwords find them.
        choice.path = edictPath;
        choice.reason = "EDICT (" + edictPath + ") for the kanji words " + pair + " share; " +
                        index + " is missing";
    } else {
        choice.reason = "No dictionary for " + pair + ": " + index +
                        " is missing (Debian package dict-" + name + ")";
    }
    return choice;
}

} // namespace qm

namespace qm {
namespace {

struct LanguageNames {
    TextLanguage language;
    // Shorter rows leave the remaining views empty, which the lookup skips.
    std::array<std::string_view, 5> names; // lower case; ISO 639-1, 639-2 codes, English name
};

constexpr std::array<LanguageNames, 11> kLanguageNames = {{
    {TextLanguage::English, {"en", "eng", "english"}},
    {TextLanguage::Japanese, {"ja", "jpn", "japanese", "jp"}},
    {TextLanguage::Chinese, {"zh", "zho", "chi", "chinese", "cn"}},
    {TextLanguage::Korean, {"ko", "kor", "korean", "kr"}},
    {TextLanguage::Russian, {"ru", "rus", "russian"}},
    {TextLanguage::French, {"fr", "fra", "fre", "french"}},
    {TextLanguage::German, {"de", "deu", "ger", "german"}},
    {TextLanguage::Spanish, {"es", "spa", "spanish"}},
    {TextLanguage::Italian, {"it", "ita", "italian"}},
    {TextLanguage::Portuguese, {"pt", "por", "portuguese"}},
    {TextLanguage::Dutch, {"nl", "nld", "dut", "dutch"}},
}};

// True when line has the form of a dictd index entry: a headword, then two base-64 numbers,
// separated by tabs.
bool IsDictdIndexLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty headword is refused. A third tab is too, since it would fall inside the last
    // number, where base64 rejects it.
    const std::size_t tab1 = line.find('\t');
    if (tab1 == 0 || tab1 == std::string_view::npos) return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    const auto base64 = [](std::string_view number) {
        if (number.empty()) return false;
        for (const char c : number)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/'))
                return false;
        return true;
    };
    return base64(line.substr(tab1 + 1, tab2 - tab1 - 1)) && base64(line.substr(tab2 + 1));
}

// The size test comes first because the subtraction would wrap for a shorter s, and substr would
// then throw.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

} // namespace

TextLanguage LanguageOfCode(std::string_view code) {
    std::string bare;
    // Copies up to the region mark and lower-cases ASCII only: "EN-US" becomes "en". A code that
    // begins with the mark leaves nothing and is Unknown.
    for (const char c : code) {
        if (c == '-' || c == '_') break;
        bare += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (bare.empty()) return TextLanguage::Unknown;
    for (const LanguageNames& l : kLanguageNames)
        for (const std::string_view name : l.names)
            if (!name.empty() && name == bare) return l.language;
    return TextLanguage::Unknown;
}

// The languages come from the choice itself, so one straight from ChooseDictionary, which leaves
// them unset, would read "unknown" on both sides.
std::string ChoiceNote(const DictionaryChoice& choice) {
    if (!choice.path.empty())
        return "dictionary: " + choice.path + " (" + std::string(LanguageName(choice.a)) +
               "\xe2\x80\x93" + std::string(LanguageName(choice.b)) + ")"; // en dash
    std::string reason = choice.reason;
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
    return reason;
}

namespace {

// LanguageSample keeps every step-th line from the first.
std::size_t SampleStep(std::size_t count, std::size_t bytes) noexcept {
    // The larger ratio wins, so many short lines are thinned as well as many bytes. For 1 MiB in
    // 40,000 lines it is max(1, 8, 2) = 8. The 1 keeps short texts whole and the step from being
    // zero, which would break the loop and the remainder below.
    return std::max({std::size_t{1}, bytes / kSampleBytes, count / kSampleLines});
}

} // namespace

std::vector<std::string_view> LanguageSample(const LineList& lines) {
    const std::size_t step = SampleStep(lines.Count(), lines.TextSize(0));
    std::vector<std::string_view> sample;
    sample.reserve(lines.Count() / step + 1);
    for (std::size_t at = 0; at < lines.Count(); at += step) sample.push_back(lines[at]);
    return sample;
}

LineList LanguageSample(LineSource& lines, std::size_t count, std::size_t bytes) {
    // The same step as for a list of that size, so both overloads keep the same lines.
    const std::size_t step = SampleStep(count, bytes);
    LineList sample;
    std::string_view line;
    // The count is tested before Next, so no line past count is taken from the source; a source
    // that ends sooner just gives a smaller sample.
    for (std::size_t at = 0; at < count && lines.Next(line); ++at)
        if (at % step == 0) sample.AddLine(line);
    return sample;
}

DictionaryChoice ChooseDictionaryForTexts(const std::vector<std::string_view>& linesA,
                                          const std::vector<std::string_view>& linesB,
                                          TextLanguage a, TextLanguage b,
                                          const std::string& dictdDir, const std::string& edictPath,
                                          InternalEncoding encoding) {
    if (a == TextLanguage::Unknown) a = GuessLanguage(linesA, encoding);
    if (b == TextLanguage::Unknown) b = GuessLanguage(linesB, encoding);
    // Runs after both guesses, so a language given by the caller or found in the text is never
    // replaced. Two Unknown sides stay Unknown.
    if (a == TextLanguage::Unknown && b == TextLanguage::Japanese) a = TextLanguage::English;
    if (b == TextLanguage::Unknown && a == TextLanguage::Japanese) b = TextLanguage::English;
    DictionaryChoice choice = ChooseDictionary(a, b, dictdDir, edictPath);
    choice.a = a;
    choice.b = b;
    return choice;
}

NamedDictionary DictionaryNamed(const std::string& path) {
    // The suffix alone decides here; whether the index exists is not checked.
    for (const std::string_view data : {".dict.dz", ".dict"})
        if (EndsWith(path, data))
            return {path.substr(0, path.size() - data.size()) + ".index", DictionaryFormat::Dictd};
    if (EndsWith(path, ".index")) return {path, DictionaryFormat::Dictd};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && std::filesystem::is_regular_file(path + ".index", ec))
        return {path + ".index", DictionaryFormat::Dictd};
    // An index line is short: the first few kilobytes hold it whole.
    std::array<char, 4096> head{};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the buffer sets the stream's fail state but still delivers its bytes, so
    // gcount gives the length. A file that cannot be opened gives 0 and ends up as EDICT.
    in.read(head.data(), head.size());
    const std::string_view read(head.data(), static_cast<std::size_t>(in.gcount()));
    // Without a line break in the bytes read there is no whole line to judge, and the file is
    // taken for EDICT.
    const std::size_t lf = read.find('\n');
    if (lf != std::string_view::npos && IsDictdIndexLine(read.substr(0, lf)))
        return {path, DictionaryFormat::Dictd};
    return {path, DictionaryFormat::Edict};
}

} // namespace qm
