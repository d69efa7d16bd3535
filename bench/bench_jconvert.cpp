// The four byte-level converters between Shift_JIS, EUC-JP and ISO-2022-JP on 10 MB of
// Japanese text.
#include "bench/BenchText.h"

#include "textio/Jconvert.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMegabytes = 10;

// convert is any callable that takes the text; as a template parameter it is called directly, with
// no std::function in between. Its result is built and freed within the timed loop.
template <class Convert>
void RunConvert(benchmark::State& state, const std::string& input, Convert convert) {
    for (auto _ : state) benchmark::DoNotOptimize(convert(input));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.size()));
}

const std::string& SjisInput() {
    return qmbench::Japanese(kMegabytes);
}
const std::string& EucInput() {
    // Built once, on first use. The library may call a benchmark function several times while it
    // looks for an iteration count, and the argument is evaluated before RunConvert's loop, so
    // this conversion stays out of the timing.
    static const std::string euc = qm::SjisToEuc(SjisInput());
    return euc;
}
const std::string& JisInput() {
    static const std::string jis = qm::SjisToJis(SjisInput());
    return jis;
}

void BM_SjisToEuc(benchmark::State& state) {
    RunConvert(state, SjisInput(), [](std::string_view s) { return qm::SjisToEuc(s); });
}
void BM_EucToSjis(benchmark::State& state) {
    RunConvert(state, EucInput(), [](std::string_view s) { return qm::EucToSjis(s); });
}
void BM_SjisToJis(benchmark::State& state) {
    RunConvert(state, SjisInput(), [](std::string_view s) { return qm::SjisToJis(s); });
}
void BM_JisToSjis(benchmark::State& state) {
    RunConvert(state, JisInput(), [](std::string_view s) { return qm::JisToSjis(s); });
}
BENCHMARK(BM_SjisToEuc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EucToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SjisToJis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisToSjis)->Unit(benchmark::kMillisecond);

// Half-width katakana take the slower path (folding into full-width, with sound marks).
void BM_SjisToJisHalfWidthKana(benchmark::State& state) {
    // The size is in bytes here: 10 << 20 is 10,485,760.
    static const std::string text = qmbench::JapaneseText(kMegabytes << 20, true);
    RunConvert(state, text, [](std::string_view s) { return qm::SjisToJis(s); });
}
BENCHMARK(BM_SjisToJisHalfWidthKana)->Unit(benchmark::kMillisecond);

void BM_DetectKanjiCode(benchmark::State& state) {
    // The reader passes at most 2049 bytes; use a sample that is undecided until the end.
    const std::string sample = SjisInput().substr(0, 2049);
    for (auto _ : state) benchmark::DoNotOptimize(qm::DetectKanjiCode(sample));
    // The 2049 matches the length of sample, which substr would shorten only if the text were
    // smaller than that.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2049);
}
// With no unit given, the time is shown in nanoseconds, which suits a call on about 2 KB.
BENCHMARK(BM_DetectKanjiCode);

void BM_ConvertReturnCrLfToLf(benchmark::State& state) {
    // The lambda fixes the line break argument, since RunConvert passes only the text.
    RunConvert(state, SjisInput(),
               [](std::string_view s) { return qm::ConvertReturn(s, qm::ReturnLf); });
}
BENCHMARK(BM_ConvertReturnCrLfToLf)->Unit(benchmark::kMillisecond);

} // namespace
