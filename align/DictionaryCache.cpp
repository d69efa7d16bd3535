// DictionaryCache: writing a dictionary's tables to a cache file, and mapping them back once
// every offset and byte of the file has been checked.
#include "align/DictionaryCache.h"

#include "align/DictdFile.h"
#include "textio/XdgDir.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The first bytes of a cache file.  The line break catches a file that went through a text
// conversion.
constexpr std::array<char, 8> kMagic = {'Q', 'M', 'D', 'I', 'C', 'T', '\r', '\n'};
// The version of the file's own layout: the header and how the tables follow it.
constexpr std::uint32_t kFileVersion = 1;
// Written as it is, so that a file from a machine of the other byte order reads differently.
constexpr std::uint32_t kByteOrder = 0x01020304u;

// A file's size and modification time, which tell whether it changed since a cache was built.
struct Stamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

// The tables of a dictionary, in the order the file holds them.
enum class Table : std::uint8_t { Keys, Glosses, Entries, Slots, PrefixBits };
constexpr std::size_t kTables = 5;

struct TablePlace {
    std::uint64_t offset = 0; // from the start of the file, a multiple of 8
    std::uint64_t bytes = 0;
};

// The start of a cache file; the tables follow, each at an offset that is a multiple of 8.
struct Header {
    std::array<char, 8> magic;
    std::uint32_t fileVersion;
    std::uint32_t tablesVersion; // AlignDictionary::kTablesVersion
    std::uint32_t byteOrder;
    DictionaryFormat format;
    std::array<std::uint8_t, 3> zero;
    Stamp source; // the dictionary file the tables were built from
    Stamp data;   // for dictd, its data file; zero for EDICT
    std::uint64_t headwords;
    std::uint64_t maxKeySize;
    std::array<TablePlace, kTables> tables;
    std::uint64_t payloadChecksum; // of every byte after the header
    std::uint64_t headerChecksum;  // of the header's bytes before this field
};
static_assert(std::is_trivially_copyable_v<Header> && std::is_standard_layout_v<Header>);
static_assert(sizeof(Header) == 168 && sizeof(Header) % 8 == 0, "no hidden padding");
constexpr std::size_t kVersionsEnd = offsetof(Header, byteOrder);
constexpr std::size_t kHeaderChecked = offsetof(Header, headerChecksum);

std::uint64_t Rotl(std::uint64_t v, int bits) noexcept {
    return (v << bits) | (v >> (64 - bits));
}

// A 64-bit checksum of bytes, read eight at a time in four independent lanes so that it runs
// near the speed of memory; a change of any one byte changes it.
std::uint64_t Checksum(std::string_view bytes) noexcept {
    constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL, kP2 = 0xC2B2AE3D27D4EB4FULL;
    std::uint64_t lane[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = Rotl(lane[k] + w * kP2, 31) * kP1;
        }
    }
    std::uint64_t h = Rotl(lane[0], 1) + Rotl(lane[1], 7) + Rotl(lane[2], 12) + Rotl(lane[3], 18);
    for (; i < n; ++i) h = Rotl((h ^ static_cast<unsigned char>(p[i])) * kP1, 23);
    h ^= n;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    return h;
}

