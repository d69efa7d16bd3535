// AlignDictionary: a word list for the aligner's lexical evidence: EDICT (Japanese-English) or
// a dictd dictionary from English into another language (FreeDict).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class MappedFile;

// The file format a dictionary was read from.
enum class DictionaryFormat : std::uint8_t {
    Edict, // Japanese headwords found inside sentences, English glosses
    Dictd, // English headwords; the translations' words are looked up word by word
};

// The entries of an EDICT file ("KANJI [KANA] /gloss/gloss/.../" or "KANA /gloss/.../", one
// a line, EUC-JP), indexed by their Japanese headword in code page 932.  Left out: headwords
// of fewer than two characters (they match almost every sentence), of more than twelve
// (phrases), not starting with a double-byte character, or holding a character code page 932
// lacks.  A kana reading of three or more characters is indexed too.  A headword that several
// lines share is one entry, holding each of their glosses once, at most kMaxGlosses of them, so
// that the work a headword brings stays bounded however often a file repeats it.  The file's
// bytes stay in memory while the dictionary lives (one loaded through LoadDictionaryCached
// keeps only its tables, often mapped from a cache file); the dictionary is immutable once
// loaded, so one may serve several alignments at once.
class AlignDictionary {
public:
    AlignDictionary();
    ~AlignDictionary();
    AlignDictionary(AlignDictionary&&) noexcept;
    AlignDictionary& operator=(AlignDictionary&&) noexcept;

    AlignDictionary(const AlignDictionary&) = delete;
    AlignDictionary& operator=(const AlignDictionary&) = delete;

    // Glosses kept for one headword at most.
    static constexpr std::size_t kMaxGlosses = 64;
    // Bytes a dictionary file may have at most.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

    // Reads the file at path: a dictd dictionary when path ends in ".index" (LoadDictd), else
    // an EDICT file.  Throws std::runtime_error, naming the file, when it cannot be
    // read, is larger than kMaxFileBytes (told by a regular file's size before reading it, by
    // any other file's as soon as it has sent more), holds a zero byte (a file other than a
    // regular one, which is read in pieces), or holds no line in the EDICT format.  A file
    // whose lines give no entry (Size() 0) is no error.
    static AlignDictionary Load(const std::string& path);

    // Reads a dictd dictionary from English into another language (ReadDictd): its index at
    // indexPath, its data beside it.  Every one-word translation becomes an entry under its
    // WordKey(), glossed with the English headwords that give it ("fichier" glossed
    // "file/record" ...); translations of several words are left out.  Only the entries stay in
    // memory, not the files.  Throws std::runtime_error as ReadDictd does.
    static AlignDictionary LoadDictd(const std::string& indexPath);

    // The key a dictd dictionary files a word under, and looks a sentence's word up by: the
    // first six letters of the UTF-8 word, lower-cased, so that most inflections of a word
    // share it; empty for words of fewer than three characters.
    static std::string WordKey(std::string_view word);

    DictionaryFormat Format() const noexcept { return format_; }

    // The dictionary of Debian's edict package ("/usr/share/edict/edict") when that file
    // exists, else an empty string.
    static std::string InstalledPath();

    // Number of entries indexed: one per headword.
    std::size_t Size() const noexcept { return headwords_; }

    // A hint for a dictionary mapped from a cache file, when it will not be read for a while:
    // its pages leave the process's resident memory, to come back from the system's file cache
    // when they are read again.  Lookups stay valid and give what they gave; safe while other
    // threads look up.  Nothing for a dictionary read from its file.
    void ReleaseResidentPages() const noexcept;

    // Appends to out the entry of every headword that occurs in the code page 932 text, once
    // per occurrence, in text order.  Any bytes are accepted.  The work per character of text
    // is bounded: at most the bytes of the longest headword are tried from each.  For an EDICT
    // dictionary; a dictd one finds nothing here.
    void Lookup(std::string_view cp932, std::vector<std::uint32_t>& out) const;

    // Appends to out the entry filed under WordKey(word), if any.  For a dictd dictionary; an
    // EDICT one finds nothing here.
    void LookupWord(std::string_view word, std::vector<std::uint32_t>& out) const;

