// The TMX writer on 20,000 sentence pairs (English and Japanese, with marker lines).
#include "bench/BenchText.h"

#include "divide/DivideText.h"
#include "synth/TmxWriter.h"
#include "textio/CodePage932.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kPairs = 20000;

// The first kPairs lines of the divided text, marker lines included (the writer drops them).
qm::LineList Sentences(const std::string& text, const qm::DelimiterList& delims) {
    qm::LineList all, out;
    qm::DivideText(text, all, delims, true);
    // Stops at whichever runs out first, so a text that divides into fewer than kPairs lines gives
    // a shorter list and the two sides may differ in length.
    for (std::size_t i = 0; i < all.Count() && out.Count() < kPairs; ++i) out.AddLine(all[i]);
    return out;
}

void BM_WriteTmx(benchmark::State& state) {
    const qm::LineList a = Sentences(qmbench::EnglishText(4 << 20), qm::DefaultDelimitersA());
    // The generated text is Shift_JIS, so it is converted to UTF-8 before it is divided.
    const qm::LineList b =
        Sentences(qm::Cp932ToUtf8(qmbench::JapaneseText(4 << 20)), qm::DefaultDelimitersB());
    const qm::PairOptions opt;
    const qm::TmxOptions tmx;
    // A fixed date keeps the clock out of the timing and the output the same in every pass.
    const auto stamp = [] { return std::string("20261215T120000Z"); };
    std::size_t outBytes = 0;
    for (auto _ : state) {
        // A new list for each pass, so output does not pile up; building it is timed too.
        qm::LineList out;
        qm::WriteTmx(a, b, opt, tmx, stamp, out);
        outBytes = out.TextSize();
        benchmark::DoNotOptimize(out);
    }
    // Throughput is measured on the input of both sides, not on the TMX written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(a.TextSize() + b.TextSize()));
    state.counters["pairs"] = static_cast<double>(std::min(a.Count(), b.Count()));
    state.counters["out_bytes"] = static_cast<double>(outBytes);
}
BENCHMARK(BM_WriteTmx)->Unit(benchmark::kMillisecond);

} // namespace
