// The sentence divider on English and Japanese text with the default delimiter lists.
// Each case runs at 1 MB and 10 MB (the Japanese text's Shift_JIS size; the program's UTF-8 is
// half as long again): equal bytes/s at both sizes shows the divider is linear.
#include "bench/BenchText.h"

#include "divide/DivideText.h"

#include <benchmark/benchmark.h>

namespace {

void RunDivide(benchmark::State& state, const std::string& text, const qm::DelimiterList& delims) {
    std::size_t pieces = 0;
    for (auto _ : state) {
        qm::LineList lines;
        qm::DivideText(text, lines, delims, true);
        pieces = lines.Count();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(pieces);
}

void BM_DivideEnglish(benchmark::State& state) {
    RunDivide(state, qmbench::English(static_cast<std::size_t>(state.range(0))),
              qm::DefaultDelimitersA());
}
BENCHMARK(BM_DivideEnglish)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);

void BM_DivideJapanese(benchmark::State& state) {
    RunDivide(state, qmbench::JapaneseUtf8(static_cast<std::size_t>(state.range(0))),
              qm::DefaultDelimitersB());
}
BENCHMARK(BM_DivideJapanese)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);

// The cut search alone, without building the line list: it allocates little, so its 1 MB and
// 10 MB figures show the scan's own linearity, apart from the allocator's and the page
// faults' share that the cases above include.
void RunCuts(benchmark::State& state, const std::string& text, const qm::DelimiterList& delims) {
    const std::string work = qm::InsertMarkers(text);
    for (auto _ : state) benchmark::DoNotOptimize(qm::DivisionCuts(work, delims));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(work.size()));
}

void BM_DivisionCutsEnglish(benchmark::State& state) {
    RunCuts(state, qmbench::English(static_cast<std::size_t>(state.range(0))),
            qm::DefaultDelimitersA());
}
BENCHMARK(BM_DivisionCutsEnglish)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);

void BM_DivisionCutsJapanese(benchmark::State& state) {
    RunCuts(state, qmbench::JapaneseUtf8(static_cast<std::size_t>(state.range(0))),
            qm::DefaultDelimitersB());
}
BENCHMARK(BM_DivisionCutsJapanese)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);

} // namespace
