// Code page 932 to and from UTF-8 and UTF-16, and the program's UTF-8 to and from the Unicode
// forms and through the streamed conversion, on 10 MB of Japanese text and of English (ASCII).
#include "bench/BenchText.h"

#include "textio/CodePage932.h"
#include "textio/InternalText.h"
#include "textio/StreamConvert.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMegabytes = 10;

// The text of each case: Japanese prose, or English (pure ASCII, the fast paths' case).
const std::string& Text(bool ascii) {
    return ascii ? qmbench::English(kMegabytes) : qmbench::Japanese(kMegabytes);
}

// n is the input size of one pass. Call this after the timing loop, because iterations() counts
// the passes done so far: 50 passes over 10,000,000 bytes report 500,000,000.
void Bytes(benchmark::State& state, std::size_t n) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_Cp932ToUtf8(benchmark::State& state, bool ascii) {
    const std::string& in = Text(ascii);
    for (auto _ : state) benchmark::DoNotOptimize(qm::Cp932ToUtf8(in));
    Bytes(state, in.size());
}
void BM_Utf8ToCp932(benchmark::State& state, bool ascii) {
    // The UTF-8 input is made before the loop, so only the way back is timed. The rate counts
    // UTF-8 bytes: a kanji of two bytes in code page 932 counts as three here.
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
    // size() counts 16-bit units, so it is multiplied by 2 to report bytes like the other cases:
    // 5,000,000 units are 10,000,000 bytes.
    Bytes(state, in.size() * sizeof(char16_t));
}
// The program's UTF-8 of each case.
const std::string& Utf8Text(bool ascii) {
    return ascii ? qmbench::English(kMegabytes) : qmbench::JapaneseUtf8(kMegabytes);
}

void BM_WellFormedUtf8(benchmark::State& state, bool ascii) {
    const std::string& in = Utf8Text(ascii);
    for (auto _ : state) {
        // The function appends, so each pass needs an empty string; one kept across passes would
        // grow with every pass. Allocating the output is therefore part of the time.
        std::string out;
        qm::AppendWellFormedUtf8(in, out);
        benchmark::DoNotOptimize(out);
    }
    Bytes(state, in.size());
}

void BM_Utf8ToUtf16Le(benchmark::State& state, bool ascii) {
    const std::string& in = Utf8Text(ascii);
    for (auto _ : state) {
        std::string out;
        qm::AppendUtf8AsUtf16Le(in, out);
        benchmark::DoNotOptimize(out);
    }
    Bytes(state, in.size());
}

void BM_Utf16LeToUtf8(benchmark::State& state, bool ascii) {
    std::string in;
    // Here the UTF-16 sits in a byte string, so in.size() is already in bytes and needs no factor
    // of 2.
    qm::AppendUtf8AsUtf16Le(Utf8Text(ascii), in);
    for (auto _ : state) {
        std::string out;
        qm::AppendUtf16LeAsUtf8(in, out);
        benchmark::DoNotOptimize(out);
    }
    Bytes(state, in.size());
}

// The whole convert road in memory (StreamConverter: decoding, line breaks, the encoder's
// thread), UTF-8 to UTF-8 with LF, fed in pieces of 1 MiB as a file is read.
void BM_ConvertUtf8ToUtf8Lf(benchmark::State& state, bool ascii) {
    // A copy, because the next loop erases from it and the shared text must stay whole for the
    // other cases.
    std::string in = Utf8Text(ascii);
    // After an erase, at stands on the line feed: for a, CR, LF, b the match is at 1, the CR goes,
    // and the search resumes at 1, now the LF.
    for (std::size_t at = in.find("\r\n"); at != std::string::npos; at = in.find("\r\n", at))
        in.erase(at, 1);
    for (auto _ : state) {
        std::size_t written = 0;
        // The sink drops the output and only adds up its size. It refers to written, which is
        // declared before the converter and so outlives it.
        const qm::ByteSink sink = [&](std::string_view piece) { written += piece.size(); };
        qm::StreamConverter converter(qm::KanjiCode::Utf8, qm::CodeType::Utf8, "\n", sink);
        // Pieces are cut by byte count, so a Japanese character may be split between two calls.
        // substr shortens the last piece: 2,500,000 bytes go in as 1,048,576 twice and then
        // 402,848.
        for (std::size_t at = 0; at < in.size(); at += 1 << 20)
            converter.Feed(std::string_view(in).substr(at, 1 << 20));
        converter.Finish();
        benchmark::DoNotOptimize(written);
    }
    Bytes(state, in.size());
}

// The second argument becomes part of the benchmark's name, as in BM_WellFormedUtf8/japanese, and
// the third is passed as ascii, so the two must agree.
BENCHMARK_CAPTURE(BM_WellFormedUtf8, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WellFormedUtf8, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToUtf16Le, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToUtf16Le, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf16LeToUtf8, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf16LeToUtf8, ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertUtf8ToUtf8Lf, japanese, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertUtf8ToUtf8Lf, ascii, true)->Unit(benchmark::kMillisecond);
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