// The stamp of the file at path; nothing when it is not a regular file.
std::optional<Stamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Stamp{static_cast<std::uint64_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// What a cache file turned out to be.
enum class CacheState : std::uint8_t {
    Usable,
    Missing,    // no file yet
    Stale,      // built from another state of the dictionary
    Damaged,    // the reason says how
    Foreign,    // written by another version of the program, or on another kind of machine
    Unreadable, // could not be opened or mapped; the reason says why
};

struct CacheCheck {
    CacheState state = CacheState::Missing;
    std::string reason;
};

// The part of a file that a table's place names, or nothing when it is not inside the file or
// not aligned for elements of size unit.
std::optional<std::string_view> TableBytes(std::string_view file, const TablePlace& place,
                                           std::size_t unit) {
    if (place.offset < sizeof(Header) || place.offset % 8 != 0 || place.bytes % unit != 0 ||
        place.offset > file.size() || place.bytes > file.size() - place.offset)
        return std::nullopt;
    return file.substr(static_cast<std::size_t>(place.offset),
                       static_cast<std::size_t>(place.bytes));
}

// The file's bytes mapped for reading; unmapped when the last holder lets go.  A mapped file
// that shrinks kills its reader (SIGBUS), which is why dictionaries themselves are read, not
// mapped; a cache file never shrinks: it is only ever replaced whole, by renaming a new file
// over its name, and the mapping keeps the old one.
std::shared_ptr<const void> MapFile(int fd, std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    return std::shared_ptr<const void>(
        p, [size](const void* q) { ::munmap(const_cast<void*>(q), size); });
}

// Writes bytes to a temporary file in dir and renames it to file; the system's reason when
// that fails (nothing is then left behind).  dir and its parent are made when missing, but
// nothing above them: a home folder that does not exist is not made up.
std::optional<std::string> WriteReplacing(const std::string& dir, const std::string& file,
                                          std::string_view bytes) {
    std::filesystem::path folder = std::filesystem::path(dir).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path(); // a final "/"
    for (const std::filesystem::path& made : {folder.parent_path(), folder}) {
        std::error_code ec;
        std::filesystem::create_directory(made, ec);
        if (ec) return ec.message();
    }
    std::string temp = dir + "/.dict-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    std::optional<std::string> failure;
    for (std::size_t done = 0; done < bytes.size() && !failure;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failure = std::strerror(n < 0 ? errno : ENOSPC);
        else
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
    if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) failure = std::strerror(errno);
    if (failure) ::unlink(temp.c_str());
    return failure;
}

} // namespace

