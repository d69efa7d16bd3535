// Code page 932 to and from UTF-8 and UTF-16 on 10 MB of Japanese text and of English (ASCII).
#include "bench/BenchText.h"

#include "textio/CodePage932.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMegabytes = 10;

// The text of each case: Japanese prose, or English (pure ASCII, the fast paths' case).
const std::string& Text(bool ascii) {
    return ascii ? qmbench::English(kMegabytes) : qmbench::Japanese(kMegabytes);
}

void Bytes(benchmark::State& state, std::size_t n) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_Cp932ToUtf8(benchmark::State& state, bool ascii) {
    const std::string& in = Text(ascii);
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf8(in));
    Bytes(state, in.size());
}
void BM_Utf8ToCp932(benchmark::State& state, bool ascii) {
    const std::string in = qm::Cp932ToUtf8(Text(ascii));
    for (auto _ : state) benchmark::DoNotOptimize(qm::Utf8ToCp932(in));
    Bytes(state, in.size());
}
void BM_Cp932ToUtf16(benchmark::State& state, bool ascii) {
    const std::string& in = Text(ascii);
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf16(in));
    Bytes(state, in.size());
}
void BM_Cp932ToUtf16LeBytes(benchmark::State& state, bool ascii) {
    const std::string& in = Text(ascii);
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf16LeBytes(in, true));
    Bytes(state, in.size());
}
void BM_Utf16ToCp932(benchmark::State& state, bool ascii) {
    const std::u16string in = qm::Cp932ToUtf16(Text(ascii));
    for (auto _ : state) benchmark::DoNotOptimize(qm::Utf16ToCp932(in));
    Bytes(state, in.size() * sizeof(char16_t));
}
BENCHMARK_CAPTURE(BM_Cp932ToUtf8, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932ToUtf8, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToCp932, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToCp932, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932ToUtf16, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932ToUtf16, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932ToUtf16LeBytes, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cp932ToUtf16LeBytes, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf16ToCp932, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf16ToCp932, ascii, true)->Unit(benchmark::kMillisecond);

} // namespace
