// Tests of the dictd dictionary reader, the language guess and the dictionary choice.
#include "align/AlignDictionary.h"
#include "align/DictdFile.h"
#include "align/DictionaryChoice.h"

#include "TempDir.h"

#include "tests/DictdNumber.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

using namespace qm;

namespace {

using test::DictdNumber;

// Compresses the whole text in a single deflate call, so the output buffer has to hold the
// complete result before the call starts.
std::string Gzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own zlib wrapper.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream's settings, so it has to come after
    // deflateInit2. With that much room Z_FINISH can complete in one call, with no loop to drain
    // the output.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    // next_in may be declared without const, hence the cast; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes deflate produced;
    // otherwise trailing zeros would follow the gzip stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Writes name.index and name.dict.dz (gzip) or name.dict (plain) from (headword, definition).
std::string WriteDictd(const test::TempDir& dir, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& entries, bool zip) {
    // The data opens with the dictionary's own description, 35 bytes long, so the first real
    // definition starts at offset 35 rather than 0 and a reader that ignored offsets would fail.
    std::string data = "00-database-info\nA test dictionary\n", index;
    index += "00databaseinfo\t" + DictdNumber(0) + "\t" + DictdNumber(data.size()) + "\n";
    for (const auto& [head, def] : entries) {
        // An index line holds headword, offset and length, separated by tabs. The offset is
        // data.size() before the definition is appended, so this line has to come before the
        // append.
        index += head + "\t" + DictdNumber(data.size()) + "\t" + DictdNumber(def.size()) + "\n";
        data += def;
    }
    // Offsets count bytes of the uncompressed text, so the same index serves both the gzip and the
    // plain data file.
    dir.Write(name + (zip ? ".dict.dz" : ".dict"), zip ? Gzip(data) : data);
    // Callers get the index path alone; the reader finds the data file beside it by the shared
    // base name.
    return dir.Write(name + ".index", index);
}

// Each definition starts with a headword and pronunciation line, which must not come out as a
// translation. The others add what the reader has to strip or split: numbered senses, commas,
// <masc> and [comp.] marks, an indented note. The literal is broken before "d/" because d is a hex
// digit and would otherwise join the \x90 escape.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"file", "file /fa\xc9\xaal/\n1. fichier <masc>, dossier\n2. lime\n"},
    {"record", "record /\xcb\x88rek\xc9\x94\xcb\x90" "d/\nfichier, enregistrement [comp.]\n   Note: a note line\n"},
    {"make love", "make love /x/\nfaire l'amour\n"},
    {"state", "state /ste\xc9\xaat/\n\xc3\x89tat\n"},
};

TEST(ReadDictd, HandsEveryTranslationWithItsHeadword) {
    test::TempDir dir;
    // The two forms get different base names, so neither run can pick up the data file of the
    // other.
    for (const bool zip : {true, false}) {
        std::vector<std::string> got;
        ReadDictd(WriteDictd(dir, zip ? "z" : "p", kEntries, zip),
                  [&](std::string_view head, std::string_view translation) {
                      got.push_back(std::string(head) + "=" + std::string(translation));
                  });
        // Order follows the index, then the definition. "fichier" stays once under each of its
        // headwords, since the reader merges nothing, and the database description yields no pair.
        const std::vector<std::string> want = {
            "file=fichier", "file=dossier", "file=lime", "record=fichier",
            "record=enregistrement", "make love=faire l'amour", "state=\xc3\x89tat"};
        EXPECT_EQ(got, want) << (zip ? "gzip" : "plain");
    }
}