// The friend of AlignDictionary that turns its tables into a cache file and back.
struct DictionaryCacheAccess {
    using Entry = AlignDictionary::Entry;
    using GlossPlace = AlignDictionary::GlossPlace;
    static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) == 24,
                  "entries are written as they are in memory");

    static std::uint32_t TablesVersion() { return AlignDictionary::kTablesVersion; }

    // Puts every headword's glosses in the tables, so that nothing points into the file.
    static void Compact(AlignDictionary& d) {
        if (!d.text_.empty() || d.file_ || d.owned_) d.Compact();
    }

    // The bytes of a cache file for the compacted d, built from files stamped source and data.
    static std::string FileBytes(const AlignDictionary& d, const Stamp& source, const Stamp& data) {
        const std::array<std::string_view, kTables> tables = {
            d.keyView_, d.glossView_, AsBytes(d.entryView_), AsBytes(d.slotView_),
            AsBytes(d.prefixView_)};
        Header h{};
        h.magic = kMagic;
        h.fileVersion = kFileVersion;
        h.tablesVersion = TablesVersion();
        h.byteOrder = kByteOrder;
        h.format = d.format_;
        h.source = source;
        h.data = data;
        h.headwords = d.headwords_;
        h.maxKeySize = d.maxKeySize_;
        std::string bytes(sizeof(Header), '\0');
        for (std::size_t t = 0; t < kTables; ++t) {
            bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
            h.tables[t] = {bytes.size(), tables[t].size()};
            bytes += tables[t];
        }
        h.payloadChecksum = Checksum(std::string_view(bytes).substr(sizeof(Header)));
        h.headerChecksum =
            Checksum(std::string_view(reinterpret_cast<const char*>(&h), kHeaderChecked));
        std::memcpy(bytes.data(), &h, sizeof h);
        return bytes;
    }

    // The dictionary a mapped cache file holds, after checking that it was built from the
    // files as stamped now and that every byte and offset in it is sound.
    static CacheCheck Read(std::shared_ptr<const void> mapping, std::string_view file,
                           DictionaryFormat format, const Stamp& source, const Stamp& data,
                           AlignDictionary& out) {
        const auto damaged = [](const char* why) { return CacheCheck{CacheState::Damaged, why}; };
        const CacheCheck cut = damaged("cut short");
        if (file.size() < kMagic.size()) return cut;
        if (std::memcmp(file.data(), kMagic.data(), kMagic.size()) != 0)
            return damaged("not a dictionary cache");
        if (file.size() < kVersionsEnd) return cut;
        std::uint32_t versions[2];
        std::memcpy(versions, file.data() + offsetof(Header, fileVersion), sizeof versions);
        if (versions[0] != kFileVersion || versions[1] != TablesVersion())
            return {CacheState::Foreign, {}};
        if (file.size() < sizeof(Header)) return cut;
        Header h;
        std::memcpy(&h, file.data(), sizeof h);
        if (Checksum(file.substr(0, kHeaderChecked)) != h.headerChecksum)
            return damaged("its header does not match its checksum");
        if (h.byteOrder != kByteOrder) return {CacheState::Foreign, {}};
        if (h.source != source || h.data != data || h.format != format)
            return {CacheState::Stale, {}};
        constexpr std::array<std::size_t, kTables> kUnits = {
            1, 1, sizeof(Entry), sizeof(std::uint32_t), sizeof(std::uint64_t)};
        std::array<std::string_view, kTables> tables;
        for (std::size_t t = 0; t < kTables; ++t) {
            const std::optional<std::string_view> bytes = TableBytes(file, h.tables[t], kUnits[t]);
            if (!bytes) {
                const TablePlace& p = h.tables[t];
                const bool beyond = p.offset > file.size() || p.bytes > file.size() - p.offset;
                return beyond ? cut : damaged("a table lies outside the file");
            }
            tables[t] = *bytes;
        }
        if (Checksum(file.substr(sizeof(Header))) != h.payloadChecksum)
            return damaged("its bytes do not match their checksum");
        AlignDictionary d;
        d.format_ = h.format;
        d.keyView_ = tables[static_cast<std::size_t>(Table::Keys)];
        d.glossView_ = tables[static_cast<std::size_t>(Table::Glosses)];
        d.entryView_ = View<Entry>(tables[static_cast<std::size_t>(Table::Entries)]);
        d.slotView_ = View<std::uint32_t>(tables[static_cast<std::size_t>(Table::Slots)]);
        d.prefixView_ = View<std::uint64_t>(tables[static_cast<std::size_t>(Table::PrefixBits)]);
        d.headwords_ = static_cast<std::size_t>(h.headwords);
        d.maxKeySize_ = static_cast<std::size_t>(h.maxKeySize);
        if (!HoldsTogether(d)) return damaged("its tables do not hold together");
        if (d.format_ == DictionaryFormat::Edict) d.MarkHeadwordStarts();
        d.mapping_ = std::move(mapping);
        d.mappingSize_ = file.size();
        out = std::move(d);
        return {CacheState::Usable, {}};
    }

private:
    template <class T> static std::string_view AsBytes(std::span<const T> v) {
        return {reinterpret_cast<const char*>(v.data()), v.size_bytes()};
    }

    // The table's elements where the mapped file holds them: aligned, since a mapping starts
    // on a page and every table at a multiple of 8.
    template <class T> static std::span<const T> View(std::string_view bytes) {
        return {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)};
    }

    // Whether every lookup on d stays inside its tables and ends: each entry's key and glosses
    // lie in the tables, each slot is free or names an entry, a free slot ends every probe,
    // the slot count is a power of two and the prefix filter has its size.
    static bool HoldsTogether(const AlignDictionary& d) {
        if (d.format_ != DictionaryFormat::Edict && d.format_ != DictionaryFormat::Dictd)
            return false;
        if (d.prefixView_.size() != AlignDictionary::kPrefixWords) return false;
        const std::size_t slots = d.slotView_.size();
        if (slots == 0 || (slots & (slots - 1)) != 0) return false;
        if (d.entryView_.size() >= AlignDictionary::kNone || d.headwords_ > d.entryView_.size())
            return false;
        bool free = false;
        for (const std::uint32_t s : d.slotView_) {
            if (s == AlignDictionary::kNone)
                free = true;
            else if (s >= d.entryView_.size())
                return false;
        }
        if (!free) return false;
        for (const Entry& e : d.entryView_) {
            if (e.place != GlossPlace::Merged ||
                std::uint64_t{e.keyOffset} + e.keySize > d.keyView_.size() ||
                std::uint64_t{e.glossOffset} + e.glossSize > d.glossView_.size())
                return false;
        }
        return true;
    }
};

