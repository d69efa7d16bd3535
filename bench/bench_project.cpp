// Saving and opening a project of two 10 MB texts whose sentence panes hold 150,000 rows each:
// the generated texts, and real prose (make_prose_pairs.sh's 100,000-sentence texts, in the folder
// QM_PROSE_DIR names).
#include "bench/BenchText.h"

#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "textio/FileBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

namespace {

constexpr std::size_t kTextBytes = 10u << 20;
constexpr std::size_t kRows = 150000;

// text cut into kRows lines of nearly equal size, each cut on a character's first byte.
qm::LineList Rows(const std::string& text) {
    qm::LineList lines;
    lines.Reserve(kRows, text.size());
    std::size_t from = 0;
    for (std::size_t n = 1; n <= kRows; ++n) {
        std::size_t to = n == kRows ? text.size() : text.size() * n / kRows;
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
        lines.AddLine(std::string_view(text).substr(from, to - from));
        from = to;
    }
    return lines;
}

// The first kTextBytes of text, or a little less so that no character is cut.
std::string Head(const std::string& text) {
    std::size_t size = std::min(text.size(), kTextBytes);
    while (size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

// A project whose panes hold the first kRows lines of each source.
qm::AlignProject ProjectOf(std::string textA, std::string textB) {
    qm::AlignProject p;
    p.sources[0] = {"english.txt", qm::KanjiCode::Ascii, qm::LineBreak::Lf, std::move(textA)};
    p.sources[1] = {"japanese.txt", qm::KanjiCode::Utf8, qm::LineBreak::Lf, std::move(textB)};
    for (std::size_t side = 0; side < 2; ++side) {
        qm::LineList all;
        all.SetText(p.sources[side].text);
        qm::LineList& pane = p.panes[side];
        for (std::size_t i = 0; i < std::min(kRows, all.Count()); ++i) pane.AddLine(all[i]);
    }
    p.rows.resize(p.RowCount());
    for (std::size_t i = 0; i < p.rows.size(); ++i)
        p.rows[i] = {static_cast<qm::RowStatus>(i % 3), (i % 7) / 7.0};
    return p;
}

// The generated texts (state.range(0) == 0), or the real prose of QM_PROSE_DIR; nothing when
// that folder does not hold it.
const qm::AlignProject* BigProject(benchmark::State& state) {
    static const qm::AlignProject generated = [] {
        qm::AlignProject p;
        p.sources[0] = {"english.txt", qm::KanjiCode::Ascii, qm::LineBreak::CrLf,
                        qmbench::EnglishText(kTextBytes)};
        p.sources[1] = {"japanese.txt", qm::KanjiCode::Utf8, qm::LineBreak::CrLf,
                        Head(qmbench::JapaneseUtf8(8))};
        p.panes = {Rows(p.sources[0].text), Rows(p.sources[1].text)};
        p.rows.resize(p.RowCount());
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            p.rows[i] = {static_cast<qm::RowStatus>(i % 3), (i % 7) / 7.0};
        return p;
    }();
    if (state.range(0) == 0) return &generated;
    static const std::optional<qm::AlignProject> prose = []() -> std::optional<qm::AlignProject> {
        const char* dir = getenv("QM_PROSE_DIR");
        const std::string en = std::string(dir ? dir : "") + "/en.100000.txt";
        const std::string ja = std::string(dir ? dir : "") + "/ja.100000.txt";
        if (!dir || !std::filesystem::exists(en) || !std::filesystem::exists(ja)) return {};
        return ProjectOf(qm::ReadFileBytes(en), qm::ReadFileBytes(ja));
    }();
    if (!prose) state.SkipWithError("QM_PROSE_DIR names no folder of make_prose_pairs.sh's texts");
    return prose ? &*prose : nullptr;
}

void BM_SaveProject(benchmark::State& state) {
    const qm::AlignProject* project = BigProject(state);
    if (!project) return;
    const qm::AlignProject& p = *project;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = qm::ProjectBytes(p);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["rows"] = static_cast<double>(p.RowCount());
}
BENCHMARK(BM_SaveProject)->Arg(0)->Arg(1)->ArgName("prose")->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    const qm::AlignProject* project = BigProject(state);
    if (!project) return;
    const std::string file = qm::ProjectBytes(*project);
    for (auto _ : state) {
        const qm::AlignProject p = qm::ReadProject(file, "big.qmalign");
        benchmark::DoNotOptimize(p.rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_OpenProject)->Arg(0)->Arg(1)->ArgName("prose")->Unit(benchmark::kMillisecond);

} // namespace