// An index line pointing past the data, or at more than any definition holds, costs only
// itself.
TEST(ReadDictd, SkipsIndexLinesThatPointPastTheData) {
    test::TempDir dir;
    const std::string data = "cat /x/\nchat\n";
    dir.Write("d.dict", data);
    // The numbers are base 64 digits with A as 0. "big" asks for gAAA = 32 * 64^3 = 8388608 bytes
    // at offset 0, "far" for one byte at BAAA = 262144, while the data has 13 bytes. Only "cat"
    // fits.
    const std::string index =
        dir.Write("d.index", "big\tA\tgAAA\nfar\tBAAA\tB\ncat\tA\t" + DictdNumber(data.size()) + "\n");
    std::vector<std::string> got;
    ReadDictd(index, [&](std::string_view head, std::string_view translation) {
        got.push_back(std::string(head) + "=" + std::string(translation));
    });
    EXPECT_EQ(got, std::vector<std::string>{"cat=chat"});
}

// Unlike the test above, no row has a single usable entry, and then the reader must throw instead
// of returning quietly. In the second row BA is offset 64, beyond the five bytes of "short". The
// gzip row gives its length explicitly because a plain literal would end at the embedded zero
// byte.
TEST(ReadDictd, ReportsBrokenFiles) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::string index, data;
    } rows[] = {
        {"no entry line", "nothing here\n", "text"},
        {"an entry outside the data", "word\tBA\tB\n", "short"},
        {"a broken gzip file", "word\tA\tB\n", std::string("\x1f\x8b\x08\x00garbage", 12)},
    };
    for (const auto& r : rows) {
        dir.Write("bad.dict.dz", r.data);
        const std::string index = dir.Write("bad.index", r.index);
        EXPECT_THROW(ReadDictd(index, [](std::string_view, std::string_view) {}),
                     std::runtime_error)
            << r.what;
    }
    // A missing index is an error for the loader too, not an empty dictionary.
    EXPECT_THROW(AlignDictionary::Load(dir.File("absent.index")), std::runtime_error);
}

TEST(AlignDictionary, LooksUpTheWordsOfADictdDictionary) {
    test::TempDir dir;
    // Load is told no format; it has to recognise dictd by itself, which the next check confirms.
    const AlignDictionary d = AlignDictionary::Load(WriteDictd(dir, "eng-fra", kEntries, true));
    EXPECT_EQ(d.Format(), DictionaryFormat::Dictd);
    const struct {
        const char* word;
        std::string glosses; // empty: not found
    } rows[] = {
        {"fichier", "file/record"},  // two headwords give it
        {"Fichiers", "file/record"}, // a plural shares the first six letters
        {"\xc3\xa9tat", "state"},    // lower case of a capital with an accent
        {"amour", ""},               // only in a translation of two words
        {"fi", ""},                  // too short for a key
    };
    for (const auto& r : rows) {
        std::vector<std::uint32_t> found;
        d.LookupWord(r.word, found);
        if (r.glosses.empty()) {
            EXPECT_TRUE(found.empty()) << r.word;
        } else {
            // Two headwords for one word still make one hit, with the glosses joined by a slash.
            // ASSERT rather than EXPECT, because found[0] below must not be read from an empty
            // vector.
            ASSERT_EQ(found.size(), 1u) << r.word;
            EXPECT_EQ(d.Glosses(found[0]), r.glosses) << r.word;
        }
    }
}

