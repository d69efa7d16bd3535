// AlignDictionary: reading an EDICT file and finding its headwords inside Japanese sentences.
#include "align/AlignDictionary.h"

#include "align/DictdFile.h"

#include "textio/CharRule.h"
#include "textio/CodePage932.h"
#include "textio/FileBytes.h"
#include "textio/Jconvert.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

namespace qm {
namespace {

// Sizes are bytes, but of two encodings: kMinKeyBytes and kMaxKeyBytes are checked on a headword
// after its conversion to code page 932, kMinReadingBytes on a reading still in EUC-JP.
constexpr std::size_t kMinKeyBytes = 4;     // two double-byte characters
constexpr std::size_t kMinReadingBytes = 6; // three kana
constexpr std::size_t kMaxKeyBytes = 24;    // longer headwords are phrases, not words
constexpr std::size_t kWordKeyChars = 6;    // letters a dictd key keeps
constexpr std::size_t kMinWordKeyChars = 3; // shorter words have no key

// FNV-1a, taken in two steps so that a lookup can extend a key byte by byte.
constexpr std::uint64_t kHashStart = 1469598103934665603ULL;
// Returns an unfinished state. Feeding a key in pieces gives the same state as feeding it whole,
// which lets Lookup() grow a match one character at a time without hashing it again from its
// start.
std::uint64_t HashMore(std::uint64_t h, std::string_view s) noexcept {
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}
// Multiplication carries differences only towards higher bits, so the high bits are folded down
// for the callers that index with the low ones. The result cannot be extended: keep the unfinished
// state for that.
std::uint64_t HashEnd(std::uint64_t h) noexcept {
    return h ^ (h >> 29);
}
// Must stay equal to HashEnd() over the same bytes fed through HashMore(): BuildIndex() places
// keys with this, while Lookup() searches with the hash it built up itself.
std::uint64_t Hash(std::string_view s) noexcept {
    return HashEnd(HashMore(kHashStart, s));
}

// The hash of a key's first two bytes pairs, for the prefix filter.
std::size_t PrefixSlot(std::string_view key, unsigned bits) noexcept {
    // Takes the top bits: 22 bits mean a shift by 42 and slots 0 to 4194303. A key shorter than
    // four bytes is hashed whole. bits must not be 0, as a shift by 64 is undefined.
    return static_cast<std::size_t>(Hash(key.substr(0, 4)) >> (64 - bits));
}

// EUC-JP to code page 932 for one headword; false when it holds a character code page 932
// lacks (JIS X 0212) or a broken sequence.
bool EucKeyToCp932(std::string_view euc, std::string& out) {
    // The caller reuses one buffer. After a false return it may hold the part converted so far.
    out.clear();
    for (std::size_t i = 0; i < euc.size(); ++i) {
        const auto b = static_cast<unsigned char>(euc[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b == 0x8E && i + 1 < euc.size()) {
            // The byte after 0x8E is already the code page 932 code, so two bytes become one and
            // the key can come out shorter than its source.
            out += euc[++i]; // half-width katakana
        } else if (b >= 0xA1 && b <= 0xFE && i + 1 < euc.size() &&
                   static_cast<unsigned char>(euc[i + 1]) >= 0xA1) {
            // Clearing the high bits gives the JIS pair, e.g. 0xA4 0xA2 becomes 0x24 0x22. The
            // increment consumes the second byte.
            const BytePair s = JisToSjisChar(b & 0x7F, static_cast<unsigned char>(euc[++i]) & 0x7F);
            out += static_cast<char>(s[0]);
            out += static_cast<char>(s[1]);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Defined here because the header only forward-declares MappedFile, and destroying a unique_ptr to
// it needs the complete type.
AlignDictionary::AlignDictionary() = default;
AlignDictionary::~AlignDictionary() = default;
AlignDictionary::AlignDictionary(AlignDictionary&& other) noexcept {
    *this = std::move(other);
}

AlignDictionary& AlignDictionary::operator=(AlignDictionary&& other) noexcept {
    // Moving a standard container onto itself leaves its contents unspecified.
    if (this == &other) return *this;
    file_ = std::move(other.file_);
    // The string object itself stays put, as only the pointer to it moves. That keeps text_ valid
    // even for a string short enough to store its bytes inside the object.
    owned_ = std::move(other.owned_);
    merged_ = std::move(other.merged_);
    keys_ = std::move(other.keys_);
    entries_ = std::move(other.entries_);
    slots_ = std::move(other.slots_);
    prefixBits_ = std::move(other.prefixBits_);
    startBits_ = std::move(other.startBits_);
    mapping_ = std::move(other.mapping_);
    mappingSize_ = other.mappingSize_;
    text_ = std::exchange(other.text_, {}); // in file_ or owned_, which moved whole
    // Emptying the source's views makes its lookups return at once instead of reading tables it
    // has given away.
    glossView_ = std::exchange(other.glossView_, {});
    keyView_ = std::exchange(other.keyView_, {});
    entryView_ = std::exchange(other.entryView_, {});
    slotView_ = std::exchange(other.slotView_, {});
    prefixView_ = std::exchange(other.prefixView_, {});
    maxKeySize_ = std::exchange(other.maxKeySize_, 0);
    headwords_ = std::exchange(other.headwords_, 0);
    format_ = other.format_;
    // A short string's bytes move with it: views into the tables are taken again.
    if (!mapping_) PointViews();
    return *this;
}

// Call it after the last change to the tables, since growing or replacing one leaves its view
// dangling. text_ is not touched. It must not run on a mapped dictionary, whose own tables are
// empty: the views would be lost.
void AlignDictionary::PointViews() noexcept {
    glossView_ = merged_;
    keyView_ = keys_;
    entryView_ = entries_;
    slotView_ = slots_;
    prefixView_ = prefixBits_;
}

// Reads the views, so PointViews() comes first. A headword of three double-byte characters marks
// two beginnings, of 4 and 6 bytes; the whole headword counts as one because Lookup() tests the
// filter before calling Find().
void AlignDictionary::MarkHeadwordStarts() {
    startBits_.assign(kStartWords, 0);
    for (const Entry& e : entryView_) {
        const std::string_view key = keyView_.substr(e.keyOffset, e.keySize);
        std::uint64_t h = kHashStart;
        for (std::size_t p = 0; p < key.size();) {
            const std::size_t size = Cp932CharLength(key, p);
            h = HashMore(h, key.substr(p, size));
            p += size;
            if (p < kMinKeyBytes) continue;
            // Two beginnings may fall on the same bit. That can only let a hopeless match go on a
            // little longer; it cannot hide a headword, as all the beginnings Lookup() tests for
            // it are marked.
            const std::size_t bit = HashEnd(h) % (kStartWords * 64);
            startBits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
}

void AlignDictionary::ReleaseResidentPages() const noexcept {
    // The mapping is private and never written, so its pages are the file's: dropping them
    // loses nothing.
    if (mapping_) ::madvise(const_cast<void*>(mapping_.get()), mappingSize_, MADV_DONTNEED);
}

std::string AlignDictionary::InstalledPath() {
    static const char* const kPath = "/usr/share/edict/edict";
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(kPath, ec) ? kPath : "";
}

// A key that fails a test is dropped silently and on its own: a line whose headword is refused can
// still be found by its reading.
void AlignDictionary::AddKey(std::string_view euc, std::uint32_t glossOffset,
                             std::uint32_t glossSize) {
    thread_local std::string key;
    if (!EucKeyToCp932(euc, key)) return;
    // Tested after the conversion, because the limits are in code page 932 bytes.
    if (key.size() < kMinKeyBytes || key.size() > kMaxKeyBytes) return;
    if (!IsCp932LeadByte(static_cast<unsigned char>(key[0]))) return;
    // The offset is the size of keys_ before the key is appended, so the entry goes in first. It
    // fits 32 bits: conversion never lengthens a key, and keys are separate pieces of a file of at
    // most kMaxFileBytes.
    entries_.push_back({static_cast<std::uint32_t>(keys_.size()),
                        static_cast<std::uint32_t>(key.size()), glossOffset, glossSize, kNone});
    keys_ += key;
}

void AlignDictionary::ReadBytes(const std::string& path) {
    const auto tooLarge = [&path] {
        return std::runtime_error("The dictionary \"" + path + "\" is too large (more than " +
                                  std::to_string(kMaxFileBytes >> 20) + " MB)");
    };
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A failed file_size() returns the largest possible value; testing ec keeps that from
        // being reported as a file too large.
        if (!ec && size > kMaxFileBytes) throw tooLarge();
        file_ = std::make_unique<MappedFile>(path);
        text_ = file_->View();
    } else {
        // A pipe or device may never end: read it a piece at a time, and stop at what no
        // dictionary holds.
        owned_ = std::make_unique<std::string>();
        ReadFilePieces(path, [&](std::string_view piece) {
            if (piece.find('\0') != std::string_view::npos)
                throw std::runtime_error("The dictionary \"" + path +
                                         "\" holds a zero byte: it is no EDICT file");
            // Checked before appending, so the buffer never grows past the limit. A file of
            // exactly kMaxFileBytes is accepted.
            if (owned_->size() + piece.size() > kMaxFileBytes) throw tooLarge();
            owned_->append(piece);
            return true;
        });
        // Taken only after the last append, since each one may move the bytes.
        text_ = *owned_;
    }
    if (text_.size() > kMaxFileBytes) throw tooLarge(); // grew since its size was read
}

// Counts code points, not bytes. "Fichiers" and "fichier" both give "fichie", "files" stays whole,
// and "an" gives an empty key. LoadDictd() and LookupWord() must both go through here, or words
// would be filed under keys no lookup asks for.
std::string AlignDictionary::WordKey(std::string_view word) {
    std::string key;
    std::size_t chars = 0;
    for (std::size_t p = 0; p < word.size() && chars < kWordKeyChars; ++chars) {
        const char32_t c = Utf8CodePointAt(word, p);
        p += Utf8CharLength(word, p);
        const UChar32 lower = u_tolower(static_cast<UChar32>(c));
        char bytes[4];
        std::int32_t size = 0;
        U8_APPEND_UNSAFE(bytes, size, lower);
        key.append(bytes, static_cast<std::size_t>(size));
    }
    return chars >= kMinWordKeyChars ? key : std::string();
}

// Turns the dictionary round: the translation's key becomes the entry's headword, and the English
// headword its gloss. The start filter is not built, as Lookup() refuses this format.
AlignDictionary AlignDictionary::LoadDictd(const std::string& indexPath) {
    AlignDictionary d;
    d.format_ = DictionaryFormat::Dictd;
    d.owned_ = std::make_unique<std::string>();
    std::string& glosses = *d.owned_;
    std::string_view lastHeadword;
    std::uint32_t glossOffset = 0, glossSize = 0;
    ReadDictd(indexPath, [&](std::string_view headword, std::string_view translation) {
        if (translation.find(' ') != std::string_view::npos) return;
        const std::string key = WordKey(translation);
        if (key.empty()) return;
        // Compares address and size, not text, so the successive translations of one headword
        // share a single copy of it. This relies on ReadDictd giving different headwords views
        // that differ in one of the two.
        if (headword.data() != lastHeadword.data() || headword.size() != lastHeadword.size()) {
            lastHeadword = headword;
            if (glosses.size() + headword.size() >= kMaxFileBytes)
                throw std::runtime_error("The dictionary \"" + indexPath + "\" is too large");
            glossOffset = static_cast<std::uint32_t>(glosses.size());
            glossSize = static_cast<std::uint32_t>(headword.size());
            glosses.append(headword);
        }
        d.entries_.push_back({static_cast<std::uint32_t>(d.keys_.size()),
                              static_cast<std::uint32_t>(key.size()), glossOffset, glossSize,
                              kNone});
        d.keys_ += key;
    });
    // Set after the last append, and before MergeSameHeadwords() and Compact(), which read the
    // glosses through it.
    d.text_ = glosses;
    d.BuildIndex();
    d.MergeSameHeadwords();
    d.Compact();
    return d;
}

// MergeSameHeadwords() must have run: entries further down a chain are dropped here, and their
// glosses with them.
void AlignDictionary::Compact() {
    // The first entry of each headword is the one its slot holds; they are kept in the file's
    // order, which reads the glosses front to back.
    std::vector<bool> first(entries_.size(), false);
    for (const std::uint32_t slot : slots_)
        if (slot != kNone) first[slot] = true;
    std::vector<Entry> entries;
    entries.reserve(headwords_);
    std::string keys, glosses;
    // The glosses copied last, and where they went: the headword and the reading of an EDICT
    // line, or the words of one dictd headword, come one after the other and share them.
    const Entry* copied = nullptr;
    std::uint32_t copiedTo = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!first[i]) continue;
        const Entry& e = entries_[i];
        Entry kept = e;
        kept.keyOffset = static_cast<std::uint32_t>(keys.size());
        keys.append(std::string_view(keys_).substr(e.keyOffset, e.keySize));
        // Compares where the glosses lie, not what they say. If "file" gives both "fichier" and
        // "dossier" and neither needed merging, "file" is copied once and both entries point at
        // it.
        if (!copied || copied->place != e.place || copied->glossOffset != e.glossOffset ||
            copied->glossSize != e.glossSize) {
            copied = &e;
            copiedTo = static_cast<std::uint32_t>(glosses.size());
            glosses.append(BuiltGlosses(e));
        }
        kept.glossOffset = copiedTo;
        kept.place = GlossPlace::Merged;
        kept.next = kNone;
        entries.push_back(kept);
    }
    // From here the old tables and the file's bytes go, so everything kept must have been copied
    // by now.
    entries_ = std::move(entries);
    keys_ = std::move(keys);
    merged_ = std::move(glosses);
    owned_.reset();
    file_.reset();
    text_ = {};
    // The table again, sized for the headwords alone.
    headwords_ = 0;
    // BuildIndex() only raises this and adds to headwords_, so both must start again from zero.
    maxKeySize_ = 0;
    slots_ = {};
    BuildIndex();
    PointViews();
}

void AlignDictionary::LookupWord(std::string_view word, std::vector<std::uint32_t>& out) const {
    // Find() derives its mask from the table's size, so it must not be called on an empty table.
    if (format_ != DictionaryFormat::Dictd || slotView_.empty()) return;
    const std::string key = WordKey(word);
    if (key.empty()) return;
    const std::uint32_t hit = Find(key, Hash(key));
    if (hit != kNone) out.push_back(hit);
}

AlignDictionary AlignDictionary::Load(const std::string& path) {
    static_assert(kMaxFileBytes < kNone, "offsets into the file must fit 32 bits");
    static constexpr std::string_view kIndex = ".index";
    // The path must be longer than the suffix: a file named just ".index" is read as EDICT.
    if (path.size() > kIndex.size() &&
        path.compare(path.size() - kIndex.size(), kIndex.size(), kIndex) == 0)
        return LoadDictd(path);
    AlignDictionary d;
    d.ReadBytes(path);
    d.entries_.reserve(d.text_.size() / 60);
    d.keys_.reserve(d.text_.size() / 6);
    const std::string_view t = d.text_;
    std::size_t lines = 0;
    for (std::size_t p = 0; p < t.size();) {
        std::size_t end = t.find('\n', p);
        if (end == std::string_view::npos) end = t.size();
        const std::string_view line = t.substr(p, end - p);
        const std::size_t lineStart = p;
        // Advanced before the tests below, so that a skipped line cannot stall the loop. After a
        // last line without a newline it passes the end, which stops the loop.
        p = end + 1;
        // "HEADWORD [READING] /gloss/gloss/"
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space == 0) continue;
        std::size_t slash = line.find('/', space);
        if (slash == std::string_view::npos) continue;
        std::size_t glossEnd = line.find_last_of('/');
        // In "AB [CD] /x/y/" the slashes at 8 and 12 enclose "x/y", 3 bytes from 9. In "AB /x" the
        // only slash is also the last, so the gloss runs to the line's end.
        if (glossEnd <= slash) glossEnd = line.size();
        const auto glossOffset = static_cast<std::uint32_t>(lineStart + slash + 1);
        const auto glossSize = static_cast<std::uint32_t>(glossEnd - slash - 1);
        // Counts lines of the right form even if AddKey() then refuses their keys, so a file
        // without usable headwords still loads.
        ++lines;
        d.AddKey(line.substr(0, space), glossOffset, glossSize);
        const std::size_t open = line.find('[', space);
        // A bracket after the first slash belongs to a gloss and is no reading.
        if (open != std::string_view::npos && open < slash) {
            const std::size_t close = line.find(']', open);
            if (close != std::string_view::npos && close < slash &&
                close - open - 1 >= kMinReadingBytes)
                d.AddKey(line.substr(open + 1, close - open - 1), glossOffset, glossSize);
        }
    }
    if (lines == 0)
        throw std::runtime_error("The dictionary \"" + path +
                                 "\" has no line of the form \"WORD [READING] /gloss/\"");
    // The order matters: BuildIndex() chains equal headwords, MergeSameHeadwords() follows the
    // chains and fills merged_, PointViews() needs the finished tables, and MarkHeadwordStarts()
    // reads through the views.
    d.BuildIndex();
    d.MergeSameHeadwords();
    d.PointViews();
    d.MarkHeadwordStarts();
    return d;
}

void AlignDictionary::MergeSameHeadwords() {
    std::vector<std::string_view> glosses;
    for (const std::uint32_t first : slots_) {
        if (first == kNone || entries_[first].next == kNone) continue;
        glosses.clear();
        for (std::uint32_t e = first; e != kNone && glosses.size() < kMaxGlosses;
             e = entries_[e].next) {
            // The entries of a chain still have their glosses in text_ here, as only a finished
            // head moves to merged_. The collected views therefore survive the appends to merged_
            // below.
            const std::string_view all = BuiltGlosses(entries_[e]);
            for (std::size_t p = 0; p <= all.size() && glosses.size() < kMaxGlosses;) {
                std::size_t end = all.find('/', p);
                if (end == std::string_view::npos) end = all.size();
                const std::string_view gloss = all.substr(p, end - p);
                p = end + 1;
                // Empty pieces and repeats are dropped: "n/v" and "v/x" become "n/v/x". The linear
                // search stays short, as the list holds at most kMaxGlosses.
                if (!gloss.empty() &&
                    std::find(glosses.begin(), glosses.end(), gloss) == glosses.end())
                    glosses.push_back(gloss);
            }
        }
        Entry& head = entries_[first];
        head.glossOffset = static_cast<std::uint32_t>(merged_.size());
        for (std::size_t k = 0; k < glosses.size(); ++k) {
            if (k > 0) merged_ += '/';
            merged_ += glosses[k];
        }
        head.glossSize = static_cast<std::uint32_t>(merged_.size() - head.glossOffset);
        head.place = GlossPlace::Merged;
        // Only the head is unlinked. The others remain in entries_, but no slot leads to them.
        head.next = kNone;
    }
}

void AlignDictionary::BuildIndex() {
    std::size_t size = 1024;
    while (size < entries_.size() * 2) size *= 2;
    // A power of two, so that a mask can replace the modulo, and at least twice the entries: 1500
    // entries get 4096 slots. The table is thus at most half full, and a probe always meets a free
    // slot.
    slots_.assign(size, kNone);
    prefixBits_.assign(kPrefixWords, 0);
    const std::string_view keys(keys_);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const std::string_view key = keys.substr(entries_[i].keyOffset, entries_[i].keySize);
        if (key.size() > maxKeySize_) maxKeySize_ = key.size();
        const std::size_t bit = PrefixSlot(key, kPrefixBits);
        prefixBits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        for (std::size_t s = Hash(key) & (size - 1);; s = (s + 1) & (size - 1)) {
            if (slots_[s] == kNone) {
                slots_[s] = i;
                ++headwords_;
                break;
            }
            Entry& first = entries_[slots_[s]];
            if (keys.substr(first.keyOffset, first.keySize) == key) {
                // Same headword: chain behind the first entry.
                entries_[i].next = first.next;
                // Inserting right behind the first entry reverses the rest: entries 0, 1, 2 chain
                // as 0, 2, 1. When kMaxGlosses cuts a long chain, the first line's glosses come
                // first, then the latest lines' ones.
                first.next = i;
                break;
            }
        }
    }
}

// The table must not be empty, and hash must be the key's finished hash. Probing follows the path
// BuildIndex() took and ends at a free slot.
std::uint32_t AlignDictionary::Find(std::string_view key, std::uint64_t hash) const noexcept {
    const std::size_t mask = slotView_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t e = slotView_[s];
        if (e == kNone) return kNone;
        // Different keys can share a slot or a whole hash, so the bytes decide.
        if (keyView_.substr(entryView_[e].keyOffset, entryView_[e].keySize) == key) return e;
    }
}

void AlignDictionary::Lookup(std::string_view text, std::vector<std::uint32_t>& out) const {
    if (format_ != DictionaryFormat::Edict || slotView_.empty()) return;
    // Character boundaries first, so matches never start or end inside a character.
    thread_local std::vector<std::size_t> starts;
    starts.clear();
    for (std::size_t p = 0; p < text.size();) {
        starts.push_back(p);
        p += Cp932CharLength(text, p); // EDICT's headwords and the text looked up are cp932
    }
    // The text's end closes the last character, so that a match may reach it.
    starts.push_back(text.size());
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::size_t from = starts[k];
        // AddKey() admits only headwords that start with a double-byte character.
        if (!IsCp932LeadByte(static_cast<unsigned char>(text[from]))) continue;
        // Later starts lie even nearer the end, so none of them has room either.
        if (from + kMinKeyBytes > text.size()) break;
        const std::size_t bit = PrefixSlot(text.substr(from, 4), kPrefixBits);
        if (!(prefixView_[bit / 64] >> (bit % 64) & 1)) continue;
        std::uint64_t h = kHashStart;
        // Tries longer and longer matches from this start and reports each hit, so a headword
        // contained in a longer one is found too, the shorter first.
        for (std::size_t e = k + 1; e < starts.size(); ++e) {
            const std::size_t size = starts[e] - from;
            if (size > maxKeySize_) break;
            // Added before the size test, as the hash must cover the first character even though
            // it is too short to be looked up.
            h = HashMore(h, text.substr(starts[e - 1], starts[e] - starts[e - 1]));
            if (size < kMinKeyBytes) continue;
            // No headword starts so: none goes on from here either.
            const std::uint64_t end = HashEnd(h);
            const std::size_t bit = end % (kStartWords * 64);
            if (!startBits_.empty() && !(startBits_[bit / 64] >> (bit % 64) & 1)) break;
            const std::uint32_t hit = Find(text.substr(from, size), end);
            if (hit != kNone) out.push_back(hit);
        }
    }
}

} // namespace qm
