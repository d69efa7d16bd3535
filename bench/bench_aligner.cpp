// The sentence aligner on generated parallel texts (10,000 sentence pairs without paragraph
// markers and 100,000 with them) and on real prose (make_prose_pairs.sh's texts, in the folder
// QM_PROSE_DIR names), and the loading of the installed dictionaries, plain and through the
// dictionary cache.
#include "align/AlignDictionary.h"
#include "align/Aligner.h"
#include "align/DictionaryCache.h"
#include "align/DictionaryChoice.h"
#include "align/Lcg.h"
#include "textio/CodePage932.h"
#include "textio/FileBytes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

namespace {

using qm::Lcg;

const char* const kEnglish[] = {"the",      "file",       "could",  "not",    "be",      "opened",
                                "server",   "connection", "was",    "closed", "please",  "check",
                                "settings", "and",        "try",    "again",  "error",   "while",
                                "reading",  "data",       "remote", "host",   "refused", "request",
                                "for",      "user"};
const char* const kJapanese[] = {
    "ファイル", "を",       "開け",   "ません", "でした", "サーバ",   "接続",     "が", "閉じ",
    "られ",     "ました",   "設定",   "確認",   "して",   "ください", "読み込み", "中", "に",
    "エラー",   "リモート", "ホスト", "要求",   "拒否",   "ユーザ",   "の",       "は"};

// A text and its "translation": unrelated words, lengths that follow each other with noise,
// numbers and format strings carried over, and now and then a sentence left out on one side
// or two sentences made one.  Markers every few sentences on both sides when asked.
struct Parallel {
    qm::LineList a, b;
};

Parallel Generate(std::size_t units, bool markers) {
    Lcg r(20261216);
    std::string ja[std::size(kJapanese)];
    for (std::size_t k = 0; k < std::size(kJapanese); ++k) ja[k] = qm::Utf8ToCp932(kJapanese[k]);
    Parallel p;
    std::size_t paragraph = 0;
    std::string pendingB; // the first half of a 2-1 bead on side B
    for (std::size_t u = 0; u < units; ++u) {
        if (markers && u % 8 == 0) {
            const std::string marker = "= Par(" + std::to_string(++paragraph) + ")==============";
            if (!pendingB.empty()) p.b.AddLine(pendingB);
            pendingB.clear();
            p.a.AddLine(marker);
            p.b.AddLine(marker);
        }
        std::string en, jp;
        const std::size_t words = 4 + r.Next(14);
        for (std::size_t w = 0; w < words; ++w) {
            if (w > 0) en += ' ';
            en += kEnglish[r.Next(std::size(kEnglish))];
            jp += ja[r.Next(std::size(ja))];
            if (r.Next(2)) jp += ja[r.Next(std::size(ja))];
        }
        if (r.Next(4) == 0) {
            const std::string n = std::to_string(r.Next(5000));
            en += " " + n;
            jp += n;
        }
        if (r.Next(6) == 0) {
            en += " %s";
            jp += "%s";
        }
        en += ".";
        jp += qm::Utf8ToCp932("。");
        const std::size_t kind = r.Next(100);
        if (kind < 3) { // left out of the translation
            p.a.AddLine(en);
            continue;
        }
        if (kind < 6) p.b.AddLine(ja[r.Next(std::size(ja))] + ja[0] + qm::Utf8ToCp932("。"));
        p.a.AddLine(en);
        if (kind >= 94 && pendingB.empty()) { // joined with the next sentence's translation
            pendingB = jp;
            continue;
        }
        p.b.AddLine(pendingB + jp);
        pendingB.clear();
    }
    if (!pendingB.empty()) p.b.AddLine(pendingB);
    return p;
}

void RunAlign(benchmark::State& state, bool markers) {
    const Parallel p = Generate(static_cast<std::size_t>(state.range(0)), markers);
    std::size_t rows = 0;
    for (auto _ : state) {
        const qm::AlignResult r = qm::ProposeAlignment(p.a, p.b, nullptr);
        rows = r.a.Count();
        benchmark::DoNotOptimize(r);
    }
    state.counters["linesA"] = static_cast<double>(p.a.Count());
    state.counters["linesB"] = static_cast<double>(p.b.Count());
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_AlignWithoutMarkers(benchmark::State& state) {
    RunAlign(state, false);
}
BENCHMARK(BM_AlignWithoutMarkers)->Arg(10000)->ArgName("units")->Unit(benchmark::kMillisecond);

void BM_AlignWithMarkers(benchmark::State& state) {
    RunAlign(state, true);
}
BENCHMARK(BM_AlignWithMarkers)->Arg(100000)->ArgName("units")->Unit(benchmark::kMillisecond);

// Loading the installed edict file, and aligning with it: the cost its lookups add.
void BM_DictionaryLoad(benchmark::State& state) {
    const std::string path = qm::AlignDictionary::InstalledPath();
    if (path.empty()) {
        state.SkipWithError("the edict package is not installed");
        return;
    }
    for (auto _ : state) {
        const qm::AlignDictionary d = qm::AlignDictionary::Load(path);
        benchmark::DoNotOptimize(d.Size());
    }
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond);

void BM_AlignWithDictionary(benchmark::State& state) {
    const std::string path = qm::AlignDictionary::InstalledPath();
    if (path.empty()) {
        state.SkipWithError("the edict package is not installed");
        return;
    }
    const qm::AlignDictionary d = qm::AlignDictionary::Load(path);
    const Parallel p = Generate(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        const qm::AlignResult r = qm::ProposeAlignment(p.a, p.b, &d);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AlignWithDictionary)->Arg(10000)->ArgName("units")->Unit(benchmark::kMillisecond);

// The same texts in UTF-8, as the aligner reads them once the program's text is UTF-8; with
// the dictionary, each Japanese sentence goes to code page 932 for its look-up.
qm::LineList ToUtf8(const qm::LineList& cp932) {
    qm::LineList out;
    for (const std::string_view line : cp932) out.AddLine(qm::Cp932ToUtf8(line));
    return out;
}

void BM_AlignUtf8(benchmark::State& state) {
    const Parallel p = Generate(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    const qm::LineList a = ToUtf8(p.a), b = ToUtf8(p.b);
    qm::AlignOptions opt;
    opt.encoding = qm::InternalEncoding::Utf8;
    for (auto _ : state) {
        const qm::AlignResult r = qm::ProposeAlignment(a, b, nullptr, opt);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AlignUtf8)
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->ArgNames({"units", "markers"})
    ->Unit(benchmark::kMillisecond);

void BM_AlignUtf8WithDictionary(benchmark::State& state) {
    const std::string path = qm::AlignDictionary::InstalledPath();
    if (path.empty()) {
        state.SkipWithError("the edict package is not installed");
        return;
    }
    const qm::AlignDictionary d = qm::AlignDictionary::Load(path);
    const Parallel p = Generate(static_cast<std::size_t>(state.range(0)), false);
    const qm::LineList a = ToUtf8(p.a), b = ToUtf8(p.b);
    qm::AlignOptions opt;
    opt.encoding = qm::InternalEncoding::Utf8;
    for (auto _ : state) {
        const qm::AlignResult r = qm::ProposeAlignment(a, b, &d, opt);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AlignUtf8WithDictionary)->Arg(10000)->ArgName("units")->Unit(benchmark::kMillisecond);

// Loading each installed FreeDict dictionary of the dictd format.
void BM_DictdLoad(benchmark::State& state) {
    static const char* const kNames[] = {"fra", "deu", "rus", "spa"};
    const std::string path =
        std::string("/usr/share/dictd/freedict-eng-") + kNames[state.range(0)] + ".index";
    if (!std::filesystem::is_regular_file(path)) {
        state.SkipWithError("the dict-freedict package is not installed");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        const qm::AlignDictionary d = qm::AlignDictionary::Load(path);
        size = d.Size();
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["entries"] = static_cast<double>(size);
}
BENCHMARK(BM_DictdLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Loading EDICT (dict 0) and FreeDict's English-French and English-German (1, 2) through the
// dictionary cache: the first time (read, then written to the cache) and every time after
// (mapped and checked).
void BM_DictionaryLoadCached(benchmark::State& state) {
    static const char* const kPaths[] = {"/usr/share/edict/edict",
                                         "/usr/share/dictd/freedict-eng-fra.index",
                                         "/usr/share/dictd/freedict-eng-deu.index"};
    const std::string path = kPaths[state.range(0)];
    if (!std::filesystem::is_regular_file(path)) {
        state.SkipWithError("the dictionary is not installed");
        return;
    }
    const qm::DictionaryFormat format =
        state.range(0) == 0 ? qm::DictionaryFormat::Edict : qm::DictionaryFormat::Dictd;
    const bool first = state.range(1) != 0;
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = qm::DictionaryCacheFile(path, format, dir);
    if (!first) (void)qm::LoadDictionaryCached(path, format, dir);
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            std::filesystem::remove(file);
            state.ResumeTiming();
        }
        const qm::LoadedDictionary loaded = qm::LoadDictionaryCached(path, format, dir);
        if (loaded.fromCache == first) state.SkipWithError("the cache was not used as meant");
        benchmark::DoNotOptimize(loaded.dictionary.Size());
    }
    bytes = std::filesystem::file_size(file);
    std::filesystem::remove_all(dir);
    state.counters["cache_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DictionaryLoadCached)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"dict", "first"})
    ->Unit(benchmark::kMillisecond);

// Real prose: en.N[.nomark].txt against ja.N[.nomark].txt from QM_PROSE_DIR (UTF-8, one
// sentence a line), with EDICT (dict 1) or without (dict 0).  The dictionary is loaded once,
// outside the timing.
void BM_AlignProse(benchmark::State& state) {
    const char* dir = getenv("QM_PROSE_DIR");
    const std::string n = std::to_string(state.range(0));
    const std::string tail = state.range(0) <= 10000 ? ".nomark.txt" : ".txt";
    const std::filesystem::path en = std::string(dir ? dir : "") + "/en." + n + tail;
    const std::filesystem::path ja = std::string(dir ? dir : "") + "/ja." + n + tail;
    if (!dir || !std::filesystem::exists(en) || !std::filesystem::exists(ja)) {
        state.SkipWithError("QM_PROSE_DIR names no folder of make_prose_pairs.sh's texts");
        return;
    }
    qm::LineList a, b;
    a.TakeText(qm::ReadFileBytes(en.string()));
    b.TakeText(qm::ReadFileBytes(ja.string()));
    std::optional<qm::AlignDictionary> d;
    if (state.range(1) != 0) {
        if (!std::filesystem::exists(qm::kEdictPath)) {
            state.SkipWithError("the edict package is not installed");
            return;
        }
        d = qm::AlignDictionary::Load(std::string(qm::kEdictPath));
    }
    for (auto _ : state) {
        const qm::AlignResult r = qm::ProposeAlignment(a, b, d ? &*d : nullptr);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AlignProse)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"sentences", "dict"})
    ->Unit(benchmark::kMillisecond);

} // namespace
