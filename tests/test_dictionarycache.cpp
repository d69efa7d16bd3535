// Tests of the dictionary cache: a cached dictionary looks up as a freshly read one, and a
// stale, damaged or unwritable cache never costs the dictionary.
#include "align/AlignDictionary.h"
#include "align/DictionaryCache.h"

#include "TempDir.h"

#include "tests/DictdNumber.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;

namespace {

// EUC-JP: 病院 [びょういん] is not given a reading here; 図書館 [としょかん]; ファイル.
const std::string kEdict = "\xa1\xa1\xa1\xa9 /EDICT test file/\n"
                           "\xbf\xde\xbd\xf1\xb4\xdb [\xa4\xc8\xa4\xb7\xa4\xe7\xa4\xab\xa4\xf3] /(n) library/\n"
                           "\xc9\xc2\xb1\xa1 /(n) hospital/infirmary/\n"
                           "\xc9\xc2\xb1\xa1 /(n) hospital/clinic/\n"
                           "\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb /(n) (comp) file/\n";
// Code page 932: 病院の図書館のファイル、としょかん。
const std::string kEdictText = "\x95\x61\x89\x40\x82\xcc\x90\x7d\x8f\x91\x8a\xd9\x82\xcc\x83\x74"
                               "\x83\x40\x83\x43\x83\x8b\x81\x41\x82\xc6\x82\xb5\x82\xe5\x82\xa9"
                               "\x82\xf1\x81\x42";

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
}

// Writes name.index and its plain name.dict from (headword, definition) pairs.
std::string WriteDictd(const TempDir& dir, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string data, index;
    for (const auto& [head, def] : entries) {
        index += head + "\t" + test::DictdNumber(data.size()) + "\t" +
                 test::DictdNumber(def.size()) + "\n";
        data += def;
    }
    dir.Write(name + ".dict", data);
    return dir.Write(name + ".index", index);
}

const std::vector<std::pair<std::string, std::string>> kDictd = {
    {"file", "file /x/\nfichier, dossier\n"},
    {"record", "record /x/\nfichier, enregistrement\n"},
    {"state", "state /x/\n\xc3\x89tat\n"},
};
const std::vector<std::string> kDictdWords = {"fichier", "Fichiers", "dossier", "\xc3\xa9tat",
                                              "amour", "fi"};

// Every lookup the tests make, as the glosses found: for EDICT those of the text, for dictd
// those of each word, "-" standing for a word not found.
std::vector<std::string> Found(const AlignDictionary& d) {
    std::vector<std::string> glosses;
    std::vector<std::uint32_t> hits;
    if (d.Format() == DictionaryFormat::Edict) {
        d.Lookup(kEdictText, hits);
        for (const auto h : hits) glosses.emplace_back(d.Glosses(h));
        return glosses;
    }
    for (const std::string& word : kDictdWords) {
        hits.clear();
        d.LookupWord(word, hits);
        glosses.push_back(hits.empty() ? "-" : std::string(d.Glosses(hits[0])));
    }
    return glosses;
}

// A dictionary file of either format, written in dir.
struct Fixture {
    const char* what;
    DictionaryFormat format;
};
const Fixture kFixtures[] = {
    {"EDICT", DictionaryFormat::Edict},
    {"dictd", DictionaryFormat::Dictd},
};

std::string WriteFixture(const TempDir& dir, DictionaryFormat format) {
    return format == DictionaryFormat::Edict ? dir.Write("edict", kEdict)
                                             : WriteDictd(dir, "eng-fra", kDictd);
}

TEST(DictionaryCache, AMappedCacheLooksUpAsTheDictionaryReadAfresh) {
    for (const Fixture& f : kFixtures) {
        TempDir dir;
        const std::string path = WriteFixture(dir, f.format);
        const std::string cache = dir.File("cache");
        const AlignDictionary fresh = AlignDictionary::Load(path);
        ASSERT_FALSE(Found(fresh).empty()) << f.what;
        for (const bool mapped : {false, true}) {
            LoadedDictionary loaded = LoadDictionaryCached(path, f.format, cache);
            EXPECT_EQ(loaded.fromCache, mapped) << f.what;
            EXPECT_EQ(loaded.note, "") << f.what;
            // Moved, as callers keep it: the lookups still read the same tables.
            const AlignDictionary d = std::move(loaded.dictionary);
            EXPECT_EQ(d.Format(), f.format) << f.what;
            EXPECT_EQ(d.Size(), fresh.Size()) << f.what;
            EXPECT_EQ(Found(d), Found(fresh)) << f.what << (mapped ? ", mapped" : ", written");
        }
    }
}