std::string DictionaryCacheDirFrom(const char* xdgCacheHome, const char* home) {
    return XdgDirFrom(xdgCacheHome, home, ".cache");
}

std::string DefaultDictionaryCacheDir() {
    return DictionaryCacheDirFrom(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::string DictionaryCacheFile(const std::string& path, DictionaryFormat format,
                                const std::string& cacheDir) {
    std::error_code ec;
    std::string key = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) key = path;
    key += '\0';
    key += format == DictionaryFormat::Dictd ? "dictd" : "edict";
    char name[32];
    std::snprintf(name, sizeof name, "dict-%016llx.cache",
                  static_cast<unsigned long long>(Checksum(key)));
    return cacheDir + "/" + name;
}

LoadedDictionary LoadDictionaryCached(const std::string& path, DictionaryFormat format,
                                      const std::string& cacheDir) {
    const auto read = [&] {
        return format == DictionaryFormat::Dictd ? AlignDictionary::LoadDictd(path)
                                                 : AlignDictionary::Load(path);
    };
    LoadedDictionary loaded;
    // Taken before the dictionary is read: a file that changes meanwhile is read again next
    // time.
    const std::optional<Stamp> source = StampOf(path);
    if (cacheDir.empty() || !source) {
        loaded.dictionary = read();
        return loaded;
    }
    Stamp data;
    if (format == DictionaryFormat::Dictd) {
        const std::string dataPath = DictdDataPath(path);
        if (!dataPath.empty()) data = StampOf(dataPath).value_or(Stamp{});
    }
    const std::string file = DictionaryCacheFile(path, format, cacheDir);
    CacheCheck check;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            check = {CacheState::Unreadable, std::strerror(errno)};
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            check = {CacheState::Unreadable, std::strerror(errno)};
        } else if (!S_ISREG(st.st_mode)) {
            check = {CacheState::Damaged, "not a regular file"};
        } else if (st.st_size == 0) {
            check = {CacheState::Damaged, "cut short"};
        } else {
            const auto size = static_cast<std::size_t>(st.st_size);
            std::shared_ptr<const void> mapping = MapFile(fd, size);
            if (!mapping) {
                check = {CacheState::Unreadable, std::strerror(errno)};
            } else {
                const std::string_view bytes(static_cast<const char*>(mapping.get()), size);
                check = DictionaryCacheAccess::Read(std::move(mapping), bytes, format, *source,
                                                    data, loaded.dictionary);
            }
        }
        ::close(fd);
    }
    if (check.state == CacheState::Usable) {
        loaded.fromCache = true;
        return loaded;
    }
    loaded.dictionary = read();
    DictionaryCacheAccess::Compact(loaded.dictionary);
    const std::string quoted = "\"" + file + "\"";
    switch (check.state) {
    case CacheState::Damaged:
        loaded.note = "the dictionary cache " + quoted + " was damaged (" + check.reason + ")";
        break;
    case CacheState::Foreign:
        loaded.note = "the dictionary cache " + quoted + " was written by another version";
        break;
    case CacheState::Unreadable:
        loaded.note =
            "the dictionary cache " + quoted + " could not be read (" + check.reason + ")";
        break;
    case CacheState::Usable:
    case CacheState::Missing:
    case CacheState::Stale: break;
    }
    const std::optional<std::string> failure = WriteReplacing(
        cacheDir, file, DictionaryCacheAccess::FileBytes(loaded.dictionary, *source, data));
    if (failure) {
        if (!loaded.note.empty()) loaded.note += "; ";
        loaded.note += "the dictionary cache could not be written in \"" + cacheDir + "\" (" +
                       *failure + "), so the dictionary is read whole each time";
    } else if (!loaded.note.empty()) {
        loaded.note += "; rebuilt";
    }
    return loaded;
}

} // namespace qm