    // The glosses of an entry as the file has them, e.g. "(n) (comp) DNS/Domain Name System";
    // for a headword of several lines, their glosses joined with "/", each once.
    // Precondition: entry came from Lookup() on this dictionary.
    std::string_view Glosses(std::uint32_t entry) const noexcept {
        const Entry& e = entryView_[entry];
        return (e.place == GlossPlace::Merged ? glossView_ : text_)
            .substr(e.glossOffset, e.glossSize);
    }

private:
    friend struct DictionaryCacheAccess; // writes the tables to a cache file and maps them back

    // Where an entry's glosses are kept.
    enum class GlossPlace : std::uint32_t {
        Text,   // in text_, the file's bytes
        Merged, // in merged_
    };
    struct Entry {
        std::uint32_t keyOffset; // headword in keys_ (code page 932)
        std::uint32_t keySize;
        std::uint32_t glossOffset; // glosses in text_ or merged_, as place says
        std::uint32_t glossSize;
        std::uint32_t next; // next entry with the same headword while loading, then kNone
        GlossPlace place = GlossPlace::Text;
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Bits of the prefix filter, and the 64-bit words that hold them.
    static constexpr unsigned kPrefixBits = 22;
    static constexpr std::size_t kPrefixWords = (std::size_t{1} << kPrefixBits) / 64;
    // The version of the tables below and of the rules that fill them, as a cache file keeps
    // them: raise it with any change to either, so that cached copies are built again.
    static constexpr std::uint32_t kTablesVersion = 1;

    // Reads the file's bytes into file_ or owned_ and points text_ at them.
    void ReadBytes(const std::string& path);
    void AddKey(std::string_view euc, std::uint32_t glossOffset, std::uint32_t glossSize);
    void BuildIndex();
    // Makes each chain of entries with one headword a single entry with their glosses.
    void MergeSameHeadwords();
    // Keeps only the first entry of each headword, its key and its glosses, all in merged_;
    // the file's bytes are let go.
    void Compact();
    // The glosses of an entry while the tables are being built.
    std::string_view BuiltGlosses(const Entry& e) const noexcept {
        return std::string_view(e.place == GlossPlace::Merged ? merged_ : text_)
            .substr(e.glossOffset, e.glossSize);
    }
    // Points the views the lookups read at the tables built.
    void PointViews() noexcept;
    // Fills startBits_ from the headwords the views hold.
    void MarkHeadwordStarts();
    // The first entry of key, whose Hash() is hash, or kNone.
    std::uint32_t Find(std::string_view key, std::uint64_t hash) const noexcept;

    // The tables as they are built; empty for a dictionary mapped from a cache file.
    std::unique_ptr<MappedFile> file_;   // a regular file's bytes: the glosses are read from here
    std::unique_ptr<std::string> owned_; // any other file's bytes, read in pieces
    std::string merged_;                 // the joined glosses of headwords that several lines share
    std::string keys_;                   // the headwords converted to code page 932, back to back
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;      // open-addressing table: first entry of a key
    std::vector<std::uint64_t> prefixBits_; // which hashed two-character prefixes exist
    // Which hashed beginnings of headwords (of two characters and more) exist, so that a
    // lookup stops extending a match no headword begins with.  Built whenever the views are
    // set, from them; empty (no filter) before.
    static constexpr std::size_t kStartWords = std::size_t{1} << 17; // 8 million bits
    std::vector<std::uint64_t> startBits_;
    // A cache file's mapped bytes, which the views below point into, when it was loaded so.
    std::shared_ptr<const void> mapping_;
    std::size_t mappingSize_ = 0;

    // What the lookups read: the tables above, or a cache file's copy of them.
    std::string_view text_;
    std::string_view glossView_;
    std::string_view keyView_;
    std::span<const Entry> entryView_;
    std::span<const std::uint32_t> slotView_;
    std::span<const std::uint64_t> prefixView_;
    std::size_t maxKeySize_ = 0; // bytes of the longest headword
    std::size_t headwords_ = 0;  // distinct headwords
    DictionaryFormat format_ = DictionaryFormat::Edict;
};

} // namespace qm
