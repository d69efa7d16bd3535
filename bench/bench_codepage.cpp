// Code page 932 to and from UTF-8 and UTF-16 (ICU) on 10 MB of Japanese text.
#include "bench/BenchText.h"

#include "textio/CodePage932.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMegabytes = 10;

const std::string& Cp932() { return qmbench::Japanese(kMegabytes); }

void Bytes(benchmark::State& state, std::size_t n) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_Cp932ToUtf8(benchmark::State& state) {
    const std::string& in = Cp932();
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf8(in));
    Bytes(state, in.size());
}
void BM_Utf8ToCp932(benchmark::State& state) {
    const std::string in = qm::Cp932ToUtf8(Cp932());
    for (auto _ : state) benchmark::DoNotOptimize(qm::Utf8ToCp932(in));
    Bytes(state, in.size());
}
void BM_Cp932ToUtf16(benchmark::State& state) {
    const std::string& in = Cp932();
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf16(in));
    Bytes(state, in.size());
}
void BM_Utf16ToCp932(benchmark::State& state) {
    const std::u16string in = qm::Cp932ToUtf16(Cp932());
    for (auto _ : state) benchmark::DoNotOptimize(qm::Utf16ToCp932(in));
    Bytes(state, in.size() * sizeof(char16_t));
}
BENCHMARK(BM_Cp932ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp932ToUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToCp932)->Unit(benchmark::kMillisecond);

} // namespace
