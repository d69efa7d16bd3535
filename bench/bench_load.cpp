// Reading a ~10 MB Japanese file in each encoding with detection (TNxFileUnit::LoadFile).
#include "bench/BenchText.h"

#include "textio/FileBytes.h"
#include "textio/NxFileUnit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Writes the 10 MB text in one encoding to a temporary file for the duration of a benchmark.
class LoadFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        // The argument is cast straight to CodeType, so the range registered below must hold
        // values of that enum.
        const auto code = static_cast<qm::CodeType>(state.range(0));
        qm::LineList lines;
        lines.SetText(qmbench::JapaneseUtf8(10));
        qm::TNxFileUnit unit;
        const std::string bytes = unit.Encode(code, lines, qm::ReturnCrLf);
        // The process id and the code keep simultaneous runs and the five cases apart: process
        // 4321 with code 3 writes qm-bench-load-4321-3.txt.
        path_ = (std::filesystem::temp_directory_path() /
                 ("qm-bench-load-" + std::to_string(::getpid()) + "-" +
                  std::to_string(state.range(0)) + ".txt"))
                    .string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadFile reads it. Binary mode keeps the bytes as encoded.
        std::ofstream(path_, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        size_ = bytes.size();
    }
    void TearDown(const benchmark::State&) override { std::remove(path_.c_str()); }

protected:
    std::string path_;
    std::size_t size_ = 0;
};

BENCHMARK_DEFINE_F(LoadFixture, LoadFile)(benchmark::State& state) {
    std::string kind;
    for (auto _ : state) {
        // Both objects are new in each pass, so nothing found in an earlier load carries over.
        qm::TNxFileUnit unit;
        qm::LineList lines;
        if (!unit.LoadFile(path_, lines)) state.SkipWithError("file refused as binary");
        kind = unit.CodeName;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size_));
    // The label shows the unit's CodeName after the last load, to compare with the code asked for.
    state.SetLabel(kind);
}
// 1 UTF-16, 2 UTF-8, 3 Shift_JIS, 4 ISO-2022-JP, 5 EUC-JP.
BENCHMARK_REGISTER_F(LoadFixture, LoadFile)
    ->DenseRange(1, 5)
    ->ArgName("code")
    ->Unit(benchmark::kMillisecond);

} // namespace