TEST(GuessLanguage, TellsScriptsAndFunctionWords) {
    // The Latin rows share a script, so only their common words, such as "the", "est", "und" or
    // "los", can tell them apart.
    const struct {
        std::vector<std::string_view> lines;
        TextLanguage language;
    } rows[] = {
        {{"The file is saved to the disk.", "This is not the end of the story."}, TextLanguage::English},
        {{"Le fichier est enregistr\xc3\xa9 sur le disque.", "Ce n'est pas la fin des choses."}, TextLanguage::French},
        {{"Die Datei wird auf der Platte gespeichert und nicht gel\xc3\xb6scht."}, TextLanguage::German},
        {{"El archivo se guarda en el disco para que los usuarios puedan leerlo."}, TextLanguage::Spanish},
        {{"\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb \xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd1\x91\xd0\xbd \xd0\xbd\xd0\xb0 \xd0\xb4\xd0\xb8\xd1\x81\xd0\xba \xd0\xb1\xd0\xb5\xd0\xb7 \xd0\xbe\xd1\x88\xd0\xb8\xd0\xb1\xd0\xbe\xd0\xba."}, TextLanguage::Russian},
        // kana among Han makes Japanese
        {{"\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92\xe4\xbf\x9d\xe5\xad\x98\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82\xe6\x96\x87\xe4\xbb\xb6\xe3\x81\xae\xe4\xbf\x9d\xe5\xad\x98\xe3\x81\xab\xe6\x88\x90\xe5\x8a\x9f\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f"}, TextLanguage::Japanese},
        // Han alone makes Chinese
        {{"\xe6\x96\x87\xe4\xbb\xb6\xe5\xb7\xb2\xe4\xbf\x9d\xe5\xad\x98\xe5\x88\xb0\xe7\xa3\x81\xe7\x9b\x98\xef\xbc\x8c\xe6\xb2\xa1\xe6\x9c\x89\xe9\x94\x99\xe8\xaf\xaf\xe3\x80\x82\xe8\xbf\x9e\xe6\x8e\xa5\xe5\xa4\xb1\xe8\xb4\xa5\xe3\x80\x82",
          "\xe4\xbd\xbf\xe7\x94\xa8\xe9\x80\x89\xe9\xa1\xb9\xe8\xa6\x86\xe7\x9b\x96\xe7\x8e\xb0\xe6\x9c\x89\xe6\x96\x87\xe4\xbb\xb6\xe3\x80\x82"}, TextLanguage::Chinese},
        // Hangul makes Korean
        {{"\xed\x8c\x8c\xec\x9d\xbc\xec\x9d\x84 \xec\xa0\x80\xec\x9e\xa5\xed\x96\x88\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4. \xec\x97\xb0\xea\xb2\xb0\xec\x9d\xb4 \xec\x8b\xa4\xed\x8c\xa8\xed\x96\x88\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4. \xed\x99\x95\xec\x9d\xb8"}, TextLanguage::Korean},
        {{"12 34"}, TextLanguage::Unknown}, // too little text
    };
    // The encoding is passed explicitly because the rows are UTF-8 bytes, whatever encoding the
    // core text uses.
    for (const auto& r : rows)
        EXPECT_EQ(GuessLanguage(r.lines, InternalEncoding::Utf8), r.language)
            << r.lines[0];
}

TEST(ChooseDictionary, PicksTheInstalledFileThatFits) {
    test::TempDir dir;
    const std::string edict = dir.Write("edict", "x [y] /z/\n");
    // An empty index is enough here: the choice goes by the file's presence and name and does not
    // read its entries.
    dir.Write("freedict-eng-fra.index", "");
    // An empty path stands for no dictionary chosen. Chinese may fall back to EDICT, but German
    // must not fall back to the French file that is present.
    const struct {
        const char* what;
        TextLanguage a, b;
        std::string path;
    } rows[] = {
        {"English and Japanese: EDICT", TextLanguage::English, TextLanguage::Japanese, edict},
        {"either order", TextLanguage::French, TextLanguage::English, dir.File("freedict-eng-fra.index")},
        {"Chinese without its own: EDICT", TextLanguage::English, TextLanguage::Chinese, edict},
        {"German not installed", TextLanguage::English, TextLanguage::German, ""},
        {"no English side", TextLanguage::French, TextLanguage::German, ""},
        {"a side unknown", TextLanguage::English, TextLanguage::Unknown, ""},
    };
    for (const auto& r : rows) {
        const DictionaryChoice c = ChooseDictionary(r.a, r.b, dir.File(""), edict);
        EXPECT_EQ(c.path, r.path) << r.what;
        // A reason is required even when no path is chosen, so the caller can always tell the user
        // why.
        EXPECT_FALSE(c.reason.empty()) << r.what;
    }
}

} // namespace