// The dictionary changed after its cache was written: its new state is read and cached, however
// little changed.
TEST(DictionaryCache, IsBuiltAgainWhenTheDictionaryChanges) {
    using std::filesystem::last_write_time;
    const struct {
        const char* what;
        DictionaryFormat format;
        std::string file, changed; // the file the cache is built from, then its new bytes
        bool sameTime;             // the modification time put back after the change
    } rows[] = {
        {"EDICT, same size, new time", DictionaryFormat::Edict, "edict",
         Replaced(kEdict, "clinic", "asylum"), false},
        {"EDICT, new size, same time", DictionaryFormat::Edict, "edict",
         Replaced(kEdict, "clinic", "ward"), true},
        {"dictd, its data file alone", DictionaryFormat::Dictd, "eng-fra.dict",
         "file /x/\nfichier, dossier\nrecord /x/\nfichier, enregistrement\nstate /x/\nnatio\n",
         false},
    };
    for (const auto& r : rows) {
        TempDir dir;
        const std::string path = WriteFixture(dir, r.format);
        const std::string cache = dir.File("cache");
        const std::vector<std::string> old = Found(LoadDictionaryCached(path, r.format, cache).dictionary);
        const std::string changed = dir.File(r.file);
        const auto before = last_write_time(changed);
        const std::size_t size = ReadAll(changed).size();
        dir.Write(r.file, r.changed);
        EXPECT_EQ(ReadAll(changed).size() == size, !r.sameTime) << r.what;
        last_write_time(changed, r.sameTime ? before : before + std::chrono::seconds(1));
        const std::vector<std::string> want = Found(AlignDictionary::Load(path));
        ASSERT_NE(want, old) << r.what;
        for (const bool mapped : {false, true}) {
            const LoadedDictionary loaded = LoadDictionaryCached(path, r.format, cache);
            EXPECT_EQ(loaded.fromCache, mapped) << r.what;
            EXPECT_EQ(loaded.note, "") << r.what;
            EXPECT_EQ(Found(loaded.dictionary), want) << r.what;
        }
    }
}

// A cache file that cannot be trusted is read as no cache: the dictionary comes from its file,
// the note says why, and the cache file is written again as it should be.
TEST(DictionaryCache, ADamagedOrForeignCacheIsRebuiltWithANote) {
    TempDir dir;
    const std::string path = WriteFixture(dir, DictionaryFormat::Edict);
    const std::string cacheDir = dir.File("cache");
    const std::string file = DictionaryCacheFile(path, DictionaryFormat::Edict, cacheDir);
    (void)LoadDictionaryCached(path, DictionaryFormat::Edict, cacheDir);
    const std::string good = ReadAll(file);
    ASSERT_GT(good.size(), 200u);
    const auto flipped = [&good](std::size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes, note; // the cache file, and what the note must hold
    } rows[] = {
        {"a byte of a table flipped", flipped(good.size() / 2), "do not match their checksum"},
        {"the last byte flipped", flipped(good.size() - 1), "do not match their checksum"},
        {"another magic", flipped(0), "not a dictionary cache"},
        {"a table's offset changed", flipped(100), "header does not match its checksum"},
        {"empty", "", "cut short"},
        {"cut inside the magic", good.substr(0, 5), "cut short"},
        {"cut inside the versions", good.substr(0, 13), "cut short"},
        {"cut inside the header", good.substr(0, 100), "cut short"},
        {"cut inside the tables", good.substr(0, good.size() - 1), "cut short"},
        {"another file version", flipped(8), "another version"},
        {"another tables version", flipped(12), "another version"},
    };
    const std::vector<std::string> want = Found(AlignDictionary::Load(path));
    for (const auto& r : rows) {
        dir.Write("cache/" + file.substr(cacheDir.size() + 1), r.bytes);
        const LoadedDictionary loaded = LoadDictionaryCached(path, DictionaryFormat::Edict, cacheDir);
        EXPECT_FALSE(loaded.fromCache) << r.what;
        EXPECT_NE(loaded.note.find(r.note), std::string::npos) << r.what << ": " << loaded.note;
        EXPECT_EQ(Found(loaded.dictionary), want) << r.what;
        EXPECT_TRUE(ReadAll(file) == good) << r.what << ": not rewritten as it should be";
    }
}

// Without a cache that can be written the dictionary is read as it always was.
TEST(DictionaryCache, ACacheThatCannotBeWrittenStillGivesTheDictionary) {
    TempDir dir;
    const std::string path = WriteFixture(dir, DictionaryFormat::Dictd);
    const std::string plainFile = dir.Write("plain", "x");
    const struct {
        const char* what;
        std::string cacheDir;
        bool noted;
    } rows[] = {
        {"the folder is a file", plainFile, true},
        {"the folder would be inside a file", plainFile + "/quillmesh", true},
        {"the folder's grandparent is missing", dir.File("home/.cache/quillmesh"), true},
        {"no folder at all", "", false},
    };
    const std::vector<std::string> want = Found(AlignDictionary::Load(path));
    for (const auto& r : rows) {
        const std::size_t files = dir.Count();
        const LoadedDictionary loaded = LoadDictionaryCached(path, DictionaryFormat::Dictd, r.cacheDir);
        EXPECT_FALSE(loaded.fromCache) << r.what;
        EXPECT_EQ(loaded.note.find("could not be written") != std::string::npos, r.noted)
            << r.what << ": " << loaded.note;
        EXPECT_EQ(loaded.note.find("could not be read"), std::string::npos) << r.what;
        EXPECT_EQ(Found(loaded.dictionary), want) << r.what;
        EXPECT_EQ(dir.Count(), files) << r.what << ": left a file behind";
    }
}

TEST(DictionaryCache, TheFolderComesFromTheEnvironment) {
    const struct {
        const char* xdg;
        const char* home;
        std::string dir;
    } rows[] = {
        {"/x/cache", "/home/u", "/x/cache/quillmesh"},
        {nullptr, "/home/u", "/home/u/.cache/quillmesh"},
        {"relative", "/home/u", "/home/u/.cache/quillmesh"}, // a relative one is ignored
        {"", "", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DictionaryCacheDirFrom(r.xdg, r.home), r.dir)
            << (r.xdg ? r.xdg : "unset") << ", " << (r.home ? r.home : "unset");
}

} // namespace
