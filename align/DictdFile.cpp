// DictdFile: unpacking a .dict.dz with zlib and splitting its definitions into translations.
#include "align/DictdFile.h"

#include "textio/FileBytes.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace qm {
namespace {

// Reads a dictionary made of an index and a data file and passes headword and translation pairs to
// a callback. ReadDictd parses the index into offsets and sizes, sorts them by offset, and lets
// Unpack stream the data text past them. Each definition that has fully arrived goes to
// Translations, which strips notes and splits what is left into single choices. Index and data
// file both go through ReadLimited. Pairs are delivered while unpacking is still going on, so a
// caller may already have received some when a later part of the data makes the call throw.
constexpr long long kMaxDefinitionBytes = 1 << 20;

std::runtime_error Failure(const std::string& path, const std::string& what) {
    return std::runtime_error("The dictionary file \"" + path + "\" " + what);
}

// Hands the text of a gzip file (one or more members) to take a piece at a time, or the bytes
// themselves when they are no gzip file; never more than kMaxDictdBytes in all.
void Unpack(const std::string& path, const std::string& bytes,
            const std::function<void(std::string_view)>& take) {
    // The casts matter where char is signed: 0x8B would otherwise compare as a negative number and
    // never match.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1F ||
        static_cast<unsigned char>(bytes[1]) != 0x8B) {
        take(bytes);
        return;
    }
    z_stream z{};
    // 15 is the largest window zlib supports; adding 32 makes it detect the gzip or zlib header by
    // itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) throw Failure(path, "cannot be unpacked (zlib)");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string buffer(std::size_t{1} << 18, '\0');
    std::size_t total = 0;
    int rc = Z_OK;
    // take and Failure can both throw, and z_stream has no destructor, so its state has to be
    // freed by hand on that way out too.
    try {
        while (true) {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            rc = inflate(&z, Z_NO_FLUSH);
            const std::size_t got = buffer.size() - z.avail_out;
            total += got;
            // Checked before the piece is handed on, so take never receives text past the limit.
            if (total > kMaxDictdBytes)
                throw Failure(path, "unpacks to more than " + std::to_string(kMaxDictdBytes >> 20) +
                                        " MB");
            if (got > 0) take(std::string_view(buffer).substr(0, got));
            // inflateReset leaves next_in and avail_in alone, so the next round goes on right
            // behind the member that just ended. With no input left, Z_STREAM_END falls through to
            // the break below.
            if (rc == Z_STREAM_END && z.avail_in > 0) {
                rc = inflateReset(&z); // the next member
                if (rc != Z_OK) break;
                continue;
            }
            if (rc != Z_OK) break;
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
    // Input that stops in mid-member also ends here: inflate can make no more progress and returns
    // Z_BUF_ERROR, which leaves the loop.
    if (rc != Z_STREAM_END) throw Failure(path, "is a broken gzip file");
}

std::string ReadLimited(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Tested before reading, so an oversized file is not loaded first. When the size cannot be
    // found, the read itself is left to report the trouble.
    if (!ec && size > kMaxDictdBytes)
        throw Failure(path, "is larger than " + std::to_string(kMaxDictdBytes >> 20) + " MB");
    try {
        return ReadFileBytes(path);
    } catch (const std::exception& e) {
        throw Failure(path, std::string("cannot be read: ") + e.what());
    }
}

// A base-64 number of the dictd index, or -1 when it is none (or too large).
long long Base64Number(std::string_view s) {
    // Eight digits of 6 bits make 48 bits, so v cannot overflow. "Bk" gives 1 * 64 + 36 = 100.
    if (s.empty() || s.size() > 8) return -1;
    long long v = 0;
    for (const char c : s) {
        int d = -1;
        if (c >= 'A' && c <= 'Z')
            d = c - 'A';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            d = c - '0' + 52;
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        if (d < 0) return -1;
        v = v * 64 + d;
    }
    return v;
}

// Returns a view into the caller's text. '\r' is dropped only at the end, where a CRLF line leaves
// it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Hands each translation of one definition to take.
void Translations(std::string_view headword, std::string_view definition,
                  const std::function<void(std::string_view, std::string_view)>& take) {
    std::string clean;
    bool first = true;
    for (std::size_t p = 0; p < definition.size();) {
        std::size_t end = definition.find('\n', p);
        if (end == std::string_view::npos) end = definition.size();
        const std::string_view line = definition.substr(p, end - p);
        p = end + 1;
        if (first) { // the headword and its pronunciation
            first = false;
            continue;
        }
        if (line.empty() || line[0] == ' ' || line[0] == '\t') continue; // notes, synonyms
        // Drop "<...>", "[...]", "(...)", "{...}" and "/.../" notes.
        clean.clear();
        // The character that ends the note being skipped, or 0 outside one. Other brackets inside
        // a note are ignored, and a note left open swallows the rest of its line but not the next.
        char close = 0;
        for (const char c : line) {
            if (close != 0) {
                if (c == close) close = 0;
                continue;
            }
            switch (c) {
            case '<': close = '>'; break;
            case '[': close = ']'; break;
            case '(': close = ')'; break;
            case '{': close = '}'; break;
            case '/': close = '/'; break;
            default: clean += c;
            }
        }
        std::string_view rest = Trim(clean);
        // "1. " numbers a sense.
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        if (digits > 0 && digits + 1 < rest.size() && rest[digits] == '.' &&
            rest[digits + 1] == ' ')
            rest.remove_prefix(digits + 2);
        // Notes are already gone, so a comma inside one does not split. "1. house, home; building"
        // arrives here as "house, home; building" and gives three calls. q may equal rest.size()
        // after a final comma; the empty choice is then dropped. The views passed to take point
        // into clean, which the next line overwrites.
        for (std::size_t q = 0; q <= rest.size();) {
            std::size_t comma = rest.find_first_of(",;", q);
            if (comma == std::string_view::npos) comma = rest.size();
            const std::string_view choice = Trim(rest.substr(q, comma - q));
            if (!choice.empty()) take(headword, choice);
            q = comma + 1;
        }
    }
}

} // namespace

std::string DictdDataPath(const std::string& indexPath) {
    std::string base = indexPath;
    static constexpr std::string_view kIndex = ".index";
    if (base.size() >= kIndex.size() &&
        base.compare(base.size() - kIndex.size(), kIndex.size(), kIndex) == 0)
        base.erase(base.size() - kIndex.size());
    std::error_code ec;
    // The packed file wins when both exist. A path without ".index" gets the extensions appended
    // as it is.
    for (const char* ext : {".dict.dz", ".dict"})
        if (std::filesystem::is_regular_file(base + ext, ec)) return base + ext;
    return {};
}

void ReadDictd(const std::string& indexPath,
               const std::function<void(std::string_view, std::string_view)>& take) {
    const std::string dataPath = DictdDataPath(indexPath);
    if (dataPath.empty()) throw Failure(indexPath, "has no .dict.dz or .dict file beside it");
    const std::string index = ReadLimited(indexPath);
    struct Definition {
        std::size_t offset, size;
        // Points into index, which therefore has to stay unchanged until unpacking is over.
        std::string_view headword;
    };
    std::vector<Definition> definitions;
    const std::string_view t(index);
    for (std::size_t p = 0; p < t.size();) {
        std::size_t end = t.find('\n', p);
        if (end == std::string_view::npos) end = t.size();
        const std::string_view line = t.substr(p, end - p);
        p = end + 1;
        const std::size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos || tab1 == 0) continue;
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        const long long offset = Base64Number(line.substr(tab1 + 1, tab2 - tab1 - 1));
        // Trim takes off the '\r' of a CRLF index, which Base64Number would reject.
        const long long size = Base64Number(Trim(line.substr(tab2 + 1)));
        // A definition larger than any dictionary has would hold up every later one.
        if (offset < 0 || size < 0 || size > kMaxDefinitionBytes) continue;
        definitions.push_back({static_cast<std::size_t>(offset), static_cast<std::size_t>(size),
                               line.substr(0, tab1)});
    }
    // The data is unpacked a piece at a time and each definition read as soon as it is whole,
    // so only a few pieces are ever held.
    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const Definition& x, const Definition& y) { return x.offset < y.offset; });
    std::string pending;  // unpacked text not yet passed
    std::size_t base = 0; // offset of pending[0] in the whole text
    std::size_t next = 0, found = 0;
    // Passes on the definitions that are complete and drops the text before the next one. With 100
    // bytes pending at base 0 and a definition at offset 80 of size 50, it waits, since 130 > 100,
    // and drops 80 bytes. After 100 more bytes, base + pending.size() is 200 and the definition is
    // read from the start of pending. This relies on definitions being sorted by offset.
    const auto readWhole = [&] {
        while (next < definitions.size() &&
               definitions[next].offset + definitions[next].size <= base + pending.size()) {
            const Definition& d = definitions[next++];
            if (d.offset < base) continue; // never: pending starts at or before the next one
            // Counted before the database entries are skipped, so an index with only those still
            // passes the final check.
            ++found;
            if (d.headword.starts_with("00database") || d.headword.starts_with("00-database"))
                continue;
            Translations(d.headword, std::string_view(pending).substr(d.offset - base, d.size),
                         take);
        }
        const std::size_t keep =
            next < definitions.size() ? definitions[next].offset : base + pending.size();
        // The next definition may start beyond the pending text: with 100 bytes at base 0 and the
        // next offset 250, only the 100 bytes present go and base becomes 100. base thus never
        // passes the next definition's offset.
        const std::size_t drop = std::min(pending.size(), keep > base ? keep - base : 0);
        pending.erase(0, drop);
        base += drop;
    };
    Unpack(dataPath, ReadLimited(dataPath), [&](std::string_view piece) {
        pending.append(piece);
        readWhole();
    });
    if (found == 0)
        throw Failure(indexPath, "holds no line of the form \"WORD<TAB>OFFSET<TAB>LENGTH\" "
                                 "that lies inside its data");
}

} // namespace qm
